#pragma once

// Look of the sale detail page and the signed deal note check: colours, sizes and the style
// sheet, by name. Widgets use these names, never literal colours or pixel numbers.

#include "core/theme/look_kit.h"
#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QString>

namespace sale_detail_look {

// ---- Colours
inline constexpr QRgb ink = theme::textPrimary;
inline constexpr QRgb muted = palette::grey600;         // labels and field icons
inline constexpr QRgb faint = palette::grey500;         // captions, empty-state icon
inline constexpr QRgb highlight = palette::indigoNight; // highlighted amounts
inline constexpr QRgb link = palette::indigoDeep;       // deal codes shown as links
inline constexpr QRgb approved = palette::green800;
inline constexpr QRgb pending = palette::orange700;
inline constexpr QRgb rejected = palette::redDeep;
inline constexpr QRgb otherStatus = palette::grey600;
inline constexpr QRgb verifySigned = palette::green600;
inline constexpr QRgb verifyUnsigned = palette::orange700;
inline constexpr QRgb missingDocument = palette::orange700;
inline constexpr QRgb verifiedBadge = palette::green800;
inline constexpr QRgb failure = palette::redDeep;
inline constexpr QRgb band = palette::blue50; // the tinted band at the top of the card
inline constexpr QRgb card = palette::white;
inline constexpr QRgb divider = theme::fieldBorder;
inline constexpr QRgb page = theme::pageBackground;
inline constexpr QRgb onFilled = palette::white;

inline constexpr qreal chipFillOpacity = 0.12;
inline constexpr qreal disabledOpacity = theme::disabledTextOpacity;

// ---- Sizes
inline constexpr int cardMaxWidth = 700;
inline constexpr int cardRadius = 12;
inline constexpr int cardPadding = 20;
inline constexpr int pagePadding = 16;
inline constexpr int lineGap = 6;
inline constexpr int sectionGap = 12;
inline constexpr int fieldIcon = 18;
inline constexpr int bandIcon = 28;
inline constexpr int chipRadius = 10;
inline constexpr int badgeRadius = 6;
inline constexpr int buttonRadius = 8;
inline constexpr int cellButtonHeight = 28;
inline constexpr int cellIcon = 16;
inline constexpr int copyIcon = 14;
inline constexpr int dialogCopyIcon = 16;
inline constexpr int tableRowHeight = 56; // the verify cell's badge and caption
inline constexpr int loaderSize = 40;
inline constexpr int emptyIcon = 72;
inline constexpr int searchHeight = 40;
inline constexpr int searchMaxWidth = 520;
inline constexpr int infoLabelWidth = 130;
inline constexpr int infoMaxWidth = 460;
inline constexpr qreal infoMaxHeightShare = 0.65;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int smallText = 11;
inline constexpr int bodyText = 13;
inline constexpr int sectionText = 15;
inline constexpr int highlightText = 16;
inline constexpr int codeText = 22;

using look_kit::color;
using look_kit::font;
using look_kit::label;
using look_kit::tint;

// The style sheet of both screens (card, chips, buttons, search field).
QString styleSheet();

} // namespace sale_detail_look
