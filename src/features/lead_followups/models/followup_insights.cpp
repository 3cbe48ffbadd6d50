/*
 * Turns a lead's JSON into a follow-up state, one representative meeting, a score from 0 to 100
 * and the wording shown for them. Nothing is cached here: every answer is worked out from the JSON
 * and the current India day, so the same lead can read differently after midnight.
 * followUpInsightOf and meetingInsightOf are the two bases, and priorityScoreOf and nextActionOf
 * weigh them against each other. Meeting states come from meetingStateOf, which meetingInsightOf
 * applies to each meeting through pick.
 */
#include "features/lead_followups/models/followup_insights.h"

#include "core/json.h"
#include "core/utils/date_utils.h"

#include <QJsonArray>
#include <QLocale>
#include <algorithm>
#include <array>

namespace followup_insights {

namespace {

// The C locale keeps month names and AM/PM in English whatever the user's locale is. An invalid
// time gives an empty string rather than a placeholder.
QString fmt(const QDateTime &t, const QString &pattern)
{
    return t.isValid() ? QLocale::c().toString(t, pattern) : QString();
}

// A missing or non-array "meetings" value reads as an empty list, and entries that are not objects
// are dropped.
QList<QJsonObject> meetingsOf(const QJsonObject &lead)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : lead.value(QStringLiteral("meetings")).toArray())
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

// Negative for past days, 0 for today, positive for the future. Calendar days are counted, not
// 24-hour spans, so 23:59 yesterday is already -1.
int daysFromToday(const QDate &d)
{
    return static_cast<int>(date_utils::todayIst().daysTo(d));
}

// Scans the list once for the earliest or latest meeting in the given state; nullopt when none is
// in it. The time comparison is strict, so of two equal times the one listed first stays.
std::optional<QJsonObject> pick(const QList<QJsonObject> &meetings, MeetingState state,
                                bool earliest)
{
    std::optional<QJsonObject> choice;
    QDateTime choiceTime;
    for (const QJsonObject &m : meetings) {
        if (meetingStateOf(m) != state)
            continue;
        const QDateTime t = istTime(m.value(QStringLiteral("scheduled_datetime")));
        if (!choice) {
            choice = m;
            choiceTime = t;
            continue;
        }
        // Only two readable times are compared. A missing time can occur for live, completed and
        // cancelled meetings, because the other states picked here are derived from a valid date.
        if (!choiceTime.isValid() || !t.isValid())
            continue;
        if (earliest ? t < choiceTime : t > choiceTime) {
            choice = m;
            choiceTime = t;
        }
    }
    return choice;
}

} // namespace

QString plural(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

// Examples: 3 days late gives "Overdue · 3d", 1 day ahead "Tomorrow", 2 days ahead "In 2d". The
// fresh state leaves the switch for the text at the end.
QString FollowUpInsight::label() const
{
    switch (state) {
    case FollowUpState::overdue:
        return QStringLiteral("Overdue · %1d").arg(days);
    case FollowUpState::today:
        return QStringLiteral("Due today");
    case FollowUpState::upcoming:
        return days == 1 ? QStringLiteral("Tomorrow") : QStringLiteral("In %1d").arg(days);
    case FollowUpState::fresh:
        break;
    }
    return QStringLiteral("Not set");
}

// The optional is tested first because a lead with no chosen meeting has nothing to read. The
// comparison is case-sensitive, and a missing type counts as not online.
bool MeetingInsight::isOnline() const
{
    return meeting && meeting->value(QStringLiteral("meeting_type")).toString() == u"ONLINE";
}

QString MeetingInsight::label() const
{
    const QString t = fmt(time, QStringLiteral("hh:mm AP"));
    const QString d = fmt(time, QStringLiteral("dd MMM"));
    switch (state) {
    case MeetingState::live:
        return QStringLiteral("Live now");
    case MeetingState::today:
        return QStringLiteral("Today ") + t;
    case MeetingState::upcoming:
        return d + QStringLiteral(", ") + t;
    case MeetingState::missed:
        return QStringLiteral("Missed · ") + d;
    case MeetingState::completed:
        return QStringLiteral("Held · ") + d;
    case MeetingState::cancelled:
        return QStringLiteral("Cancelled · ") + d;
    case MeetingState::none:
        break;
    }
    return QStringLiteral("No meeting");
}

// Times are cut to the minute, so 10:15:05 and 10:15:42 compare as equal when pick looks for the
// earliest or latest meeting.
QDateTime istTime(const QJsonValue &value)
{
    const QDateTime moment = json::dateTime(value);
    if (!moment.isValid())
        return {};
    const QDateTime ist = date_utils::toIst(moment);
    const QTime clock(ist.time().hour(), ist.time().minute());
    return date_utils::istMoment(ist.date(), clock);
}

// The state carries the direction and days only the distance, so it is never negative: a date five
// days ago gives overdue with days 5. A missing or unreadable date returns the default, fresh with
// 0 days.
FollowUpInsight followUpInsightOf(const QJsonObject &lead)
{
    FollowUpInsight out;
    const QDate date = json::date(lead.value(QStringLiteral("next_follow_up")));
    if (!date.isValid())
        return out;
    out.date = date;
    const int d = daysFromToday(date);
    if (d < 0) {
        out.state = FollowUpState::overdue;
        out.days = -d;
    } else if (d > 0) {
        out.state = FollowUpState::upcoming;
        out.days = d;
    } else {
        out.state = FollowUpState::today;
    }
    return out;
}

MeetingState meetingStateOf(const QJsonObject &meeting)
{
    // Three status codes decide on their own, whatever the date. A missing, non-string or other
    // status falls through to the date check below.
    const QJsonValue sv = meeting.value(QStringLiteral("status"));
    const QString s = sv.isString() ? sv.toString() : QStringLiteral("SCHEDULED");
    if (s == u"IN_PROGRESS")
        return MeetingState::live;
    if (s == u"COMPLETED")
        return MeetingState::completed;
    if (s == u"CANCELLED")
        return MeetingState::cancelled;
    const QDateTime t = istTime(meeting.value(QStringLiteral("scheduled_datetime")));
    if (!t.isValid())
        return MeetingState::none;
    const int d = daysFromToday(t.date());
    // Days are compared, not clock times, so a 09:00 meeting still counts as today in the evening
    // and becomes missed only after India midnight.
    if (d == 0)
        return MeetingState::today;
    return d < 0 ? MeetingState::missed : MeetingState::upcoming;
}

MeetingInsight meetingInsightOf(const QJsonObject &lead)
{
    MeetingInsight out;
    const QList<QJsonObject> meetings = meetingsOf(lead);
    if (meetings.isEmpty())
        return out;
    // The order is the precedence: the first state that has a meeting wins. The flag asks for the
    // earliest meeting in the current and coming states and the latest in the past ones. A lead
    // with a missed meeting yesterday and one tomorrow is therefore shown as upcoming.
    static constexpr std::array<std::pair<MeetingState, bool>, 6> order{{
        {MeetingState::live, true},
        {MeetingState::today, true},
        {MeetingState::upcoming, true},
        {MeetingState::missed, false},
        {MeetingState::completed, false},
        {MeetingState::cancelled, false},
    }};
    for (const auto &[state, earliest] : order) {
        if (auto m = pick(meetings, state, earliest)) {
            out.state = state;
            out.time = istTime(m->value(QStringLiteral("scheduled_datetime")));
            // The meeting is moved out here, so its time has to be read before this step.
            out.meeting = std::move(m);
            return out;
        }
    }
    // Reached when no meeting has a deciding status or a readable date; the result then says none
    // although the list was not empty.
    return out;
}

// Takes the stronger of the follow-up and meeting parts, not their sum, then adds 2 per star and
// clamps. A follow-up 5 days late (75) with a meeting today (92) and 3 stars gives 92 + 6 = 98.
int priorityScoreOf(const QJsonObject &lead)
{
    const FollowUpInsight f = followUpInsightOf(lead);
    int fPart = 0;
    switch (f.state) {
    case FollowUpState::overdue:
        // Runs from 71 for one day to 90 from 20 days on. At 12 days it equals the 82 of a
        // follow-up due today, and from 13 days it exceeds it.
        fPart = 70 + std::min(f.days, 20);
        break;
    case FollowUpState::today:
        fPart = 82;
        break;
    case FollowUpState::upcoming:
        // Falls with distance: 34 for tomorrow, down to 15 from 20 days ahead.
        fPart = 35 - std::min(f.days, 20);
        break;
    case FollowUpState::fresh: {
        const QDateTime created = istTime(lead.value(QStringLiteral("created_at")));
        // An unreadable creation date counts as 99 days old and so gets the lower 45. Leads up to
        // 3 days old get 60.
        const int c = created.isValid()
                          ? static_cast<int>(created.date().daysTo(date_utils::todayIst()))
                          : 99;
        fPart = c <= 3 ? 60 : 45;
        break;
    }
    }
    const MeetingInsight m = meetingInsightOf(lead);
    int mPart = 0;
    switch (m.state) {
    case MeetingState::live:
        mPart = 100;
        break;
    case MeetingState::today:
        mPart = 92;
        break;
    case MeetingState::upcoming:
        // Today has its own state, so the higher value means tomorrow or the day after.
        mPart = (m.time.isValid() && daysFromToday(m.time.date()) <= 2) ? 65 : 40;
        break;
    case MeetingState::missed:
        mPart = 75;
        break;
    // Completed, cancelled and absent meetings add nothing, which leaves the follow-up part to
    // decide.
    default:
        break;
    }
    // A value that is not a JSON number counts as 0 stars, and fractions are cut: 4.7 counts as 4.
    const int stars = static_cast<int>(lead.value(QStringLiteral("lead_star")).toDouble());
    return std::clamp(std::max(fPart, mPart) + 2 * stars, 0, 100);
}

PriorityBand bandOf(int score)
{
    if (score >= 80)
        return PriorityBand::hot;
    return score >= 55 ? PriorityBand::warm : PriorityBand::normal;
}

QString leadStatusLabel(const QJsonValue &status)
{
    const QString code = json::text(status);
    if (code == u"NEW")
        return QStringLiteral("New");
    if (code == u"NOT_CONNECTED")
        return QStringLiteral("Attempted");
    if (code == u"INTERESTED")
        return QStringLiteral("Engaged");
    if (code == u"FOLLOW_UP")
        return QStringLiteral("Prospect");
    if (code.isEmpty())
        return QStringLiteral("-");
    // Other codes are made readable by keeping the first character and lowering the rest:
    // "SITE_VISIT" becomes "Site visit".
    return code.left(1) + code.mid(1).toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString nextActionOf(const QJsonObject &lead)
{
    const FollowUpInsight f = followUpInsightOf(lead);
    const MeetingInsight m = meetingInsightOf(lead);
    const QString t = fmt(m.time, QStringLiteral("hh:mm AP"));
    const QString d = fmt(m.time, QStringLiteral("dd MMM"));
    const QString n = plural(f.days);
    // The checks run by urgency and the first match wins: a live meeting or one today comes before
    // an overdue follow-up, which in turn comes before a missed meeting.
    if (m.state == MeetingState::live)
        return QStringLiteral("Meeting in progress — finish it and log the outcome.");
    if (m.state == MeetingState::today)
        return QStringLiteral("Meeting today at %1 — go through the notes before it.").arg(t);
    if (f.state == FollowUpState::overdue)
        return QStringLiteral("Follow-up overdue by %1 — call now and set a new date.").arg(n);
    if (m.state == MeetingState::missed)
        return QStringLiteral("Meeting on %1 was never held — reschedule or cancel it.").arg(d);
    if (f.state == FollowUpState::today)
        return QStringLiteral("Follow-up due today — call and log what was discussed.");
    if (f.state == FollowUpState::fresh && m.state == MeetingState::completed)
        return QStringLiteral("Meeting held on %1 — set the next follow-up date.").arg(d);
    if (f.state == FollowUpState::fresh && m.state != MeetingState::upcoming)
        return QStringLiteral("No follow-up set yet — make the first call and fix a date.");
    if (f.state == FollowUpState::upcoming && m.state != MeetingState::upcoming)
        return QStringLiteral("Next follow-up in %1 — nothing due yet.").arg(n);
    // Only an upcoming meeting with a fresh or upcoming follow-up gets this far. That state
    // requires a valid time, so both the date and the time are filled.
    return QStringLiteral("Meeting on %1 at %2 — confirm with the client a day before.")
        .arg(d, t);
}

QString filterValue(MeetingState state)
{
    // Indexed by the enum's numeric value, so the entries must stay in the order of MeetingState,
    // from live at 0 to none at 6.
    static const std::array<QString, 7> names{
        QStringLiteral("LIVE"),      QStringLiteral("TODAY"),     QStringLiteral("UPCOMING"),
        QStringLiteral("MISSED"),    QStringLiteral("COMPLETED"), QStringLiteral("CANCELLED"),
        QStringLiteral("NONE")};
    return names[static_cast<size_t>(state)];
}

QString meetingStateLabel(MeetingState state)
{
    // Same index rule as in filterValue. The wording differs from the filter value for completed,
    // which reads "Held", and for none.
    static const std::array<QString, 7> labels{
        QStringLiteral("Live"),      QStringLiteral("Today"),     QStringLiteral("Upcoming"),
        QStringLiteral("Missed"),    QStringLiteral("Held"),      QStringLiteral("Cancelled"),
        QStringLiteral("No meeting")};
    return labels[static_cast<size_t>(state)];
}

} // namespace followup_insights
