#pragma once

// The fixed rules behind the LMS dashboards: what a calendar entry opens, the day index of a
// calendar answer, the pipeline advice, the chart scale and the score colours.

#include <QColor>
#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace dashboard_rules {

// What a calendar entry's "type" opens, read case-insensitively on every dashboard:
// "meeting" opens the meetings, "followup" or "follow_up" the follow-ups.
struct EntryFlags
{
    bool meeting = false;
    bool followUp = false;
    bool operator==(const EntryFlags &) const = default;
};
EntryFlags entryFlags(const QJsonObject &entry);
// The entry's "lead_id" when it is a whole number above 0.
std::optional<qint64> entryLeadId(const QJsonObject &entry);

// The entries of an answer's "calendar" by date (yyyy-MM-dd), in answer order; entries that
// are not objects or carry no date are skipped.
using DayIndex = QHash<QString, QList<QJsonObject>>;
DayIndex dayIndex(const QJsonObject &calendarData);
// Sums of "followups" and "meetings" over a day's entries.
struct DayCounts
{
    qint64 followUps = 0;
    qint64 meetings = 0;
};
DayCounts dayCounts(const DayIndex &index, const QDate &day);

// The advice of the pipeline page: follow-ups outgrowing new leads, else a conversion rate
// under 30, else momentum.
enum class Advice { FollowUpQueue, Audit, Momentum };
Advice pipelineAdvice(const QJsonObject &pipeline, double conversionRate);
QString adviceText(Advice advice);
QColor adviceColor(Advice advice);

// The top of the lead-status chart: max(10, 1.25 x the largest value).
double chartTop(const QList<double> &values);
// The funnel's scale: the largest of the counts and 1.
qint64 funnelMax(qint64 open, qint64 won, qint64 lost);
// The fill fraction of a funnel bar: value / max, 0 when max is 0, at most 1.
double fillFraction(qint64 value, qint64 max);

// A focus lead's ring: red from 70, amber from 40, blue below.
QColor scoreColor(int score);
// The first round(t x length) characters of text.
QString typedPrefix(const QString &text, double t);

// The greeting name: the display name with its first letter upper-cased, "there" when empty.
QString greetingName(const QString &displayName);

// A number of an answer shown as the server sent it ("37.5", "12"); 0 when missing.
QString figureText(const QJsonValue &value);

} // namespace dashboard_rules
