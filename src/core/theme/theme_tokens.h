#pragma once

// The application's look in named tokens: brand colours, font families, text sizes, radii and
// paddings of the themed controls, and the properties that pick a control's variant in the
// application style sheet. Widgets use these names, never literal colours or pixel numbers.

#include "core/theme/palette.h"

#include <QColor>

namespace theme {

// Colour roles (ARGB), from the one palette.
inline constexpr QRgb primary = palette::brandBlue; // also the seed of derived colours
inline constexpr QRgb accent = palette::brandGreen; // secondary
inline constexpr QRgb onPrimary = palette::white;
inline constexpr QRgb pageBackground = palette::paper;
inline constexpr QRgb surface = palette::white;         // surfaces and input fill
inline constexpr QRgb surfaceMuted = palette::slate100; // quiet fills: hover, chips, headings
inline constexpr QRgb surfaceSubtle = palette::slate50; // the faintest fills: stripes, cards
inline constexpr QRgb error = palette::redAccent;       // red accent
inline constexpr QRgb danger = palette::red600;         // destructive actions, failure texts
inline constexpr QRgb success = palette::green600;
inline constexpr QRgb warning = palette::amber600;
inline constexpr QRgb textPrimary = palette::slate800;
inline constexpr QRgb textSecondary = palette::slate500; // secondary text, hints, icons in fields
inline constexpr QRgb textFaint = palette::slate400;
inline constexpr QRgb textStrong = palette::slate600; // table headings, unselected tabs
inline constexpr QRgb fieldBorder = palette::slate200;
inline constexpr QRgb borderStrong = palette::slate300;     // outlines that must show on white
inline constexpr QRgb fieldOutline = palette::fieldOutline; // the shared form fields
inline constexpr QRgb grey50 = palette::grey50;
inline constexpr QRgb grey200 = palette::grey200;
inline constexpr QRgb impersonationBar = palette::amber700; // acting as another user
inline constexpr QRgb badge = palette::rose600;             // counters on bells and buttons
inline constexpr QRgb shadow = palette::black;              // shadows, at an opacity
inline constexpr QRgb scrim = palette::withOpacity(palette::black, 0.54);

// Opacity of disabled controls: their fill and their text (text colour at this opacity).
inline constexpr qreal disabledFillOpacity = 0.12;
inline constexpr qreal disabledTextOpacity = 0.38;
// A field or drop-down that is off: its fill and its outline.
inline constexpr QRgb disabledFieldFill = surfaceMuted;
inline constexpr QRgb disabledFieldBorder = fieldBorder;
// Scroll bars: a slim rounded thumb without arrow buttons.
inline constexpr int scrollbarThickness = 8;
inline constexpr qreal scrollbarThumbOpacity = 0.25;
inline constexpr qreal scrollbarThumbHoverOpacity = 0.45;

// Font families as designed. AppTheme::serifFamily() / sansFamily() give the face in use,
// which falls back to an installed one when a family is missing.
inline constexpr char serifFamilyName[] = "Lora"; // display and headline styles, app bar title
inline constexpr char sansFamilyName[] = "Inter"; // everything else
inline constexpr char iconFamilyName[] = "Material Icons";

// Font weights
inline constexpr int weightRegular = 400;
inline constexpr int weightMedium = 500;
inline constexpr int weightSemiBold = 600;
inline constexpr int weightBold = 700;

// Text style sizes (pixels)
// Text is drawn at 90 % of its nominal size, whatever the system's text scale.
inline constexpr qreal textScale = 0.9;
constexpr int textPx(int nominal)
{
    return static_cast<int>(nominal * textScale + 0.5);
}

inline constexpr int displayLargeSize = 57;
inline constexpr int displayMediumSize = 45;
inline constexpr int displaySmallSize = 36;
inline constexpr int headlineLargeSize = 32;
inline constexpr int headlineMediumSize = 28;
inline constexpr int headlineSmallSize = 24;
inline constexpr int titleLargeSize = 22;
inline constexpr int titleMediumSize = 16;
inline constexpr int titleSmallSize = 14;
inline constexpr int bodyLargeSize = 16;
inline constexpr int bodyMediumSize = 14;
inline constexpr int bodySmallSize = 12;
inline constexpr int labelLargeSize = 14;
inline constexpr int labelMediumSize = 12;
inline constexpr int labelSmallSize = 11;
inline constexpr int appBarTitleSize = 22;
inline constexpr int buttonTextSize = 16;

// Controls
inline constexpr int controlRadius = 12;     // buttons and the theme's fields
inline constexpr int choiceFieldRadius = 16; // the "Select Type" choice fields of filter panels
inline constexpr int borderWidth = 1;
inline constexpr int focusBorderWidth = 2;
inline constexpr qreal outlinedButtonBorderWidth = 1.5;
inline constexpr int fieldPadding = 16;
inline constexpr int buttonPaddingH = 24;
inline constexpr int buttonPaddingV = 14;
inline constexpr int textButtonPaddingH = 12;
inline constexpr int textButtonPaddingV = 8;
inline constexpr int iconSize = 24;
inline constexpr int dropArrowSize = 20; // drop-down and spin box arrows

// Style sheet hooks: dynamic properties that select a variant of a control.
// button->setProperty(variantProperty, variantOutlined) gives an outlined button;
// AppTheme::setFieldError(field, true) draws a field's error outline.
inline constexpr char variantProperty[] = "variant";
inline constexpr char variantOutlined[] = "outlined";
inline constexpr char variantText[] = "text";
// A checkable choice chip: a light fill with primary text, filled primary with white text
// while checked, so the chosen one shows.
inline constexpr char variantChip[] = "chip";
inline constexpr char roleProperty[] = "themeRole";
inline constexpr char roleAppBar[] = "appBar";           // the bar's container widget
inline constexpr char roleAppBarTitle[] = "appBarTitle"; // the QLabel of its title
inline constexpr char errorProperty[] = "fieldError";

inline QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}

// argb at the given opacity (0..1).
inline QColor color(QRgb argb, qreal opacity)
{
    QColor c = QColor::fromRgba(argb);
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

} // namespace theme
