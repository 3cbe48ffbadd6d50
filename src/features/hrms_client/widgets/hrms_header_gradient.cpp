/*
 * Computes the shifted header gradient in alignment units, maps it to pixels for a given box, and
 * paints it across a band that repaints when its shift changes.
 */
#include "features/hrms_client/widgets/hrms_header_gradient.h"

#include "features/hrms_client/widgets/hr_look.h"

#include <QPainter>

namespace {

// Offsets from the centre by half the size: in a 200 by 50 box at the origin, (0, -1) becomes
// (100, 0).
QPointF toBox(const QPointF &alignment, const QRectF &rect)
{
    const QPointF centre = rect.center();
    return {centre.x() + alignment.x() * rect.width() / 2,
            centre.y() + alignment.y() * rect.height() / 2};
}

} // namespace

QLinearGradient AuroraDecoration::gradientFor(const QRectF &rect) const
{
    QLinearGradient g(toBox(begin, rect), toBox(end, rect));
    g.setStops(stops);
    g.setSpread(QGradient::PadSpread);
    return g;
}

AuroraDecoration orgAurora(qreal shift)
{
    AuroraDecoration d;
    d.begin = QPointF(shift - 1, -1);
    d.end = QPointF(shift + 1, 1);
    d.stops = {{0.0, hr_look::color(hr_look::auroraStart)},
               {hr_look::auroraMiddleStop, hr_look::color(hr_look::auroraMiddle)},
               {1.0, hr_look::color(hr_look::auroraEnd)}};
    return d;
}

AuroraBand::AuroraBand(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background first, so paintEvent has to fill the whole rect.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AuroraBand::setShift(qreal shift)
{
    // qFuzzyCompare is relative and fails to match near zero; adding 2 moves shifts of -1 to 1
    // into 1 to 3.
    if (qFuzzyCompare(shift + 2, m_shift + 2))
        return;
    m_shift = shift;
    update();
}

void AuroraBand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), orgAurora(m_shift).gradientFor(QRectF(rect())));
}
