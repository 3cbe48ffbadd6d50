#pragma once

// Named colours and sizes of the shared form, table and header controls. Brand colours come
// from the theme; the controls use these names, never literal colours or pixel numbers.

#include "core/theme/app_theme.h"
#include "core/theme/core_tokens.h"
#include "core/theme/theme_tokens.h"

#include <QFont>

#include <algorithm>
#include <cmath>

class QWidget;

namespace controls {

// Compact data tables
inline constexpr int tableHeadingHeight = 38;
inline constexpr QRgb tableHeadingBackground = theme::surfaceMuted;
inline constexpr QRgb tableHeadingText = theme::textStrong;
inline constexpr qreal tableHeadingTextSize = 11.5;
inline constexpr qreal tableHeadingLetterSpacing = 0.3;
inline constexpr qreal tableHeadingBottomLine = 0.8;
inline constexpr int tableHeadingIconSize = 13;
inline constexpr int tableHeadingIconGap = 5;
inline constexpr qreal tableCellTextSize = 12.5;
inline constexpr QRgb tableCellText = theme::textPrimary;
inline constexpr int tableCellPaddingH = 8;
inline constexpr int tableCellPaddingV = 6;
inline constexpr QRgb tableDivider = theme::fieldBorder;
inline constexpr qreal tableDividerWidth = 0.6;
inline constexpr int tableMinRowHeight = 36;
inline constexpr int tableMaxRowHeight = 52;
inline constexpr QRgb tableGrip = theme::fieldBorder;
inline constexpr int tableGripStrip = 12;
inline constexpr int tableResetIconSize = 18;

// Input decoration
inline constexpr QRgb inputLabel = palette::grey700;
inline constexpr qreal inputLabelSize = 13;
inline constexpr QRgb inputFloatingLabel = theme::primary;
inline constexpr QRgb inputHint = palette::grey400;
inline constexpr qreal inputHintSize = 12.5;
inline constexpr qreal inputErrorSize = 11;
inline constexpr QRgb inputBorder = theme::fieldOutline;
inline constexpr QRgb inputFocusBorder = theme::primary;
inline constexpr QRgb inputError = theme::danger;
inline constexpr int inputPadding = 12;
inline constexpr int inputRadius = 10;
inline constexpr qreal inputFocusBorderWidth = 1.5;
inline constexpr int inputIconSize = 18;
inline constexpr QRgb inputIcon = theme::primary;

// Phone field
inline constexpr QRgb phoneFill = theme::grey50;
inline constexpr QRgb phoneBorder = theme::grey200;
inline constexpr QRgb phoneFocusBorder = palette::blue500;
inline constexpr QRgb phoneText = theme::textPrimary;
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
inline constexpr QRgb timeDialFace = theme::surfaceMuted;
inline constexpr qreal timeDialLabelSize = 16;
inline constexpr qreal timeDisplaySize = 44;
inline constexpr qreal timeHeadingSize = 12;
inline constexpr int timePickerPadding = 24;

// Loader
inline constexpr QRgb loaderColor = theme::primary;

// Section card
inline constexpr int cardRadius = 18;
inline constexpr QRgb cardBorder = palette::mist;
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
inline constexpr QRgb copyIcon = palette::grey600;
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

// ---- Style sheets of the shared controls (built here only)

// "color: <c>;": a label's own text colour (also a line frame's).
QString textColorSheet(const QColor &color);
// The labels under a widget of this object name in fg (over the application's label colour).
QString labelsColorSheet(const QString &objectName, const QColor &fg);
// A selector for widget alone that keeps holding when a caller renames it (it carries a
// property the selector reads); for a widget's own look in its own style sheet.
QString selfSelector(QWidget *widget);
// selector { background: fill; border: <width>px solid border; border-radius: radius }.
QString boxSheet(const QString &selector, const QColor &fill, const QColor &border, int radius,
                 int borderWidth = 1);
// selector { border: none; border-radius: radius }.
QString borderlessBoxSheet(const QString &selector, int radius);
// No padding, no border (a label over a field's outline).
QString unpaddedSheet();
// Transparent, without border or padding (an icon inside a field).
QString transparentSheet();
// A flat button that fills with hover when hovered, its text at the left.
QString hoverRowButtonSheet(const QColor &hover);
// A flat menu-like entry: text at the left, roomy padding.
QString entryButtonSheet();
// A small key cap ("TAB").
QString keyCapSheet(const QColor &fill, const QColor &text, const QColor &border);
// A search line edit: fill (invalid: transparent) in a 1px border, border colour focus when
// focused.
QString outlinedSearchSheet(const QColor &fill, const QColor &border, const QColor &focus,
                            int radius, int padding);
// A borderless search line edit on a fill.
QString filledSearchSheet(const QColor &fill, int radius);
// A sheet's drag handle.
QString handleSheet(const QColor &color);
// The copy button of a copyable code.
QString copyButtonSheet();
// The phone field: its box (focused and error states by property), the country button and
// the number edit.
QString phoneBoxSheet();
QString phoneCountrySheet();
QString phoneNumberSheet();
// The compact filter bar: smaller texts and paddings for the controls inside it.
QString compactFilterSheet();

using theme::color;

} // namespace controls
