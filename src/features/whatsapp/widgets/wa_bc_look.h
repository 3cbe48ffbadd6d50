#pragma once

// The colours and sizes of the WhatsApp template and broadcast screens.

#include "core/widgets/wrapped_label.h"

#include <QColor>
#include <QString>

namespace wa_bc_look {

inline constexpr QRgb okGreen = 0xFF00B853;
inline constexpr QRgb failRed = 0xFFDC2626;
inline constexpr QRgb deepBlue = 0xFF004B93;
inline constexpr QRgb slate = 0xFF1E293B;
inline constexpr QRgb grey = 0xFF64748B;
inline constexpr QRgb lightGrey = 0xFF94A3B8;
inline constexpr QRgb border = 0xFFE2E8F0;
inline constexpr QRgb pageGround = 0xFFF5F7FA;
inline constexpr QRgb wallpaper = 0xFFEFEAE2;
inline constexpr QRgb linkBlue = 0xFF027EB5;
inline constexpr QRgb amber = 0xFFB45309;
inline constexpr QRgb sky = 0xFF0369A1;
inline constexpr QRgb leaf = 0xFF05793A;
inline constexpr QRgb purple = 0xFF6D4AA0;
inline constexpr QRgb paleRed = 0xFFFBE1E1;
inline constexpr QRgb paleBlue = 0xFFE8F1FB;

inline QString hex(QRgb c)
{
    return QColor::fromRgba(c).name(QColor::HexArgb);
}

// A word-wrapped plain-text label in colour.
inline QLabel *textLabel(const QString &text, QWidget *parent, QRgb colour = grey)
{
    return wrappedLabel(text, QStringLiteral("color: %1;").arg(hex(colour)), {}, parent);
}

// The white, thinly bordered card of the broadcast and template screens.
inline QString cardSheet(const QString &objectName)
{
    return QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 10px; }")
        .arg(objectName, hex(border));
}

// A choice chip: dark text on white, pale blue while chosen.
inline QString chipSheet()
{
    return QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 12px; "
                          "padding: 4px 12px; background: white; } QPushButton:checked { "
                          "background: %3; border-color: %4; color: %5; }")
        .arg(hex(slate), hex(border), hex(paleBlue), hex(sky), hex(sky));
}

// An outlined button.
inline QString outlinedSheet()
{
    return QStringLiteral("QPushButton { color: %1; border: 1px solid %2; border-radius: 8px; "
                          "padding: 8px 14px; background: white; font-weight: 600; } "
                          "QPushButton:disabled { color: %3; }")
        .arg(hex(deepBlue), hex(border), hex(lightGrey));
}

} // namespace wa_bc_look
