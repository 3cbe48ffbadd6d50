#pragma once

// Look of the purchase desk's lists (buy report, approval queue, recycle bin) and of the deal
// reversal sheet: colours, sizes and the one style sheet, by name. Widgets use these names,
// never literal colours or pixel numbers.

#include "core/theme/look_kit.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace purchase_look {

// ---- Colours
inline constexpr QRgb white = palette::white;
inline constexpr QRgb ink = theme::textPrimary;     // cell and body text
inline constexpr QRgb black = palette::black;       // associate name of a B2B deal
inline constexpr QRgb grey = palette::grey600;      // muted cells, locked delivery
inline constexpr QRgb lightGrey = palette::grey100; // deal and voucher cards
inline constexpr QRgb slate = theme::textSecondary; // sub-lines, section headings
inline constexpr QRgb divider = theme::fieldBorder;
inline constexpr QRgb stripe = theme::surfaceSubtle;       // alternate table rows
inline constexpr QRgb teal = palette::teal600;             // B2B, stock, "Dr"
inline constexpr QRgb orange = palette::orange700;         // B2C, remaining quantity, partial paid
inline constexpr QRgb deepOrange = palette::deepOrange700; // reversed deals, the reverse action
inline constexpr QRgb green = palette::green800;           // approved, paid, settled balance
inline constexpr QRgb red = palette::redDeep;              // rejected, unpaid, errors, delete
inline constexpr QRgb indigo = palette::indigoDeep;        // deal codes, set date bounds, "Cr"
inline constexpr QRgb blue = palette::blue800;             // cost, vendor-paid stamp duty
inline constexpr QRgb purple = palette::purple700;         // company-paid stamp duty
inline constexpr QRgb blueGrey = palette::blueGrey600;     // neutral banners and warnings
inline constexpr QRgb darkIndigo = palette::indigoNight;   // approval queue bar
inline constexpr QRgb binRed = palette::redDark;           // recycle bin bar
inline constexpr QRgb pageBackground = theme::pageBackground;

// Tints (opacity of a colour over white)
inline constexpr qreal badgeTint = 0.10;
inline constexpr qreal bannerTint = 0.08;
inline constexpr qreal dateTint = 0.10;

// ---- Sizes
inline constexpr int barHeight = 56;
inline constexpr int controlHeight = 38;
inline constexpr int controlGap = 12;
inline constexpr int searchWidth = 320;
inline constexpr int deliveryFilterWidth = 165;
inline constexpr int filterWidth = 150;
inline constexpr int chipGap = 8;
inline constexpr int chipStripMaxHeight = 96;
inline constexpr int pagePadding = 12;
inline constexpr int rowHeight = 56;         // two lines of cell text
inline constexpr int reasonBlockWidth = 220; // the REJECT REASON block
inline constexpr int productLinesWidth = 260;
inline constexpr int deliveryWidth = 140;
inline constexpr int chipMinWidth = 90;
inline constexpr int chipMaxWidth = 130;
inline constexpr int iconSmall = 16;
inline constexpr int iconButton = 28; // icon buttons drawn in cells
inline constexpr int badgeRadius = 6;
inline constexpr int cardRadius = 10;
inline constexpr int sheetRadius = 18;
inline constexpr int amountColumn = 96; // ledger amounts of a voucher card
inline constexpr int emptyIconSize = 64;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int smallText = 11;
inline constexpr int bodyText = 13;
inline constexpr int titleText = 16;

using look_kit::color;
using look_kit::font;
// tint: argb at opacity over white, for tinted fills that must stay opaque.
using look_kit::tint;

// The style sheet of the purchase desk's widgets, picked by objectName and the dynamic
// property "purchaseRole".
QString styleSheet();

// The purchase and sale forms' Cancel on the side panel (the brand colour): white text, a
// white outline, a faint white fill on hover, as tall as the submit button above it.
inline constexpr qreal panelCancelBorder = 0.70;
inline constexpr qreal panelCancelHover = 0.14;
inline constexpr qreal panelCancelDisabled = 0.45;
QString panelCancelSheet();

// The desk's own application bar ("PurchaseAppBar") in background, with the divider line along
// its bottom when bottomLine is set.
QString appBarSheet(const QColor &background, bool bottomLine);

// A plain-text label in colour, size and weight.
using look_kit::label;

} // namespace purchase_look
