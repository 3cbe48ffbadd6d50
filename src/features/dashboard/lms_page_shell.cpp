/*
 * Builds the frame around an LMS page: the app bar with its action buttons, the navigation dock,
 * and a body made by the caller's builder for the wide or the narrow layout. It first appears with
 * the default role and an unloaded menu; loadIdentity() then reads the stored account data and
 * applyIdentity() passes it to the bar and dock, while loadTodayCount() fills the follow-ups badge
 * separately. Callbacks given to the bar and dock hold a QPointer to the shell and test it.
 * Actions that open a page call the caller's onReturn once that page has closed.
 */
#include "features/dashboard/lms_page_shell.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/live_state.h"
#include "core/session/lms_access.h"
#include "core/session/logout_service.h"
#include "core/session/role_helper.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/auth/auth_routes.h"
#include "features/crm/navigation/crm_nav.h"
#include "features/crm/widgets/common_app_bar.h"
#include "features/crm/widgets/nav_dock_frame.h"
#include "features/dashboard/dashboard_calendar_service.h"
#include "features/dashboard/lms_menus.h"
#include "features/dashboard/lms_notification_bell.h"
#include "features/dashboard/lms_route_table.h"

#include <QDate>
#include <QPointer>
#include <QVBoxLayout>

namespace {

namespace look {
inline constexpr QRgb barBlue = 0xFF004B93;
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb rose = 0xFFE11D48;    // badges
inline constexpr QRgb amber = 0xFFB45309;   // today's follow-ups badge
inline constexpr QRgb refused = 0xFFDC2626; // portal switch refused
inline constexpr qreal titleSize = 14.5;
inline constexpr int spinnerSize = 18;
inline constexpr qreal spinnerStroke = 2;
} // namespace look

// fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb ignores.
QColor rgba(QRgb value)
{
    return QColor::fromRgba(value);
}

// The LMS display face for the bar's title.
QFont titleFont()
{
    QFont f(AppTheme::serifFamily());
    // Pixel sizes are whole numbers, so the scaled size is rounded: at a text scale of 1, 14.5
    // becomes 15. The lower bound of 1 is there because Qt rejects a pixel size of 0 or less.
    f.setPixelSize(std::max(1, int(std::lround(look::titleSize * theme::textScale))));
    f.setWeight(QFont::Bold);
    return f;
}

// The home of a portal of the switch when the stored allowed portals hold it; otherwise the
// refusal in red and no home.
QCoro::Task<std::optional<QString>> resolveHome(QPointer<QWidget> context, QString portal,
                                                QString home, QString refusal)
{
    QStringList allowed;
    try {
        allowed = co_await TokenStorage::getPortals();
    } catch (const std::exception &) {
        // If the portals cannot be read, the list counts as empty, so the switch is refused rather
        // than allowed.
        allowed.clear();
    }
    if (allowed.contains(portal))
        co_return home;
    // The widget may have gone during the read; then no message is shown, but the answer is still
    // "no home".
    if (context)
        showNavSnack(context, refusal, rgba(look::refused));
    co_return std::nullopt;
}

PortalTarget switchTarget(const QString &portal, const QString &home, const QString &refusal)
{
    PortalTarget target;
    target.portal = portal;
    target.label = portal;
    // The strings are captured by value because the references end with this call. The lambda only
    // calls a coroutine that takes its arguments by value, so a running switch has its own copies
    // and does not depend on the lambda staying alive.
    target.homeBuilder = [portal, home, refusal](QWidget *context) {
        return resolveHome(context, portal, home, refusal);
    };
    return target;
}

} // namespace

// Offers both other portals whatever the user's rights are; the right is checked when a target's
// homeBuilder runs. A user with LMS and CRM therefore also sees HRMS, and gets its refusal text on
// choosing it.
PortalSwitcher LmsPageShell::portalSwitcher()
{
    PortalSwitcher switcher;
    switcher.currentPortal = QStringLiteral("LMS");
    switcher.targets = {
        switchTarget(QStringLiteral("CRM"), auth_routes::crmHome(),
                     QStringLiteral("You don't have CRM access")),
        switchTarget(QStringLiteral("HRMS"), auth_routes::hrmsHome(),
                     QStringLiteral("You don't have HRMS access")),
    };
    return switcher;
}

LmsPageShell::LmsPageShell(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("lmsPageShell"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, rgba(theme::pageBackground));
    setPalette(pal);

    QPointer<LmsPageShell> self(this);

    // Leading actions of the bar.
    QList<QWidget *> leading;
    m_bell = new LmsNotificationBell;
    leading << m_bell;

    m_addLead = new HeaderIconButton(QStringLiteral("add_circle_outline"), rgba(look::white));
    m_addLead->setObjectName(QStringLiteral("lmsAddLead"));
    m_addLead->setToolTip(tr("Add lead"));
    connect(m_addLead, &QAbstractButton::clicked, this, [this] { detach(openAddLead()); });
    leading << m_addLead;

    // The button exists only when the page supplied a refresh action. Otherwise handleRefresh()
    // returns before it touches m_refresh.
    if (m_options.onRefresh) {
        m_refresh = new HeaderIconButton(QStringLiteral("refresh_rounded"), rgba(look::white));
        m_refresh->setObjectName(QStringLiteral("lmsRefresh"));
        m_refresh->setToolTip(tr("Refresh"));
        connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(handleRefresh()); });
        leading << m_refresh;
    }

    m_today = new HeaderIconButton(QStringLiteral("event_available_rounded"), rgba(look::white));
    m_today->setObjectName(QStringLiteral("lmsTodayFollowUps"));
    m_today->setToolTip(tr("Today's follow-ups"));
    m_today->setBadgeColors(rgba(look::amber), rgba(look::barBlue));
    connect(m_today, &QAbstractButton::clicked, this, [this] { detach(openTodaysFollowUps()); });
    leading << m_today;

    m_tasks = new HeaderIconButton(QStringLiteral("task_alt_outlined"), rgba(look::white));
    m_tasks->setObjectName(QStringLiteral("lmsTasks"));
    m_tasks->setToolTip(tr("Tasks"));
    connect(m_tasks, &QAbstractButton::clicked, this,
            [this] { showNavSnack(this, tr("Tasks are coming soon"), rgba(look::barBlue)); });
    leading << m_tasks;

    for (QWidget *w : std::as_const(leading)) {
        // The follow-ups button is left out so that it keeps the amber badge set above.
        if (auto *button = qobject_cast<HeaderIconButton *>(w); button && button != m_today)
            button->setBadgeColors(rgba(look::rose), rgba(look::barBlue));
    }

    CommonAppBar::Options bar;
    bar.title = m_options.title;
    bar.backgroundColor = rgba(look::barBlue);
    bar.iconColor = rgba(look::white);
    bar.titleFont = titleFont();
    bar.titleColor = rgba(look::white);
    bar.showCategoryBar = m_options.showCategoryBar;
    bar.onLogout = [self] {
        if (self)
            detach(self->logout());
    };
    bar.leadingActions = leading;
    bar.headerContent = m_options.headerContent;
    m_bar = new CommonAppBar(bar, this);

    NavDockConfig dock;
    dock.portal = QStringLiteral("LMS");
    dock.menus = lmsMenusForRole(m_role);
    // The menu so far is built from the initial role; it stays marked as not loaded until
    // applyIdentity() passes the real one.
    dock.menuLoaded = false;
    dock.onNavigate = [self](const QString &route) -> QCoro::Task<> {
        if (!self)
            return navigateLmsRoute(nullptr, route, QStringLiteral("USER"));
        // Role and onReturn are read when the user navigates, not when the dock is built, so a
        // role that loadIdentity() sets later applies without rebuilding these callbacks.
        return navigateLmsRoute(self, route, self->m_role, self->m_options.onReturn);
    };
    dock.routeAvailable = [self](const QString &route) {
        return isLmsRouteAvailable(route, self ? self->m_role : QStringLiteral("USER"));
    };
    dock.onLogout = [self] {
        if (self)
            detach(self->logout());
    };
    // The assistant ("Ask AI") belongs to the support area; until it lands the action is absent.

    m_bodyHost = new QWidget;
    m_bodyHost->setObjectName(QStringLiteral("lmsPageBody"));
    m_bodyLayout = new QVBoxLayout(m_bodyHost);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_frame = new NavDockFrame(dock, m_bodyHost, this);
    connect(m_frame, &NavDockFrame::wideChanged, this, &LmsPageShell::buildBody);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_frame, 1);

    // wideChanged reports later changes only, so the first body is built by hand from the frame's
    // present width.
    buildBody(m_frame->isWide());
    updateAddLead();

    detach(loadIdentity());
    detach(loadTodayCount());
}

LmsPageShell::~LmsPageShell() = default;

bool LmsPageShell::isWide() const
{
    return m_frame->isWide();
}

// Replaces the body when the layout switches between wide and narrow. A repeated call with the
// same value returns early, which keeps the current body and whatever the user has entered in it.
void LmsPageShell::buildBody(bool wide)
{
    if (m_bodyWide == wide)
        return;
    m_bodyWide = wide;
    if (m_body) {
        // deleteLater() leaves the old body in place until the event loop runs again, so it is
        // hidden at once to keep it from sharing the space with the new one.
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

// The role decides whether "Add lead" is visible; a registered route and no add in progress decide
// whether it can be clicked. The navigator is looked up on each call, and without one both this
// button and the follow-ups button are disabled.
void LmsPageShell::updateAddLead()
{
    m_addLead->setVisible(RoleHelper::canAddLead(m_role));
    Navigator *nav = Navigator::of(this);
    m_addLead->setEnabled(!m_addingLead && nav && nav->hasRoute(lms_routes::addLeadPanel));
    m_today->setEnabled(nav && nav->hasRoute(lms_routes::followUps));
}

QCoro::Task<> LmsPageShell::loadIdentity()
{
    QPointer<LmsPageShell> self(this);
    QString name;
    std::optional<QString> email;
    std::optional<QString> role;
    QStringList portals;
    // The reads run in order, and the first exception skips the rest. If reading the role fails,
    // for example, the name and email are kept, the role falls back to USER, and the empty portal
    // list means no switcher.
    try {
        name = co_await AuthService::resolveDisplayName();
        email = co_await TokenStorage::getEmail();
        role = co_await TokenStorage::getLMSRole();
        portals = co_await TokenStorage::getPortals();
        co_await LmsAccess::load();
    } catch (const std::exception &) {
        // What was read stands; the menu is filtered by whatever set is in memory.
    }
    if (!self || !m_live->isLive())
        co_return;
    m_displayName = name;
    m_email = email.value_or(QString());
    // A missing role and an empty one are treated alike.
    m_role = role && !role->isEmpty() ? *role : QStringLiteral("USER");
    // One portal leaves nowhere to switch to, so the switcher needs at least two.
    m_hasOtherPortals = portals.size() > 1;
    m_identityLoaded = true;
    applyIdentity();
    // Sent after a failed read too, so a listener learns that the attempt is over, not that all
    // values were found.
    emit identityLoaded();
}

void LmsPageShell::applyIdentity()
{
    m_frame->setMenus(lmsMenusForRole(m_role), m_identityLoaded);
    m_frame->setUserName(m_displayName);
    m_frame->setRoleLabel(m_role);
    if (m_hasOtherPortals)
        m_frame->setPortalSwitcher(portalSwitcher());
    else
        m_frame->setPortalSwitcher(std::nullopt);

    // Stays empty for a user with one portal; the bar then receives no switch action, in step with
    // the dock, which gets nullopt.
    std::function<void()> onSwitch;
    if (m_hasOtherPortals) {
        QPointer<LmsPageShell> self(this);
        onSwitch = [self] {
            if (self)
                openPortalSwitcherDialog(self, portalSwitcher());
        };
    }
    m_bar->setAccount(m_displayName, m_email, onSwitch);
    updateAddLead();
}

QCoro::Task<> LmsPageShell::loadTodayCount()
{
    QPointer<LmsPageShell> self(this);
    // The date is taken once, so month and year belong to the same day even if midnight passes in
    // between; on 5 March the request is for month 3 of that year.
    const QDate today = QDate::currentDate();
    int count = 0;
    try {
        const QJsonObject calendar =
            co_await DashboardCalendarService::fetchCalendar(today.month(), today.year());
        count = DashboardCalendarService::todayCount(calendar);
    } catch (const std::exception &) {
        // Leaves without touching a member, because the shell may already have been destroyed when
        // the exception arrives.
        co_return; // the count stays 0
    }
    if (!self || !m_live->isLive())
        co_return;
    m_todayCount = count;
    m_today->setBadgeCount(count);
}

// Runs the page's refresh with a spinner in place of the icon. The flag also stops a second run
// from callers other than the disabled button.
QCoro::Task<> LmsPageShell::handleRefresh()
{
    if (m_refreshing || !m_options.onRefresh)
        co_return;
    QPointer<LmsPageShell> self(this);
    m_refreshing = true;
    m_refresh->setEnabled(false);
    m_refresh->setIconWidget(
        new Spinner(look::spinnerSize, look::spinnerStroke, rgba(look::white)));
    // The exception is held back so that success and failure share the code that restores the
    // button; it is rethrown afterwards, so whoever awaits this task still sees the failure.
    std::exception_ptr failure;
    try {
        co_await m_options.onRefresh();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && m_live->isLive()) {
        m_refreshing = false;
        m_refresh->setIconWidget(nullptr);
        m_refresh->setEnabled(true);
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> LmsPageShell::openAddLead()
{
    Navigator *nav = Navigator::of(this);
    if (m_addingLead || !nav || !nav->hasRoute(lms_routes::addLeadPanel))
        co_return;
    QPointer<LmsPageShell> self(this);
    m_addingLead = true;
    // Disables the button while the panel is open, since m_addingLead is now set; the call after
    // the push enables it again.
    updateAddLead();
    const QVariant outcome = co_await nav->push(lms_routes::addLeadPanel);
    if (!self)
        co_return;
    m_addingLead = false;
    updateAddLead();
    // A null result means the panel closed without adding a lead. Otherwise onLeadAdded runs, with
    // the id if it can be read as a number: an id of "42" gives 42, while a result without an id
    // gives nullopt, meaning a lead was added but its id is unknown.
    if (!outcome.isNull() && m_options.onLeadAdded) {
        const QVariant id = outcome.toMap().value(lms_routes::argLeadId);
        bool ok = false;
        const qint64 leadId = id.toLongLong(&ok);
        m_options.onLeadAdded(ok ? std::optional<qint64>(leadId) : std::nullopt);
    }
    // Runs whether or not a lead was added, and after onLeadAdded, so the page hears of the new
    // lead first.
    if (m_options.onReturn)
        m_options.onReturn();
}

QCoro::Task<> LmsPageShell::openTodaysFollowUps()
{
    Navigator *nav = Navigator::of(this);
    if (!nav || !nav->hasRoute(lms_routes::followUps))
        co_return;
    QPointer<LmsPageShell> self(this);
    QVariantMap args;
    // The route argument makes the follow-ups page open on today's range, matching the count in
    // the badge.
    args.insert(lms_routes::argInitialRange, QStringLiteral("TODAY"));
    co_await nav->push(lms_routes::followUps, args);
    if (self && m_options.onReturn)
        m_options.onReturn();
}

QCoro::Task<> LmsPageShell::logout()
{
    // Both the bar and the dock can ask for a logout; the flag lets one through and ignores others
    // until it has finished.
    if (m_loggingOut)
        co_return;
    QPointer<LmsPageShell> self(this);
    m_loggingOut = true;
    m_bar->setAccountEnabled(false);
    QString failure;
    try {
        co_await LogoutService::logout();
    } catch (const std::exception &e) {
        failure = AppError::userText(QString::fromUtf8(e.what()));
    }
    // Tested before the failure text is used, because the message and the account button both need
    // a shell that still exists.
    if (!self || !m_live->isLive())
        co_return;
    m_loggingOut = false;
    m_bar->setAccountEnabled(true);
    if (!failure.isEmpty()) {
        // Part of the session may still be stored: the user stays signed in and is told.
        SnackBar::show(this, failure, SnackBar::Kind::Error);
        co_return;
    }
    // Reached only when no failure text was set, so the login page does not replace the shell
    // after a logout that reported an error.
    NavigationService::goToLogin();
}
