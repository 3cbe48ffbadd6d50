#include "features/meetings/meetings_routes.h"

#include "features/meetings/screens/meeting_detail_screen.h"
#include "features/meetings/widgets/meeting_actions.h"
#include "features/meetings/widgets/meetings_list_hooks.h"
#include "features/meetings/widgets/meeting_report_sheet.h"

#include "core/navigator.h"

namespace {

QCoro::Task<> announceChange(qint64 meetingId)
{
    emit MeetingChangeNotifier::instance()->meetingChanged(meetingId);
    co_return;
}

} // namespace

void registerMeetingsDetailRoutes(Navigator &navigator)
{
    // The list's rows start and complete meetings through the same actions as the detail.
    meetings_list_hooks::RowActions actions = meetings_list_hooks::rowActions();
    actions.start = &CrmMeetingActions::start;
    actions.complete = &CrmMeetingActions::complete;
    meetings_list_hooks::setRowActions(actions);
    navigator.registerRoute(meetings_routes::detail(), [](const QVariantMap &args) -> QWidget * {
        const qint64 id = args.value(QLatin1String(meetings_routes::argMeetingId)).toLongLong();
        if (id <= 0)
            return nullptr;
        return new CrmMeetingDetailScreen(id, std::nullopt, [id] { return announceChange(id); });
    });
    // The report sheet as a dialog of its own; it asks the server for the employee choices.
    navigator.registerRoute(
        meetings_routes::report(),
        [](const QVariantMap &) -> QWidget * { return new CrmMeetingReportSheet({}, true); },
        Navigator::RouteKind::Dialog);
}
