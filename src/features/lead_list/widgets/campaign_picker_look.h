/*
 * Sizes and colours shared by the campaign sheet and its row delegate, so that the list height and
 * the painted rows follow the same row height.
 */
#pragma once

// The look of the campaign picker sheet. Colours come from the core palette.

#include "core/theme/palette.h"

#include <QColor>

namespace campaign_picker {

inline constexpr int padding = 20;
inline constexpr int spacing = 12;
inline constexpr qreal titleSize = 16;
inline constexpr int listMaxHeight = 280;
inline constexpr int rowHeight = 44;
inline constexpr int rowPaddingH = 8;
inline constexpr int iconSize = 20;
inline constexpr int iconGap = 12;
inline constexpr qreal nameSize = 13.5;
inline constexpr qreal countSize = 12;
inline constexpr int fieldHeight = 40;
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb icon = palette::brandBlue;
inline constexpr QRgb hover = palette::slate100;
inline constexpr QRgb divider = palette::slate200;

// Keeps the alpha byte of the value; QColor's constructor from QRgb would ignore it and give an
// opaque colour.
inline QColor color(QRgb rgb)
{
    return QColor::fromRgba(rgb);
}

} // namespace campaign_picker
