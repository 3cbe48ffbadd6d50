/*
 * Draws a square icon button whose look depends on the danger and active flags, the enabled state
 * and the hover progress from DockControl. The setters only store state and request a repaint;
 * paintEvent() derives everything else from the side.
 */
#include "features/shell/widgets/dock_icon_button.h"

#include <QPainter>

using namespace nav_look;

DockIconButton::DockIconButton(const QString &icon, const QString &tooltip, int size,
                               QWidget *parent)
    : DockControl(parent), m_icon(icon)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setHoverZoom(dockButtonZoom);
    setSide(size);
}

void DockIconButton::setSide(int size)
{
    m_side = size;
    setFixedSize(size, size);
    update();
}

void DockIconButton::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void DockIconButton::setDanger(bool danger)
{
    m_danger = danger;
    update();
}

// Danger wins over active, so a button with both flags never gets the gradient. The danger and
// normal fills take their alpha from the hover progress and vanish at rest. Corners and icon scale
// with the side: 40 gives a radius of 12.8 and an icon of 16.4.
void DockIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(theme::disabledTextOpacity);
    // Must come before any drawing, so that fill and icon zoom together.
    applyZoom(p);
    const qreal h = hoverProgress();
    const QRectF box(rect());
    const qreal radius = 0.32 * m_side;
    QColor iconColor;
    p.setPen(Qt::NoPen);
    if (m_danger) {
        iconColor = QColor::fromRgba(danger);
        p.setBrush(withAlpha(danger, 0.18 * h));
    } else if (m_active) {
        iconColor = QColor::fromRgba(white);
        p.setBrush(brandGradient(box));
    } else {
        iconColor = mix(m_theme.textMuted, m_theme.text, h);
        p.setBrush(withAlpha(m_theme.surfaceMuted, h));
    }
    p.drawRoundedRect(box, radius, radius);
    paintIcon(p, box, m_icon, 0.41 * m_side, iconColor);
}
