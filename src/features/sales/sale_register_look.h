#pragma once

// Look of the sales register: its colours and sizes by name. Shades the core palette lacks
// are named here once.

#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QColor>

namespace sale_register_look {

inline constexpr QRgb white = palette::white;
inline constexpr QRgb ink = palette::slate800;        // cell text
inline constexpr QRgb muted = palette::slate600;      // footer text
inline constexpr QRgb border = palette::slate200;     // card borders, row rules
inline constexpr QRgb footerFill = palette::slate100; // the footer strip
inline constexpr QRgb stripe = palette::slate50;      // odd rows
inline constexpr QRgb grey = palette::grey600;
inline constexpr QRgb lightGrey = palette::grey500;
inline constexpr QRgb pageBackground = palette::grey100;
inline constexpr QRgb indigo = 0xFF283593;       // app bar, search icon, chosen items
inline constexpr QRgb indigoTint = 0xFFE8EAF6;   // set filter tiles, code tint
inline constexpr QRgb indigoBorder = 0xFF7986CB; // set filter tiles
inline constexpr QRgb indigoText = 0xFF303F9F;   // set filter captions, client code tag
inline constexpr QRgb bellTint = palette::brandBlue;
inline constexpr QRgb green = palette::green800;   // approved, paid
inline constexpr QRgb greenText = 0xFF388E3C;      // profit, settled balance, commission
inline constexpr QRgb greenButton = 0xFF43A047;    // approve, verified mark
inline constexpr QRgb greenFill = 0xFFC8E6C9;      // paid chips, delivered selector
inline constexpr QRgb orange = palette::orange700; // pending
inline constexpr QRgb orangeDark = 0xFFEF6C00;     // due to associate
inline constexpr QRgb orangeFill = palette::orange100;
inline constexpr QRgb amber = 0xFFFF8F00; // in-process selector
inline constexpr QRgb amberFill = 0xFFFFECB3;
inline constexpr QRgb deepOrange = 0xFFFF5722; // gross payable, reversal
inline constexpr QRgb deepOrangeText = palette::deepOrange700;
inline constexpr QRgb deepOrangeFill = 0xFFFBE9E7; // reversed rows
inline constexpr QRgb red = palette::redDark;      // rejected, unpaid, loss
inline constexpr QRgb redFill = 0xFFFFCDD2;
inline constexpr QRgb redRow = 0xFFFFEBEE; // rejected rows
inline constexpr QRgb purple = 0xFF512DA8; // associate (B2B)
inline constexpr QRgb purpleFill = 0xFFEDE7F6;
inline constexpr QRgb teal = 0xFF00695C; // B2C
inline constexpr QRgb tealFill = 0xFFE0F2F1;
inline constexpr QRgb blue = palette::blue800; // stamp paid by the company

inline constexpr int weightHeaviest = 900;

// Sizes
inline constexpr int rowHeight = 64;
inline constexpr int cellButton = 30; // icon buttons in cells
inline constexpr int cellIcon = 18;
inline constexpr int footerHeight = 34;
inline constexpr int searchHeight = 42;
inline constexpr int tileHeight = 40;
inline constexpr int tileGap = 10;
inline constexpr int tileMinWidth = 190; // one tile of a wide filter card, with its gap
inline constexpr int compactTile = 150;
inline constexpr int compactWidth = 700; // narrower windows: compact filters, hidden panel
inline constexpr int minColumnWidth = 56;

inline QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}

} // namespace sale_register_look
