#pragma once

// Colours and sizes of the sub-status strip and the lost reason sheet.

#include "core/theme/palette.h"

#include <QColor>
#include <QString>

namespace sub_status_look {

inline constexpr QRgb boxFill = palette::slate100;
inline constexpr QRgb boxBorder = palette::slate200;
inline constexpr QRgb header = palette::slate400;
inline constexpr QRgb caption = palette::slate500;
inline constexpr QRgb chipText = palette::slate500;
inline constexpr QRgb chipTextIdle = palette::slate400; // a chip that takes no tap
inline constexpr QRgb chipFill = palette::white;
inline constexpr QRgb chipBorder = palette::slate200;
inline constexpr QRgb noteNumberCheck = palette::amber700;
inline constexpr QRgb noteLost = palette::slate500;
inline constexpr QRgb notePick = palette::slate400;
inline constexpr QRgb success = palette::brandGreen;
inline constexpr QRgb failure = palette::redAccent;
inline constexpr QRgb refusal = palette::red600; // case forms incomplete; the lost sheet

inline constexpr qreal pickBorderOpacity = 0.55;
inline constexpr qreal pickBorderWidth = 1.2;
inline constexpr qreal chipBorderOpacity = 0.45;
inline constexpr int boxRadius = 12;
inline constexpr int boxPadding = 12;
inline constexpr int rowGap = 8;
inline constexpr int chipGap = 6;
inline constexpr int chipMinHeight = 28;
inline constexpr int chipPaddingH = 12;
inline constexpr int captionWidth = 92;
inline constexpr int dotSize = 8;
inline constexpr qreal headerTextSize = 11;
inline constexpr qreal chipTextSize = 12.5;
inline constexpr qreal noteTextSize = 12;
inline constexpr int revealMs = 200;

inline constexpr int lostReasonMaxLength = 300;
inline constexpr int lostReasonLines = 4;

// "rgba(r, g, b, a)" of a colour at an opacity, for style sheets.
QString rgba(const QColor &color, qreal opacity = 1.0);
// A chip's button sheet.
QString chipSheet(bool selected, bool tappable, const QColor &text, const QColor &fill);

} // namespace sub_status_look
