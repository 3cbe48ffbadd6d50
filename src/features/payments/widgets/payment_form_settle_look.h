#pragma once

// Look of the payment form's stamp-duty cells and settlement dialog: colours, sizes and the
// dialog's style sheet, by name. The payer chips and the settle button share the stamp desk's
// look.

#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QRgb>
#include <QString>

class QLabel;
class QWidget;

namespace settle_look {

// ---- Colours
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb settled = palette::green600; // a settled chip
inline constexpr QRgb pending = palette::amber600; // a pending chip
inline constexpr QRgb done = palette::grey500;     // the cell of a deal with nothing pending
inline constexpr QRgb action = palette::brandBlue; // the cell's settle button
inline constexpr QRgb failure = palette::red600;   // why a settlement failed

// ---- Sizes
inline constexpr int dialogWidth = 380;
inline constexpr int indent = 28; // the ticked box's details under its text
inline constexpr int gap = 8;
inline constexpr int chipGap = 6;
inline constexpr int cellIcon = 20;
inline constexpr int cellButton = 28;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int smallText = 11;
inline constexpr int bodyText = 13;

QColor color(QRgb argb);
// A plain-text label; italic when asked.
QLabel *label(const QString &text, QRgb color, qreal nominalPx = bodyText,
              int weight = theme::weightRegular, QWidget *parent = nullptr, bool italic = false);
// The dialog's and the cell's style sheet, by the dynamic property "settleRole" (and the stamp
// desk's "stampRole").
QString styleSheet();

} // namespace settle_look
