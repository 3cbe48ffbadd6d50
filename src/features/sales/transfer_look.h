#pragma once

// Look of the transfer desk and the due payments screen: colours, sizes and the one style
// sheet, by name. Widgets use these names, never literal colours or pixel numbers.

#include "core/theme/look_kit.h"
#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QString>

namespace transfer_look {

// ---- Colours
inline constexpr QRgb brand = palette::brandBlue; // bars, sale code links
inline constexpr QRgb white = palette::white;
inline constexpr QRgb ink = palette::slate800;   // cell and body text, figure values
inline constexpr QRgb muted = palette::slate500; // captions, sub-lines
inline constexpr QRgb faint = palette::slate400; // empty-state icons
inline constexpr QRgb divider = palette::slate200;
inline constexpr QRgb headingFill = palette::slate50; // table headings, alternate rows
inline constexpr QRgb pageBackground = 0xFFF4F7FC;
inline constexpr QRgb verified = palette::green600; // CML verified, uploaded copy
inline constexpr QRgb pending = palette::orange700; // CML pending
inline constexpr QRgb remaining = 0xFFEF6C00;       // remaining quantity after a delivery
inline constexpr QRgb due = palette::rose600;       // amounts still due
inline constexpr QRgb error = theme::danger;

inline constexpr qreal badgeTint = 0.12;
inline constexpr qreal summaryTint = 0.08;

// ---- Sizes
inline constexpr int rowHeight = 52; // two lines of the quantity cell
inline constexpr int pagePadding = 16;
inline constexpr int widePaddingH = 32;
inline constexpr int widePaddingV = 24;
inline constexpr int cardRadius = 20;
inline constexpr int smallRadius = 12;
inline constexpr int searchHeight = 40;
inline constexpr int emptyIcon = 64;
inline constexpr int copyIcon = 13;
inline constexpr int linkCopyIcon = 14;
inline constexpr int actionIcon = 18;
inline constexpr int actionWidth = 32;
inline constexpr int actionHeight = 30;
inline constexpr int badgeRadius = 20;
inline constexpr int dropdownHeight = 28;
inline constexpr int dialogWidth = 480;
inline constexpr int narrowBelow = 640; // the due payments screen shows cards below this width
inline constexpr int dueTableHeight = 520;
inline constexpr int cardGap = 12;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int smallText = 12;
inline constexpr int bodyText = 13;
inline constexpr int titleText = 16;

using look_kit::color;
using look_kit::font;
using look_kit::label;
using look_kit::tint;
// The style sheet of both screens and their dialogs, by the dynamic property "transferRole".
QString styleSheet();

} // namespace transfer_look
