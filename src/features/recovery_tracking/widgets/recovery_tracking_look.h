#pragma once

// Look of the recovery case tracking screens: the kit's tokens by the names these screens use,
// and their own sizes. Screens of the area use these names, never literal colours or pixels.

#include "features/sheet_kit/recovery_look.h"

#include <QColor>
#include <QString>

namespace recovery_tracking_look {

// ---- Colours (kit roles)
inline constexpr QRgb teal = recovery_look::pellitonTeal;     // filled buttons, codes, links
inline constexpr QRgb cancelRed = recovery_look::pellitonRed; // Cancel buttons
inline constexpr QRgb ink = recovery_look::ink;
inline constexpr QRgb muted = recovery_look::hintGrey; // "-", small grey texts
inline constexpr QRgb slate = recovery_look::slate;
inline constexpr QRgb border = recovery_look::quietBorder;
inline constexpr QRgb surface = recovery_look::white;
inline constexpr QRgb errorRed = recovery_look::errorRed;
inline constexpr QRgb okGreen = recovery_look::statusGreen;
inline constexpr QRgb linkBlue = recovery_look::brandBlue;
inline constexpr QRgb rowTint = recovery_look::choiceFill;
inline constexpr QRgb allUploadedGreen = 0xFF15803D; // attachment report "Uploaded", all in
inline constexpr QRgb awaitingAmber = 0xFFB45309;    // some missing; "Awaiting Upload"

// ---- Text sizes
inline constexpr qreal textTileCount = 26;
inline constexpr qreal textTileLabel = 12.5;
inline constexpr qreal textSmall = recovery_look::textSmall;
inline constexpr qreal textCell = recovery_look::textCell;
inline constexpr qreal textPill = 12.5;
inline constexpr qreal textPager = 13;
inline constexpr qreal textPopupTitle = 17;

// ---- Breakpoints
inline constexpr int tilesAllWidth = 1100; // every tile on one line
inline constexpr int tilesThreeWidth = 640;
inline constexpr int toolbarOneLineWidth = 640;

// ---- Sizes
inline constexpr int tileGap = 14;
inline constexpr int tilePadding = 14;
inline constexpr int tileDot = 8;
inline constexpr int boxPadding = 16;
inline constexpr int pillMinWidth = 112;
inline constexpr int pillRadius = 14;
inline constexpr int pillPadH = 10;
inline constexpr int pillPadV = 4;
inline constexpr int pillSpinner = 14;
inline constexpr int menuDot = 8;
inline constexpr int pillArrow = 16;
inline constexpr int openButtonPadH = 14;
inline constexpr int openButtonHeight = 30;
inline constexpr int openButtonRadius = 6;
inline constexpr int linkIcon = 16;
inline constexpr int linkMaxWidth = 160;
inline constexpr int codeLineGap = 2; // a code cell's code over its small line
inline constexpr int listSearchWidth = 280;
inline constexpr int statusClearInset = 30; // the case status filter's clear button, from the right
inline constexpr int clientNameMax = 220;
inline constexpr int companyMax = 260;
inline constexpr int managerMax = 180;
inline constexpr int folioMax = 400; // wide enough that a folio stays on one line
inline constexpr int askMessageWidth = 420;
inline constexpr int loaderSize = 40;
inline constexpr int dateFieldWidth = 150;
inline constexpr int popupWidth = 460;
inline constexpr int popupRowGap = 8;
inline constexpr int pickerWidth = 900;
inline constexpr int pickerHeight = 560;

// Status colours: recovery_table_widgets::recoveryStatusColors (sheet kit).

// The style sheet of the area's own parts (tiles, pills, pager), on top of the kit's.
const QString &styleSheet();

} // namespace recovery_tracking_look
