#pragma once

// The add-lead panel's look: named colours and sizes, and the style sheets built from them.

#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace add_lead_look {

inline constexpr QRgb ink = theme::textPrimary;
inline constexpr QRgb muted = theme::textSecondary;
inline constexpr QRgb blue = palette::brandBlue;
inline constexpr QRgb cardFill = palette::slate50;
inline constexpr QRgb glowFill = palette::blue50;
inline constexpr QRgb cardBorder = palette::slate200;
inline constexpr QRgb surface = palette::white;
inline constexpr QRgb errorText = theme::danger;
inline constexpr QRgb star = palette::amber600;
inline constexpr QRgb barrier = palette::withOpacity(palette::black, 0.35);

// Panel
inline constexpr int slideMs = 220;
inline constexpr int fullWidthBelow = 560;
inline constexpr int narrowWidthBelow = 1180;
inline constexpr int narrowWidth = 500;
inline constexpr int wideWidth = 900;
inline constexpr int twoColumnsFrom = 820;
inline constexpr int columnGap = 12;
inline constexpr int padding = 16;
inline constexpr int headerIconSize = 22;
inline constexpr qreal titleSize = 18;
inline constexpr qreal textScale = 0.93;

// Section cards
inline constexpr int cardRadius = 12;
inline constexpr int cardPadding = 12;
inline constexpr int fieldGap = 8;
inline constexpr int rowGap = 10;
inline constexpr int sectionIconSize = 14;
inline constexpr qreal sectionTitleSize = 11.5;
inline constexpr qreal badgeSize = 9.5;
inline constexpr int glowMs = 2200;
inline constexpr qreal glowFillShare = 0.9;
inline constexpr qreal glowExtraBorder = 0.6;

// Fields
inline constexpr int titleDropdownWidth = 100;
inline constexpr int pincodeLength = 6;
inline constexpr int starSize = 22;
inline constexpr qreal captionSize = 11.5;
inline constexpr qreal errorSize = 11.5;
inline constexpr int addressLines = 3;
inline constexpr int remarksLines = 4;

// Dialogs
inline constexpr int associateDialogWidth = 400;
inline constexpr int associateListHeight = 240;
inline constexpr int duplicateWidth = 380;
inline constexpr int nestedIndent = 12;
inline constexpr int smallSpinner = 16;

using theme::color;

QFont font(qreal size, int weight = theme::weightRegular);
// font at factor times its size, in the unit it was set in (points or pixels); never 0 or less.
QFont scaled(QFont font, qreal factor);
// A section card's fill and border at glow strength a (0: none, 1: full).
QColor cardFillAt(qreal a);
QColor cardBorderAt(qreal a);
// The "AI" badge of a section title.
QString badgeSheet();
// An error text under a field.
QString errorSheet();
// The panel's sheet: white, its fields compact.
QString panelSheet();
// A duplicate card, top level (light grey) or nested (white).
QString duplicateCardSheet(bool nested);

} // namespace add_lead_look
