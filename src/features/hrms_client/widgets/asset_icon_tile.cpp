/*
 * Paints a tinted rounded tile with a centred icon, deriving the corner radius and icon size from
 * the fixed side length given at construction.
 */
#include "features/hrms_client/widgets/asset_icon_tile.h"

#include "core/theme/icons.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QPainter>
#include <QPainterPath>

AssetIconTile::AssetIconTile(const QString &icon, const QColor &tint, int size, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_tint(tint), m_size(size)
{
    setObjectName(QStringLiteral("assetIconTile"));
    setFixedSize(size, size);
}

void AssetIconTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1 px border, which is centred on the path, inside the widget.
    // For a size of 40 the radius is 12 and the icon is 20 wide, drawn at offset 10.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_size * 0.3;
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    p.fillPath(path, hr_look::at(m_tint.rgba(), 0.10));
    p.strokePath(path, QPen(hr_look::at(m_tint.rgba(), 0.16), 1));
    const int iconSize = m_size / 2;
    const QPixmap glyph = icons::icon(m_icon, m_tint, iconSize).pixmap(iconSize, iconSize);
    p.drawPixmap((m_size - iconSize) / 2, (m_size - iconSize) / 2, glyph);
}
