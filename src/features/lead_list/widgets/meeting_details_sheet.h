#pragma once

// The bottom sheet with one lead meeting's details and the actions the server allows on it:
// start, complete with outcome notes, cancel with a reason. After a change the sheet closes
// and moved is called with the meeting's new bucket ("in_progress", "completed" or
// "cancelled"), also when the sheet was closed before the change finished.

#include "features/lead_list/services/meeting_service.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace meeting_details_sheet {

// Completes when the sheet is closed. leadId is the meeting's lead (its meetings settle a
// change that got no answer in time).
QCoro::Task<> showMeetingDetails(QWidget *context, qint64 leadId, DashboardMeeting meeting,
                                 std::function<void(const QString &bucket)> moved);

} // namespace meeting_details_sheet
