#pragma once

// Colours and sizes of the access-control screens.

#include <QColor>
#include <QString>

namespace access_look {

inline constexpr QRgb accent = 0xFF4A00E0;
inline constexpr QRgb accentEnd = 0xFF8E2DE2;
inline constexpr QRgb brandBlue = 0xFF004B93;
inline constexpr QRgb green = 0xFF2E7D32;
inline constexpr QRgb red = 0xFFD32F2F;
inline constexpr QRgb orange = 0xFFEF6C00;
inline constexpr QRgb blueGrey = 0xFF546E7A;
inline constexpr QRgb indigo = 0xFF3949AB;
inline constexpr QRgb grey = 0xFF757575;
inline constexpr QRgb lightGrey = 0xFFE0E0E0;
inline constexpr QRgb dark = 0xFF212121;
inline constexpr QRgb matchBackground = 0xFFFFF1A8;
inline constexpr QRgb white = 0xFFFFFFFF;

inline constexpr int headerRowHeight = 44;
inline constexpr int railWidth = 260;
inline constexpr int listMaxWidth = 980;
inline constexpr int wideFrom = 1000;

// A colour at alpha (0..1) for tints.
QColor tint(QRgb rgb, qreal alpha);
// The tone of a badge text of a permission tile.
QRgb badgeTone(const QString &badge);
// The Material icon of a permission category (null key: all categories).
QString categoryIcon(const QString &key);
// Style sheet of a chip, selected or not.
QString chipStyle(bool selected);

} // namespace access_look
