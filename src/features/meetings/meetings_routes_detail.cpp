#include "features/meetings/meetings_routes.h"

#include "features/meetings/screens/meeting_detail_screen.h"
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
