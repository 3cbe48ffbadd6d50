#pragma once

// Named colours, sizes and style sheets of the lead sheet kit.

#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QString>

namespace lead_sheet_look {

inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb faint = palette::slate400;
inline constexpr QRgb border = palette::slate200;
inline constexpr QRgb blue = palette::brandBlue;
inline constexpr QRgb blueFill = palette::iceBlue;
inline constexpr QRgb surface = palette::white;
inline constexpr QRgb error = palette::red600;

inline constexpr int maxWidth = 560;
inline constexpr int radius = 16;
inline constexpr int paddingH = 20;
inline constexpr int paddingV = 14;
inline constexpr int gap = 12;
inline constexpr int handleWidth = 40;
inline constexpr int handleHeight = 4;
inline constexpr int badgeSize = 40;
inline constexpr int badgeRadius = 10;
inline constexpr int badgeIconSize = 22;
inline constexpr qreal badgeOpacity = 0.10;
inline constexpr qreal titleSize = 18;
inline constexpr qreal subtitleSize = 12.5;
inline constexpr int buttonHeight = 44;
inline constexpr int buttonRadius = 10;
// The footer buttons' own padding: the application's would leave their text no room in 44 px.
inline constexpr int buttonPaddingV = 6;
inline constexpr int buttonPaddingH = 16;
inline constexpr int busySpinner = 18;
inline constexpr qreal errorSize = 12.5;
inline constexpr int errorIconSize = 16;

inline constexpr qreal labelSize = 11;
inline constexpr qreal labelLetterSpacing = 0.6;
inline constexpr qreal hintSize = 11;

inline constexpr int fieldHeight = 44;
inline constexpr int fieldRadius = 10;
inline constexpr int fieldIconSize = 18;
inline constexpr qreal fieldTextSize = 13.5;
inline constexpr int inputPadding = 10;
inline constexpr int inputFocusWidth = 2;

inline constexpr int choiceGap = 8;
inline constexpr int choiceHeight = 40;
inline constexpr int choiceIconSize = 18;

inline constexpr qreal historyTitleSize = 11;
inline constexpr qreal countSize = 10.5;
inline constexpr int countRadius = 8;
inline constexpr int tileRadius = 10;
inline constexpr int tileBadgeSize = 32;
inline constexpr int tileBadgeRadius = 8;
inline constexpr int tileIconSize = 18;
inline constexpr qreal tileTitleSize = 13;
inline constexpr qreal tileSmallSize = 11.5;

using theme::color;

// The panel: white with rounded top corners.
QString panelSheet();
QString cancelButtonSheet();
QString primaryButtonSheet();
// A picker field's frame.
QString fieldSheet();
QString choiceSheet(bool selected);
// A text field of class selector: white, grey rounded outline, thicker blue while focused.
QString inputSheet(const QString &selector);
QString tileSheet();
QString countSheet();
// A square badge of size tinted with tint at badgeOpacity.
QString badgeSheet(const QColor &tint, int radius);

} // namespace lead_sheet_look
