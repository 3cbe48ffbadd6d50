#pragma once

// The look of the onboarding approvals, onboarding hub and edit approval desks: their tones and
// the style sheet of their pages, over the core palette.

#include "core/theme/palette.h"
#include "core/theme/status_palette.h"
#include "core/theme/theme_css.h"

#include <QColor>
#include <QString>

namespace onboarding_look {

inline constexpr QRgb brand = palette::brandBlue;
inline constexpr QRgb violet = palette::violet600; // the approvals desk's accent
inline constexpr QRgb orange = palette::orange700;
inline constexpr QRgb deepOrange = palette::deepOrange700;
inline constexpr QRgb teal = palette::teal600;
inline constexpr QRgb indigo = palette::indigoDeep;
inline constexpr QRgb green = 0xFF388E3C;
inline constexpr QRgb red = 0xFFE53935;
inline constexpr QRgb grey = 0xFF616161;
inline constexpr QRgb purple = palette::purple700;
inline constexpr QRgb darkRed = palette::redDark;
inline constexpr QRgb lightRed = palette::red50;
inline constexpr QRgb lightGreen = palette::greenHaze;
inline constexpr QRgb shade = 0xFFFAFBFD; // every other row of the changes table

inline QColor color(QRgb rgb)
{
    return QColor::fromRgba(rgb);
}

// The page, its search field and its chips.
inline QString styleSheet(const QString &page)
{
    return QStringLiteral(
               "#%1 { background: %2; }"
               "QLineEdit#deskSearch { background: white; border: 1px solid %3;"
               " border-radius: 10px; padding: 7px 10px; }"
               "QPushButton[deskChip=\"true\"] { background: white; border: 1px solid %3;"
               " border-radius: 14px; padding: 4px 12px; color: %4; }"
               "QPushButton[deskChip=\"true\"]:checked { background: %5; border-color: %6;"
               " color: %6; font-weight: bold; }"
               "QListView#deskCards { background: transparent; border: none; }")
               .arg(page, QColor::fromRgba(palette::paper).name(),
                    QColor::fromRgba(palette::fieldOutline).name(),
                    QColor::fromRgba(palette::gray700).name(),
                    QColor::fromRgba(palette::blue50).name(), QColor::fromRgba(brand).name()) +
           theme::offFieldRule(QStringLiteral("QLineEdit#deskSearch"));
}

} // namespace onboarding_look
