#pragma once

// The lead screens' look: named colours and sizes of the status pills, product chips, the
// new-lead flash, the status and user filter menus and the place fields, and the style sheets
// built from them. Colours come from the core palette and theme roles.

#include "core/theme/app_theme.h"
#include "core/theme/status_palette.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace ledger {

// Shared values
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb accent = palette::brandBlue;
inline constexpr QRgb border = palette::slate200;
inline constexpr QRgb selectedFill = palette::hazeBlue;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb faint = palette::slate400; // empty check boxes
inline constexpr QRgb highlight = palette::slate100;
inline constexpr QRgb surface = palette::white;
inline constexpr QRgb shadow = palette::black;

// Status pairs (text, background)
inline constexpr QRgb newText = palette::sky700;
inline constexpr QRgb newFill = palette::skyHaze;
inline constexpr QRgb greyText = palette::slate500;
inline constexpr QRgb greyFill = palette::slate100;
inline constexpr QRgb engagedText = palette::plum;
inline constexpr QRgb engagedFill = palette::plumHaze;
inline constexpr QRgb prospectText = palette::amber700;
inline constexpr QRgb prospectFill = palette::amberHaze;
inline constexpr QRgb convertedText = palette::brandGreen;
inline constexpr QRgb convertedFill = palette::greenHaze;
inline constexpr QRgb lostText = palette::red600;
inline constexpr QRgb lostFill = palette::redHaze;

// Product chip
inline constexpr qreal chipTextSize = 12.5;
inline constexpr int chipLockIconSize = 14;
inline constexpr int chipRadius = 8;
inline constexpr int chipPaddingH = 10;
inline constexpr int chipPaddingV = 6;

// New-lead flash and tag
inline constexpr QRgb flash = palette::amber700;
inline constexpr int flashPeriodMs = 650;
inline constexpr qreal flashMinOpacity = 0.05;
inline constexpr qreal flashOpacityRange = 0.2;
inline constexpr int flashBarWidth = 3;
inline constexpr qreal tagTextSize = 8.5;
inline constexpr int tagWeight = 800;
inline constexpr qreal tagLetterSpacing = 0.4;
inline constexpr int tagRadius = 4;
inline constexpr int tagPaddingH = 5;
inline constexpr int tagPaddingV = 1;

// Filter pop-ups
inline constexpr int menuScreenMargin = 8;
inline constexpr int menuFadeMs = 150;
inline constexpr int menuHoverMs = 150;
inline constexpr int menuRadius = 8;
inline constexpr int menuShadowBlur = 16; // elevation 8
inline constexpr qreal menuShadowOpacity = 0.3;
inline constexpr int menuListPadding = 6;
inline constexpr int menuDividerBand = 9;
inline constexpr int menuCheckGap = 10;

// User filter menu
inline constexpr int userMenuWidth = 250;
inline constexpr int userMenuMinHeight = 200;
inline constexpr int userMenuSearchAbove = 8; // users offered before a search field shows
inline constexpr int userRowHeight = 38;
inline constexpr int userRowInset = 14;
inline constexpr int userCheckSize = 18;
inline constexpr qreal userLabelSize = 13.5;
inline constexpr qreal userCountSize = 11.5;
inline constexpr int userSearchHeight = 32;
inline constexpr qreal userSearchTextSize = 12.5;
inline constexpr int userSearchInset = 10;
inline constexpr int userSearchGap = 4;
inline constexpr qreal emptyTextSize = 12.5;
inline constexpr int emptyInsetH = 16;
inline constexpr int emptyInsetV = 10;

// Status filter menu
inline constexpr int statusPanelWidth = 210;
inline constexpr int subPanelWidth = 230;
inline constexpr int itemsPanelWidth = 270;
inline constexpr int panelGap = 4;
inline constexpr int statusRowHeight = 44;
inline constexpr int subRowHeight = 32;
inline constexpr int backRowHeight = 30;
inline constexpr int statusRowInset = 14;
inline constexpr int subRowInset = 12;
inline constexpr int statusCheckSize = 18;
inline constexpr int subCheckSize = 16;
inline constexpr qreal statusLabelSize = 15;
inline constexpr qreal subLabelSize = 12.5;
inline constexpr qreal statusCountSize = 11.5;
inline constexpr qreal subCountSize = 11;
inline constexpr int chevronSize = 20;
inline constexpr qreal backLabelSize = 11;
inline constexpr qreal backLetterSpacing = 0.5;

// Place fields
inline constexpr qreal placeTextSize = 13;
inline constexpr int placeRadius = 8;
inline constexpr int placeArrowSize = 20;
inline constexpr int placeListGap = 4;
inline constexpr int placeRowHeight = 34;
inline constexpr int placeVisibleRows = 7;
inline constexpr int placeListMaxHeight = 238;
inline constexpr int placeRowInset = 12;
inline constexpr qreal placeRowTextSize = 12.5;
inline constexpr int placeDefaultWidth = 240;
inline constexpr int placeFieldGap = 10;
inline constexpr int placeRowBelow = 12;
inline constexpr int placeListShadowBlur = 12; // elevation 6

using theme::color;

// The sans-serif face at a nominal size (drawn at the theme's text scale).
QFont uiFont(qreal size, int weight = theme::weightMedium, qreal letterSpacing = 0);
// The serif face at a nominal size.
QFont displayFont(qreal size, int weight = theme::weightSemiBold);

// A product chip's button: blue border and haze fill when selected, light border on white
// otherwise.
QString productChipSheet(bool selected);
// The "NEW" tag: white on amber.
QString newTagSheet();
// The user menu's search field: light grey fill, thin border that turns blue when focused.
QString menuSearchSheet();
// A place field's outlined box, with its error outline when failing.
QString placeFieldSheet(bool error);

} // namespace ledger
