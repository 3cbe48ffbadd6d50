#include "core/widgets/tap_area.h"

#include <QMouseEvent>

TapArea::TapArea(std::function<void()> onTap, QWidget *parent) : QFrame(parent)
{
    setOnTap(std::move(onTap));
}

void TapArea::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TapArea::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    QFrame::mouseReleaseEvent(event);
    if (tapped && m_onTap) {
        // The action may replace this area's action (a rebuild): run a copy of it.
        const std::function<void()> action = m_onTap;
        action();
    }
}
