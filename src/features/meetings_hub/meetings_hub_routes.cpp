/*
 * Connects the meetings hub to the rest of the program at start: it hands two hooks to the
 * meetings area and registers a builder for each hub route. The builders read loosely typed
 * arguments, and those that need a party, a campaign or a known gap return null when it is missing
 * or invalid. A follow-up logged in the AI message route travels back through refreshParty, the
 * same function the meeting actions are given.
 */
#include "features/meetings_hub/meetings_hub_routes.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/service_locator.h"
#include "core/session/access_right.h"
#include "features/meetings/screens/meeting_detail_screen.h"
#include "features/meetings/widgets/meeting_actions.h"
#include "features/meetings/widgets/meetings_list_hooks.h"
#include "features/meetings_hub/models/hub_controller.h"
#include "features/meetings_hub/models/party_timeline_controller.h"
#include "features/meetings_hub/screens/campaign_screens.h"
#include "features/meetings_hub/screens/client_connect_screen.h"
#include "features/meetings_hub/screens/contact_view_report_screen.h"
#include "features/meetings_hub/screens/meetings_hub_screen.h"
#include "features/meetings_hub/screens/party_profile_pane.h"
#include "features/meetings_hub/screens/party_timeline_screen.h"
#include "features/meetings_hub/widgets/ai_sheets.h"
#include "features/meetings_hub/widgets/campaign_sheets.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QVariantList>

namespace {

// Both parameters are taken by value, because a coroutine keeps its own copies across a suspension
// while references could dangle. The party's open timelines are refreshed first and the hub after
// them; with no hub controller registered, the work ends with the timelines.
QCoro::Task<> refreshParty(QString partyType, qint64 partyId)
{
    co_await CrmPartyTimelineController::refreshOpen(partyType, partyId);
    if (auto hub = ServiceLocator::find<CrmMeetingsHubController>())
        co_await hub->refreshAll();
}

// The AI message sheet as a dialog route: it closes with true once a follow-up was logged.
class AiMessageRoute : public QWidget
{
public:
    explicit AiMessageRoute(const QVariantMap &args)
    {
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        const QString type = args.value(QStringLiteral("partyType")).toString();
        const qint64 id = args.value(QStringLiteral("partyId")).toLongLong();
        std::optional<qint64> meetingId;
        // The key's presence decides, not its value: without it the sheet gets no meeting at all,
        // whereas a plain toLongLong() would turn the absence into meeting 0.
        if (args.contains(QStringLiteral("meetingId")))
            meetingId = args.value(QStringLiteral("meetingId")).toLongLong();
        QPointer<AiMessageRoute> self(this);
        auto *sheet = new CrmAiMessageSheet(
            type, id, args.value(QStringLiteral("partyName")).toString(), meetingId,
            args.value(QStringLiteral("meetingTitle")).toString(),
            [type, id, meetingId]() -> QCoro::Task<> {
                // The notice goes out before the refresh is awaited, so listeners to this meeting
                // need not wait for the party's views to reload.
                if (meetingId)
                    emit MeetingChangeNotifier::instance()->meetingChanged(*meetingId);
                co_await refreshParty(type, id);
            },
            this);
        col->addWidget(sheet);
        setMinimumSize(520, 560);
    }
};

} // namespace

void registerMeetingsHubRoutes(Navigator &navigator)
{
    // A follow-up logged from a meeting refreshes that party's open views and the hub.
    CrmMeetingActions::setPartyRefresher(&refreshParty);
    // The meetings list's rows move meetings through the campaign picker.
    meetings_list_hooks::RowActions actions = meetings_list_hooks::rowActions();
    // The current set is fetched, one entry changed and the set stored again, so the row actions
    // already in it are kept. Storing a fresh set would drop them.
    actions.moveToCampaign = &crm_campaign_sheets::moveMeetingsToCampaign;
    meetings_list_hooks::setRowActions(actions);

    // Without arguments the hub opens on tab 0 with bucket "ALL" and the "upcoming" view.
    navigator.registerRoute(meetings_hub_routes::hub(), [](const QVariantMap &args) -> QWidget * {
        return new CrmMeetingsHubScreen(args.value(QStringLiteral("initialTab"), 0).toInt(),
                                        args.value(QStringLiteral("bucket"), QStringLiteral("ALL")).toString(),
                                        args.value(QStringLiteral("meetingsView"), QStringLiteral("upcoming")).toString());
    });
    navigator.registerRoute(meetings_hub_routes::clientConnect(),
                            [](const QVariantMap &) -> QWidget * { return new CrmClientConnectScreen; });
    // The one route here registered with a permission; the right is passed after the route kind,
    // which is why Page is spelled out.
    navigator.registerRoute(
        meetings_hub_routes::contactViews(),
        [](const QVariantMap &) -> QWidget * { return new CrmContactViewReportScreen; },
        Navigator::RouteKind::Page,
        AccessRight::withPermission(meetings_hub_routes::contactViewPermission()));
    navigator.registerRoute(meetings_hub_routes::partyTimeline(), [](const QVariantMap &args) -> QWidget * {
        const qint64 id = args.value(QStringLiteral("partyId")).toLongLong();
        const QString type = args.value(QStringLiteral("partyType")).toString();
        // toLongLong() gives 0 for a missing or non-numeric id, so the test for a positive id
        // covers those cases too. The type is compared exactly: "client" passes, "Client" does
        // not.
        if (id <= 0 || (type != QLatin1String("client") && type != QLatin1String("associate")))
            return nullptr;
        // Only an explicit may-work lets the user act on the party.
        return new CrmPartyTimelineScreen(type, id, args.value(QStringLiteral("partyName")).toString(),
                                          args.value(QStringLiteral("mayWork"), false).toBool());
    });
    navigator.registerRoute(meetings_hub_routes::partyProfile(), [](const QVariantMap &args) -> QWidget * {
        const qint64 id = args.value(QStringLiteral("partyId")).toLongLong();
        const QString type = args.value(QStringLiteral("partyType")).toString();
        if (id <= 0 || (type != QLatin1String("client") && type != QLatin1String("associate")))
            return nullptr;
        std::optional<qint64> campaign;
        // An absent campaignId stays an empty optional, so the profile can tell "no campaign
        // given" from an id.
        if (args.contains(QStringLiteral("campaignId")))
            campaign = args.value(QStringLiteral("campaignId")).toLongLong();
        return new CrmPartyProfileScreen(type, id, args.value(QStringLiteral("partyName")).toString(), campaign,
                                         {});
    });
    navigator.registerRoute(
        meetings_hub_routes::aiMessage(),
        [](const QVariantMap &args) -> QWidget * {
            // Refused before the route is built, because the constructor of AiMessageRoute has no
            // way to report a missing party.
            if (args.value(QStringLiteral("partyId")).toLongLong() <= 0)
                return nullptr;
            return new AiMessageRoute(args);
        },
        Navigator::RouteKind::Dialog);
    navigator.registerRoute(
        meetings_hub_routes::campaignMove(),
        [](const QVariantMap &args) -> QWidget * { return crm_campaign_sheets::moveRouteWidget(args); },
        Navigator::RouteKind::Dialog);
    navigator.registerRoute(meetings_hub_routes::gapList(), [](const QVariantMap &args) -> QWidget * {
        const QString code = args.value(QStringLiteral("gap")).toString();
        bool known = false;
        // The code must be one of those client_connect::gaps() lists. A missing argument reads as
        // an empty string and is compared like any other code, and gapOf below is reached only
        // with a code from the list.
        for (const CrmGap &g : client_connect::gaps())
            known = known || g.code == code;
        if (!known)
            return nullptr;
        // The party type falls back to "client" and the products to an empty list. The callback
        // gives the screen a way to have the open counts loaded again.
        return new CrmGapListScreen(client_connect::gapOf(code),
                                    args.value(QStringLiteral("partyType"), QStringLiteral("client")).toString(),
                                    args.value(QStringLiteral("products")).toStringList(),
                                    [] { return client_connect::reloadOpenCounts(); });
    });
    navigator.registerRoute(meetings_hub_routes::campaignDetail(), [](const QVariantMap &args) -> QWidget * {
        const qint64 id = args.value(QStringLiteral("campaignId")).toLongLong();
        // A missing or non-numeric id reads as 0 and is refused here.
        if (id <= 0)
            return nullptr;
        return new CrmCampaignDetailScreen(id);
    });
}
