/*
 * Paints a rounded box in a tinted colour with an optional icon in the same colour at full
 * strength. The setters store the new value and request a repaint, and paintEvent works everything
 * out again from the members.
 */
#include "features/sheet_kit/widgets/recovery_tint_box.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"

#include <QPainter>
#include <QPainterPath>

RecoveryTintBox::RecoveryTintBox(const QString &icon, const QColor &color, qreal tint, int boxSize,
                                 int iconSize, int radius, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_color(color), m_tint(tint), m_iconSize(iconSize),
      m_radius(radius)
{
    setFixedSize(boxSize, boxSize);
    // Clicks pass through to the widget below, so a box placed inside a button does not block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RecoveryTintBox::setIcon(const QString &icon)
{
    m_icon = icon;
    update();
}

void RecoveryTintBox::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void RecoveryTintBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = theme::withAlpha(m_color, m_tint);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(shape, fill);
    // An empty icon name or a size of 0 leaves the plain filled shape and skips the icon font.
    if (!m_icon.isEmpty() && m_iconSize > 0) {
        p.setFont(icons::font(m_iconSize));
        p.setPen(m_color);
        p.drawText(rect(), Qt::AlignCenter, icons::glyph(m_icon));
    }
}
