#pragma once

// Look of the TDS settlement desk and its dialogs: colours, sizes and the style sheet, by name.
// Widgets use these names, never literal colours or pixel numbers.

#include "core/theme/look_kit.h"
#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QString>

namespace tds_look {

// ---- Colours
inline constexpr QRgb ink = theme::textPrimary;
inline constexpr QRgb muted = palette::grey600;
inline constexpr QRgb faint = palette::grey500;
inline constexpr QRgb bar = palette::brandBlue; // the application bar, selected chips
inline constexpr QRgb company = palette::blue800;
inline constexpr QRgb client = palette::orange700;
inline constexpr QRgb clientChipFill = palette::amber100;
inline constexpr QRgb clientChipText = palette::brown900;
inline constexpr QRgb nil = palette::grey600;
inline constexpr QRgb buy = palette::orange700;
inline constexpr QRgb sale = palette::blue800;
inline constexpr QRgb settle = palette::green700;
inline constexpr QRgb record = palette::blue800;
inline constexpr QRgb pendingAmount = palette::redDeep;
inline constexpr QRgb settledAmount = palette::grey600;
inline constexpr QRgb amberNote = palette::amber100;
inline constexpr QRgb amberNoteText = palette::amber700;
inline constexpr QRgb greyNote = palette::grey100;
inline constexpr QRgb heading = palette::blue50; // the table's heading row
inline constexpr QRgb card = palette::white;
inline constexpr QRgb divider = theme::fieldBorder;
inline constexpr QRgb page = theme::pageBackground;
inline constexpr QRgb onFilled = palette::white;
inline constexpr QRgb failure = palette::redDeep;

inline constexpr qreal tintOpacity = 0.10;
inline constexpr qreal chipFillOpacity = 0.14;

// ---- Sizes
inline constexpr int pagePadding = 16;
inline constexpr int gap = 12;
inline constexpr int smallGap = 6;
inline constexpr int cardRadius = 12;
inline constexpr int cardPadding = 14;
inline constexpr int noteRadius = 8;
inline constexpr int badgeRadius = 6;
inline constexpr int icon = 20;
inline constexpr int cardIcon = 26;
inline constexpr int cellIcon = 16;
inline constexpr int cellButtonHeight = 28;
inline constexpr int settlerWidth = 150;
inline constexpr int rowHeight = 44;
inline constexpr int searchHeight = 40;
inline constexpr int loaderSize = 40;
inline constexpr int emptyIcon = 72;
inline constexpr int dialogWidth = 440;
inline constexpr int columnGap = 20;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int smallText = 11;
inline constexpr int bodyText = 13;
inline constexpr int titleText = 17;
inline constexpr int amountText = 22;

using look_kit::color;
using look_kit::font;
using look_kit::label;
using look_kit::tint;

// The style sheet of the desk and its dialogs (notes, cards, chips, buttons, fields).
QString styleSheet();

} // namespace tds_look
