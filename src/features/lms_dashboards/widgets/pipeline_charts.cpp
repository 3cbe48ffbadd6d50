/*
 * Paints two widgets by hand with QPainter: a four-bar chart on a dashed grid and a funnel of
 * horizontal bars that fill up. Both keep the wanted figures apart from what is drawn, and a
 * QVariantAnimation moves the drawn state towards them, calling update() as it goes. The chart
 * opens at its final heights and slides only after setValues, while a funnel bar waits for its
 * first showEvent before it fills. Scales come from dashboard_rules, and the chart's painting and
 * hit testing share barRect, so they agree on where a bar stands.
 */
#include "features/lms_dashboards/widgets/pipeline_charts.h"

#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/models/dashboard_rules.h"

#include <QEasingCurve>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace pipe_chart {
// Indexed by bar number together with words, in the order of the constructor's four figures; a
// change of order in one list must be made in the other too.
const QList<QRgb> colors{0xFF0369A1, 0xFFB45309, 0xFF00B853, 0xFFDC2626};
const QStringList words{QStringLiteral("New"), QStringLiteral("Prospect"), QStringLiteral("Won"),
                        QStringLiteral("Lost")};
// Pixels kept free on the left for the grid's figures and, by the same constant, below the bars
// for their words.
constexpr int kAxis = 30;
constexpr int kBarWidth = 28;
} // namespace pipe_chart

LmsPipelineChart::LmsPipelineChart(double newLeads, double prospects, double won, double lost,
                                   int height, QWidget *parent)
    : QWidget(parent), m_from{0, 0, 0, 0}, m_target{newLeads, prospects, won, lost}
{
    setObjectName(QStringLiteral("lmsPipelineChart"));
    setFixedHeight(height);
    setMinimumWidth(220);
    setMouseTracking(true);
    // Starting from the target, with m_progress at 1, shows the bars at full height at once, with
    // no opening animation.
    m_from = m_target;
    m_anim = new QVariantAnimation(this);
    m_anim->setDuration(150);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toDouble();
        update();
    });
}

void LmsPipelineChart::setValues(double newLeads, double prospects, double won, double lost)
{
    // The values on screen become the new start, so a call during a running animation carries on
    // from there: halfway from 0 to 10 a bar shows 5, and a new value of 20 moves it from 5 to 20.
    // This has to be worked out before m_target and m_progress are overwritten.
    QList<double> shown;
    for (int i = 0; i < 4; ++i)
        shown.append(m_from.at(i) + (m_target.at(i) - m_from.at(i)) * m_progress);
    m_from = shown;
    m_target = {newLeads, prospects, won, lost};
    m_progress = 0;
    m_anim->stop();
    m_anim->start();
}

double LmsPipelineChart::top() const
{
    // Taken from the target, not the moving values, so the grid switches to the new scale at once
    // while the bars still slide.
    return dashboard_rules::chartTop(m_target);
}

QRectF LmsPipelineChart::plotRect() const
{
    return QRectF(pipe_chart::kAxis, 8, width() - pipe_chart::kAxis - 8,
                  height() - pipe_chart::kAxis - 8);
}

QRectF LmsPipelineChart::barRect(int i) const
{
    const QRectF plot = plotRect();
    const double slot = plot.width() / 4.0;
    const double value = m_from.at(i) + (m_target.at(i) - m_from.at(i)) * m_progress;
    // A bar on its way down can still be above the new, lower scale; the clamp holds it at the
    // plot's upper edge until it fits. The division needs top() to be above zero.
    const double h = plot.height() * std::clamp(value / top(), 0.0, 1.0);
    // Centres the bar in its quarter of the plot: at a widget width of 338 the plot is 300 wide
    // and a slot 75, so bar 0 starts at 30 + 37.5 - 14 = 53.5.
    const double x = plot.left() + slot * (i + 0.5) - pipe_chart::kBarWidth / 2.0;
    return QRectF(x, plot.bottom() - h, pipe_chart::kBarWidth, h);
}

int LmsPipelineChart::barAt(const QPoint &pos) const
{
    const QRectF plot = plotRect();
    for (int i = 0; i < 4; ++i) {
        QRectF column = barRect(i);
        // Stretched to the full plot height, so a bar with a tiny or zero value can still be
        // pointed at.
        column.setTop(plot.top());
        if (column.contains(pos))
            return i;
    }
    return -1;
}

QString LmsPipelineChart::tooltipText(int bar) const
{
    if (bar < 0 || bar > 3)
        return {};
    // Gives the rounded target, even while the bar is still moving towards it.
    return pipe_chart::words.at(bar) + QLatin1Char('\n') +
           QString::number(qint64(std::llround(m_target.at(bar))));
}

bool LmsPipelineChart::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int bar = barAt(help->pos());
        if (bar < 0) {
            QToolTip::hideText();
        } else {
            const QString html =
                QStringLiteral("<div style='text-align:center'><b style='color:white'>%1</b><br>"
                               "<b style='color:%2'>%3</b></div>")
                    .arg(pipe_chart::words.at(bar), QColor(pipe_chart::colors.at(bar)).name(),
                         QString::number(qint64(std::llround(m_target.at(bar)))));
            QToolTip::showText(help->globalPos(), html, this);
        }
        // Reported as handled even when no bar was hit, so QWidget's own tooltip handling does not
        // run as well.
        return true;
    }
    return QWidget::event(event);
}

void LmsPipelineChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const double t = top();
    QFont small = lm_look::ui(11, 500);
    p.setFont(small);
    // Horizontal dashed grid with labels at multiples of 5.
    QPen grid(QColor(0xE2, 0xE8, 0xF0), 1.5, Qt::CustomDashLine);
    // Dash lengths count in pen widths: 5 / 1.5 at a width of 1.5 gives dashes and gaps of 5
    // pixels.
    grid.setDashPattern({5.0 / 1.5, 5.0 / 1.5});
    // Above 20 the top is cut into about four steps, rounded up to a multiple of 5: a top of 50
    // gives 50 / 4 / 5 = 2.5, so a step of 15 and lines at 0, 15, 30 and 45.
    const double step = t <= 20 ? 5 : std::ceil(t / 4 / 5) * 5;
    for (double v = 0; v <= t + 1e-9; v += step) {
        const double y = plot.bottom() - plot.height() * (v / t);
        p.setPen(grid);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (std::fmod(v, 5.0) == 0) {
            p.setPen(QColor(lm_look::muted));
            p.drawText(QRectF(0, y - 8, pipe_chart::kAxis - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(qint64(v)));
        }
    }
    for (int i = 0; i < 4; ++i) {
        const QRectF bar = barRect(i);
        QPainterPath path;
        // The corner radius shrinks with the bar: at a height of 2 it is 2, as a radius of 6 would
        // start the curve below the base line.
        const double r = std::min(6.0, bar.height());
        path.moveTo(bar.bottomLeft());
        path.lineTo(bar.left(), bar.top() + r);
        path.quadTo(bar.topLeft(), QPointF(bar.left() + r, bar.top()));
        path.lineTo(bar.right() - r, bar.top());
        path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + r));
        path.lineTo(bar.bottomRight());
        path.closeSubpath();
        p.fillPath(path, QColor(pipe_chart::colors.at(i)));
        p.setPen(QColor(lm_look::muted));
        p.setFont(lm_look::ui(11, 600));
        p.drawText(QRectF(bar.center().x() - 40, plot.bottom() + 8, 80, 16), Qt::AlignCenter,
                   pipe_chart::words.at(i));
    }
}

LmsFunnelBar::LmsFunnelBar(const QString &label, qint64 value, qint64 max, const QColor &color,
                           QWidget *parent)
    : QWidget(parent), m_label(label), m_value(value), m_max(max), m_color(color)
{
    setObjectName(QStringLiteral("lmsFunnelBar"));
    setMinimumHeight(sizeHint().height());
    m_anim = new QVariantAnimation(this);
    m_anim->setDuration(900);
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shown = v.toDouble();
        update();
    });
}

double LmsFunnelBar::fraction() const
{
    return dashboard_rules::fillFraction(m_value, m_max);
}

void LmsFunnelBar::setFigures(qint64 value, qint64 max)
{
    m_value = value;
    m_max = max;
    // Before the first show the figures are only stored, and showEvent starts the fill from them.
    if (m_started)
        animateTo(fraction());
    update();
}

void LmsFunnelBar::animateTo(double target)
{
    m_anim->stop();
    // Runs on from the length now shown, so new figures do not empty the bar first.
    m_anim->setStartValue(m_shown);
    m_anim->setEndValue(target);
    m_anim->start();
}

void LmsFunnelBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show fills the bar from empty; showing the page again leaves the fill as it
    // is.
    if (!m_started) {
        m_started = true;
        animateTo(fraction());
    }
}

QSize LmsFunnelBar::sizeHint() const
{
    return {240, 58};
}

void LmsFunnelBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int column = 66;
    // The number's column and a gap of 14 come off the track: 160 pixels remain at a width of 240,
    // and below 80 the track is empty rather than negative.
    const double trackWidth = std::max(0, width() - column - 14);
    const QRectF track(0, height() / 2.0 - 5, trackWidth, 10);
    QColor faint = m_color;
    faint.setAlphaF(0.1);
    p.setPen(Qt::NoPen);
    p.setBrush(faint);
    p.drawRoundedRect(track, 5, 5);
    QRectF fill = track;
    fill.setWidth(track.width() * std::clamp(m_shown, 0.0, 1.0));
    p.setBrush(m_color);
    if (fill.width() > 0)
        p.drawRoundedRect(fill, 5, 5);
    const QRectF text(width() - column, 10, column, height() - 20);
    p.setPen(QColor(lm_look::ink));
    p.setFont(lm_look::ui(14, 700));
    p.drawText(text.adjusted(0, 0, 0, -text.height() / 2), Qt::AlignRight | Qt::AlignBottom,
               QString::number(m_value));
    p.setPen(QColor(lm_look::muted));
    p.setFont(lm_look::ui(11, 500));
    // The label's box begins 40 pixels left of the number's column, which gives it 106 pixels in
    // place of 66.
    p.drawText(text.adjusted(-40, text.height() / 2, 0, 0), Qt::AlignRight | Qt::AlignTop, m_label);
}

LmsPipelineFunnel::LmsPipelineFunnel(qint64 open, qint64 won, qint64 lost, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lmsPipelineFunnel"));
    // One maximum for all three bars makes their lengths comparable; it must be set before add()
    // runs, which hands it to each bar.
    m_max = dashboard_rules::funnelMax(open, won, lost);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const auto add = [&](const QString &label, qint64 value, QRgb color) {
        auto *bar = new LmsFunnelBar(label, value, m_max, QColor::fromRgba(color), this);
        m_bars.append(bar);
        col->addWidget(bar);
    };
    add(QStringLiteral("Open Leads"), open, 0xFF0369A1);
    add(QStringLiteral("Won Deals"), won, 0xFF00B853);
    add(QStringLiteral("Lost Deals"), lost, 0xFFDC2626);
}
