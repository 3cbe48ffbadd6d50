/*
 * Gathers the fixed sizes and colours of the lead list's widgets as inline constants, so several
 * sources can include them and share one definition of each. Colours are plain QRgb aliases of
 * palette entries, and widgets turn them into QColor through the helper at the end.
 */
#pragma once

// The look of the lead list column: the ledger rows, the label swatches, the star menu, the
// selection bar and the empty state. Colours come from the core palette.

#include "core/theme/palette.h"
#include "core/theme/status_palette.h"

#include <QColor>

namespace ledger_row {

// Row
inline constexpr int height = 58;
inline constexpr int paddingH = 12;
inline constexpr int gap = 8;
inline constexpr int checkSize = 18;
inline constexpr int statusDot = 6;
inline constexpr int labelDot = 9;
// Larger than the 9 of labelDot, so a click need not land exactly on the small dot.
inline constexpr int labelHit = 22; // the label dot's tap area
inline constexpr qreal nameSize = 13.5;
inline constexpr qreal subtitleSize = 11.5;
inline constexpr qreal starSize = 12.5;
inline constexpr qreal statusSize = 10;
inline constexpr int lineGap = 3;
// At the 330 of columnWidth this share comes to 148.5, which lies between the two limits that
// follow.
inline constexpr qreal statusWidthShare = 0.45;
// A 0.45 share drops below 120 for widths under about 267 and passes 190 for widths above about
// 422.
inline constexpr int statusMinWidth = 120;
inline constexpr int statusMaxWidth = 190;
inline constexpr int whatsAppBar = 3;
inline constexpr int backgroundFadeMs = 200;
inline constexpr int badgeRadius = 4;
inline constexpr int badgePaddingH = 4;
inline constexpr qreal badgeTextSize = 8.5;
inline constexpr QRgb surface = palette::white;
inline constexpr QRgb openFill = palette::hazeBlue;
inline constexpr QRgb whatsAppFill = palette::greenHaze;
inline constexpr QRgb whatsAppGreen = palette::brandGreen;
inline constexpr QRgb divider = palette::slate200;
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb faint = palette::slate400;
inline constexpr QRgb star = palette::amber500;
inline constexpr QRgb checked = palette::brandBlue;

// Label swatches
inline constexpr QRgb labelRed = palette::red600;
inline constexpr QRgb labelOrange = palette::tangerine;
inline constexpr QRgb labelYellow = palette::yellow500;
inline constexpr QRgb labelGreen = palette::green600;
inline constexpr QRgb labelBlue = palette::blue600;
inline constexpr QRgb labelPurple = palette::purple600;
inline constexpr QRgb labelGrey = palette::gray500;
inline constexpr QRgb labelRing = palette::slate400; // the empty label dot
inline constexpr int swatchSize = 40;
inline constexpr int swatchGap = 14;
inline constexpr qreal swatchRing = 2.5;
inline constexpr QRgb swatchRingColor = palette::slate800;
inline constexpr int swatchCheckSize = 20;
inline constexpr int pickerPadding = 20;
inline constexpr qreal pickerTitleSize = 16;

// Star menu
inline constexpr int starButton = 30;
// Leaves 4 pixels on each side of the glyph within the 30-pixel star button.
inline constexpr int starGlyph = 22;

// Column
inline constexpr int columnWidth = 330;
inline constexpr QRgb selectionBarFill = palette::iceBlue;
inline constexpr QRgb headerBorder = palette::slate200;
inline constexpr qreal captionSize = 10.5;
inline constexpr qreal captionSpacing = 0.8;
inline constexpr int headerSpinner = 12;
inline constexpr int bodySpinner = 24;
inline constexpr QRgb allSelected = palette::brandGreen;
inline constexpr QRgb allSelectedFill = palette::greenHaze;
inline constexpr QRgb someSelected = palette::blue600;
inline constexpr int emptyBoxHeight = 500;
inline constexpr int emptyIconSize = 56;
inline constexpr qreal emptyTitleSize = 15;
inline constexpr qreal emptyHintSize = 12.5;
inline constexpr QRgb failure = palette::red600;

// Keeps the alpha byte of rgb, unlike the QColor constructor that takes a QRgb and ignores it. A
// constant passed here therefore needs its alpha set: one with a zero alpha byte would paint fully
// transparent.
inline QColor color(QRgb rgb)
{
    return QColor::fromRgba(rgb);
}

} // namespace ledger_row
