/*
 * Draws a fixed-size chip with an icon above its label. Zoom and hover progress come from
 * DockControl; paintEvent applies the zoom before it draws, so fill, border, icon and text scale
 * together.
 */
#include "features/shell/widgets/palette_pin_chip.h"

#include <QPainter>

using namespace nav_look;

PalettePinChip::PalettePinChip(const QString &icon, const QString &label, QWidget *parent)
    : DockControl(parent), m_icon(icon), m_label(label)
{
    setFixedSize(pinChipWidth, pinRowHeight);
    setHoverZoom(1.05);
    setHoverDuration(paletteRowMs);
    setAccessibleName(label);
}

void PalettePinChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    applyZoom(p);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, withAlpha(gradientStart, 0.18));
    fill.setColorAt(1, withAlpha(gradientEnd, 0.12));
    p.setBrush(fill);
    // The border's alpha follows the hover: progress 0 gives 0.22, 0.5 gives 0.385 and 1 gives
    // 0.55.
    p.setPen(QPen(withAlpha(gradientStart, 0.22 + (0.55 - 0.22) * hoverProgress()), 1));
    p.drawRoundedRect(box, 14, 14);

    const QRectF content = QRectF(rect()).adjusted(6, 10, -6, -10);
    const QFont f = nav_look::font(9.5, 700);
    const QFontMetrics fm(f);
    const qreal iconSize = 17;
    const qreal total = iconSize + 5 + fm.height();
    const qreal top = content.top() + (content.height() - total) / 2;
    paintIcon(p, QRectF(content.left(), top, content.width(), iconSize), m_icon, iconSize,
              QColor::fromRgba(brandBlue));
    p.setFont(f);
    p.setPen(m_theme.text);
    p.drawText(QRectF(content.left(), top + iconSize + 5, content.width(), fm.height()),
               Qt::AlignHCenter | Qt::AlignVCenter,
               fm.elidedText(m_label, Qt::ElideRight, int(content.width())));
}
