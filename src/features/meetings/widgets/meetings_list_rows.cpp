/*
 * Works out the texts, colours, icons and day groups of a meetings list without any painting, so
 * the model can store them and the view only has to draw. Each function depends on its arguments
 * and on the time passed in as now. Pass the same now to grouping and row facts; otherwise a
 * meeting could stand under one heading while its chip tells another state.
 */
#include "features/meetings/widgets/meetings_list_rows.h"

#include "core/utils/date_utils.h"
#include "features/meetings/widgets/meetings_look.h"

QString crmMeetingGroupLabel(const CrmMeeting &meeting, const QDateTime &now)
{
    // Tested before the day, so an overdue meeting of today or yesterday leaves its day group.
    if (meeting.isOverdue(now))
        return QStringLiteral("Overdue");
    // Counts calendar days in India time, not spans of 24 hours. At 19:00 UTC on 4 March it is
    // 00:30 on 5 March there, so a meeting at 04:00 UTC on 5 March gives 0 and counts as today.
    // Past days are negative.
    const qint64 days =
        date_utils::istDate(now).daysTo(date_utils::istDate(meeting.scheduledDatetime));
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Tomorrow");
    if (days == -1)
        return QStringLiteral("Yesterday");
    return date_utils::formatIst(meeting.scheduledDatetime, QStringLiteral("EEE, d MMM y"));
}

QList<CrmMeetingGroup> crmMeetingGroups(const QList<CrmMeeting> &meetings, const QDateTime &now)
{
    QList<CrmMeetingGroup> groups;
    for (int i = 0; i < meetings.size(); ++i) {
        const QString label = crmMeetingGroupLabel(meetings.at(i), now);
        // Looks through all groups, not just the last one, so equal labels need not be neighbours:
        // Today, Tomorrow, Today gives Today with rows 0 and 2, and Tomorrow with row 1.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const CrmMeetingGroup &g) { return g.label == label; });
        if (it == groups.end()) {
            groups.append({label, {i}});
        } else {
            it->rows.append(i);
        }
    }
    return groups;
}

QString crmMeetingDurationText(std::optional<qint64> seconds)
{
    if (!seconds)
        return {};
    // Whole minutes, rounded down: 59 s is under a minute, 2700 s gives 45m, and 3900 s gives 65
    // minutes, shown as 1h 05m.
    const qint64 minutes = *seconds / 60;
    if (minutes < 1)
        return QStringLiteral("under a minute");
    const qint64 hours = minutes / 60;
    if (hours == 0)
        return QStringLiteral("%1m").arg(minutes);
    return QStringLiteral("%1h %2m").arg(hours).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

CrmMeetingStatusLook crmMeetingStatusLook(const CrmMeeting &meeting, const QDateTime &now)
{
    const bool overdue = meeting.isOverdue(now);
    const MeetingStatusStyle style = meetingStatusStyle(meeting.status, overdue);
    // Stays for scheduled meetings that are not overdue and for a status not named below.
    QString icon = QStringLiteral("event_available");
    if (overdue)
        icon = QStringLiteral("event_busy");
    else if (meeting.status == QLatin1String("IN_PROGRESS"))
        icon = QStringLiteral("play_circle_filled");
    else if (meeting.status == QLatin1String("COMPLETED"))
        icon = QStringLiteral("task_alt");
    else if (meeting.status == QLatin1String("CANCELLED"))
        icon = QStringLiteral("cancel");
    return {style.label, style.color.rgba(), icon};
}

quint32 crmCampaignPriorityColor(const std::optional<QString> &priority)
{
    return CampaignPriorityStyle::of(priority.value_or(QString())).color.rgba();
}

CrmMeetingRowFacts crmMeetingRowFacts(const CrmMeeting &m, bool canFilter, bool inCampaign,
                                      const QDateTime &now)
{
    CrmMeetingRowFacts f;
    f.status = crmMeetingStatusLook(m, now);
    f.title = m.title.isEmpty() ? QStringLiteral("Meeting") : m.title;
    f.withLine = QStringLiteral("with ") + m.partyName() + QStringLiteral(" · ") +
                 (m.client ? QStringLiteral("Client") : QStringLiteral("Associate"));
    if (m.isOnline())
        f.mode = m.meetingLink.isEmpty() ? QStringLiteral("Online")
                                         : QStringLiteral("Online · link shared");
    else
        f.mode = m.location.isEmpty() ? QStringLiteral("Offline") : m.location;
    if (canFilter && m.ownerName && !m.ownerName->isEmpty())
        f.owner = *m.ownerName;
    if (!m.attendeeDetails.isEmpty())
        f.attending = QStringLiteral("%1 attending").arg(m.attendeeDetails.size());
    f.duration = crmMeetingDurationText(m.durationSecs());
    if (!inCampaign && m.campaignName && !m.campaignName->isEmpty())
        f.campaign = *m.campaignName;
    // A cancelled meeting without a reason gets no note, and its row is then laid out without the
    // note's height.
    if (m.status == QLatin1String("CANCELLED") && !m.cancelReason.isEmpty())
        f.note = QStringLiteral("Cancelled: ") + m.cancelReason;
    else if (m.status == QLatin1String("COMPLETED"))
        f.note = m.notes.section(QLatin1Char('\n'), 0, 0);
    f.canJoin = m.isOpen() && m.isOnline() && !m.meetingLink.isEmpty();
    // An open meeting that is not SCHEDULED gets Complete, whatever its exact status.
    if (m.isOpen() && m.canManage)
        f.action = m.status == QLatin1String("SCHEDULED") ? QStringLiteral("Start")
                                                          : QStringLiteral("Complete");
    f.hasMenu = m.canManage;
    return f;
}

bool crmMeetingButtonsBelow(int contentWidth, bool canJoin, bool hasAction)
{
    if (!canJoin && !hasAction)
        return false;
    // At 300 px a single button stays beside the meta line, while Join with an action goes below.
    return contentWidth < (canJoin && hasAction ? 380 : 240);
}
