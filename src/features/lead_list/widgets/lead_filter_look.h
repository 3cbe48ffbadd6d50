#pragma once

// The look of the lead list's filter controls: the pill chips, the date chip, the quick-pick
// and date sheets, the date-range picker and the filters panel. Colours come from the core
// palette and theme roles; fonts from the lead screens' look.

#include "core/theme/palette.h"

#include <QList>
#include <QRgb>
#include <QString>

namespace leadfilter {

// Pill chips (status, quick filters, user)
inline constexpr QRgb idleFill = palette::slate100;
inline constexpr QRgb idleBorder = palette::slate300;
inline constexpr QRgb idleInk = palette::slate500;
inline constexpr QRgb activeFill = palette::blueTint;
inline constexpr QRgb activeInk = palette::brandBlue;
inline constexpr qreal chipTextSize = 11;
inline constexpr int chipArrowSize = 14;
inline constexpr int chipIconSize = 12;
inline constexpr int chipHeight = 28;
inline constexpr int chipPaddingH = 10;
inline constexpr int chipGap = 4;
inline constexpr int statusTextMax = 130;
inline constexpr int userTextMaxWide = 60;
inline constexpr int userTextMaxNarrow = 90;
inline constexpr int spinnerSize = 14;

// Date chip
inline constexpr QRgb dateIdleFill = palette::white;
inline constexpr int dateChipHeight = 34;
inline constexpr int dateChipDenseHeight = 28;
inline constexpr int dateIconSize = 15;
inline constexpr int dateDenseIconSize = 13;
inline constexpr qreal dateTextSize = 12.5;
inline constexpr qreal dateDenseTextSize = 11;
inline constexpr int dateArrowSize = 16;
inline constexpr int dateDenseArrowSize = 14;
inline constexpr int dateChangeMs = 200;
inline constexpr int dateShadowBlur = 8;
inline constexpr qreal dateShadowOpacity = 0.08;

// Choice chips (quick-pick sheet and filters panel)
inline constexpr QRgb choiceFill = palette::slate100;
inline constexpr QRgb choiceInk = palette::slate800;
inline constexpr QRgb choicePickedFill = palette::brandBlue;
inline constexpr QRgb choicePickedInk = palette::white;
inline constexpr QRgb checkPickedFill = palette::blueTint;
inline constexpr qreal choiceTextSize = 12.5;
inline constexpr int choiceHeight = 30;
inline constexpr int choicePaddingH = 12;
inline constexpr int choiceCheckSize = 16;
inline constexpr int choiceChangeMs = 120;
inline constexpr int wrapSpacing = 8;

// Sheets
inline constexpr qreal sheetTitleSize = 15;
inline constexpr qreal presetTextSize = 13.5;
inline constexpr int presetIconSize = 18;
inline constexpr int presetHeight = 40;
inline constexpr int sheetPadding = 16;
inline constexpr int sheetBottomGap = 8;
inline constexpr QRgb divider = palette::slate200;

// Filters panel
inline constexpr int panelWidth = 380;
inline constexpr int panelFullWidthBelow = 560;
inline constexpr int panelSlideMs = 220;
inline constexpr QRgb barrier = palette::withOpacity(palette::slate800, 0.35);
inline constexpr qreal panelTitleSize = 16;
inline constexpr qreal sectionTitleSize = 11;
inline constexpr qreal sectionLetterSpacing = 0.6;
inline constexpr int sectionGap = 18;
inline constexpr int swatchSize = 30;
inline constexpr qreal swatchRing = 2.5;
inline constexpr QRgb swatchRingColor = palette::slate800;
inline constexpr int swatchGap = 10;
inline constexpr int fieldHeight = 38;
inline constexpr qreal fieldTextSize = 13;

// The filters panel's drop-downs, its "Created" box and its footer buttons.
QString panelFieldSheet();
QString outlinedButtonSheet();
QString filledButtonSheet();
// A flat text button in the brand blue ("Clear").
QString textButtonSheet();

} // namespace leadfilter
