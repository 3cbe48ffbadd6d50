#pragma once

// Look of the sale approval queue and the deleted sales list: the status chip and BACKDATED
// colours, the card list and the detail dialog sizes. Widgets use these names.

#include "core/theme/theme_tokens.h"

#include <QColor>

namespace sale_approval_look {

// ---- Colours
inline constexpr QRgb indigo = palette::indigoDeep;      // app bar, buttons, amounts
inline constexpr QRgb paleIndigo = 0xFFE8EAF6;           // detail dialog header
inline constexpr QRgb darkIndigo = palette::indigoNight; // highlighted detail values
inline constexpr QRgb ink = theme::textPrimary;
inline constexpr QRgb grey = palette::grey600;
inline constexpr QRgb lightGrey = palette::grey100; // page background
inline constexpr QRgb white = palette::white;
inline constexpr QRgb approveGreen = 0xFF43A047; // "Approve" and its message
inline constexpr QRgb failureRed = 0xFFE53935;   // refusals and "Sale Rejected"
inline constexpr QRgb doneGreen = palette::green800;
inline constexpr QRgb closedRed = palette::redDeep;
inline constexpr QRgb deletedBar = palette::redDark;

// Status chip: background, border, text.
inline constexpr QRgb pendingFill = 0xFFFFECB3;
inline constexpr QRgb pendingBorder = 0xFFFFCA28;
inline constexpr QRgb pendingText = 0xFFFF6F00;
inline constexpr QRgb rejectedFill = 0xFFFFCDD2;
inline constexpr QRgb rejectedBorder = 0xFFEF5350;
inline constexpr QRgb rejectedText = 0xFFB71C1C;
inline constexpr QRgb otherFill = 0xFFE8F5E9;
inline constexpr QRgb otherBorder = 0xFFA5D6A7;
inline constexpr QRgb otherText = palette::green800;

// BACKDATED badge, warning box and the backdated sale date.
inline constexpr QRgb backdatedText = palette::deepOrange700;
inline constexpr QRgb backdatedFill = 0xFFFBE9E7;
inline constexpr QRgb backdatedBorder = 0xFFFF8A65;
inline constexpr QRgb warningBorder = 0xFFFFAB91;
inline constexpr QRgb warningText = 0xFFBF360C;

inline constexpr int weightExtraBold = 800; // highlighted detail values

// ---- Sizes
inline constexpr int barHeight = 48;
inline constexpr int narrowWidth = 600; // below: the card list
inline constexpr int pageMargin = 24;
inline constexpr int tableRowHeight = 52;
inline constexpr int cardHeight = 196;
inline constexpr int cardGap = 12;
inline constexpr int cardPadding = 14;
inline constexpr int cardRadius = 12;
inline constexpr int chipRadius = 10;
inline constexpr int chipHeight = 22;
inline constexpr int badgeHeight = 20;
inline constexpr int buttonHeight = 34;
inline constexpr int dialogWidth = 600;
inline constexpr int dialogRadius = 16;
inline constexpr int reasonWidth = 400;
inline constexpr int rowIcon = 20;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int chipText = 12;
inline constexpr int badgeText = 11;
inline constexpr int cellText = 13;
inline constexpr int bodyText = 14;
inline constexpr int sectionText = 14;
inline constexpr int highlightText = 16;
inline constexpr int titleText = 20;

} // namespace sale_approval_look
