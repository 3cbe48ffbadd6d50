/*
 * Draws a small chart as grouped bars, lines or a ring, with an optional title and legend.
 * ChartCard checks that the chart can be drawn, lays out the frame and puts a Plot inside it. Plot
 * animates a factor from 0 to 1 and repaints on each change, scaling bar heights, line heights or
 * slice angles by it. The static helpers of ChartCard choose the kind, ticks, labels and colours,
 * and the legend uses the same colour indexes as the plot.
 */
#include "features/assistant/widgets/chart_card.h"

#include "core/widgets/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>
#include <cmath>

namespace {

const QColor kSlate(0x64, 0x74, 0x8B);
const QColor kHair(0xE2, 0xE8, 0xF0);
// The left margin holds the tick numbers and the bottom one the category labels; axes() takes both
// off the drawing area.
constexpr int kLeft = 36;
constexpr int kBottom = 28;

// Relies on at least one label and one series, which ChartCard checks before creating it.
class Plot : public QWidget
{
public:
    Plot(const AiChart &chart, QWidget *parent) : QWidget(parent), m_chart(chart)
    {
        setObjectName(QStringLiteral("chartPlot"));
        setFixedHeight(200);
        m_grow = new QVariantAnimation(this);
        m_grow->setStartValue(0.0);
        m_grow->setEndValue(1.0);
        m_grow->setDuration(150);
        // The new value is not passed on; paintEvent reads it from the animation.
        connect(m_grow, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
        m_grow->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal k = m_grow->currentValue().toReal();
        const QString kind = ChartCard::plotKind(m_chart);
        if (kind == u"pie")
            pie(p, k);
        else
            axes(p, kind == u"line", k);
    }

private:
    void axes(QPainter &p, bool line, qreal k)
    {
        // Starting from 0 means that values all below zero leave it at 0, for which ticks() gives
        // 0 and 1.
        double largest = 0;
        for (const AiChartSeries &s : m_chart.series)
            for (double v : s.values)
                largest = std::max(largest, v);
        const QList<double> ticks = ChartCard::ticks(largest);
        const double top = ticks.last();
        const QRectF area(kLeft, 6, width() - kLeft - 4, height() - 6 - kBottom);
        // Maps a value to a height, scaled by k so the data rises from the baseline. With a
        // largest value of 12 the top tick is 15, so 12 ends at 80% of the area's height.
        const auto yOf = [&](double v) { return area.bottom() - (top > 0 ? v / top : 0) * area.height() * k; };
        QFont small = font();
        small.setPixelSize(10);
        p.setFont(small);
        for (double t : ticks) {
            // Leaves k out, so the grid and its numbers stand still while the data grows.
            const qreal y = area.bottom() - (top > 0 ? t / top : 0) * area.height();
            p.setPen(QPen(kHair, 1));
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
            p.setPen(kSlate);
            p.drawText(QRectF(0, y - 7, kLeft - 4, 14), Qt::AlignRight | Qt::AlignVCenter, ChartCard::num(t));
        }
        const int n = int(m_chart.labels.size());
        // Positions 0 .. n-1 spread across the area; bars sit half a step in.
        const qreal step = n > 0 ? area.width() / n : area.width();
        // Centres each category in its own step: with an area 200 wide and 4 labels the step is
        // 50, and the first centre lies 25 right of the axis.
        const auto xOf = [&](int i) { return area.left() + step * (i + 0.5); };
        p.setPen(kSlate);
        for (int i = 0; i < n; ++i)
            p.drawText(QRectF(xOf(i) - step / 2, area.bottom() + 4, step, kBottom - 4), Qt::AlignHCenter | Qt::AlignTop,
                       ChartCard::axisLabel(m_chart.labels.at(i)));
        const int count = int(m_chart.series.size());
        if (line) {
            for (int s = 0; s < count; ++s) {
                const AiChartSeries &series = m_chart.series.at(s);
                const QColor c = ChartCard::palette(s);
                QPainterPath path;
                // Runs over the series' own values, so a series shorter than the labels ends
                // early. The bars below treat a missing value as 0 instead.
                for (int i = 0; i < series.values.size(); ++i) {
                    const QPointF pt(xOf(i), yOf(series.values.at(i)));
                    if (i == 0)
                        path.moveTo(pt);
                    else
                        path.lineTo(pt);
                }
                p.setPen(QPen(c, 2.5));
                p.setBrush(Qt::NoBrush);
                p.drawPath(path);
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                for (int i = 0; i < series.values.size(); ++i)
                    p.drawEllipse(QPointF(xOf(i), yOf(series.values.at(i))), 3, 3);
            }
            return;
        }
        const qreal barW = count == 1 ? 16 : 8;
        // Three series give 3 * 8 + 2 * 3 = 30, so the group starts 15 left of the category's
        // centre.
        const qreal groupW = count * barW + std::max(0, count - 1) * 3;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < n; ++i) {
            for (int s = 0; s < count; ++s) {
                const QList<double> &values = m_chart.series.at(s).values;
                const double v = i < values.size() ? values.at(i) : 0;
                const qreal x = xOf(i) - groupW / 2 + s * (barW + 3);
                // Negative values are raised to the baseline; their bar has no height and is
                // skipped below, as are all bars while k is 0.
                const qreal y = yOf(std::max(0.0, v));
                const QRectF bar(x, y, barW, area.bottom() - y);
                if (bar.height() <= 0)
                    continue;
                QPainterPath path;
                // A bar lower than 3 pixels gets a smaller radius, so its corners do not curve
                // below the baseline.
                const qreal r = std::min<qreal>(3, bar.height());
                path.moveTo(bar.bottomLeft());
                path.lineTo(bar.left(), bar.top() + r);
                path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
                path.lineTo(bar.right() - r, bar.top());
                path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
                path.lineTo(bar.bottomRight());
                path.closeSubpath();
                p.fillPath(path, ChartCard::palette(s));
            }
        }
    }

    // Draws the first series alone, as a ring whose slices open up as k grows.
    void pie(QPainter &p, qreal k)
    {
        const QList<double> values = m_chart.series.first().values;
        // Each value counts as at least 0.0001, so zero or negative entries still get a sliver and
        // the total that divides the spans is above zero.
        double total = 0;
        for (double v : values)
            total += std::max(v, 0.0001);
        const QPointF c(width() / 2.0, height() / 2.0);
        const qreal outer = 56, hole = 36;
        qreal angle = 90; // from the top, clockwise
        QFont f = font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        // The sum without that minimum, used just to decide which slices are large enough for a
        // number.
        double realTotal = 0;
        for (double v : values)
            realTotal += v;
        for (int i = 0; i < values.size(); ++i) {
            const double v = std::max(values.at(i), 0.0001);
            // Values 30 and 10 give spans of 270 and 90 degrees at k = 1.
            const qreal span = 360.0 * v / total * k;
            QPainterPath slice;
            // Qt counts angles counter-clockwise, so the outer arc uses a negative span to go
            // clockwise. The inner arc returns the opposite way, which leaves the hole open.
            slice.arcMoveTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), angle);
            slice.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), angle, -span);
            slice.arcTo(QRectF(c.x() - hole, c.y() - hole, 2 * hole, 2 * hole), angle - span, span);
            slice.closeSubpath();
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(ChartCard::palette(i));
            p.drawPath(slice);
            // Numbers wait for the finished ring, and slices under 6% of the sum go without one.
            if (realTotal > 0 && values.at(i) >= 0.06 * realTotal && k >= 1) {
                const qreal mid = qDegreesToRadians(angle - span / 2);
                const qreal r = (outer + hole) / 2;
                // The sine is subtracted because y grows downwards on screen. A first slice of 270
                // degrees has its middle at -45 degrees, so its number lands right of and below
                // the centre.
                const QPointF at(c.x() + r * std::cos(mid), c.y() - r * std::sin(mid));
                p.setPen(Qt::white);
                p.drawText(QRectF(at.x() - 20, at.y() - 8, 40, 16), Qt::AlignCenter, ChartCard::num(values.at(i)));
            }
            angle -= span;
        }
    }

    AiChart m_chart;
    QVariantAnimation *m_grow = nullptr;
};

} // namespace

bool ChartCard::draws(const AiChart &chart)
{
    return !chart.labels.isEmpty() && !chart.series.isEmpty();
}

QString ChartCard::num(double value)
{
    // The bound keeps the conversion to qint64 within range; larger whole numbers take the decimal
    // form.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'f', 1);
}

QString ChartCard::axisLabel(const QString &label)
{
    // "September" has 9 characters and stays whole; a label of 10 becomes 8 and the ellipsis.
    return label.size() > 9 ? label.left(8) + QStringLiteral("…") : label;
}

QColor ChartCard::palette(int index)
{
    static const QList<QColor> colors{QColor(0x00, 0x4B, 0x93), QColor(0x00, 0xB8, 0x53), QColor(0xB4, 0x53, 0x09),
                                      QColor(0x7C, 0x3A, 0xED), QColor(0x08, 0x91, 0xB2), QColor(0xDB, 0x27, 0x77),
                                      QColor(0x65, 0xA3, 0x0D), QColor(0x64, 0x74, 0x8B)};
    // Wraps in both directions: 8 gives the first colour again and -1 the last.
    return colors.at(((index % 8) + 8) % 8);
}

// The last tick is the top of the axis, at or above the largest value. For 37 the raw step is
// 9.25, rounded up to 10, giving 0, 10, 20, 30 and 40.
QList<double> ChartCard::ticks(double largest)
{
    if (largest <= 0)
        return {0, 1};
    // A round step: 1, 2 or 5 times a power of ten, about four steps to the top.
    const double raw = largest / 4;
    const double power = std::pow(10, std::floor(std::log10(raw)));
    double step = power;
    // raw / power lies from 1 up to 10, so the factor 10 covers what 5 does not reach.
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw)
            break;
    }
    QList<double> out;
    // Slightly less than a full step is added, so that rounding does not let in a further tick
    // when the largest value is itself a tick: 10 gives 0, 5, 10.
    for (double t = 0; t < largest + step * 0.999; t += step)
        out.append(t);
    // Covers a value barely above a tick: for 10.001 the loop stops at 10, and 15 is added here.
    if (out.last() < largest)
        out.append(out.last() + step);
    return out;
}

QString ChartCard::plotKind(const AiChart &chart)
{
    if (chart.type == u"pie" || chart.type == u"line")
        return chart.type;
    // An unknown or empty type is drawn as bars.
    return QStringLiteral("bar");
}

// Entry i belongs to palette colour i: a slice in a pie, otherwise a series. A single series needs
// no key, so it gives an empty list.
QStringList ChartCard::legend(const AiChart &chart)
{
    if (plotKind(chart) == u"pie")
        return chart.labels;
    if (chart.series.size() < 2)
        return {};
    QStringList out;
    for (const AiChartSeries &s : chart.series)
        out.append(s.name);
    return out;
}

ChartCard::ChartCard(const AiChart &chart, QWidget *parent) : QWidget(parent), m_chart(chart)
{
    setObjectName(QStringLiteral("chartCard"));
    // Returns before any layout or Plot exists, which is what lets Plot take the first series
    // without checking. The card stays as a hidden widget of no height.
    if (!draws(chart)) {
        setFixedHeight(0);
        hide();
        return;
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 6);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("chartFrame"));
    frame->setStyleSheet(QStringLiteral("#chartFrame { background: white; border: 1px solid #E2E8F0; border-radius: 12px; }"));
    auto *v = new QVBoxLayout(frame);
    v->setContentsMargins(10, 10, 14, 10);
    v->setSpacing(0);
    if (!chart.title.isEmpty()) {
        auto *title = new QLabel(chart.title, frame);
        title->setObjectName(QStringLiteral("chartTitle"));
        title->setStyleSheet(QStringLiteral("color: #1E293B; font-size: 13px; font-weight: 700; padding: 0 0 8px 4px; border: none;"));
        v->addWidget(title);
    }
    v->addWidget(new Plot(chart, frame));
    const QStringList entries = legend(chart);
    if (!entries.isEmpty()) {
        auto *legendBox = new QWidget(frame);
        legendBox->setObjectName(QStringLiteral("chartLegend"));
        auto *flow = new FlowLayout(legendBox, 12, 4);
        flow->setContentsMargins(4, 8, 0, 0);
        for (int i = 0; i < entries.size(); ++i) {
            auto *entry = new QWidget(legendBox);
            auto *h = new QHBoxLayout(entry);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(4);
            auto *swatch = new QFrame(entry);
            swatch->setFixedSize(10, 10);
            swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px; border: none;").arg(palette(i).name()));
            h->addWidget(swatch);
            auto *label = new QLabel(entries.at(i), entry);
            label->setStyleSheet(QStringLiteral("color: #1E293B; font-size: 11px; border: none;"));
            h->addWidget(label);
            flow->addWidget(entry);
        }
        v->addWidget(legendBox);
    }
    outer->addWidget(frame);
}
