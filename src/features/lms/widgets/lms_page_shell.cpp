/*
 * Builds the frame around an LMS page: the bar's buttons, the dock menu and the page body, with
 * badge and identity filled in later. The constructor shows what is known at once and then starts
 * two detached loads, one for role and permissions and one for today's follow-up count. The click
 * handlers are detached coroutines as well, so the shell may be destroyed while any of them waits;
 * each holds a QPointer and tests it before touching members again. m_role drives the menu, the
 * add-lead button and navigation, while m_addingLead and m_refreshing block a second run of their
 * actions.
 */
#include "features/lms/widgets/lms_page_shell.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/badge_memory.h"
#include "core/session/lms_access.h"
#include "core/session/role_helper.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/spinner.h"
#include "features/assistant/assistant_routes.h"
#include "features/auth/auth_routes.h"
#include "features/lms/lms_menus.h"
#include "features/lms/lms_route_table.h"
#include "features/lms/widgets/lms_notification_bell.h"
#include "features/lms_dashboards/services/dashboard_calendar_service.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/widgets/assistant_button.h"
#include "features/shell/widgets/nav_dock_frame.h"
#include "features/shell/widgets/portal_shell_setup.h"

#include <QDate>
#include <QPointer>

namespace {

namespace look {
inline constexpr QRgb barBlue = theme::primary;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb rose = theme::badge;       // badges
inline constexpr QRgb amber = palette::amber700; // today's follow-ups badge
inline constexpr QRgb refused = theme::danger;   // portal switch refused
inline constexpr qreal titleSize = 14.5;
inline constexpr int spinnerSize = 18;
inline constexpr qreal spinnerStroke = 2;
} // namespace look

// The LMS display face for the bar's title.
QFont titleFont()
{
    QFont f(AppTheme::serifFamily());
    // With a textScale of 1, 14.5 rounds to 15 px. The lower bound of 1 is there because QFont
    // refuses a pixel size of zero or less.
    f.setPixelSize(std::max(1, int(std::lround(look::titleSize * theme::textScale))));
    f.setWeight(QFont::Bold);
    return f;
}

} // namespace

PortalSwitcher LmsPageShell::portalSwitcher()
{
    const QColor refused = theme::color(look::refused);
    PortalSwitcher switcher;
    switcher.currentPortal = QStringLiteral("LMS");
    switcher.targets = {
        switchTarget(QStringLiteral("CRM"), auth_routes::crmHome(),
                     QStringLiteral("You don't have CRM access"), refused),
        switchTarget(QStringLiteral("HRMS"), auth_routes::hrmsHome(),
                     QStringLiteral("You don't have HRMS access"), refused),
    };
    return switcher;
}

// The order matters: the buttons exist before setUp places them, and setUp runs before the loads,
// which write to the dock and to the today badge.
LmsPageShell::LmsPageShell(Options options, QWidget *parent)
    : PortalShell(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("lmsPageShell"));
    QPointer<LmsPageShell> self(this);

    // Leading actions of the bar.
    QList<QWidget *> leading;
    m_bell = new LmsNotificationBell;
    leading << m_bell;

    m_addLead =
        new HeaderIconButton(QStringLiteral("add_circle_outline"), theme::color(look::white));
    m_addLead->setObjectName(QStringLiteral("lmsAddLead"));
    m_addLead->setToolTip(tr("Add lead"));
    connect(m_addLead, &QAbstractButton::clicked, this, [this] { detach(openAddLead()); });
    leading << m_addLead;

    // The button exists only when the page can refresh; handleRefresh therefore tests onRefresh
    // before it uses m_refresh.
    if (m_options.onRefresh) {
        m_refresh =
            new HeaderIconButton(QStringLiteral("refresh_rounded"), theme::color(look::white));
        m_refresh->setObjectName(QStringLiteral("lmsRefresh"));
        m_refresh->setToolTip(tr("Refresh"));
        connect(m_refresh, &QAbstractButton::clicked, this, [this] { detach(handleRefresh()); });
        leading << m_refresh;
    }

    m_today =
        new HeaderIconButton(QStringLiteral("event_available_rounded"), theme::color(look::white));
    m_today->setObjectName(QStringLiteral("lmsTodayFollowUps"));
    m_today->setToolTip(tr("Today's follow-ups"));
    m_today->setBadgeColors(theme::color(look::amber), theme::color(look::barBlue));
    connect(m_today, &QAbstractButton::clicked, this, [this] { detach(openTodaysFollowUps()); });
    leading << m_today;

    m_tasks = new HeaderIconButton(QStringLiteral("task_alt_outlined"), theme::color(look::white));
    m_tasks->setObjectName(QStringLiteral("lmsTasks"));
    m_tasks->setToolTip(tr("Tasks"));
    connect(m_tasks, &QAbstractButton::clicked, this, [this] {
        showNavSnack(this, tr("Tasks are coming soon"), theme::color(look::barBlue));
    });
    leading << m_tasks;

    m_help = newHelpSupportButton(theme::color(look::white));
    m_help->setEnabled(true);
    connect(m_help, &QAbstractButton::clicked, this,
            [this] { assistant_routes::openSupport(this, QStringLiteral("lms")); });
    leading << m_help;

    // The today button is left out to keep the amber badge set above; a widget that is not a
    // HeaderIconButton is skipped by the cast.
    for (QWidget *w : std::as_const(leading)) {
        if (auto *button = qobject_cast<HeaderIconButton *>(w); button && button != m_today)
            button->setBadgeColors(theme::color(look::rose), theme::color(look::barBlue));
    }

    Setup setup;
    setup.bar.title = m_options.title;
    setup.bar.titleFont = titleFont();
    setup.bar.showCategoryBar = m_options.showCategoryBar;
    setup.bar.leadingActions = leading;
    setup.bar.headerContent = m_options.headerContent;
    setup.dock.portal = QStringLiteral("LMS");
    // A first menu from the initial role and the permissions in memory, marked as not loaded;
    // loadIdentity replaces it.
    setup.dock.menus = lmsMenusForRole(m_role);
    setup.dock.menuLoaded = false;
    // The dock's callbacks hold the guarded pointer instead of this, as they may be called once
    // the shell is gone. Navigation then goes on without a context, as "USER" and with no
    // onReturn.
    setup.dock.onNavigate = [self](const QString &route) -> QCoro::Task<> {
        if (!self)
            return navigateLmsRoute(nullptr, route, QStringLiteral("USER"));
        return navigateLmsRoute(self, route, self->m_role, self->m_options.onReturn);
    };
    setup.dock.routeAvailable = [self](const QString &route) {
        return isLmsRouteAvailable(route, self ? self->m_role : QStringLiteral("USER"));
    };
    setup.dock.assistantButton = true;
    setup.dock.onAskAi = [self] {
        if (self)
            assistant_routes::openAssistant(self);
    };
    setup.builder = m_options.builder;
    setup.bodyName = QStringLiteral("lmsPageBody");
    setUp(setup);

    updateAddLead();

    // A QCoro task starts running at once, up to its first suspension, so loadTodayCount may set a
    // remembered badge before this constructor returns.
    detach(loadIdentity());
    detach(loadTodayCount());
}

LmsPageShell::~LmsPageShell() = default;

// Has to be called again whenever m_role or m_addingLead changes. The role decides whether the
// add-lead button is visible; a registered panel route, and no panel already open, decide whether
// it can be clicked.
void LmsPageShell::updateAddLead()
{
    m_addLead->setVisible(RoleHelper::canAddLead(m_role));
    Navigator *nav = Navigator::of(this);
    m_addLead->setEnabled(!m_addingLead && nav && nav->hasRoute(lms_routes::addLeadPanel));
    m_today->setEnabled(nav && nav->hasRoute(lms_routes::followUps));
}

// Permissions are loaded before the menu is built, because lmsMenusForRole filters by what
// LmsAccess holds at that moment. A failed load does not stop the rest: role, menu and identity
// are still shown.
QCoro::Task<> LmsPageShell::loadIdentity()
{
    QPointer<LmsPageShell> self(this);
    const Identity identity = co_await readIdentity([] { return TokenStorage::getLMSRole(); });
    try {
        co_await LmsAccess::load();
    } catch (const std::exception &) {
        // The menu is filtered by whatever set is in memory.
    }
    if (!self || !isLive())
        co_return;
    // A missing role and an empty one are both treated as "USER".
    m_role = identity.role && !identity.role->isEmpty() ? *identity.role : QStringLiteral("USER");
    m_identityLoaded = true;
    dockFrame()->setMenus(lmsMenusForRole(m_role), m_identityLoaded);
    showIdentity(identity, m_role, portalSwitcher());
    updateAddLead();
    // Emitted last, so that listeners find the role, menu and buttons already up to date.
    emit identityLoaded();
}

QCoro::Task<> LmsPageShell::loadTodayCount()
{
    QPointer<LmsPageShell> self(this);
    // The day is fixed once, before the request. An answer that arrives after midnight is still
    // remembered under the day it was asked for, not as the new day's count.
    const QDate today = date_utils::todayIst();
    const QString key = QStringLiteral("lms.today.") + today.toString(Qt::ISODate);
    // The day's count an earlier page read shows while this one is asked for.
    if (!m_todayCount) {
        if (const std::optional<int> last = badge_memory::last(key)) {
            m_todayCount = last;
            m_today->setBadgeCount(*last);
        }
    }
    std::optional<int> count;
    QString failure;
    try {
        const QJsonObject calendar =
            co_await DashboardCalendarService::fetchCalendar(today.month(), today.year());
        count = DashboardCalendarService::todayCount(calendar);
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self || !isLive())
        co_return;
    // Read by openTodaysFollowUps, which repeats the count only when this is set.
    m_todayCountFailed = !count;
    if (count) {
        m_todayCount = count;
        badge_memory::remember(key, *count);
        m_today->setBadgeCount(*count);
        // Puts the plain text back in case an earlier failure had replaced it.
        m_today->setToolTip(tr("Today's follow-ups"));
        co_return;
    }
    // A failed count keeps the last one on show; a day never counted shows a "!" (never no
    // badge, which reads as none). The tooltip names the failure, and the count is asked again
    // when the follow-ups page closes.
    while (failure.endsWith(QLatin1Char('.')))
        failure.chop(1);
    // m_todayCount may hold a remembered count as well as one this page fetched; in either case
    // the number stays on the badge and only the tooltip changes.
    if (!m_todayCount)
        m_today->setBadgeUnknown();
    // The sentence brings its own full stop, which is why those at the end of failure were cut:
    // "No connection." reads "counted: No connection. Open them".
    m_today->setToolTip(
        tr("Today's follow-ups could not be counted: %1. Open them to try again.").arg(failure));
}

QCoro::Task<> LmsPageShell::handleRefresh()
{
    if (m_refreshing || !m_options.onRefresh)
        co_return;
    QPointer<LmsPageShell> self(this);
    m_refreshing = true;
    m_refresh->setEnabled(false);
    m_refresh->setIconWidget(
        new Spinner(look::spinnerSize, look::spinnerStroke, theme::color(look::white)));
    // The error is held back so that the button is restored first, and thrown again at the end for
    // whoever runs the task. Throwing straight away would leave the spinner showing and
    // m_refreshing set, and later clicks would do nothing.
    std::exception_ptr failure;
    try {
        co_await m_options.onRefresh();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && isLive()) {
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
    // Set before the push, and updateAddLead then disables the button, so a second click cannot
    // open another panel on top of the first.
    m_addingLead = true;
    updateAddLead();
    const QVariant outcome = co_await nav->push(lms_routes::addLeadPanel);
    if (!self)
        co_return;
    m_addingLead = false;
    updateAddLead();
    // A null outcome means there is nothing to report. A map with leadId 42 passes 42 on; an
    // outcome without a usable number still calls onLeadAdded, with no id, so the page learns that
    // a lead was added.
    if (!outcome.isNull() && m_options.onLeadAdded) {
        const QVariant id = outcome.toMap().value(lms_routes::argLeadId);
        bool ok = false;
        const qint64 leadId = id.toLongLong(&ok);
        m_options.onLeadAdded(ok ? std::optional<qint64>(leadId) : std::nullopt);
    }
    // Runs however the panel was closed, with or without a lead.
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
    // Opens the page on today's range, to match the count on the badge.
    args.insert(lms_routes::argInitialRange, QStringLiteral("TODAY"));
    co_await nav->push(lms_routes::followUps, args);
    // Retries after a failed count only; a count that succeeded is not asked for again here.
    if (self && m_todayCountFailed)
        detach(loadTodayCount());
    if (self && m_options.onReturn)
        m_options.onReturn();
}
