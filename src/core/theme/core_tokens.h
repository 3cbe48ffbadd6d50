#pragma once

// Named colours and sizes of the shared controls in core. Widgets use these names, never
// literal colours or pixel numbers of their own. Brand colours come from the theme.

#include "core/theme/theme_tokens.h"

#include <QColor>

namespace tokens {

// Brand
inline constexpr QRgb brandBlue = theme::primary;
inline constexpr QRgb brandGreen = theme::accent;

// Text
inline constexpr QRgb textPrimary = theme::textPrimary;
inline constexpr QRgb textMuted = theme::textSecondary;
inline constexpr QRgb textOnDark = palette::white;
inline constexpr QRgb textOnWarning = palette::brown900;
inline constexpr QRgb danger = theme::danger;

// Surfaces
inline constexpr QRgb surface = theme::surface;
inline constexpr QRgb border = theme::fieldBorder;
inline constexpr QRgb scrim = theme::scrim; // black at 54 %

// Snack bars
inline constexpr QRgb snackInfo = palette::blueGrey500;
inline constexpr QRgb snackSuccess = theme::success;
inline constexpr QRgb snackError = theme::danger;
inline constexpr QRgb snackWarning = palette::orange100;
inline constexpr int snackRadius = 12;
inline constexpr int snackMargin = 16;
inline constexpr int snackMaxWidth = 640;
inline constexpr int snackPaddingH = 16;
inline constexpr int snackPaddingV = 12;
inline constexpr int snackIconSize = 18;
inline constexpr int snackIconGap = 10;
inline constexpr int snackDefaultMs = 4000;

// Sheets
inline constexpr int sheetRadius = 16;
inline constexpr int sheetMaxWidth = 640;  // bottom sheet
inline constexpr int sheetSideWidth = 420; // side sheet
inline constexpr qreal sheetMaxHeightFactor = 0.9;

// Dialogs: shown over a scrim inside the window, at least this far from its edges
inline constexpr int dialogInsetH = 40;
inline constexpr int dialogInsetV = 24;
inline constexpr int dialogMinWidth = 280; // unless the dialog is made narrower on purpose
inline constexpr int dialogRadius = 4;
inline constexpr QRgb dialogShadow = theme::shadow;
inline constexpr qreal dialogShadowOpacity = 0.35; // at the dialog's edge, fading outwards
inline constexpr int dialogShadowBlur = 18;
inline constexpr int dialogShadowOffsetY = 6;

// Spinner
inline constexpr QRgb spinnerColor = brandGreen;
inline constexpr int spinnerDiameter = 22;
inline constexpr qreal spinnerStroke = 2.4;
inline constexpr int spinnerFrameMs = 16;

// Spacing
inline constexpr int spacingS = 8;
inline constexpr int spacingM = 12;
inline constexpr int spacingL = 24;

using theme::color;

} // namespace tokens
