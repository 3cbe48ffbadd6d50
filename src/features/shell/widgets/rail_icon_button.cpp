/*
 * Paints a fixed-size square icon button whose colours follow the hover progress of its base
 * class; the icon can be swapped later, while the tooltip set at construction doubles as the
 * accessible name.
 */
#include "features/shell/widgets/rail_icon_button.h"

#include <QPainter>

using namespace nav_look;

RailIconButton::RailIconButton(const QString &icon, const QString &tooltip, bool danger,
                               QWidget *parent)
    : DockControl(parent), m_icon(icon), m_danger(danger)
{
    setFixedSize(railButtonSize, railButtonSize);
    setHoverDuration(railButtonMs);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
}

void RailIconButton::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void RailIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At 0 the icon is muted and the background transparent; both move together towards the hover
    // look. Halfway, a danger button's red background has an alpha of 0.12 * 0.5 = 0.06.
    const qreal h = hoverProgress();
    QColor iconColor, background;
    if (m_danger) {
        iconColor = mix(m_theme.textMuted, QColor::fromRgba(danger), h);
        background = withAlpha(danger, 0.12 * h);
    } else {
        iconColor = mix(m_theme.textMuted, m_theme.text, h);
        background = withAlpha(m_theme.surfaceMuted, h);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(QRectF(rect()), railButtonRadius, railButtonRadius);
    paintIcon(p, QRectF(rect()), m_icon, railButtonIcon, iconColor);
}
