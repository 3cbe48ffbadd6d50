/*
 * Turns lead JSON into prompt text for an assistant, without fetching anything. The day plan ranks
 * the leads, writes one line for each of the top ones and wraps them in counts and instructions.
 * The brief puts its instructions first and then the full context of a single lead. Both take
 * scores, follow-up states and meeting states from followup_insights, so the text agrees with
 * other users of those functions. The caller supplies the day label and the counts.
 */
#include "features/lead_followups/models/followup_ai.h"

#include "core/json.h"
#include "core/utils/date_utils.h"
#include "features/lead_followups/models/followup_insights.h"

#include <QJsonArray>
#include <QLocale>
#include <algorithm>

using namespace followup_insights;

namespace followup_ai {

namespace {

// Only a JSON number counts as a rating; a string or null gives the caller's absent text. Whole
// values lose their fraction: 4.0 becomes "4", while 3.5 stays "3.5".
QString starsText(const QJsonObject &lead, const QString &absent)
{
    const QJsonValue v = lead.value(QStringLiteral("lead_star"));
    if (!v.isDouble())
        return absent;
    const double d = v.toDouble();
    return d == static_cast<qint64>(d) ? QString::number(static_cast<qint64>(d)) : QString::number(d);
}

QString orDash(const QJsonObject &o, const QString &key)
{
    const QString s = json::text(o, key);
    return s.isEmpty() ? QStringLiteral("-") : s;
}

} // namespace

// Each score is computed once, before sorting, and travels with its lead. The stable sort keeps
// the incoming order among equal scores, so the same input always gives the same plan. A list
// shorter than the limit comes back whole, and an empty one stays empty.
QList<QJsonObject> mostUrgent(const QList<QJsonObject> &leads)
{
    QList<QPair<int, QJsonObject>> scored;
    for (const QJsonObject &l : leads)
        scored.append({priorityScoreOf(l), l});
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<QJsonObject> out;
    for (int i = 0; i < scored.size() && i < kDayPlanLeads; ++i)
        out.append(scored[i].second);
    return out;
}

QString dayPlanLine(const QJsonObject &lead)
{
    QString line = QStringLiteral("- %1 | score %2 | follow-up: %3 | meeting: %4 | status: %5 | stars: %6")
                       .arg(json::text(lead, QStringLiteral("name")))
                       .arg(priorityScoreOf(lead))
                       .arg(followUpInsightOf(lead).label(), meetingInsightOf(lead).label(),
                            leadStatusLabel(lead.value(QStringLiteral("status"))),
                            starsText(lead, QStringLiteral("-")));
    QString note = json::text(lead, QStringLiteral("last_note"));
    // Line breaks become spaces so that a lead stays on one line of the list. The pair "\r\n" goes
    // first; otherwise it would leave two spaces.
    note.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    note.replace(QLatin1Char('\n'), QLatin1Char(' '));
    note.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // A note of 80 characters is kept whole; one of 81 is cut to its first 80 and gets an
    // ellipsis. An empty note adds no field.
    if (!note.isEmpty())
        line += QStringLiteral(" | last note: ") +
                (note.size() > 80 ? note.left(80) + QStringLiteral("…") : note);
    return line;
}

// The counts come from the caller and describe the whole list, while the lead lines cover only the
// most urgent part. With 60 leads the text says 60 in total and then "the most urgent 25 leads". A
// key missing from the counts reads as 0.
QString dayPlanPrompt(const QList<QJsonObject> &filtered, const QMap<QString, int> &counts,
                      const QString &todayLabel)
{
    const QList<QJsonObject> kept = mostUrgent(filtered);
    QStringList lines;
    for (const QJsonObject &l : kept)
        lines << dayPlanLine(l);
    QString p = QStringLiteral("I am a relationship manager at Brevanta. Use ONLY the data below "
                               "(no tools). Today is ") +
                todayLabel;
    p += QStringLiteral(". My follow-up list has %1 leads: %2 overdue, %3 due today, %4 upcoming, "
                        "%5 with no follow-up date.\n")
             .arg(counts.value(QStringLiteral("total")))
             .arg(counts.value(QStringLiteral("overdue")))
             .arg(counts.value(QStringLiteral("today")))
             .arg(counts.value(QStringLiteral("upcoming")))
             .arg(counts.value(QStringLiteral("fresh")));
    p += QStringLiteral("Here are the most urgent %1 leads:\n").arg(kept.size());
    p += lines.join(QLatin1Char('\n'));
    p += QStringLiteral("\n\n");
    p += QStringList{QStringLiteral("Make my plan for today in short markdown:"),
                     QStringLiteral("## Do first"),
                     QStringLiteral("Numbered list (max 8): lead name — what to do — why."),
                     QStringLiteral("## Meetings"),
                     QStringLiteral("Any meeting to hold, prepare for or reschedule."),
                     QStringLiteral("## Can wait"),
                     QStringLiteral("One line on what can be pushed."),
                     QStringLiteral("## Tips"),
                     QStringLiteral("2 short tips to convert more of these leads.")}
             .join(QLatin1Char('\n'));
    return p;
}

// One "label: value" line for each fact, then the follow-up notes and meetings, whose headings are
// left out when there are none. Most empty texts show as "-", so the reader sees that the value is
// absent rather than cut off.
QString leadContext(const QJsonObject &lead)
{
    const FollowUpInsight f = followUpInsightOf(lead);
    const MeetingInsight m = meetingInsightOf(lead);
    // The C locale keeps month names in English whatever the user's system language is.
    const QLocale c = QLocale::c();
    QString s;
    s += QStringLiteral("Lead: ") + orDash(lead, QStringLiteral("name")) + QLatin1Char('\n');
    s += QStringLiteral("Lead status: ") + leadStatusLabel(lead.value(QStringLiteral("status"))) +
         QLatin1Char('\n');
    s += QStringLiteral("Rating: ") + starsText(lead, QStringLiteral("not rated")) +
         QStringLiteral(" / 5\n");
    s += QStringLiteral("Company: ") + orDash(lead, QStringLiteral("company_name")) + QLatin1Char('\n');
    QStringList products;
    for (const QJsonValue &v : lead.value(QStringLiteral("products")).toArray())
        products << json::text(v);
    s += QStringLiteral("Products of interest: ") + products.join(QStringLiteral(", ")) +
         QLatin1Char('\n');
    s += QStringLiteral("Source: ") + orDash(lead, QStringLiteral("source")) + QLatin1Char('\n');
    s += QStringLiteral("Client type: ") + orDash(lead, QStringLiteral("client_type")) + QLatin1Char('\n');
    s += QStringLiteral("Assigned to: %1 (team %2)\n")
             .arg(orDash(lead, QStringLiteral("assigned_to")), orDash(lead, QStringLiteral("team")));
    s += QStringLiteral("Next follow-up: %1 (%2)\n")
             .arg(f.date.isValid() ? c.toString(f.date, QStringLiteral("dd MMM yyyy"))
                                   : QStringLiteral("not set"),
                  f.label());
    s += QStringLiteral("Meeting status: ") + m.label() + QLatin1Char('\n');
    s += QStringLiteral("Priority score: %1/100\n").arg(priorityScoreOf(lead));
    QList<QJsonObject> followUps = json::objects(lead.value(QStringLiteral("followups")));
    if (!followUps.isEmpty()) {
        // Sorting comes before the limit of 8, so the oldest notes are the ones dropped. It works
        // on a local copy and leaves the lead's own order alone.
        date_utils::sortNewestFirst(followUps);
        s += QStringLiteral("Follow-up notes (newest first):\n");
        for (int i = 0; i < followUps.size() && i < 8; ++i) {
            const QJsonObject &e = followUps[i];
            s += QStringLiteral("- %1: %2 (next date set: %3)\n")
                     .arg(date_utils::formatIst(e.value(QStringLiteral("created_at")),
                                                QStringLiteral("dd MMM yyyy")),
                          json::text(e, QStringLiteral("note")),
                          orDash(e, QStringLiteral("follow_up_date")));
        }
    }
    const QList<QJsonObject> meetings = json::objects(lead.value(QStringLiteral("meetings")));
    if (!meetings.isEmpty()) {
        s += QStringLiteral("Meetings:\n");
        // Meetings are not sorted: the first 6 in the order received are listed. Notes and a
        // cancel reason are added only when present.
        for (int i = 0; i < meetings.size() && i < 6; ++i) {
            const QJsonObject &e = meetings[i];
            QString line = QStringLiteral("- %1 · %2 · %3 · %4")
                               .arg(date_utils::formatIst(e.value(QStringLiteral("scheduled_datetime")),
                                                          QStringLiteral("dd MMM yyyy hh:mm a")),
                                    json::text(e, QStringLiteral("meeting_type")),
                                    json::text(e, QStringLiteral("status")),
                                    json::text(e, QStringLiteral("title")));
            const QString notes = json::text(e, QStringLiteral("notes"));
            if (!notes.isEmpty())
                line += QStringLiteral(" · notes: ") + notes;
            const QString reason = json::text(e, QStringLiteral("cancel_reason"));
            if (!reason.isEmpty())
                line += QStringLiteral(" · cancelled because: ") + reason;
            s += line + QLatin1Char('\n');
        }
    }
    return s;
}

// The instructions end with a blank line before the lead's data, which keeps the requested
// sections apart from the facts. The data is the complete leadContext text, so a change there
// changes this prompt too.
QString briefPrompt(const QJsonObject &lead, const QString &todayLabel)
{
    QString p = QStringLiteral("I am a relationship manager at Brevanta. Use ONLY the lead data "
                               "below (do not call any tools or look anything else up). Today is ") +
                todayLabel + QStringLiteral(".\n");
    for (const char *line : {"Reply in short markdown with these sections:", "## Summary",
                             "2 lines on where this lead stands.", "## Next best action",
                             "One concrete step and when to do it.", "## Talking points",
                             "3 bullets for the next call.", "## WhatsApp draft",
                             "A short, polite message I can send the client."})
        p += QString::fromUtf8(line) + QLatin1Char('\n');
    p += QLatin1Char('\n') + leadContext(lead);
    return p;
}

} // namespace followup_ai
