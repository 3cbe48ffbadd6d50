#include "app/portal_home_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/header_icon_button.h"
#include "features/auth/account_routes.h"
#include "features/auth/auth_routes.h"
#include "features/hrms/widgets/hrms_page_shell.h"
#include "features/lms/lms_route_table.h"
#include "features/lms/widgets/lms_page_shell.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/nav_look.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/assistant_button.h"
#include "features/shell/widgets/nav_dock_frame.h"
#include "features/shell/widgets/portal_shell_setup.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

namespace look {
inline constexpr QRgb rose = palette::rose500;   // portal switch refused
inline constexpr QRgb amber = palette::amber500; // no LMS role
inline constexpr QRgb ink = palette::white;      // bar icons
inline constexpr int titleSize = 15;
} // namespace look

const QString kCrm = QStringLiteral("CRM");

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
    QColor tone = theme::color(look::rose);
    if (!allowed.contains(QStringLiteral("LMS"))) {
        refusal = QObject::tr("You don't have LMS access");
    } else if (!role || role->isEmpty()) {
        refusal = QObject::tr("No LMS role assigned");
        tone = theme::color(look::amber);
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

// The CRM home's switch: LMS, then HRMS.
PortalSwitcher crmPortalSwitcher()
{
    PortalSwitcher switcher;
    switcher.currentPortal = kCrm;
    PortalTarget lms;
    lms.portal = lms.label = QStringLiteral("LMS");
    lms.homeBuilder = [](QWidget *context) { return crmLmsHome(context); };
    switcher.targets = {lms,
                        PortalShell::switchTarget(QStringLiteral("HRMS"), auth_routes::hrmsHome(),
                                                  QObject::tr("You don't have HRMS access"),
                                                  theme::color(look::rose))};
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

CommonAppBar *PortalHomeScreen::crmAppBar() const
{
    return m_crm ? m_crm->appBar() : nullptr;
}

NavDockFrame *PortalHomeScreen::crmDockFrame() const
{
    return m_crm ? m_crm->dockFrame() : nullptr;
}

QString PortalHomeScreen::crmMenuError() const
{
    return m_crm ? m_crm->menuError() : QString();
}

void PortalHomeScreen::buildCrmFrame()
{
    m_crm = new PortalShell(this);
    m_crm->setObjectName(QStringLiteral("crmHomeFrame"));
    m_frame = m_crm;

    QPointer<PortalHomeScreen> self(this);
    // Help and the assistant belong to the support area: until it lands they show disabled,
    // with their tooltips.
    PortalShell::Setup setup;
    setup.bar.title = QStringLiteral("CRM Analytics");
    setup.bar.titleFont = nav_look::font(look::titleSize, 700);
    setup.bar.onRefresh = [] { return refreshNotifications(); };
    setup.bar.showRoleSwitch = true; // the switch itself is given only for several roles
    setup.bar.showNotificationBell = true;
    setup.bar.showCategoryBar = true;
    setup.bar.trailingActions = {newHelpSupportButton(theme::color(look::ink))};
    setup.dock.portal = kCrm;
    setup.dock.assistantButton = true;
    setup.dock.menuLoaded = false;
    setup.dock.portalSwitcher = crmPortalSwitcher();
    setup.builder = [self](bool wide) { return self ? self->buildBody(wide) : nullptr; };
    setup.bodyName = QStringLiteral("crmHomeBodyHost");
    setup.serverMenu = true;
    m_crm->setUp(setup);

    connect(m_crm, &PortalShell::serverMenuLoaded, this, [this] {
        m_loaded = true;
        emit loaded();
    });
    connect(&CrmRoleState::instance(), &CrmRoleState::activeChanged, this,
            [this](const QString &role) {
                const QString label = roleLabelOf(role);
                if (!label.isEmpty())
                    m_crm->dockFrame()->setRoleLabel(label);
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
    m_crm->dockFrame()->setUserName(name);
    m_crm->dockFrame()->setRoleLabel(label.isEmpty() ? std::nullopt
                                                     : std::optional<QString>(label));
    std::function<void()> onSwitch;
    if (roles.size() > 1) {
        onSwitch = [self] {
            if (self)
                detach(self->switchCrmRole());
        };
    }
    m_crm->appBar()->setAccount(name, email.value_or(QString()), onSwitch);
    co_await m_crm->loadServerMenu();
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
            picked = co_await openRoleSelection(this, true, current, roles);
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
