#pragma once

// What a meetings list shows, worked out apart from painting: the day groups and the facts of
// one row (status, mode, note, duration, which buttons).

#include "features/meetings/models/meeting_records.h"

#include "core/utils/date_utils.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct CrmMeetingGroup
{
    QString label;   // "Overdue", "Today", "Tomorrow", "Yesterday" or "Tue, 4 Mar 2025"
    QList<int> rows; // indexes into the meetings, in their order
};

// Groups in the order their first meeting stands in; an overdue meeting goes to "Overdue".
QList<CrmMeetingGroup> crmMeetingGroups(const QList<CrmMeeting> &meetings,
                                        const QDateTime &now = date_utils::nowUtc());
QString crmMeetingGroupLabel(const CrmMeeting &meeting,
                             const QDateTime &now = date_utils::nowUtc());

// "under a minute", "45m", "1h 05m"; empty without a duration.
QString crmMeetingDurationText(std::optional<qint64> seconds);

struct CrmMeetingStatusLook
{
    QString label;
    quint32 color = 0;
    QString icon;
};
// The status chip of a meeting; an overdue one shows as "Overdue".
CrmMeetingStatusLook crmMeetingStatusLook(const CrmMeeting &meeting,
                                          const QDateTime &now = date_utils::nowUtc());

// The colour of a campaign priority: HIGH red, LOW blue, anything else amber.
quint32 crmCampaignPriorityColor(const std::optional<QString> &priority);

struct CrmMeetingRowFacts
{
    CrmMeetingStatusLook status;
    QString title;     // "Meeting" when empty
    QString withLine;  // "with Asha · Client"
    QString mode;      // "Online · link shared", "Online", the venue or "Offline"
    QString owner;     // empty unless shown
    QString attending; // "3 attending", empty for none
    QString duration;
    QString campaign; // the campaign chip's name, empty when not shown
    QString note;     // the cancel reason or the notes' first line
    bool canJoin = false;
    // "Start", "Complete" or empty.
    QString action;
    bool hasMenu = false;
};

// Whether a row's buttons go under its meta line: its content column is narrower than 380 px
// with Join and an action, or than 240 px with one button.
bool crmMeetingButtonsBelow(int contentWidth, bool canJoin, bool hasAction);

// canFilter: the list's user may look at other people's meetings (owner shown);
// inCampaign: the list belongs to one campaign (no campaign chip).
CrmMeetingRowFacts crmMeetingRowFacts(const CrmMeeting &meeting, bool canFilter, bool inCampaign,
                                      const QDateTime &now = date_utils::nowUtc());
