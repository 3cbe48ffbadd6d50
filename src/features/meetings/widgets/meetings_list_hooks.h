#pragma once

// The seam between the meetings list and the meeting actions that live with the detail
// screen: the detail side sets the row actions once (when its routes are registered); until
// then the list offers no Start or Complete. Each action runs on one meeting, shows its own
// dialogs and messages, and yields whether the meeting changed.

#include "features/meetings/models/meeting_records.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace meetings_list_hooks {

using MeetingAction = std::function<QCoro::Task<bool>(QWidget *context, CrmMeeting meeting)>;
// Lets the user pick a campaign for the meetings and moves them; yields whether they moved.
using CampaignMove = std::function<QCoro::Task<bool>(
    QWidget *context, std::optional<qint64> currentCampaign, QList<qint64> meetingIds)>;

struct RowActions
{
    MeetingAction start;
    MeetingAction complete;
    CampaignMove moveToCampaign;
};

void setRowActions(RowActions actions);
const RowActions &rowActions();

} // namespace meetings_list_hooks
