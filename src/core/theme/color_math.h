#pragma once

// Colour maths of the look: opacity, blending, tints, lightness and luminance. Widgets and look
// files use these instead of working on colour channels by hand.

#include <QColor>

namespace theme {

// color with its alpha multiplied by opacity (clamped to 0..1).
QColor withAlpha(const QColor &color, qreal opacity);
QColor withAlpha(QRgb argb, qreal opacity);
inline QColor withAlpha(Qt::GlobalColor color, qreal opacity)
{
    return withAlpha(QColor(color), opacity);
}
// a blended towards b by t (0: a, 1: b; clamped), alpha included.
QColor mix(const QColor &a, const QColor &b, qreal t);
// color at opacity laid over an opaque base: the opaque tint the eye sees.
QColor tintOver(const QColor &color, qreal opacity, const QColor &base = Qt::white);
// color moved towards black by amount (0..1) in each channel; alpha kept.
QColor darken(const QColor &color, qreal amount);
// color with its HSL lightness moved by delta, clamped to 0..1.
QColor shiftLightness(const QColor &color, qreal delta);
// Relative luminance of the colour (linear sRGB), 0 for black to 1 for white.
qreal luminance(const QColor &color);
// Not fully transparent and a relative luminance below 0.5.
bool isDark(const QColor &color);

} // namespace theme
