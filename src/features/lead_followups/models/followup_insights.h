#pragma once

// Follow-up and meeting states of a dashboard lead, its priority score and readable labels.
// Pure routines over the lead's JSON map; "today" is the India calendar day.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace followup_insights {

enum class FollowUpState { overdue, today, upcoming, fresh };
enum class MeetingState { live, today, upcoming, missed, completed, cancelled, none };
enum class PriorityBand { hot, warm, normal };

struct FollowUpInsight
{
    FollowUpState state = FollowUpState::fresh;
    QDate date; // invalid for fresh
    int days = 0;
    QString label() const;
};

struct MeetingInsight
{
    MeetingState state = MeetingState::none;
    std::optional<QJsonObject> meeting;
    QDateTime time; // India wall-clock time, minutes precision; invalid when absent
    bool isOnline() const;
    QString label() const;
};

// A backend date-time in India wall-clock time (seconds dropped); invalid when unreadable.
QDateTime istTime(const QJsonValue &value);
FollowUpInsight followUpInsightOf(const QJsonObject &lead);
MeetingState meetingStateOf(const QJsonObject &meeting);
MeetingInsight meetingInsightOf(const QJsonObject &lead);
int priorityScoreOf(const QJsonObject &lead);
PriorityBand bandOf(int score);
QString leadStatusLabel(const QJsonValue &status);
QString nextActionOf(const QJsonObject &lead);
QString plural(int n);

// "LIVE", "TODAY", ... "NONE": the meeting filter value of a state.
QString filterValue(MeetingState state);
QString meetingStateLabel(MeetingState state); // "Live", ..., "No meeting"

} // namespace followup_insights
