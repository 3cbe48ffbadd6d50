#pragma once

// Colours and sizes of the user administration screens, named once.

#include "features/hrms_client/widgets/hr_look.h"

#include <QColor>

namespace users_look {

inline constexpr QRgb brand = 0xFF004B93;
inline constexpr QRgb brandLight = 0xFF1D6FBF;
inline constexpr QRgb active = 0xFF0E9F6E;
inline constexpr QRgb danger = 0xFFDC2626;
inline constexpr QRgb ink = 0xFF1E293B;
inline constexpr QRgb muted = 0xFF64748B;
inline constexpr QRgb sortArrow = 0xFF475569;
inline constexpr QRgb faint = 0xFFCBD5E1; // the "—" of an empty value
inline constexpr QRgb rule = 0xFFE3E8EF;
inline constexpr QRgb stripe = 0xFFF8FAFC;
inline constexpr QRgb hover = 0xFFEFF6FF;
inline constexpr QRgb portalLms = 0xFF2563EB;
inline constexpr QRgb portalCrm = 0xFF7C3AED;
inline constexpr QRgb portalHrms = 0xFF0E9F6E;
inline constexpr QRgb portalOther = 0xFF64748B;

inline constexpr int rowHeight = 52;
inline constexpr int cardRadius = 16;
inline constexpr int filterCardRadius = 14;
inline constexpr int mobileBelow = 700;
inline constexpr int desktopFrom = 1100;
inline constexpr int sideBySideFrom = 620;
inline constexpr int chainMax = 6;

inline QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}

} // namespace users_look
