#pragma once

// Colours as style sheet values.

#include <QColor>
#include <QString>

namespace theme {

// "#rrggbb" for an opaque colour, else "rgba(r, g, b, a)" with the alpha from 0 to 255.
QString css(const QColor &color);
QString css(QRgb argb);

// The rule that makes the fields named by selectors (one, or several joined by commas) look off
// when disabled, as the app's own sheet does: the quiet off fill and outline, the text greyed.
// For a screen's sheet that colours its fields itself; it goes after the sheet's other rules for
// them.
QString offFieldRule(const QString &selectors);

} // namespace theme
