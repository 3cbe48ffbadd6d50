#pragma once

// Look of the company bank accounts manager (sheet, editor): the purchase desk's colours plus
// the sizes of these widgets and their style sheet, by the dynamic property "bankRole".

#include "features/deals/purchase_list_look.h"

#include <QString>

namespace company_bank_look {

// ---- Colours
inline constexpr QRgb ink = purchase_look::ink;
inline constexpr QRgb muted = purchase_look::slate;
inline constexpr QRgb empty = palette::grey600;    // the empty list's text
inline constexpr QRgb handle = palette::grey400;   // the grab handle
inline constexpr QRgb accent = theme::primary;     // "Add", the bank icon
inline constexpr QRgb danger = purchase_look::red; // the remove bin, the editor's error
inline constexpr QRgb divider = purchase_look::divider;
inline constexpr QRgb surface = purchase_look::white;

// ---- Sizes
inline constexpr qreal sheetHeight = 0.70; // share of the window when it opens
inline constexpr qreal sheetMinHeight = 0.40;
inline constexpr qreal sheetMaxHeight = 0.95;
inline constexpr int handleWidth = 40;
inline constexpr int handleHeight = 4;
inline constexpr int handleArea = 20; // the strip that takes the drag
inline constexpr int padding = 20;
inline constexpr int rowPadding = 10;
inline constexpr int gap = 12;
inline constexpr int smallGap = 6;
inline constexpr int captionGap = 4; // between a field's caption and the field
inline constexpr int icon = 20;
inline constexpr int rowIcon = 24;
inline constexpr int editorWidth = 440; // the editor's content column

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int smallText = 12;
inline constexpr int bodyText = 14;
inline constexpr int titleText = 18;

using purchase_look::color;
using purchase_look::label;

// The style sheet of the sheet and the editor.
QString styleSheet();

} // namespace company_bank_look
