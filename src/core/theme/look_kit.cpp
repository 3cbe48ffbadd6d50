/*
 * Combines the theme's colour, font and icon helpers into ready-made pieces for look files; the
 * labels it creates belong to the given parent, if there is one.
 */
#include "core/theme/look_kit.h"

#include "core/theme/app_theme.h"
#include "core/theme/color_math.h"
#include "core/theme/icons.h"

#include <QLabel>

namespace look_kit {

QColor tint(QRgb argb, qreal opacity)
{
    return theme::tintOver(color(argb), opacity);
}

QFont font(qreal nominalPx, int weight)
{
    // Nominal 14 becomes 12.6 and rounds to 13 pixels.
    return theme::sansFont(qRound(nominalPx * theme::textScale), weight);
}

QLabel *label(const QString &text, QRgb colour, qreal nominalPx, int weight, QWidget *parent)
{
    return theme::plainLabel(text, color(colour), font(nominalPx, weight), parent);
}

QLabel *icon(const QString &name, QRgb colour, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(name, color(colour), size).pixmap(size, size));
    // An unknown icon name still takes up its square.
    l->setFixedSize(size, size);
    return l;
}

} // namespace look_kit
