#pragma once

// Colours as style sheet values.

#include <QColor>
#include <QString>

namespace theme {

// "#rrggbb" for an opaque colour, else "rgba(r, g, b, a)" with the alpha from 0 to 255.
QString css(const QColor &color);
QString css(QRgb argb);

} // namespace theme
