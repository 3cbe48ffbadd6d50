/*
 * Lets a wheel turned in either direction scroll an area sideways, through an event filter on the
 * area's viewport. wheelMoves installs the filter once per area and marks the area with a
 * property, which wheelMovesSideways reads back. The filter is a child of the area, so the two are
 * destroyed together.
 */
#include "side_scroll.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace {

constexpr char sidewaysKey[] = "_sideScrollWheel";

class SidewaysWheel : public QObject
{
public:
    SidewaysWheel(QAbstractScrollArea *area) : QObject(area), m_area(area) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        QScrollBar *bar = m_area->horizontalScrollBar();
        if (bar->maximum() <= bar->minimum())
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        // The larger of the two directions moves the row; a touchpad gives pixels.
        const QPoint pixels = wheel->pixelDelta();
        const QPoint angle = wheel->angleDelta();
        const auto larger = [](const QPoint &p) {
            return std::abs(p.x()) >= std::abs(p.y()) ? p.x() : p.y();
        };
        // Pixels are used as they are. An angle of 120 with a singleStep of 20 gives 120 * 20 / 40
        // = 60; dividing last keeps small angles from being rounded away early.
        const int step = !pixels.isNull() ? larger(pixels) : larger(angle) * bar->singleStep() / 40;
        if (step == 0)
            return false;
        const int before = bar->value();
        bar->setValue(before - step);
        // At an end, the wheel goes on to what lies under the row.
        return bar->value() != before;
    }

private:
    QAbstractScrollArea *m_area;
};

} // namespace

namespace side_scroll {

void wheelMoves(QAbstractScrollArea *area)
{
    if (!area || area->property(sidewaysKey).toBool())
        return;
    area->setProperty(sidewaysKey, true);
    area->viewport()->installEventFilter(new SidewaysWheel(area));
}

bool wheelMovesSideways(const QAbstractScrollArea *area)
{
    return area && area->property(sidewaysKey).toBool();
}

} // namespace side_scroll
