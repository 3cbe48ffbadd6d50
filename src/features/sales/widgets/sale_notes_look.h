#pragma once

// Look of the sale invoice dialog and the emergency deal note screen: colours, sizes and their
// style sheet, by name.

#include "core/theme/look_kit.h"
#include "core/theme/theme_tokens.h"

#include <QString>

class QPushButton;
class QWidget;

namespace sale_notes_look {

// ---- Colours
inline constexpr QRgb ink = theme::textPrimary;
inline constexpr QRgb grey = palette::grey600;        // subtitles, notes
inline constexpr QRgb divider = theme::fieldBorder;   // result list lines and borders
inline constexpr QRgb green = palette::green600;      // the invoice icon, sent lines, check
inline constexpr QRgb darkGreen = palette::green800;  // a send that went out
inline constexpr QRgb lightGreen = palette::green100; // the invoice header box
inline constexpr QRgb red = palette::redDeep;         // failures
inline constexpr QRgb amber = palette::amber700;      // the draft banner
inline constexpr QRgb amberTint = palette::amber100;  // its fill
inline constexpr QRgb indigo = palette::indigoDeep;   // the chosen client
inline constexpr QRgb accent = theme::primary;        // cards and the generate button
inline constexpr QRgb white = palette::white;
inline constexpr QRgb pageBackground = theme::pageBackground;

// ---- Sizes
inline constexpr int dialogMinWidth = 320;
inline constexpr int dialogMaxWidth = 420;
inline constexpr int loaderBoxHeight = 120;
inline constexpr int columnMaxWidth = 640;
inline constexpr int resultsMaxHeight = 240;
inline constexpr int generateHeight = 54;
inline constexpr int gap = 12;
inline constexpr int smallGap = 6;
inline constexpr int padding = 16;
inline constexpr int radius = 10;
inline constexpr int iconSmall = 18;
inline constexpr int spinnerSmall = 16;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int smallText = 11;
inline constexpr int bodyText = 13;
inline constexpr int titleText = 16;

using look_kit::color;
using look_kit::font;
// A plain-text label in colour, size and weight.
using look_kit::label;
// A Material icon in colour, size pixels square.
using look_kit::icon;

// A flat push button sized by the layout of its own child widgets.
QPushButton *layoutButton(QWidget *parent = nullptr);

// The style sheet of both, picked by objectName and the property "saleNotesRole".
QString styleSheet();

} // namespace sale_notes_look
