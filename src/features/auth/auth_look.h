#pragma once

// Look of the sign-in screens: colours, sizes and timings by name, and the one style sheet of
// the area. Widgets of the area use these names, never literal colours or pixel numbers.

#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QString>

namespace auth_look {

// Page and branding
inline constexpr QRgb pageBackground = theme::surfaceMuted; // light grey
inline constexpr qreal watermarkOpacity = 0.03;
inline constexpr qreal watermarkScale = 2.0;
inline constexpr int watermarkOffset = -60; // towards the upper left
inline constexpr int logoHeight = 140;
inline constexpr int logoTilePadding = 16;
inline constexpr int logoTileRadius = 24;
inline constexpr char logoResource[] = ":/assets/images/logo.png";

// Layout
inline constexpr int wideBreakpoint = 900; // wider than this: branding and card side by side
inline constexpr int wideMaxWidth = 1000;
inline constexpr int wideMaxHeight = 700;
inline constexpr int sectionGap = 40;
inline constexpr int cardWidth = 450;
inline constexpr int narrowMarginH = 24;
inline constexpr int narrowMarginV = 40;
inline constexpr int cardPadding = 32;
inline constexpr int cardRadius = 24;
inline constexpr int cardSpacing = 16;
inline constexpr int cardShadowBlur = 30;
inline constexpr QRgb cardShadow = palette::withOpacity(theme::shadow, 0.10);

// Portal toggle
inline constexpr QRgb toggleTrack = theme::fieldBorder;
inline constexpr QRgb toggleText = theme::textSecondary;
inline constexpr int toggleHeight = 50;
inline constexpr int toggleInset = 4;
inline constexpr int toggleRadius = 14;
inline constexpr int toggleShadowBlur = 8;
inline constexpr QRgb toggleShadow = palette::withOpacity(theme::shadow, 0.133);
inline constexpr int toggleAnimationMs = 200;

// Saved logins
inline constexpr int savedListMaxHeight = 150;
inline constexpr int savedRowHeight = 40;
inline constexpr int savedIconSize = 18;
inline constexpr int savedCloseSize = 16;
inline constexpr int savedRowPadding = 12;

// Fields and buttons
inline constexpr QRgb fieldFill = theme::surfaceSubtle;
inline constexpr int fieldHeight = 52;
inline constexpr int fieldIconSize = 20;
inline constexpr int signInHeight = 52;
inline constexpr int signInSpinner = 20;
inline constexpr int buttonSpinner = 16;
inline constexpr QRgb dividerColor = theme::fieldBorder;
inline constexpr int downloadGap = 12;

// Build badge
inline constexpr QRgb badgeGreyText = theme::textSecondary;
inline constexpr QRgb badgeGreyFill = theme::surfaceMuted;
inline constexpr QRgb badgeGreen = theme::success;
inline constexpr QRgb badgeAmber = theme::warning;
inline constexpr QRgb badgeAmberFill = palette::orange50;
inline constexpr int badgeIconSize = 14;
inline constexpr int badgeRadius = 12;
inline constexpr int badgeAnimationMs = 250;
inline constexpr int notesMaxHeight = 160;
inline constexpr int bulletSize = 6;

// Dialogs
inline constexpr int dialogWidth = 420;
inline constexpr int dialogRadius = 16;
inline constexpr int dialogIconSize = 24;

// Motion
inline constexpr int brandStaggerMs = 100;
inline constexpr int brandDurationMs = 600;
inline constexpr int brandSlide = 20;
inline constexpr int cardFirstDelayMs = 400;
inline constexpr int cardStaggerMs = 50;
inline constexpr int cardDurationMs = 400;
inline constexpr int cardSlide = 24;
inline constexpr int logoFadeMs = 500;
inline constexpr int shimmerDelayMs = 5000;
inline constexpr int shimmerDurationMs = 2000;

using theme::color;

// The style sheet of the sign-in screens and their dialogs, built once.
const QString &styleSheet();
// A scroll area that lets the page show through.
QString transparentScrollSheet();

} // namespace auth_look
