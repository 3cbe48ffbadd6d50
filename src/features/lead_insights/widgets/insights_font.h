#pragma once

// Fonts of the insights cards relative to the widget's own font, whether the theme sizes
// fonts in points or in pixels.

#include <QFont>
#include <cmath>

namespace insights_font {

inline QFont scaled(QFont font, qreal factor, bool bold = false)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    if (bold)
        font.setBold(true);
    return font;
}

} // namespace insights_font
