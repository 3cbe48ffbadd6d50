#include "app/portal_home_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/session/logout_service.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/auth_routes.h"
#include "features/auth/role_selection_screen.h"
#include "features/crm/navigation/crm_nav.h"
#include "features/crm/navigation/menu_service.h"
#include "features/crm/navigation/nav_look.h"
#include "features/crm/notifications/notification_store.h"
#include "features/crm/widgets/common_app_bar.h"
#include "features/crm/widgets/nav_dock_frame.h"
#include "features/dashboard/lms_page_shell.h"
#include "features/dashboard/lms_route_table.h"
#include "features/hrms/hrms_page_shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace look {
inline constexpr QRgb barBlue = 0xFF004B93;
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb rose = 0xFFF43F5E;      // portal switch refused
inline constexpr QRgb amber = 0xFFF59E0B;     // no LMS role
inline constexpr QRgb errorFill = 0xFFFEF2F2; // menu failure strip
inline constexpr QRgb errorText = 0xFFB91C1C;
} // namespace look

const QString kCrm = QStringLiteral("CRM");

QColor rgba(QRgb value)
{
    return QColor::fromRgba(value);
}

// "SALES_MANAGER" reads "SALES MANAGER".
QString roleLabelOf(const std::optional<QString> &role)
{
    return role.value_or(QString()).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

QCoro::Task<std::optional<QString>> crmLmsHome(QPointer<QWidget> context)
{
    QStringList allowed;
    std::optional<QString> role;
    try {
        allowed = co_await TokenStorage::getPortals();
        if (allowed.contains(QStringLiteral("LMS")))
            role = co_await TokenStorage::getLMSRole();
    } catch (const std::exception &) {
        allowed.clear();
    }
    QString refusal;
    QColor tone = rgba(look::rose);
    if (!allowed.contains(QStringLiteral("LMS"))) {
        refusal = QObject::tr("You don't have LMS access");
    } else if (!role || role->isEmpty()) {
        refusal = QObject::tr("No LMS role assigned");
        tone = rgba(look::amber);
    } else {
        const QString code = role->toUpper();
        const QStringList known{QStringLiteral("ADMIN"), QStringLiteral("TL"),
                                QStringLiteral("OFFICER"), QStringLiteral("USER")};
        if (!known.contains(code))
            refusal = QObject::tr("Unknown LMS role: ") + *role;
    }
    if (!refusal.isEmpty()) {
        if (context)
            showNavSnack(context, refusal, tone);
        co_return std::nullopt;
    }
    // The lead list once the leads area has it; the LMS home until then.
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    if (nav && nav->hasRoute(lms_routes::leads))
        co_return lms_routes::leads;
    co_return auth_routes::lmsHome();
}

QCoro::Task<std::optional<QString>> crmHrmsHome(QPointer<QWidget> context)
{
    QStringList allowed;
    try {
        allowed = co_await TokenStorage::getPortals();
    } catch (const std::exception &) {
        allowed.clear();
    }
    if (allowed.contains(QStringLiteral("HRMS")))
        co_return auth_routes::hrmsHome();
    if (context)
        showNavSnack(context, QObject::tr("You don't have HRMS access"), rgba(look::rose));
    co_return std::nullopt;
}

// The CRM home's switch: LMS, then HRMS.
PortalSwitcher crmPortalSwitcher()
{
    PortalSwitcher switcher;
    switcher.currentPortal = kCrm;
    PortalTarget lms;
    lms.portal = lms.label = QStringLiteral("LMS");
    lms.homeBuilder = [](QWidget *context) { return crmLmsHome(context); };
    PortalTarget hrms;
    hrms.portal = hrms.label = QStringLiteral("HRMS");
    hrms.homeBuilder = [](QWidget *context) { return crmHrmsHome(context); };
    switcher.targets = {lms, hrms};
    return switcher;
}

QCoro::Task<> refreshNotifications()
{
    co_await NotificationStore::instance()->refresh();
}

} // namespace

PortalHomeScreen::PortalHomeScreen(const QString &portal, QWidget *parent)
    : QWidget(parent), m_portal(portal), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("portalHome"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    QPointer<PortalHomeScreen> self(this);
    const auto body = [self](bool wide) { return self ? self->buildBody(wide) : nullptr; };
    if (portal == kCrm) {
        // Set before the bar is built: its category bar shows only inside the CRM shell.
        crmShellActive = true;
        buildCrmFrame();
    } else if (portal == u"HRMS") {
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
    if (portal == kCrm)
        detach(loadCrm());
}

QWidget *PortalHomeScreen::buildBody(bool)
{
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
    try {
        if (m_portal == kCrm)
            role = co_await TokenStorage::getCRMRole();
        else if (m_portal == u"LMS")
            role = co_await TokenStorage::getLMSRole();
        else
            role = co_await TokenStorage::getHRMSRole();
        name = co_await AuthService::resolveDisplayName();
    } catch (const std::exception &) {
        // Shown as unknown below.
    }
    if (!self || !m_live->isLive())
        co_return;
    QString text =
        tr("Signed in to %1 as %2").arg(m_portal, name.isEmpty() ? QStringLiteral("—") : name);
    text += (role && !role->isEmpty()) ? tr(" · role %1").arg(*role) : tr(" · no role");
    setWho(text);
    if (m_portal != kCrm) {
        m_loaded = true;
        emit loaded();
    }
}

void PortalHomeScreen::buildCrmFrame()
{
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("crmHomeFrame"));
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, rgba(theme::pageBackground));
    frame->setPalette(pal);
    m_frame = frame;

    QPointer<PortalHomeScreen> self(this);
    const auto onLogout = [self] {
        if (self)
            detach(self->logoutCrm());
    };

    // "Help & Support" and the assistant belong to the support area and are absent until it
    // lands.
    CommonAppBar::Options bar;
    bar.title = QStringLiteral("CRM Analytics");
    bar.backgroundColor = rgba(look::barBlue);
    bar.iconColor = rgba(look::white);
    bar.titleColor = rgba(look::white);
    bar.titleFont = nav_look::font(15, 700);
    bar.onRefresh = [] { return refreshNotifications(); };
    bar.onLogout = onLogout;
    bar.showRoleSwitch = true; // the switch itself is given only for several roles
    bar.showNotificationBell = true;
    bar.showCategoryBar = true;
    m_crmBar = new CommonAppBar(bar, frame);

    m_menuErrorStrip = new QWidget(frame);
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
    connect(m_menuRetry, &QPushButton::clicked, this, [this] { detach(loadCrmMenu()); });
    strip->addWidget(m_menuErrorText, 1);
    strip->addWidget(m_menuRetry);
    m_menuErrorStrip->hide();

    NavDockConfig dock;
    dock.portal = kCrm;
    dock.menuLoaded = false;
    dock.onLogout = onLogout;
    dock.portalSwitcher = crmPortalSwitcher();
    m_crmDock = new NavDockFrame(dock, buildBody(false), frame);

    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_crmBar);
    column->addWidget(m_menuErrorStrip);
    column->addWidget(m_crmDock, 1);

    connect(&CrmRoleState::instance(), &CrmRoleState::activeChanged, this,
            [this](const QString &role) {
                const QString label = roleLabelOf(role);
                if (!label.isEmpty())
                    m_crmDock->setRoleLabel(label);
            });
}

QCoro::Task<> PortalHomeScreen::loadCrm()
{
    QPointer<PortalHomeScreen> self(this);
    std::optional<QString> role;
    std::optional<QString> email;
    QString name;
    QList<QJsonObject> roles;
    try {
        role = co_await TokenStorage::getCRMRole();
        name = co_await AuthService::resolveDisplayName();
        email = co_await TokenStorage::getEmail();
        roles = co_await TokenStorage::getAvailableRoles();
    } catch (const std::exception &) {
        // What was read stands.
    }
    if (!self || !m_live->isLive())
        co_return;
    const QString label = roleLabelOf(role);
    m_crmDock->setUserName(name);
    m_crmDock->setRoleLabel(label.isEmpty() ? std::nullopt : std::optional<QString>(label));
    std::function<void()> onSwitch;
    if (roles.size() > 1) {
        onSwitch = [self] {
            if (self)
                detach(self->switchCrmRole());
        };
    }
    m_crmBar->setAccount(name, email.value_or(QString()), onSwitch);
    co_await loadCrmMenu();
}

QCoro::Task<> PortalHomeScreen::loadCrmMenu()
{
    if (m_menuLoading)
        co_return;
    QPointer<PortalHomeScreen> self(this);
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
    m_menuError = failure;
    // A failed load is not an empty menu: the strip says so until a retry succeeds.
    m_menuErrorText->setText(failure);
    m_menuErrorStrip->setVisible(!failure.isEmpty());
    if (failure.isEmpty())
        m_crmDock->setMenus(menus, true);
    else
        m_crmDock->setMenus(QJsonArray(), true);
    m_loaded = true;
    emit loaded();
}

QCoro::Task<> PortalHomeScreen::switchCrmRole()
{
    if (m_switchingRole)
        co_return;
    QPointer<PortalHomeScreen> self(this);
    m_switchingRole = true;
    std::optional<bool> picked;
    try {
        const std::optional<QString> current = co_await TokenStorage::getCRMRole();
        const QList<QJsonObject> roles = co_await TokenStorage::getAvailableRoles();
        if (self && m_live->isLive())
            picked = co_await RoleSelectionScreen::show(this, true, current, roles);
    } catch (const std::exception &e) {
        if (self)
            app_messages::showErrorMessage(e);
    }
    if (!self)
        co_return;
    m_switchingRole = false;
    if (picked.value_or(false) && m_live->isLive()) {
        detach(loadWho());
        co_await loadCrm();
    }
}

QCoro::Task<> PortalHomeScreen::logoutCrm()
{
    if (m_loggingOut)
        co_return;
    QPointer<PortalHomeScreen> self(this);
    m_loggingOut = true;
    m_crmBar->setAccountEnabled(false);
    QString failure;
    try {
        co_await LogoutService::logout();
    } catch (const std::exception &e) {
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    if (!self || !m_live->isLive())
        co_return;
    m_loggingOut = false;
    m_crmBar->setAccountEnabled(true);
    if (!failure.isEmpty()) {
        // Part of the session may still be stored: the user stays signed in and is told.
        SnackBar::show(this, failure, SnackBar::Kind::Error);
        co_return;
    }
    NavigationService::goToLogin();
}
