#pragma once

// The figures the insights cards show, worked out from the server's answer: colours,
// percentages, tile layout, chart scales and the pager's numbers.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct LeadInsights;

namespace insights_figures {

// The colour of a lead status code (case-sensitive); slate for any other code.
QColor statusColor(const QString &code);
// The source palette: the colour of the source at position index of bySource.
QColor sourceColor(int index);
// The palette colour of a source value, brand blue when bySource does not hold it.
QColor sourceColorOf(const LeadInsights &insights, const QString &value);

// Focus colour ("DUE_TODAY" amber, "OVERDUE" red, else slate).
QColor focusColor(const QString &key);

// x × 100 / total to the nearest whole number, halves away from zero; none when total is 0.
std::optional<qint64> percentOf(qint64 part, qint64 total);
// "13% of total" or "—" when total is 0.
QString shareOfTotal(qint64 part, qint64 total);
// Tiles a line for the width available: 5 from 1000, 3 from 640, else 2.
int tilesPerLine(int width);
// Width of one tile: (width − (n − 1) × 12) / n.
int tileWidth(int width, int perLine);

struct Tile
{
    QString label;
    QString value;
    QString sub;
    QColor accent;
};
QList<Tile> summaryTiles(const LeadInsights &insights);

// A bar's fill fraction (0..1): count / max, 0 when max is 0.
double barFill(qint64 count, qint64 max);

// Trend chart scale: max(4, ⌈1.25 × largest⌉).
qint64 trendYMax(qint64 largestCount);
// Label step: max(1, ⌈n / 6⌉).
int trendLabelStep(int pointCount);
// Whether point i of n carries a bottom label.
bool trendLabelled(int index, int pointCount);
// Points carry dots when there are 14 or fewer.
bool trendDotted(int pointCount);
QString grainText(const QString &grain);
QString bucketLabel(const QDateTime &bucket, const QString &grain);

// The page numbers a pager shows, 0 marking a gap.
QList<int> pagerNumbers(int page, int pageCount);
// "101–120 of 120".
QString pagerRangeText(qint64 first, qint64 last, qint64 total);

} // namespace insights_figures
