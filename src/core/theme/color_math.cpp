/*
 * Derives new colours from given ones without keeping state: fading and blending work on RGB
 * channels, the lightness shift goes through HSL and back, and the dark test rests on the
 * luminance.
 */
#include "core/theme/color_math.h"

#include <algorithm>
#include <cmath>

namespace theme {

QColor withAlpha(const QColor &color, qreal opacity)
{
    QColor c = color;
    c.setAlphaF(std::clamp(c.alphaF() * opacity, 0.0, 1.0));
    return c;
}

QColor withAlpha(QRgb argb, qreal opacity)
{
    // fromRgba keeps the alpha byte; the QColor(QRgb) constructor would drop it and make the
    // colour opaque.
    return withAlpha(QColor::fromRgba(argb), opacity);
}

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor tintOver(const QColor &color, qreal opacity, const QColor &base)
{
    const QColor c = color.toRgb();
    const QColor under = base.toRgb();
    const auto channel = [opacity](int top, int bottom) {
        // Adding 0.5 rounds to nearest: black at 0.25 over white gives 191.75, cut to 191. The
        // alpha of both colours is ignored.
        return int(top * opacity + bottom * (1.0 - opacity) + 0.5);
    };
    return QColor(channel(c.red(), under.red()), channel(c.green(), under.green()),
                  channel(c.blue(), under.blue()));
}

QColor darken(const QColor &color, qreal amount)
{
    const QColor c = color.toRgb();
    return QColor::fromRgbF(c.redF() * (1 - amount), c.greenF() * (1 - amount),
                            c.blueF() * (1 - amount), c.alphaF());
}

QColor shiftLightness(const QColor &color, qreal delta)
{
    const QColor hsl = color.toHsl();
    const qreal lightness = std::clamp(hsl.lightnessF() + delta, 0.0, 1.0);
    // A grey has hue -1 in Qt, which fromHslF accepts, so greys stay grey.
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF()).toRgb();
}

qreal luminance(const QColor &color)
{
    const auto linear = [](qreal c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

bool isDark(const QColor &color)
{
    // Luminance is linear, so a mid grey of 128 comes out near 0.22 and counts as dark.
    return color.alpha() != 0 && luminance(color) < 0.5;
}

} // namespace theme
