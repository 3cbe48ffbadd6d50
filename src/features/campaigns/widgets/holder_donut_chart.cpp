/*
 * Paints the holder shares as a ring. setHolders stores the list and schedules a repaint;
 * paintEvent then works out angles and geometry afresh from that list and the current widget
 * rectangle, so nothing derived is kept between paints.
 */
#include "features/campaigns/widgets/holder_donut_chart.h"

#include "features/campaigns/widgets/campaigns_look.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace look = campaigns_look;

HolderDonutChart::HolderDonutChart(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(look::donutHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HolderDonutChart::setHolders(QList<campaign_figures::HolderShare> holders)
{
    m_holders = std::move(holders);
    update();
}

QSize HolderDonutChart::sizeHint() const
{
    return {2 * (look::donutHole + look::donutRing), look::donutHeight};
}

void HolderDonutChart::paintEvent(QPaintEvent *)
{
    // A total of zero leaves the widget blank and also keeps the division below from dividing by
    // zero.
    int total = 0;
    for (const auto &h : m_holders)
        total += h.count;
    if (total <= 0)
        return;

    // Drawn on a transparent layer so that the gaps can be cut out of the ring.
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels but painted in widget units: at a ratio of 2, a 200 wide widget gets
    // a 400 pixel layer.
    QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const qreal inner = look::donutHole;
    const qreal outer = look::donutHole + look::donutRing;
    const QRectF outerBox(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);

    // Clockwise from three o'clock (Qt's angles run counter-clockwise).
    qreal start = 0;
    QList<qreal> boundaries;
    for (const auto &h : m_holders) {
        // Counts 3 and 1 give sweeps of 270 and 90 degrees, starting at 0 and 270.
        const qreal sweep = 360.0 * h.count / total;
        QPainterPath section;
        section.arcMoveTo(outerBox, -start);
        section.arcTo(outerBox, -start, -sweep);
        // Back along the inner edge in the opposite direction, so that the path encloses a piece
        // of ring.
        section.arcTo(innerBox, -(start + sweep), sweep);
        section.closeSubpath();
        p.fillPath(section, look::color(h.color));
        boundaries << start;
        start += sweep;
    }
    // A lone holder keeps an unbroken ring.
    if (m_holders.size() > 1) {
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::black, look::donutGap, Qt::SolidLine, Qt::FlatCap));
        for (qreal angle : boundaries) {
            const qreal rad = qDegreesToRadians(angle);
            const QPointF dir(qCos(rad), qSin(rad));
            // One unit past both edges, so no thin rim is left.
            p.drawLine(c + dir * (inner - 1), c + dir * (outer + 1));
        }
    }
    p.end();
    QPainter(this).drawImage(QPoint(0, 0), layer);
}
