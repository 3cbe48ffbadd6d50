#pragma once

// Named colours and sizes of the shared form, table and header controls. Brand colours come
// from the theme; the controls use these names, never literal colours or pixel numbers.

#include "core/theme/app_theme.h"
#include "core/theme/core_tokens.h"
#include "core/theme/theme_tokens.h"

#include <QFont>

#include <algorithm>
#include <cmath>

namespace controls {

// Slate and grey tones shared by several controls
inline constexpr QRgb slate50 = 0xFFF8FAFC;
inline constexpr QRgb slate100 = 0xFFF1F5F9;
inline constexpr QRgb slate200 = 0xFFE2E8F0;
inline constexpr QRgb slate500 = 0xFF64748B;
inline constexpr QRgb slate600 = 0xFF475569;
inline constexpr QRgb slate800 = 0xFF1E293B;
inline constexpr QRgb grey400 = 0xFFBDBDBD;
inline constexpr QRgb grey600 = 0xFF757575;
inline constexpr QRgb grey700 = 0xFF616161;
inline constexpr QRgb red = 0xFFDC2626;
inline constexpr QRgb blue500 = 0xFF3B82F6;

// Compact data tables
inline constexpr int tableHeadingHeight = 38;
inline constexpr QRgb tableHeadingBackground = slate100;
inline constexpr QRgb tableHeadingText = slate600;
inline constexpr qreal tableHeadingTextSize = 11.5;
inline constexpr qreal tableHeadingLetterSpacing = 0.3;
inline constexpr qreal tableHeadingBottomLine = 0.8;
inline constexpr int tableHeadingIconSize = 13;
inline constexpr int tableHeadingIconGap = 5;
inline constexpr qreal tableCellTextSize = 12.5;
inline constexpr QRgb tableCellText = slate800;
inline constexpr int tableCellPaddingH = 8;
inline constexpr int tableCellPaddingV = 6;
inline constexpr QRgb tableDivider = slate200;
inline constexpr qreal tableDividerWidth = 0.6;
inline constexpr int tableMinRowHeight = 36;
inline constexpr int tableMaxRowHeight = 52;
inline constexpr QRgb tableGrip = slate200;
inline constexpr int tableGripStrip = 12;
inline constexpr int tableResetIconSize = 18;

// Input decoration
inline constexpr QRgb inputLabel = grey700;
inline constexpr qreal inputLabelSize = 13;
inline constexpr QRgb inputFloatingLabel = theme::primary;
inline constexpr QRgb inputHint = grey400;
inline constexpr qreal inputHintSize = 12.5;
inline constexpr qreal inputErrorSize = 11;
inline constexpr QRgb inputBorder = 0xFFCBD2DE;
inline constexpr QRgb inputFocusBorder = theme::primary;
inline constexpr QRgb inputError = red;
inline constexpr int inputPadding = 12;
inline constexpr int inputRadius = 10;
inline constexpr qreal inputFocusBorderWidth = 1.5;
inline constexpr int inputIconSize = 18;
inline constexpr QRgb inputIcon = theme::primary;

// Phone field
inline constexpr QRgb phoneFill = theme::grey50;
inline constexpr QRgb phoneBorder = theme::grey200;
inline constexpr QRgb phoneFocusBorder = blue500;
inline constexpr QRgb phoneText = slate800;
inline constexpr int phoneRadius = 12;
inline constexpr int phonePaddingH = 12;
inline constexpr int phonePaddingV = 11;
inline constexpr int phoneCountryPaddingBefore = 12;
inline constexpr int phoneCountryPaddingAfter = 8;
inline constexpr int phoneCursorWidth = 2;

// Filter bar (compact form)
inline constexpr qreal filterTextSize = 13;
inline constexpr qreal filterInputTextSize = 12;
inline constexpr int filterInputPadding = 10;

// Time picker
inline constexpr int timeDialSize = 256;
inline constexpr int timeDialSelector = 24;  // radius of the selected value's disc
inline constexpr int timeDialInnerRing = 68; // distance of the inner ring of a 24-hour dial
inline constexpr QRgb timeDialFace = slate100;
inline constexpr qreal timeDialLabelSize = 16;
inline constexpr qreal timeDisplaySize = 44;
inline constexpr qreal timeHeadingSize = 12;
inline constexpr int timePickerPadding = 24;

// Loader
inline constexpr QRgb loaderColor = theme::primary;

// Section card
inline constexpr int cardRadius = 18;
inline constexpr QRgb cardBorder = 0xFFEAEDF3;
inline constexpr int cardHeaderPaddingH = 16;
inline constexpr int cardHeaderPaddingV = 13;
inline constexpr int cardIconPadding = 9;
inline constexpr int cardIconRadius = 11;
inline constexpr int cardIconSize = 17;
inline constexpr int cardIconGap = 12;
inline constexpr qreal cardTitleSize = 15;
inline constexpr qreal cardTitleLetterSpacing = 0.1;
inline constexpr int cardBodyPadding = 16;
inline constexpr int cardBodyPaddingBottom = 18;
inline constexpr int cardShadowMargin = 24; // room around the card for its shadows

// Copyable code
inline constexpr QRgb copyIcon = grey600;
inline constexpr int copyPadding = 3;
inline constexpr int copyRadius = 4;
inline constexpr int copyGap = 2;
inline constexpr int copyConfirmMs = 2000;

// Header icon button and badge
inline constexpr int headerButtonBox = 40;
inline constexpr int headerButtonIconSize = 21;
inline constexpr int headerButtonInkRadius = 23;
inline constexpr qreal headerButtonPressedScale = 0.84;
inline constexpr int headerButtonPressMs = 110;
inline constexpr qreal headerButtonDisabledOpacity = 0.4;
inline constexpr qreal headerInkHover = 0.10;
inline constexpr qreal headerInkPressed = 0.14;
inline constexpr int badgeTop = 1;
inline constexpr int badgeRight = 2;
inline constexpr int badgeMinSize = 16;
inline constexpr int badgePaddingH = 4;
inline constexpr int badgeRadius = 9;
inline constexpr qreal badgeRing = 1.6;
inline constexpr qreal badgeTextSize = 9;
inline constexpr qreal badgeLetterSpacing = -0.2;

// App messages
inline constexpr int appMessageMs = 3000;

// The sans-serif face at a nominal size (drawn at the theme's text scale), weight and
// letter spacing in pixels.
inline QFont textFont(qreal size, int weight = theme::weightRegular, qreal letterSpacing = 0)
{
    QFont f(AppTheme::sansFamily());
    f.setPixelSize(std::max(1, int(std::lround(size * theme::textScale))));
    f.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

using theme::color;

} // namespace controls
