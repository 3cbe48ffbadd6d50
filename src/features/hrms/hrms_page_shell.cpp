#include "features/hrms/hrms_page_shell.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/session/logout_service.h"
#include "core/session/token_storage.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/auth_routes.h"
#include "features/crm/navigation/crm_nav.h"
#include "features/crm/navigation/menu_service.h"
#include "features/crm/navigation/nav_look.h"
#include "features/crm/navigation/nav_route_table.h"
#include "features/crm/widgets/common_app_bar.h"
#include "features/crm/widgets/nav_dock_frame.h"
#include "features/hrms/hrms_notification_bell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace look {
inline constexpr QRgb barBlue = 0xFF004B93;
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb refused = 0xFFFF5252;   // portal switch refused (red accent)
inline constexpr QRgb errorFill = 0xFFFEF2F2; // menu failure strip
inline constexpr QRgb errorText = 0xFFB91C1C;
inline constexpr qreal titleSize = 14.5;
} // namespace look

const QString kPortal = QStringLiteral("HRMS");

QColor rgba(QRgb value)
{
    return QColor::fromRgba(value);
}

QCoro::Task<std::optional<QString>> resolveHome(QPointer<QWidget> context, QString portal,
                                                QString home, QString refusal)
{
    QStringList allowed;
    try {
        allowed = co_await TokenStorage::getPortals();
    } catch (const std::exception &) {
        allowed.clear();
    }
    if (allowed.contains(portal))
        co_return home;
    if (context)
        showNavSnack(context, refusal, rgba(look::refused));
    co_return std::nullopt;
}

PortalTarget switchTarget(const QString &portal, const QString &home, const QString &refusal)
{
    PortalTarget target;
    target.portal = portal;
    target.label = portal;
    target.homeBuilder = [portal, home, refusal](QWidget *context) {
        return resolveHome(context, portal, home, refusal);
    };
    return target;
}

QCoro::Task<> navigateHrms(QPointer<QWidget> context, QString route, std::function<void()> onReturn)
{
    const bool known = NavRouteTable::isAvailable(kPortal, route);
    co_await NavRouteTable::navigate(context, kPortal, route);
    if (known && context && onReturn)
        onReturn();
}

} // namespace

PortalSwitcher HrmsPageShell::portalSwitcher()
{
    PortalSwitcher switcher;
    switcher.currentPortal = kPortal;
    switcher.targets = {
        switchTarget(QStringLiteral("CRM"), auth_routes::crmHome(),
                     QStringLiteral("You don't have CRM access")),
        switchTarget(QStringLiteral("LMS"), auth_routes::lmsHome(),
                     QStringLiteral("You don't have LMS access")),
    };
    return switcher;
}

HrmsPageShell::HrmsPageShell(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("hrmsPageShell"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, rgba(theme::pageBackground));
    setPalette(pal);

    QPointer<HrmsPageShell> self(this);
    const auto onLogout = [self] {
        if (self)
            detach(self->logout());
    };

    // The "Help & Support" action and the assistant belong to the support area and are absent
    // until it lands.
    m_bell = new HrmsNotificationBell;
    CommonAppBar::Options bar;
    bar.title = m_options.title;
    bar.backgroundColor = rgba(look::barBlue);
    bar.iconColor = rgba(look::white);
    bar.titleFont = nav_look::font(look::titleSize, 700);
    bar.titleColor = rgba(look::white);
    bar.onLogout = onLogout;
    bar.leadingActions = {m_bell};
    m_bar = new CommonAppBar(bar, this);

    m_menuErrorStrip = new QWidget(this);
    m_menuErrorStrip->setObjectName(QStringLiteral("menuLoadError"));
    m_menuErrorStrip->setAutoFillBackground(true);
    QPalette stripPalette = m_menuErrorStrip->palette();
    stripPalette.setColor(QPalette::Window, rgba(look::errorFill));
    stripPalette.setColor(QPalette::WindowText, rgba(look::errorText));
    m_menuErrorStrip->setPalette(stripPalette);
    auto *strip = new QHBoxLayout(m_menuErrorStrip);
    strip->setContentsMargins(16, 6, 16, 6);
    m_menuErrorText = new QLabel(m_menuErrorStrip);
    m_menuErrorText->setObjectName(QStringLiteral("menuLoadErrorText"));
    m_menuErrorText->setTextFormat(Qt::PlainText);
    m_menuErrorText->setWordWrap(true);
    m_menuRetry = new QPushButton(tr("Retry"), m_menuErrorStrip);
    m_menuRetry->setObjectName(QStringLiteral("menuLoadRetry"));
    m_menuRetry->setCursor(Qt::PointingHandCursor);
    connect(m_menuRetry, &QPushButton::clicked, this, [this] { detach(loadMenu()); });
    strip->addWidget(m_menuErrorText, 1);
    strip->addWidget(m_menuRetry);
    m_menuErrorStrip->hide();

    NavDockConfig dock;
    dock.portal = kPortal;
    dock.menuLoaded = false;
    dock.onNavigate = [self](const QString &route) {
        return navigateHrms(self.data(), route, self ? self->m_options.onReturn : nullptr);
    };
    dock.onLogout = onLogout;
    dock.initialRoute = m_options.activeRoute;

    m_bodyHost = new QWidget;
    m_bodyHost->setObjectName(QStringLiteral("hrmsPageBody"));
    m_bodyLayout = new QVBoxLayout(m_bodyHost);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_frame = new NavDockFrame(dock, m_bodyHost, this);
    connect(m_frame, &NavDockFrame::wideChanged, this, &HrmsPageShell::buildBody);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_menuErrorStrip);
    layout->addWidget(m_frame, 1);

    buildBody(m_frame->isWide());
    detach(loadIdentity());
}

HrmsPageShell::~HrmsPageShell() = default;

bool HrmsPageShell::isWide() const
{
    return m_frame->isWide();
}

void HrmsPageShell::buildBody(bool wide)
{
    if (m_bodyWide == wide)
        return;
    m_bodyWide = wide;
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    if (!m_options.builder)
        return;
    m_body = m_options.builder(wide);
    if (m_body)
        m_bodyLayout->addWidget(m_body);
}

QCoro::Task<> HrmsPageShell::loadIdentity()
{
    QPointer<HrmsPageShell> self(this);
    QString name;
    std::optional<QString> email;
    std::optional<QString> role;
    QStringList portals;
    try {
        name = co_await AuthService::resolveDisplayName();
        email = co_await TokenStorage::getEmail();
        role = co_await TokenStorage::getHRMSRole();
        portals = co_await TokenStorage::getPortals();
    } catch (const std::exception &) {
        // What was read stands.
    }
    if (!self || !m_live->isLive())
        co_return;
    m_displayName = name;
    m_email = email.value_or(QString());
    m_role = role.value_or(QString());
    m_hasOtherPortals = portals.size() > 1;

    m_frame->setUserName(m_displayName);
    m_frame->setRoleLabel(m_role);
    m_frame->setPortalSwitcher(m_hasOtherPortals ? std::optional(portalSwitcher()) : std::nullopt);
    std::function<void()> onSwitch;
    if (m_hasOtherPortals) {
        onSwitch = [self] {
            if (self)
                openPortalSwitcherDialog(self, portalSwitcher());
        };
    }
    m_bar->setAccount(m_displayName, m_email, onSwitch);

    co_await loadMenu();
}

QCoro::Task<> HrmsPageShell::loadMenu()
{
    if (m_menuLoading)
        co_return;
    QPointer<HrmsPageShell> self(this);
    m_menuLoading = true;
    m_menuRetry->setEnabled(false);
    QJsonArray menus;
    QString failure;
    try {
        menus = co_await MenuService::fetchMenu();
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    if (!self || !m_live->isLive())
        co_return;
    m_menuLoading = false;
    m_menuRetry->setEnabled(true);
    if (failure.isEmpty())
        m_menus = menus;
    m_menuError = failure;
    m_loaded = true;
    m_frame->setMenus(m_menus, true);
    showMenuError();
    emit loaded();
}

void HrmsPageShell::showMenuError()
{
    // A failed load is not an empty menu: the strip says so until a retry succeeds.
    m_menuErrorText->setText(m_menuError);
    m_menuErrorStrip->setVisible(!m_menuError.isEmpty());
}

QCoro::Task<> HrmsPageShell::logout()
{
    if (m_loggingOut)
        co_return;
    QPointer<HrmsPageShell> self(this);
    m_loggingOut = true;
    m_bar->setAccountEnabled(false);
    QString failure;
    try {
        co_await LogoutService::logout();
    } catch (const std::exception &e) {
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    if (!self || !m_live->isLive())
        co_return;
    m_loggingOut = false;
    m_bar->setAccountEnabled(true);
    if (!failure.isEmpty()) {
        // Part of the session may still be stored: the user stays signed in and is told.
        SnackBar::show(this, failure, SnackBar::Kind::Error);
        co_return;
    }
    NavigationService::goToLogin();
}
