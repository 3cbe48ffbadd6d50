#pragma once

// Look of the deal reports: colours, sizes and the one style sheet, by name.

#include "core/theme/look_kit.h"
#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QString>

class QVBoxLayout;
class QWidget;

namespace report_look {

// ---- Colours
inline constexpr QRgb brand = palette::brandBlue;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb faint = palette::slate400;
inline constexpr QRgb divider = palette::slate200;
inline constexpr QRgb headingFill = palette::slate50; // the table's heading row
inline constexpr QRgb pageBackground = 0xFFF4F7FC;
inline constexpr QRgb profit = 0xFF16A34A;
inline constexpr QRgb loss = 0xFFDC2626;
inline constexpr QRgb profitLight = 0xFF4ADE80;
inline constexpr QRgb lossLight = 0xFFF87171;
inline constexpr QRgb error = theme::danger;

// ---- Sizes
inline constexpr int narrowBelow = 720; // cards below this window width
inline constexpr int pagePadding = 16;
inline constexpr int cardRadius = 14;
inline constexpr int cardGap = 12;
inline constexpr int filterGap = 12;
inline constexpr int exportGap = 8;
inline constexpr int emptyIcon = 64;
inline constexpr int emptyMargin = 60;
inline constexpr int loaderSize = 40;
inline constexpr int searchWideWidth = 240;
inline constexpr int searchNarrowWidth = 180;
inline constexpr int dropdownWideWidth = 180;
inline constexpr int dropdownNarrowWidth = 150;
inline constexpr int statusWideWidth = 160;
inline constexpr int summaryGapH = 28;
inline constexpr int summaryGapV = 12;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr qreal cellText = 11 * 4.0 / 3; // 11 points
inline constexpr qreal captionText = 10.5 * 4.0 / 3;
inline constexpr qreal valueText = 13 * 4.0 / 3;
inline constexpr qreal bodyText = 13;
inline constexpr qreal titleText = 15 * 4.0 / 3;
inline constexpr qreal summaryValue = 18 * 4.0 / 3;
inline constexpr qreal summaryBig = 24 * 4.0 / 3;
inline constexpr qreal badgeText = 12.5 * 4.0 / 3;

using look_kit::color;
using look_kit::font;
using look_kit::label;
// A card's small figure: a grey caption over a bold value; the value is named "miniStat" and
// the caption without blanks ("miniStatBuyRate").
QWidget *miniStat(const QString &caption, const QString &value, QRgb colour = ink,
                  QWidget *parent = nullptr);
// A report card: the white rounded frame named objectName, its column of lines, and its title
// line (a bold title, and the code with its copy button at the right).
QVBoxLayout *card(QWidget *card, const QString &objectName);
void cardTitle(QWidget *card, QVBoxLayout *lines, const QString &title, const QString &code,
               const QString &copyLabel);
// The style sheet of the report screens, by the dynamic property "reportRole".
QString styleSheet();
// A report screen named objectName: the page role, its own background and styleSheet().
void setUpScreen(QWidget *screen, const QString &objectName);
// The page's column: the page role, pagePadding all round, spacing between its items.
QVBoxLayout *pageColumn(QWidget *page, int spacing);

} // namespace report_look
