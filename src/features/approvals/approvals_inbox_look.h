#pragma once

// Look of the approvals inbox and the approval report: kind and status tones, row and card
// sizes, and the style sheet of both screens. Widgets use these names.

#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace approvals_inbox_look {

// ---- Colours
inline constexpr QRgb brand = palette::brandBlue;
inline constexpr QRgb navy = palette::indigoNight;
inline constexpr QRgb ink = theme::textPrimary;
inline constexpr QRgb grey = palette::grey600;
inline constexpr QRgb lightGrey = palette::grey500;
inline constexpr QRgb border = palette::grey200;
inline constexpr QRgb page = palette::grey100;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb indigo = palette::indigoDeep;
inline constexpr QRgb teal = palette::teal600;
inline constexpr QRgb deepPurple = 0xFF5E35B1;
inline constexpr QRgb blueGrey = palette::blueGrey600;
inline constexpr QRgb darkCyan = 0xFF00838F;
inline constexpr QRgb brown = 0xFF6D4C41;
inline constexpr QRgb pink = 0xFFD81B60;
inline constexpr QRgb green = palette::green700;
inline constexpr QRgb red = palette::redDark;
inline constexpr QRgb darkRed = palette::red700;
inline constexpr QRgb orange = palette::orange700;
inline constexpr QRgb deepOrange = palette::deepOrange700;
inline constexpr QRgb amberFill = palette::amber100;
inline constexpr QRgb amberText = palette::amber700;
inline constexpr QRgb redFill = palette::red50;
inline constexpr QRgb darkSlate = palette::slate800;

// ---- Sizes
inline constexpr int pagePadding = 12;
inline constexpr int rowGap = 10;
inline constexpr int rowPadding = 14;
inline constexpr int rowRadius = 12;
inline constexpr int metaWidth = 190;
inline constexpr int metaHeight = 36;
inline constexpr int badgeHeight = 20;
inline constexpr int openWidth = 86;
inline constexpr int loaderSize = 40;
inline constexpr int emptyIcon = 56;
inline constexpr int statWidth = 132;
inline constexpr int headerLabelWidth = 92;
inline constexpr int partyCellWidth = 150;
inline constexpr int reasonCellWidth = 170;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int tinyText = 11;
inline constexpr int smallText = 12;
inline constexpr int bodyText = 14;
inline constexpr int titleText = 16;
inline constexpr int figureText = 20;
inline constexpr int statText = 17;

QColor color(QRgb argb);
// The tone at 10 % over white: the fill of a badge.
QColor tint(QRgb argb, qreal opacity = 0.10);
QFont font(int nominalPx, int weight = theme::weightRegular);
QLabel *label(const QString &text, QRgb color, int nominalPx = bodyText,
              int weight = theme::weightRegular, QWidget *parent = nullptr);
// The style sheet of both screens (page, filter chips, segments, banners).
QString styleSheet();

// The badge tone of a kind code (deep purple for a code outside the kind table).
QRgb kindTone(const QString &kind);
// The badge tone of a shown status: green for APPROVED and SETTLED, red for REJECTED, orange
// otherwise.
QRgb statusTone(const QString &status);

} // namespace approvals_inbox_look
