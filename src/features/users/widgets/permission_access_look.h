#pragma once

// Colours, icons and sizes of the permission access panel, its summary card and detail dialog.

#include "features/users/widgets/users_look.h"

#include <QColor>
#include <QString>

namespace permission_look {

inline constexpr QRgb hrms = 0xFF0F766E;
inline constexpr QRgb lms = 0xFF7C3AED;
inline constexpr QRgb crm = 0xFF004B93;
inline constexpr QRgb added = 0xFF2563EB;
inline constexpr QRgb takenAway = 0xFFDC2626;
inline constexpr QRgb highRisk = 0xFFD97706;
inline constexpr QRgb ink = 0xFF0F172A;
inline constexpr QRgb slate = 0xFF64748B;
inline constexpr QRgb blueGrey = 0xFF607D8B;
inline constexpr QRgb grey = 0xFF94A3B8;
inline constexpr QRgb line = 0xFFE2E8F0;
inline constexpr QRgb track = 0xFFE5E7EB;
inline constexpr QRgb white = 0xFFFFFFFF;

inline constexpr int wideFrom = 860;
inline constexpr int railWidth = 250;
inline constexpr int tabMinWidth = 170;
inline constexpr int detailMaxWidth = 560;

// HRMS teal, LMS violet, any other portal brand blue.
QColor portalColor(const QString &portal);
// Identity badge, school cap, briefcase.
QString portalIcon(const QString &portal);
// The icon of an area key; "apps" for no key, a three-dot glyph for an unknown one.
QString areaIcon(const QString &key);
// A small rounded badge's style sheet in colour.
QString badgeSheet(const QColor &color);
// A chip's style sheet, filled in colour when selected.
QString chipSheet(const QColor &color, bool selected);

} // namespace permission_look
