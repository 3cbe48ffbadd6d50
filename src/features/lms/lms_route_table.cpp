/*
 * Turns menu routes into navigator routes, opens them, and wires the LMS areas together at
 * start-up. Opening runs from navigateLmsRoute through lmsRouteTarget, which finds the target, to
 * lmsPageRoute, which pushes it; isLmsRouteAvailable makes the same lookup without opening
 * anything. The two register functions install factories, routes and callbacks into other areas,
 * so they have to run before the pages that rely on them are opened. A target only works when some
 * area has registered its navigator route under the very same string.
 */
#include "features/lms/lms_route_table.h"

#include "features/lms/widgets/lms_page_shell.h"
#include "features/shell/widgets/portal_page_shell.h"

#include "core/navigator.h"
#include "features/auth/auth_routes.h"
#include "features/lead_cases/lead_cases.h"
#include "features/lead_followups/lead_followups_routes.h"
#include "features/lead_list/lead_list_routes.h"
#include "features/lead_list/screens/lead_list_screen.h"
#include "features/lead_meetings/lead_meetings_routes.h"
#include "features/leads/leads_routes.h"
#include "features/wa_bots/wa_bots_routes.h"
#include "features/wa_broadcasts/wa_broadcasts_routes.h"
#include "features/wa_control/wa_control_routes.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/shell/models/crm_nav.h"
#include "features/lms_dashboards/lms_dashboards_routes.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/lms_dashboards/widgets/lms_frame.h"
#include "features/lms_dashboards/widgets/departed_leads_popup.h"
#include "features/lms_dashboards/widgets/reminder_popup.h"
#include "features/lms/widgets/lms_bell_popups.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

// The duration is in milliseconds and the slide a fraction of the page height: 0.02 of a page 900
// px high is 18 px.
constexpr int kForwardMs = 220;
constexpr qreal kSlideFraction = 0.02;

// Menu route to navigator route; "/dashboard" is resolved by role.
const QHash<QString, LmsRouteTarget> &table()
{
    using namespace lms_routes;
    // Filled on the first call and constant afterwards. Since the same object is returned each
    // time, lmsRouteTarget may compare an iterator from one table() call with the end from
    // another. The mailbox row is the only one with arguments: it tells the screen which portal it
    // is opened for.
    static const QHash<QString, LmsRouteTarget> routes{
        {QStringLiteral("/home"), {home(), {}}},
        {QStringLiteral("/leads"), {leads, {}}},
        {QStringLiteral("/lead-insights"), {leadInsights, {}}},
        {QStringLiteral("/campaigns"), {campaigns, {}}},
        {QStringLiteral("/campaign-management"), {campaignManagement, {}}},
        {QStringLiteral("/targets"), {targets, {}}},
        {QStringLiteral("/followups"), {followUps, {}}},
        {QStringLiteral("/meetings"), {meetings, {}}},
        {QStringLiteral("/lms-onboarding"), {lmsOnboarding, {}}},
        {QStringLiteral("/calls"), {calls, {}}},
        {QStringLiteral("/pipeline"), {pipeline, {}}},
        {QStringLiteral("/hierarchy"), {hierarchy, {}}},
        {QStringLiteral("/whatsapp-templates"), {whatsAppTemplates, {}}},
        {QStringLiteral("/whatsapp-control"), {whatsAppControl, {}}},
        {QStringLiteral("/whatsapp-broadcasts"), {whatsAppBroadcasts, {}}},
        {QStringLiteral("/whatsapp-inbox"), {whatsAppInbox, {}}},
        {QStringLiteral("/email-templates"), {emailTemplates, {}}},
        {QStringLiteral("/mailbox"), {mailbox, {{argPortal, QStringLiteral("LMS")}}}},
        {QStringLiteral("/team"), {team, {}}},
        {QStringLiteral("/ba-search"), {baSearch, {}}},
        {QStringLiteral("/onboarded-bas"), {onboardedBas, {}}},
        {QStringLiteral("/pending-clients"), {pendingClients, {}}},
        {QStringLiteral("/approved-clients"), {approvedClients, {}}},
    };
    return routes;
}

} // namespace

QString lms_routes::home()
{
    return auth_routes::lmsHome();
}

// "/dashboard" is answered before the table is searched, as it has no row there. "OFFICER", an
// empty role and even "admin" in small letters all end at the user dashboard, because only the
// exact "ADMIN" and "TL" are singled out.
std::optional<LmsRouteTarget> lmsRouteTarget(const QString &route, const QString &role)
{
    if (route == u"/dashboard") {
        if (role == u"ADMIN")
            return LmsRouteTarget{lms_routes::adminDashboard, {}};
        if (role == u"TL")
            return LmsRouteTarget{lms_routes::tlDashboard, {}};
        return LmsRouteTarget{lms_routes::userDashboard, {}};
    }
    const auto it = table().constFind(route);
    if (it == table().constEnd())
        return std::nullopt;
    return *it;
}

// Asks the application's navigator, as there is no widget to start from. The answer is false for
// an unknown route and also while no navigator exists.
bool isLmsRouteAvailable(const QString &route, const QString &role)
{
    const std::optional<LmsRouteTarget> target = lmsRouteTarget(route, role);
    Navigator *nav = Navigator::instance();
    return target && nav && nav->hasRoute(target->route);
}

// Not a coroutine itself: it hands on the task of crmNavPageRoute, so both strings and arguments
// are moved into that call. Without a context the application's navigator is used.
QCoro::Task<QVariant> lmsPageRoute(QWidget *context, QString route, QVariantMap args)
{
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    return crmNavPageRoute(nav, std::move(route), std::move(args),
                           PageTransition{kForwardMs, kSlideFraction});
}

// Route, role and callback are taken by value because the coroutine outlives the call that started
// it; references could dangle once it is suspended. With a null context the page can still open,
// but onReturn is not called, since the guard below is null from the start.
QCoro::Task<> navigateLmsRoute(QWidget *context, QString route, QString role,
                               std::function<void()> onReturn)
{
    QPointer<QWidget> guard(context);
    const std::optional<LmsRouteTarget> target = lmsRouteTarget(route, role);
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    // Tested before the push, so an unknown target, a missing navigator and an unregistered screen
    // all take the same way out, with onReturn left uncalled.
    if (!target || !nav || !nav->hasRoute(target->route)) {
        showRouteNeedsUpdate(context, route);
        co_return;
    }
    // Resumes when the page has closed, which may be long after; the widget that opened it can be
    // gone by then, hence the guard test before onReturn.
    co_await lmsPageRoute(context, target->route, target->args);
    if (guard && onReturn)
        onReturn();
}

// Each factory copies the options field by field into LmsPageShell::Options, because the three
// frame users have option types of their own. A field that is not copied keeps its default in the
// shell, so a new option has to be added in each factory that should pass it on.
void registerLmsPortalFrame()
{
    PortalPageShell::setFrameFactory(PortalPageShell::Frame::Lms,
                                     [](const PortalPageShell::Options &options, QWidget *parent) {
                                         LmsPageShell::Options o;
                                         o.title = options.title;
                                         o.builder = options.builder;
                                         o.onRefresh = options.onRefresh;
                                         o.showCategoryBar = options.showCategoryBar;
                                         o.onReturn = options.onReturn;
                                         return new LmsPageShell(o, parent);
                                     });
    // Lead list pages pass the lead-added callback and header content, which the other two
    // factories do not, and leave onReturn and showCategoryBar at their defaults.
    lead_list_screen::setFrameFactory(
        [](const lead_list_screen::FrameOptions &options, QWidget *parent) {
            LmsPageShell::Options o;
            o.title = options.title;
            o.builder = options.builder;
            o.onLeadAdded = options.onLeadAdded;
            o.headerContent = options.headerContent;
            o.onRefresh = options.onRefresh;
            return new LmsPageShell(o, parent);
        });
    lms_frame::setFactory([](const lms_frame::Options &options, QWidget *parent) {
        LmsPageShell::Options o;
        o.title = options.title;
        o.builder = options.builder;
        o.onReturn = options.onReturn;
        o.onRefresh = options.onRefresh;
        o.showCategoryBar = options.showCategoryBar;
        return new LmsPageShell(o, parent);
    });
}

void registerLmsRoutes(Navigator &navigator)
{
    registerLeadRoutes(navigator);
    registerLeadListRoutes(navigator);
    // The lead pane's case cards and the status gate's case forms.
    lead_cases::install();
    registerCampaignRoutes(navigator);
    registerTeamRoutes(navigator);
    registerLeadInsightsRoutes(navigator);
    registerWaBotsRoutes(navigator);
    registerLeadMeetingsRoutes(navigator);
    registerWaBroadcastRoutes(navigator);
    registerLeadFollowUpsRoutes(navigator);
    registerWaControlRoutes(navigator);
    registerLmsDashboardsRoutes(navigator);
    // This call and the next are given the names that the table's targets use, so that a lookup of
    // "/pending-clients" or "/ba-search" and the registration agree on one string.
    registerApprovalQueuesAliases(navigator, lms_routes::pendingClients, lms_routes::approvedClients);
    registerTeamLeaderAssociateRoutes(navigator, lms_routes::baSearch, lms_routes::onboardedBas);
    // Installed from here so that LmsBellPopups need not include the dashboards area. Until this
    // has run, the bell's pop-up calls answer false.
    LmsBellPopups::setReminders([](QWidget *context, QList<QJsonObject> notifications) {
        return LmsReminderPopup::maybeShow(context, std::move(notifications));
    });
    LmsBellPopups::setDepartedLeads([](QWidget *context) { return DepartedLeadsPopup::maybeShow(context); });
    // The chat beside a lead needs its feature key; a failed check keeps it hidden.
    lead_list_screen::setChatAccessCheck([]() -> QCoro::Task<bool> {
        const WaFeatureKeys keys = co_await WhatsAppInboxService::myFeatureKeys();
        // Any state other than enabled answers false, so a key that is merely not switched on
        // hides the chat too.
        co_return keys.state(QStringLiteral("lms_lead_chat_panel")) == WaFeatureState::enabled;
    });
}
