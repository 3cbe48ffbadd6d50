/*
 * Works out the display text and tone for a lead row from a Lead and an optional LeadActivity, and
 * keeps no state. closed() stands before both the idle warning and the next step, so a lost or
 * converted lead gets neither. LastActivity::of asks isIdle for its colour and ago for its
 * wording, while NextStep::of sets the meeting and the follow-up against India's today. The clock
 * is read at each call, so a text can change over midnight though the lead has not.
 */
#include "features/lead_insights/models/lead_row_facts.h"

#include "core/utils/date_utils.h"
#include "features/lead_insights/models/lead_insights.h"
#include "features/leads/models/lead.h"
#include "features/leads/widgets/ledger_colors.h"

#include <QLocale>

namespace lead_row_facts {

namespace {

bool closed(const Lead &lead)
{
    return lead.status == QLatin1String("LOST") || lead.status == QLatin1String("CONVERTED");
}

QString plainDay(const QDate &day)
{
    return QLocale(QLocale::English, QLocale::India).toString(day, QStringLiteral("d MMM"));
}

} // namespace

QStringList lostWords(const Lead &lead)
{
    QStringList out;
    if (lead.status != QLatin1String("LOST"))
        return out;
    const LeadItems notes = lead.lostNotesHeld();
    for (auto it = notes.begin(); it != notes.end(); ++it) {
        const QString note = it.value().trimmed();
        if (!note.isEmpty())
            out.append(note);
    }
    return out;
}

std::optional<QString> statusDetail(const Lead &lead)
{
    QStringList parts;
    const QString withSub = LedgerColors::statusWithSub(lead);
    const QString sep = QStringLiteral(" · ");
    const qsizetype at = withSub.indexOf(sep);
    if (at >= 0) {
        // With "Lost · Budget" and the notes "Too costly" and "Later" the tail becomes "Budget:
        // Too costly · Later". Without a separator there is no tail, and the lost notes are not
        // shown either.
        QString tail = withSub.mid(at + sep.size());
        const QStringList words = lostWords(lead);
        if (!words.isEmpty())
            tail += QStringLiteral(": ") + words.join(sep);
        parts.append(tail);
    }
    if (lead.status == QLatin1String("NOT_CONNECTED") && lead.contactAttempts > 0)
        parts.append(QString::number(lead.contactAttempts)
                     + (lead.contactAttempts == 1 ? QStringLiteral(" attempt")
                                                  : QStringLiteral(" attempts")));
    if (lead.isNurture)
        parts.append(QStringLiteral("Nurture"));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(sep);
}

bool isIdle(const Lead &lead, const LeadActivity &activity, qint64 idleDays)
{
    if (closed(lead))
        return false;
    const QDateTime since = activity.idleSince();
    if (!since.isValid())
        return false;
    // With idleDays 7 the limit is 604800 seconds, and exactly that many is not yet idle. A start
    // in the future gives a negative span, so it is not idle either.
    const qint64 elapsed = since.secsTo(date_utils::nowUtc());
    return elapsed > idleDays * 24 * 3600;
}

LastActivity LastActivity::of(const Lead &lead, const LeadActivity *activity, qint64 idleDays)
{
    // A null record means nothing is known about the lead's activity. A record without any
    // activity is a different case: it says "None yet" and can still be red.
    if (!activity)
        return {QStringLiteral("—"), tone::grey, std::nullopt};
    const bool idle = isIdle(lead, *activity, idleDays);
    if (!activity->lastActivityAt.isValid())
        return {QStringLiteral("None yet"), idle ? tone::red : tone::grey, std::nullopt};
    LastActivity a{ago(activity->lastActivityAt), idle ? tone::red : tone::dark, std::nullopt};
    if (activity->lastActivityBy)
        a.byLine = QStringLiteral("by ") + *activity->lastActivityBy;
    return a;
}

QString LastActivity::ago(const QDateTime &moment)
{
    // Counts India calendar days, not spans of 24 hours: at 12:10 AM an activity of 11:50 PM
    // already reads "Yesterday". A moment in the future gives a negative d and falls under
    // "Today".
    const qint64 d = date_utils::istDate(moment).daysTo(date_utils::todayIst());
    if (d <= 0)
        return QStringLiteral("Today, ") + date_utils::formatIst(moment, QStringLiteral("h:mm a"));
    if (d == 1)
        return QStringLiteral("Yesterday");
    if (d < 30)
        return QString::number(d) + QStringLiteral("d ago");
    return date_utils::formatIst(moment, QStringLiteral("d MMM y"));
}

QDate followUpDay(const std::optional<QString> &text)
{
    return date_utils::calendarDay(date_utils::reportDateValue(text.value_or(QString())));
}

NextStep NextStep::of(const Lead &lead)
{
    if (closed(lead))
        return {QStringLiteral("—"), tone::grey, std::nullopt, tone::slate};
    const QDate today = date_utils::todayIst();
    NextStep step;
    const QDateTime meeting = date_utils::reportDateValue(lead.nextMeetingAt.value_or(QString()));
    if (meeting.isValid()) {
        // Only the days are compared, so a meeting earlier today keeps its time and the slate
        // tone; "not closed" appears from the next day on.
        if (date_utils::calendarDay(meeting) < today) {
            step.meeting = QStringLiteral("Meeting ")
                           + date_utils::formatIst(meeting, QStringLiteral("d MMM"))
                           + QStringLiteral(" · not closed");
            step.meetingTone = tone::amber;
        } else {
            step.meeting = QStringLiteral("Meeting ")
                           + date_utils::formatIst(meeting, QStringLiteral("d MMM, h:mm a"));
            step.meetingTone = tone::slate;
        }
    }
    const QDate f = followUpDay(lead.nextFollowUp);
    if (!f.isValid()) {
        step.text = QStringLiteral("No follow-up");
        step.tone = tone::grey;
    } else if (f < today) {
        // For a follow-up on 3 Jan with today at 5 Jan, daysTo gives 2 and the text is "3 Jan · 2d
        // overdue".
        step.text = plainDay(f) + QStringLiteral(" · ") + QString::number(f.daysTo(today))
                    + QStringLiteral("d overdue");
        step.tone = tone::red;
    } else if (f == today) {
        step.text = QStringLiteral("Today");
        step.tone = tone::amber;
    } else {
        step.text = plainDay(f);
        step.tone = tone::dark;
    }
    return step;
}

QString assignmentNote(const Lead &lead, const LeadActivity *activity)
{
    if (!activity || !activity->assignedAt.isValid())
        return {};
    const QDateTime created = date_utils::reportDateValue(lead.createdAt);
    if (created.isValid()
        && date_utils::calendarDay(created) == date_utils::istDate(activity->assignedAt))
        return {};
    return QStringLiteral("Assigned ") + date_utils::formatIst(activity->assignedAt, QStringLiteral("d MMM"));
}

} // namespace lead_row_facts
