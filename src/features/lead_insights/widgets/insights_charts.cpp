/*
 * Paints the dashboard's charts by hand: the source bars, the status donut with its legend rows,
 * and the trend lines. Each widget receives its figures in the constructor, and its paint code
 * works the picture out from them again on each repaint. Animations only move a progress value and
 * ask for a repaint. For the donut and the trend, animateFrom() stores the figures drawn before in
 * m_from, the paint code blends them with the new ones, and m_from is emptied once the progress
 * reaches 1. The rows report a left click through clicked().
 */
#include "features/lead_insights/widgets/insights_charts.h"

#include "features/lead_insights/models/insights_figures.h"
#include "features/lead_insights/widgets/insights_font.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>

namespace {
const QColor kChartDark(0x1E, 0x29, 0x3B);
const QColor kChartGrey(0x94, 0xA3, 0xB8);
const QColor kChartGreen(0x00, 0xB8, 0x53);

QColor chartAlpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}
} // namespace

SourceBarRow::SourceBarRow(const SourceBreakdown &row, qint64 max, const QColor &color,
                           bool selected, QWidget *parent)
    : QWidget(parent), m_row(row), m_color(color), m_selected(selected),
      m_target(insights_figures::barFill(row.count, max))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(62);
    setAccessibleName(row.label);
    // The bar grows from 0 over 550 ms, easing out.
    auto *grow = new QVariantAnimation(this);
    grow->setStartValue(0.0);
    grow->setEndValue(m_target);
    grow->setDuration(550);
    grow->setEasingCurve(QEasingCurve::OutCubic);
    // m_shown is a fraction of the track's width, not pixels, so a resize during the growth keeps
    // the bar in proportion.
    connect(grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shown = v.toDouble();
        update();
    });
    // The animation deletes itself when it ends. As a child of the row it also goes with the row
    // if a rebuild destroys that first.
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

void SourceBarRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The content is inset, while the tint of a selected row covers the whole widget.
    const QRect r = rect().adjusted(8, 6, -8, -6);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(chartAlpha(m_color, 0.07));
        p.drawRoundedRect(rect(), 10, 10);
    }
    QFont label = font();
    label.setBold(m_selected);
    QFont bold = font();
    bold.setBold(true);
    const QFont small = insights_font::scaled(font(), 0.85);
    const QFontMetrics fm(font());
    const int top = r.top();
    // The share is already a percentage and is only rounded here: 33.4 shows as 33%.
    const QString share = QString::number(m_row.share, 'f', 0) + QLatin1Char('%');
    const QRect shareBox(r.right() - 46, top, 46, fm.height());
    p.setFont(small);
    p.setPen(kChartGrey);
    p.drawText(shareBox, Qt::AlignRight | Qt::AlignVCenter, share);
    p.setFont(bold);
    p.setPen(kChartDark);
    const QString count = QString::number(m_row.count);
    // The top line is laid out from the right: the share in a fixed 46 pixels, then the count,
    // then the label in what remains. The count is measured in bold because it is drawn in bold.
    const int countW = QFontMetrics(bold).horizontalAdvance(count);
    p.drawText(QRect(shareBox.left() - 8 - countW, top, countW, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, count);
    p.setFont(label);
    p.setPen(m_selected ? m_color : kChartDark);
    // The 16 is a gap of 8 on either side of the count. In a row 300 wide with a count 20 wide,
    // the share box starts at 245, the count at 217, and the label gets 201 pixels from 8 to 209.
    const int labelW = shareBox.left() - 16 - countW - r.left();
    p.drawText(QRect(r.left(), top, labelW, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(label).elidedText(m_row.label, Qt::ElideRight, labelW));
    const QRectF track(r.left(), top + fm.height() + 5, r.width(), 8);
    p.setPen(Qt::NoPen);
    p.setBrush(chartAlpha(m_color, 0.10));
    p.drawRoundedRect(track, 4, 4);
    // At the start of the growth, or for a source whose target is 0, only the pale track shows.
    if (m_shown > 0) {
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * m_shown, 8), 4, 4);
    }
    const int bottom = int(track.bottom()) + 5;
    const QFontMetrics sm(small);
    p.setFont(small);
    const QString rate = QString::number(m_row.conversionRate, 'f', 1) + QStringLiteral("% conversion");
    const int rateW = sm.horizontalAdvance(rate);
    p.setPen(m_row.conversionRate > 0 ? kChartGreen : kChartGrey);
    p.drawText(QRect(r.right() - rateW, bottom, rateW, sm.height()), Qt::AlignRight, rate);
    p.setPen(kChartGrey);
    const QString won = QStringLiteral("%1 won  •  %2 lost").arg(m_row.converted).arg(m_row.lost);
    // The conversion rate takes the width it needs first. The won and lost text gets the rest less
    // a gap of 8, and is the one shortened in a narrow card.
    const int wonW = r.width() - rateW - 8;
    p.drawText(QRect(r.left(), bottom, wonW, sm.height()), Qt::AlignLeft,
               sm.elidedText(won, Qt::ElideRight, wonW));
}

void SourceBarRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed even when the cursor has left it, so the
    // position is tested: dragging off the row before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------------------------------------

StatusDonut::StatusDonut(QList<DonutSector> sectors, QWidget *parent)
    : QWidget(parent), m_sectors(std::move(sectors))
{
    setObjectName(QStringLiteral("insightsStatusDonut"));
    setFixedHeight(170);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

namespace {
// Runs step(progress) from 0 to 1 over 150 ms, linear.
void runChange(QWidget *owner, std::function<void(qreal)> step)
{
    // The owner is both the animation's parent and the connection's context, so step, which
    // usually captures the owner, is not called after the owner is gone.
    auto *anim = new QVariantAnimation(owner);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setDuration(150);
    QObject::connect(anim, &QVariantAnimation::valueChanged, owner,
                     [step](const QVariant &v) { step(v.toReal()); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// Turns counts into fractions of their total, with the ring thickness each sector should have.
// Counts of 30 and 10 give 0.75 and 0.25. A total of 0 gives shares of 0 instead of a division by
// zero.
QList<StatusDonut::Shown> sharesOf(const QList<DonutSector> &sectors)
{
    qint64 total = 0;
    for (const DonutSector &d : sectors)
        total += d.count;
    QList<StatusDonut::Shown> out;
    for (const DonutSector &d : sectors)
        out.append({d.key, d.color, total > 0 ? qreal(d.count) / total : 0.0,
                    qreal(d.emphasised ? StatusDonut::kRingChosen : StatusDonut::kRing)});
    return out;
}
} // namespace

// Starts the move from the sectors drawn before to the present ones. With nothing drawn before, or
// the same sectors, the donut simply stands at its final state.
void StatusDonut::animateFrom(const QList<DonutSector> &previous)
{
    if (previous == m_sectors || previous.isEmpty())
        return;
    m_from = sharesOf(previous);
    // Set before the first tick, so a repaint in between still shows the old shares.
    m_progress = 0;
    runChange(this, [this](qreal t) {
        m_progress = t;
        // An empty m_from is how shown() knows that no move is running; clearing it also drops the
        // sectors that have shrunk to nothing.
        if (t >= 1)
            m_from.clear();
        update();
    });
}

// Gives the sectors to draw at this moment, matched by key between the old and new figures. With
// unique keys and a positive total on both sides, the blended shares still add up to 1, so the
// ring stays closed throughout the move.
QList<StatusDonut::Shown> StatusDonut::shown() const
{
    QList<Shown> now = sharesOf(m_sectors);
    if (m_from.isEmpty())
        return now;
    const qreal t = m_progress;
    QList<Shown> out;
    for (const Shown &n : now) {
        Shown s = n;
        // A sector with no old counterpart keeps these defaults: it grows from a share of 0 at its
        // final thickness.
        qreal fromShare = 0, fromRing = n.ring;
        for (const Shown &f : m_from)
            if (f.key == n.key) {
                fromShare = f.share;
                fromRing = f.ring;
            }
        // A share going from 0.2 to 0.6 is drawn as 0.4 at the halfway point.
        s.share = fromShare + (n.share - fromShare) * t;
        s.ring = fromRing + (n.ring - fromRing) * t;
        out.append(s);
    }
    // Sectors that exist only in the old figures follow the present ones and shrink away: an old
    // share of 0.3 is 0.15 halfway. Without them the ring would open a gap as soon as the move
    // starts.
    for (const Shown &f : m_from) {
        const bool kept = std::any_of(now.begin(), now.end(),
                                      [&f](const Shown &n) { return n.key == f.key; });
        if (!kept) {
            Shown s = f;
            s.share = f.share * (1 - t);
            out.append(s);
        }
    }
    return out;
}

qint64 StatusDonut::sum() const
{
    qint64 s = 0;
    for (const DonutSector &d : m_sectors)
        s += d.count;
    return s;
}

void StatusDonut::paintEvent(QPaintEvent *)
{
    const qint64 total = sum();
    // The test uses the new figures, so with no leads to count neither the ring nor the text in
    // the middle is drawn.
    if (total <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    // The ring is drawn on a transparent layer first, because the gaps are made by erasing.
    // Erasing directly on the widget would also remove the background already painted there.
    QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    // The image is sized in device pixels but painted in logical ones: at a ratio of 2, a widget
    // of 300 by 170 gets an image of 600 by 340 and the coordinates below stay the same.
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const qreal inner = kHole;
    const QRectF innerBox(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
    qreal start = 0;
    QList<qreal> boundaries;
    const QList<Shown> sectors = shown();
    for (const Shown &s : sectors) {
        if (s.share <= 0)
            continue;
        // The hole is the same for all sectors, so a thicker ring grows outwards only.
        const qreal outer = kHole + s.ring;
        const QRectF outerBox(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
        const qreal sweep = 360.0 * s.share;
        QPainterPath section;
        // Qt measures angles counter-clockwise from three o'clock, so the negated values run the
        // ring clockwise. The outer arc goes forward, the inner arc comes back, and closing the
        // path joins the ends. A first sector with a share of 0.25 sweeps 90 degrees, from three
        // o'clock to six.
        section.arcMoveTo(outerBox, -start);
        section.arcTo(outerBox, -start, -sweep);
        section.arcTo(innerBox, -(start + sweep), sweep);
        section.closeSubpath();
        p.fillPath(section, s.color);
        // Only starts are recorded: each sector ends where the next one starts, and the last ends
        // at the first one's start.
        boundaries << start;
        start += sweep;
    }
    // A single sector has no neighbour, so its ring stays whole instead of getting one stray cut.
    if (boundaries.size() > 1) {
        // The gaps between sectors, cut out along the radii.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::transparent, 2));
        for (qreal angle : boundaries) {
            // The ray reaches 4 pixels past the thickest ring, so the cut goes right through a
            // chosen sector too. Starting at the centre costs nothing, as the hole is already
            // transparent.
            QLineF ray(c, c + QPointF(kHole + kRingChosen + 4, 0));
            ray.setAngle(-angle);
            p.drawLine(ray);
        }
    }
    // Painting on the layer must be finished before the layer itself is drawn on the widget.
    p.end();
    QPainter out(this);
    out.drawImage(QPointF(0, 0), layer);
    out.setRenderHint(QPainter::TextAntialiasing);
    QFont big = insights_font::scaled(font(), 1.6, true);
    const QFont small = insights_font::scaled(font(), 0.8);
    const QFontMetrics bm(big), sm(small);
    const int blockH = bm.height() + 2 * sm.height();
    // The number and the two small lines are centred as one block. The number is the new total
    // from the first frame; only the ring moves.
    int y = int(c.y()) - blockH / 2;
    out.setFont(big);
    out.setPen(kChartDark);
    out.drawText(QRect(0, y, width(), bm.height()), Qt::AlignCenter, QString::number(total));
    y += bm.height();
    out.setFont(small);
    out.setPen(kChartGrey);
    out.drawText(QRect(0, y, width(), sm.height()), Qt::AlignCenter, QStringLiteral("in these"));
    out.drawText(QRect(0, y + sm.height(), width(), sm.height()), Qt::AlignCenter,
                 QStringLiteral("statuses"));
}

// ---------------------------------------------------------------------------------------------

LegendRow::LegendRow(const QColor &color, const QString &label, qint64 count, qint64 percent,
                     bool selected, QWidget *parent)
    : QWidget(parent), m_color(color), m_label(label), m_count(count), m_percent(percent),
      m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
}

QString LegendRow::percentText() const
{
    // The percentage comes from the caller and is not worked out from the count here.
    return QString::number(m_percent) + QLatin1Char('%');
}

void LegendRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(chartAlpha(m_color, 0.08));
        p.drawRoundedRect(rect(), 8, 8);
    }
    const QRect r = rect().adjusted(8, 0, -8, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(r.left(), r.center().y() - 4.5, 9, 9));
    const QFont small = insights_font::scaled(font(), 0.85);
    QFont bold = font();
    bold.setBold(true);
    const QRect pct(r.right() - 42, r.top(), 42, r.height());
    p.setFont(small);
    p.setPen(kChartGrey);
    p.drawText(pct, Qt::AlignRight | Qt::AlignVCenter, percentText());
    const QString count = QString::number(m_count);
    const int countW = QFontMetrics(bold).horizontalAdvance(count);
    p.setFont(bold);
    p.setPen(kChartDark);
    p.drawText(QRect(pct.left() - 8 - countW, r.top(), countW, r.height()),
               Qt::AlignRight | Qt::AlignVCenter, count);
    QFont label = font();
    label.setBold(m_selected);
    p.setFont(label);
    p.setPen(m_selected ? m_color : kChartDark);
    // The 17 is the dot's 9 pixels and a gap of 8.
    const int left = r.left() + 17;
    // The label gets what the percentage and count leave, with 8 pixels free on each side of the
    // count, and is shortened when it does not fit.
    const int w = pct.left() - 16 - countW - left;
    p.drawText(QRect(left, r.top(), w, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(label).elidedText(m_label, Qt::ElideRight, w));
}

void LegendRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------------------------------------

QPainterPath trendCurve(const QList<QPointF> &pts, qreal smoothness)
{
    QPainterPath path;
    if (pts.isEmpty())
        return path;
    // The curve passes through each point, one cubic piece per neighbouring pair; a single point
    // gives a path with no piece in it.
    path.moveTo(pts.first());
    for (int i = 1; i < pts.size(); ++i) {
        // The outer neighbours steer the bend. At the ends they are held inside the list, so for i
        // = 1 both p0 and p1 are the first point.
        const QPointF p0 = pts.at(std::max(0, i - 2));
        const QPointF p1 = pts.at(i - 1);
        const QPointF p2 = pts.at(i);
        const QPointF p3 = pts.at(std::min(int(pts.size()) - 1, i + 1));
        // Each control point follows the line between the neighbours on both sides, which makes
        // adjoining pieces meet without a corner. A smoothness of 0 would give straight lines.
        QPointF c1 = p1 + (p2 - p0) * smoothness;
        QPointF c2 = p2 - (p3 - p1) * smoothness;
        // The bend stays between its two points' heights: a count never dips below a zero
        // day or rises above its peak between points.
        const qreal lo = std::min(p1.y(), p2.y());
        const qreal hi = std::max(p1.y(), p2.y());
        // With smoothness 0.25 and screen heights of 100, 100 and 20 for p1, p2 and p3, c2 would
        // land at 120, below both ends of its piece. The clamp puts it back to 100.
        c1.setY(std::clamp(c1.y(), lo, hi));
        c2.setY(std::clamp(c2.y(), lo, hi));
        path.cubicTo(c1, c2, p2);
    }
    return path;
}


namespace {

const QColor kTrendBlue(0x00, 0x4B, 0x93);
const QColor kTrendGreen(0x00, 0xB8, 0x53);
const QColor kTrendSlate(0x64, 0x74, 0x8B);

} // namespace

TrendChart::TrendChart(InsightsTrend trend, QWidget *parent)
    : QWidget(parent), m_trend(std::move(trend))
{
    setObjectName(QStringLiteral("insightsTrendChart"));
    setFixedHeight(230);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without tracking, Qt sends move events only while a button is held, and hovering would show
    // no tooltip.
    setMouseTracking(true);
}

// The scale comes from the final lead counts, not the blended ones, so the axis stands still while
// the lines move. The won counts do not raise it.
qint64 TrendChart::yMax() const
{
    qint64 largest = 0;
    for (const TrendPoint &p : m_trend.points)
        largest = std::max(largest, p.count);
    return insights_figures::trendYMax(largest);
}

QRectF TrendChart::plot() const
{
    // The left and bottom bands are kept free for the axis labels; 12 pixels on the right and 8 at
    // the top leave room for line ends and dots.
    return QRectF(kLeftBand, 8, width() - kLeftBand - 12, height() - kBottomBand - 8);
}

qreal TrendChart::xOf(int index) const
{
    const QRectF r = plot();
    const int n = int(m_trend.points.size());
    // A lone point sits in the middle, which also avoids dividing by n - 1 = 0. Three points
    // across a width of 200 fall at 0, 100 and 200 from the left edge.
    if (n <= 1)
        return r.center().x();
    return r.left() + r.width() * index / (n - 1);
}

// Points are matched by position, not by bucket, so the third old point moves to the third new one
// even when the range has changed. The stored list is as long as the new trend: surplus old points
// are dropped.
void TrendChart::animateFrom(const InsightsTrend &previous)
{
    if (previous.points.isEmpty())
        return;
    QList<QPointF> from;
    // Comparing the sizes first means that a trend which merely lost its last points still counts
    // as changed.
    bool same = previous.points.size() == m_trend.points.size();
    for (int i = 0; i < m_trend.points.size(); ++i) {
        if (i < previous.points.size()) {
            const TrendPoint &p = previous.points.at(i);
            // These points hold values, not places on screen: x is the lead count and y the won
            // count. That lets both lines be blended in one step.
            from << QPointF(p.count, p.converted);
            same = same && p.count == m_trend.points.at(i).count &&
                   p.converted == m_trend.points.at(i).converted;
        } else {
            // A point with no old counterpart rises from the zero line.
            from << QPointF(0, 0);
        }
    }
    if (same)
        return;
    m_from = from;
    m_progress = 0;
    runChange(this, [this](qreal t) {
        m_progress = t;
        if (t >= 1)
            m_from.clear();
        update();
    });
}

QPointF TrendChart::shownValues(int index) const
{
    const TrendPoint &p = m_trend.points.at(index);
    const QPointF to(p.count, p.converted);
    if (m_from.isEmpty() || index >= m_from.size())
        return to;
    const QPointF from = m_from.at(index);
    // A count going from 4 to 10 is drawn at 7 when the progress is 0.5.
    return from + (to - from) * m_progress;
}

QPointF TrendChart::at(int index, qreal value) const
{
    const QRectF r = plot();
    // Screen y grows downwards, so the value is subtracted from the bottom edge: half of yMax()
    // lands halfway up the plot.
    return {xOf(index), r.bottom() - r.height() * double(value) / double(yMax())};
}

// Finds the point within about 10 pixels of x, or -1 when there is none. Only the horizontal
// distance counts.
int TrendChart::pointNear(qreal x) const
{
    int best = -1;
    // Slightly over 10, so that rounding does not lose a point exactly 10 pixels away.
    qreal bestD = 10.0001;
    for (int i = 0; i < m_trend.points.size(); ++i) {
        const qreal d = std::abs(xOf(i) - x);
        // On a tie the later point wins: with points at 100 and 110, an x of 105 picks the second.
        if (d <= bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

QStringList TrendChart::tooltipLines(int index) const
{
    const TrendPoint &p = m_trend.points.at(index);
    QString second = QString::number(p.count) + (p.count == 1 ? QStringLiteral(" lead")
                                                              : QStringLiteral(" leads"));
    // The won part is left out at zero, so the line then reads just "5 leads".
    if (p.converted >= 1)
        second += QStringLiteral("  •  %1 won").arg(p.converted);
    return {insights_figures::bucketLabel(p.bucket, m_trend.grain), second};
}

void TrendChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = plot();
    const int n = int(m_trend.points.size());
    const qint64 top = yMax();
    const QFont small = insights_font::scaled(font(), 0.8);
    p.setFont(small);
    // Grid and left labels at whole values, about five lines.
    const qint64 step = std::max<qint64>(1, (top + 4) / 5);
    // A top of 12 gives a step of 3 and lines at 0, 3, 6, 9 and 12. A top of 7 gives a step of 2,
    // so the last line is at 6. The step is at least 1, so small tops do not repeat a label.
    for (qint64 v = 0; v <= top; v += step) {
        const qreal y = r.bottom() - r.height() * double(v) / double(top);
        p.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1, Qt::CustomDashLine));
        QPen grid(QColor(0xE2, 0xE8, 0xF0), 1);
        grid.setDashPattern({5, 5});
        p.setPen(grid);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        p.setPen(kTrendSlate);
        p.drawText(QRectF(0, y - 8, kLeftBand - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v));
    }
    QList<QPointF> created, won;
    for (int i = 0; i < n; ++i) {
        const QPointF v = shownValues(i);
        // The old values may lie above the new axis. Moving from 50 on a scale that now ends at
        // 10, the point waits at the upper edge until its blended value falls below 10.
        created << at(i, std::min<qreal>(v.x(), top));
        won << at(i, std::min<qreal>(v.y(), top));
    }
    const QPainterPath line = trendCurve(created, 0.25);
    // The fill is a copy of the line closed down to the zero line. The line is stroked from its
    // own path, so the sides and the bottom of the area get no outline.
    QPainterPath area = line;
    area.lineTo(QPointF(created.last().x(), r.bottom()));
    area.lineTo(QPointF(created.first().x(), r.bottom()));
    area.closeSubpath();
    QColor fill = kTrendBlue;
    fill.setAlphaF(0.12);
    p.fillPath(area, fill);
    p.setPen(QPen(kTrendBlue, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With a brush set, drawPath() would also fill the open curves.
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    QPen dashed(kTrendGreen, 2);
    dashed.setDashPattern({3, 2}); // 6 on, 4 off at width 2
    p.setPen(dashed);
    p.drawPath(trendCurve(won, 0.25));
    if (insights_figures::trendDotted(n)) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(kTrendBlue);
        for (const QPointF &pt : created)
            p.drawEllipse(pt, 3.5, 3.5);
    }
    QFont label = small;
    label.setBold(true);
    p.setFont(label);
    p.setPen(kTrendSlate);
    for (int i = 0; i < n; ++i) {
        if (!insights_figures::trendLabelled(i, n))
            continue;
        const QString text = insights_figures::bucketLabel(m_trend.points.at(i).bucket, m_trend.grain);
        // Centred under its point, kept inside the chart at both ends.
        QRectF slot(xOf(i) - 40, r.bottom() + 6, 80, 16);
        // The left edge is checked last, so in a widget narrower than the slot the label starts at
        // 0.
        if (slot.right() > width())
            slot.moveRight(width());
        if (slot.left() < 0)
            slot.moveLeft(0);
        p.drawText(slot, Qt::AlignHCenter | Qt::AlignTop, text);
    }
    // A hover of -1 means no point. The marker uses the blended position and so travels with the
    // line, while the tooltip gives the final figures.
    if (m_hover >= 0 && m_hover < n) {
        const QPointF pt = created.at(m_hover);
        p.setPen(QPen(kTrendBlue, 2));
        p.setBrush(Qt::white);
        p.drawEllipse(pt, 5, 5);
        const QStringList lines = tooltipLines(m_hover);
        QFont f1 = insights_font::scaled(font(), 0.85, true);
        QFont f2 = insights_font::scaled(font(), 0.95, true);
        const QFontMetrics m1(f1), m2(f2);
        // The box fits the wider line plus 32 pixels, but never more than 120: text of 70 gives
        // 102, text of 100 gives 120. The second line is shortened to what fits.
        const int w = std::min(120, std::max(m1.horizontalAdvance(lines.at(0)),
                                             m2.horizontalAdvance(lines.at(1))) + 32);
        const int h = m1.height() + m2.height() + 16;
        // The box is centred over the point, with its lower edge 16 pixels above it.
        const QRectF box(pt.x() - w / 2.0, pt.y() - 16 - h, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1E, 0x29, 0x3B));
        p.drawRoundedRect(box, 8, 8);
        p.setPen(Qt::white);
        p.setFont(f1);
        p.drawText(QRectF(box.left(), box.top() + 8, w, m1.height()), Qt::AlignCenter, lines.at(0));
        p.setFont(f2);
        p.drawText(QRectF(box.left(), box.top() + 8 + m1.height(), w, m2.height()), Qt::AlignCenter,
                   m2.elidedText(lines.at(1), Qt::ElideRight, w - 8));
    }
}

void TrendChart::mouseMoveEvent(QMouseEvent *event)
{
    const int near = pointNear(event->position().x());
    // Moves that stay near the same point cause no repaint.
    if (near != m_hover) {
        m_hover = near;
        update();
    }
}

void TrendChart::leaveEvent(QEvent *)
{
    // No further move events come once the cursor is outside, so the tooltip has to be removed
    // here.
    m_hover = -1;
    update();
}
