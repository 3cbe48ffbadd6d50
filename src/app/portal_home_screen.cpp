#include "app/portal_home_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/theme/app_theme.h"
#include "core/widgets/snack_bar.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/logout_service.h"
#include "core/session/token_storage.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PortalHomeScreen::PortalHomeScreen(const QString &portal, QWidget *parent)
    : QWidget(parent), m_portal(portal)
{
    setObjectName(QStringLiteral("portalHome"));
    if (portal == u"CRM")
        crmShellActive = true;
    else
        crmShellActive = false;
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("%1 portal").arg(portal), this);
    title->setObjectName(QStringLiteral("portalHomeTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(AppTheme::lightTheme().headlineMedium.font);
    m_who = new QLabel(this);
    m_who->setObjectName(QStringLiteral("portalHomeWho"));
    m_who->setTextFormat(Qt::PlainText);
    m_signOut = new QPushButton(QStringLiteral("Sign out"), this);
    m_signOut->setObjectName(QStringLiteral("portalHomeSignOut"));
    layout->addStretch();
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(m_who, 0, Qt::AlignCenter);
    layout->addSpacing(16);
    layout->addWidget(m_signOut, 0, Qt::AlignCenter);
    layout->addStretch();
    connect(m_signOut, &QPushButton::clicked, this, [this] { detach(signOut()); });
    detach(load());
}

QCoro::Task<> PortalHomeScreen::load()
{
    QPointer<PortalHomeScreen> self(this);
    std::optional<QString> role;
    if (m_portal == u"CRM")
        role = co_await TokenStorage::getCRMRole();
    else if (m_portal == u"LMS")
        role = co_await TokenStorage::getLMSRole();
    else
        role = co_await TokenStorage::getHRMSRole();
    const QString name = co_await AuthService::resolveDisplayName();
    if (!self)
        co_return;
    QString text = QStringLiteral("Signed in as %1").arg(name.isEmpty() ? QStringLiteral("—") : name);
    if (role && !role->isEmpty())
        text += QStringLiteral(" · role %1").arg(*role);
    m_who->setText(text);
}

QCoro::Task<> PortalHomeScreen::signOut()
{
    QPointer<PortalHomeScreen> self(this);
    m_signOut->setEnabled(false);
    QString failure;
    try {
        co_await LogoutService::logout();
    } catch (const std::exception &e) {
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        m_signOut->setEnabled(true);
        SnackBar::show(this, failure, SnackBar::Kind::Error);
        co_return;
    }
    NavigationService::goToLogin();
}
