/*
 * Frames a portal's page and fills it with a body that names the signed-in user and role. The
 * constructor picks the frame, hands it a builder for the body and starts loadWho, which reads the
 * role and name and passes the finished text to setWho. The text is kept in m_whoText apart from
 * the label, so a body built before or after the load ends up showing it.
 */
#include "app/portal_home_screen.h"

#include "core/async.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "features/hrms/widgets/hrms_page_shell.h"
#include "features/lms/widgets/lms_page_shell.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

PortalHomeScreen::PortalHomeScreen(const QString &portal, QWidget *parent)
    : QWidget(parent), m_portal(portal), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("portalHome"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The frame's options keep the builder beyond this constructor, so it holds a guarded pointer
    // and returns null once the screen is gone.
    QPointer<PortalHomeScreen> self(this);
    const auto body = [self](bool wide) { return self ? self->buildBody(wide) : nullptr; };
    if (portal == u"HRMS") {
        crmShellActive = false;
        HrmsPageShell::Options o;
        o.title = QStringLiteral("HRMS");
        o.builder = body;
        o.activeRoute = QStringLiteral("/home");
        m_frame = new HrmsPageShell(o, this);
    } else {
        crmShellActive = false;
        LmsPageShell::Options o;
        o.title = QStringLiteral("LMS");
        o.builder = body;
        m_frame = new LmsPageShell(o, this);
    }
    layout->addWidget(m_frame);
    detach(loadWho());
}

QWidget *PortalHomeScreen::buildBody(bool)
{
    // Created without a parent: the caller of the builder has to take ownership.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("portalHomeBody"));
    auto *column = new QVBoxLayout(body);
    auto *title = new QLabel(QStringLiteral("%1 portal").arg(m_portal), body);
    title->setObjectName(QStringLiteral("portalHomeTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(AppTheme::lightTheme().headlineMedium.font);
    auto *who = new QLabel(m_whoText, body);
    who->setObjectName(QStringLiteral("portalHomeWho"));
    who->setTextFormat(Qt::PlainText);
    who->setAlignment(Qt::AlignCenter);
    who->setWordWrap(true);
    // Tracks the label of the newest body; the pointer turns null by itself when that label is
    // deleted.
    m_who = who;
    column->addStretch();
    column->addWidget(title, 0, Qt::AlignCenter);
    column->addWidget(who);
    column->addStretch();
    return body;
}

void PortalHomeScreen::setWho(const QString &text)
{
    m_whoText = text;
    if (m_who)
        m_who->setText(text);
}

QCoro::Task<> PortalHomeScreen::loadWho()
{
    QPointer<PortalHomeScreen> self(this);
    std::optional<QString> role;
    QString name;
    // The role is read first, so it is still shown when only the name lookup fails: "Signed in to
    // LMS as — · role TL".
    try {
        if (m_portal == u"LMS")
            role = co_await TokenStorage::getLMSRole();
        else
            role = co_await TokenStorage::getHRMSRole();
        name = co_await AuthService::resolveDisplayName();
    } catch (const std::exception &) {
        // Shown as unknown below.
    }
    // The screen may have been destroyed during the awaits, so self is tested before the member
    // m_live is touched.
    if (!self || !m_live->isLive())
        co_return;
    QString text =
        tr("Signed in to %1 as %2").arg(m_portal, name.isEmpty() ? QStringLiteral("—") : name);
    text += (role && !role->isEmpty()) ? tr(" · role %1").arg(*role) : tr(" · no role");
    setWho(text);
    // Set before the signal, so a slot connected to loaded() already sees isLoaded() as true.
    m_loaded = true;
    emit loaded();
}
