#pragma once

// Look of the stamp-duty settlement desk: colours, sizes and its style sheet, by name.

#include "core/theme/look_kit.h"
#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QString>

namespace stamp_look {

// ---- Colours
inline constexpr QRgb brand = palette::brandBlue;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb faint = palette::slate400;
inline constexpr QRgb divider = palette::slate200;
inline constexpr QRgb headingFill = palette::slate50;
inline constexpr QRgb pageBackground = palette::paper;
inline constexpr QRgb nil = palette::grey500;      // nil rows, dashes, settled figures
inline constexpr QRgb settled = palette::green600; // settled rows, settle buttons
inline constexpr QRgb pending = palette::red600;   // amounts still open
inline constexpr QRgb buy = palette::orange700;    // the BUY tag
inline constexpr QRgb sale = palette::blue700;     // the SALE tag
inline constexpr QRgb chosen = palette::green600;  // the chosen payer chip
inline constexpr QRgb error = theme::danger;

inline constexpr qreal tagTint = 0.14;
inline constexpr qreal selectedTint = 0.08;
inline constexpr qreal summaryTint = 0.07;

// ---- Sizes
inline constexpr int narrowBelow = 640; // cards below this width, the table from it
inline constexpr int rowHeight = 44;
inline constexpr int columnGap = 22;
inline constexpr int payerWidth = 210;
inline constexpr int pagePadding = 16;
inline constexpr int searchHeight = 40;
inline constexpr int dialogWidth = 420;
inline constexpr int barReserve = 80; // blank under the rows while the settle bar shows
inline constexpr int emptyIcon = 56;
inline constexpr int maxTableHeight = 560;
inline constexpr int radius = 12;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int smallText = 11;
inline constexpr int bodyText = 13;
inline constexpr int titleText = 16;
inline constexpr int totalText = 22;

using look_kit::color;
using look_kit::font;
using look_kit::label;
using look_kit::tint;
// The desk's style sheet, by the dynamic property "stampRole".
QString styleSheet();

} // namespace stamp_look
