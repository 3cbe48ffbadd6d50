/*
 * Works out the texts, colours and sizes shown for a LeadInsights answer, in free functions that
 * share no changing state and can be called in any order. Some build on others: the tiles take
 * their percentages from percentOf(), the chart labels their spacing from trendLabelStep(), and a
 * source value its colour from its position in bySource.
 */
#include "features/lead_insights/models/insights_figures.h"

#include "core/utils/date_utils.h"

#include "features/lead_insights/models/lead_insights.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace insights_figures {

QColor statusColor(const QString &code)
{
    if (code == QLatin1String("NEW"))
        return QColor(0x03, 0x69, 0xA1);
    if (code == QLatin1String("INTERESTED"))
        return QColor(0x7C, 0x3A, 0xED);
    if (code == QLatin1String("FOLLOW_UP"))
        return QColor(0xB4, 0x53, 0x09);
    if (code == QLatin1String("PENDING_ONBOARDING") || code == QLatin1String("PENDING_APPROVAL")
        || code == QLatin1String("LMS_ONBOARDING"))
        return QColor(0x08, 0x91, 0xB2);
    if (code == QLatin1String("CONVERTED"))
        return QColor(0x00, 0xB8, 0x53);
    if (code == QLatin1String("LOST"))
        return QColor(0xDC, 0x26, 0x26);
    return QColor(0x64, 0x74, 0x8B);
}

QColor sourceColor(int index)
{
    static const QRgb palette[11] = {0x2563EB, 0x0891B2, 0x7C3AED, 0xDB2777, 0xEA580C, 0x16A34A,
                                     0xCA8A04, 0x475569, 0x0D9488, 0x9333EA, 0xE11D48};
    // In C++ the remainder keeps the sign of the index, so 11 is added and the remainder taken
    // again: -1 gives 10, 12 gives 1.
    const int i = ((index % 11) + 11) % 11;
    return QColor(palette[i]);
}

// The colour follows the position, not the value, so a source changes colour when the order of
// bySource changes.
QColor sourceColorOf(const LeadInsights &insights, const QString &value)
{
    for (int i = 0; i < insights.bySource.size(); ++i)
        if (insights.bySource.at(i).value == value)
            return sourceColor(i);
    return QColor(0x00, 0x4B, 0x93);
}

QColor focusColor(const QString &key)
{
    if (key == QLatin1String("DUE_TODAY"))
        return QColor(0xB4, 0x53, 0x09);
    if (key == QLatin1String("OVERDUE"))
        return QColor(0xDC, 0x26, 0x26);
    return QColor(0x64, 0x74, 0x8B);
}

std::optional<qint64> percentOf(qint64 part, qint64 total)
{
    if (total == 0)
        return std::nullopt;
    return static_cast<qint64>(std::round(static_cast<double>(part) * 100.0 / total));
}

QString shareOfTotal(qint64 part, qint64 total)
{
    const auto p = percentOf(part, total);
    return p ? QString::number(*p) + QStringLiteral("% of total") : QStringLiteral("—");
}

int tilesPerLine(int width)
{
    if (width >= 1000)
        return 5;
    if (width >= 640)
        return 3;
    return 2;
}

// A width of 1000 with 5 tiles gives (1000 − 48) / 5 = 190, rounded down so the tiles and gaps fit
// the line. A width smaller than the gaps gives 0. perLine must not be 0.
int tileWidth(int width, int perLine)
{
    return std::max(0, (width - (perLine - 1) * 12) / perLine);
}

// The conversion rate is the server's own figure, while the shares under Open, Converted and Lost
// are computed here.
QList<Tile> summaryTiles(const LeadInsights &li)
{
    const InsightsSummary &s = li.summary;
    const QString sources = li.bySource.isEmpty()
                                ? QStringLiteral("no sources")
                                : QString::number(li.bySource.size()) + QStringLiteral(" sources");
    return {
        {QStringLiteral("Total Leads"), QString::number(s.total), sources, QColor(0x00, 0x4B, 0x93)},
        {QStringLiteral("Open"), QString::number(s.open), shareOfTotal(s.open, s.total),
         QColor(0x03, 0x69, 0xA1)},
        {QStringLiteral("Converted"), QString::number(s.converted),
         shareOfTotal(s.converted, s.total), QColor(0x00, 0xB8, 0x53)},
        {QStringLiteral("Lost"), QString::number(s.lost), shareOfTotal(s.lost, s.total),
         QColor(0xDC, 0x26, 0x26)},
        {QStringLiteral("Conversion"), QString::number(s.conversionRate, 'f', 1) + QLatin1Char('%'),
         QStringLiteral("%1 of %2 won").arg(s.converted).arg(s.total), QColor(0x00, 0xB8, 0x53)},
    };
}

double barFill(qint64 count, qint64 max)
{
    if (max <= 0)
        return 0;
    return std::clamp(static_cast<double>(count) / static_cast<double>(max), 0.0, 1.0);
}

// The added quarter leaves room above the highest point: 10 gives 13. The floor of 4 keeps the
// scale above zero when the largest count is 0.
qint64 trendYMax(qint64 largestCount)
{
    return std::max<qint64>(4, static_cast<qint64>(std::ceil(1.25 * largestCount)));
}

// Adding 5 before the integer division rounds up: 30 points give 35 / 6 = 5, so trendLabelled()
// picks 0, 5, 10, 15, 20, 25 and the last, 29.
int trendLabelStep(int n)
{
    return std::max(1, (n + 5) / 6);
}

bool trendLabelled(int index, int n)
{
    if (index < 0 || index >= n)
        return false;
    return index % trendLabelStep(n) == 0 || index == n - 1;
}

bool trendDotted(int n)
{
    return n <= 14;
}

QString grainText(const QString &grain)
{
    if (grain == QLatin1String("day"))
        return QStringLiteral("per day");
    if (grain == QLatin1String("week"))
        return QStringLiteral("per week");
    if (grain == QLatin1String("month"))
        return QStringLiteral("per month");
    return grain;
}

QString bucketLabel(const QDateTime &bucket, const QString &grain)
{
    // A bucket is the day it starts on as the server wrote it.
    const QDate day = date_utils::calendarDay(bucket);
    // A fixed locale keeps month names English whatever the system language is. A week bucket is
    // shown by its first day.
    const QLocale en(QLocale::English, QLocale::India);
    return en.toString(day, grain == QLatin1String("month") ? QStringLiteral("MMM yy")
                                                            : QStringLiteral("d MMM"));
}

QList<int> pagerNumbers(int page, int count)
{
    QList<int> out;
    // Up to 7 pages are listed in full. Beyond that the ends and the neighbours of the page are
    // kept: page 10 of 20 gives 1, 0, 9, 10, 11, 0, 20.
    if (count <= 7) {
        for (int i = 1; i <= count; ++i)
            out.append(i);
        return out;
    }
    std::set<int> keep{1, count, page};
    if (page - 1 > 1)
        keep.insert(page - 1);
    if (page + 1 < count)
        keep.insert(page + 1);
    // Near either end the block is widened: page 1 of 20 gives 1, 2, 3, 4, 0, 20. The set drops
    // duplicates and keeps the numbers sorted, which the gap test below relies on.
    if (page <= 3)
        keep.insert({2, 3, 4});
    if (page >= count - 2)
        keep.insert({count - 3, count - 2, count - 1});
    int previous = 0;
    for (int n : keep) {
        // Drops numbers out of range: page 25 of 20 still gives 1, 0, 17, 18, 19, 20.
        if (n < 1 || n > count)
            continue;
        if (previous != 0 && n != previous + 1)
            out.append(0);
        out.append(n);
        previous = n;
    }
    return out;
}

QString pagerRangeText(qint64 first, qint64 last, qint64 total)
{
    return QStringLiteral("%1–%2 of %3").arg(first).arg(last).arg(total);
}

} // namespace insights_figures
