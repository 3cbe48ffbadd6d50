#pragma once

// The look of the assistant's answer cards (actions and drafts): their status colours and the
// style sheets of their frames, chips, buttons and texts, from the theme's palette.

#include "core/theme/palette.h"

#include <QColor>
#include <QString>

namespace card_look {

inline constexpr QRgb green = palette::brandGreen;
inline constexpr QRgb red = 0xFFB3261E; // the assistant's failure and sensitive red
inline constexpr QRgb amber = palette::amber700;
inline constexpr QRgb blue = palette::brandBlue;
inline constexpr QRgb slate = palette::slate500;
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb hairline = palette::slate200;
inline constexpr QRgb lightFill = palette::paper;
inline constexpr QRgb hover = palette::slate100;

// A pending action stands out in its state colour at this opacity.
inline constexpr qreal pendingBorderOpacity = 0.55;
inline constexpr qreal draftBorderOpacity = 0.45;

// The action card's frame: white, radius 12; the pending border in the state colour.
QString actionFrame(const QColor &state, bool pending);
// The draft card's frame: white, radius 12, a green border.
QString draftFrame();
// A field chip of an action.
QString chip();
// A filled compact button (Confirm).
QString fillButton(const QColor &fill);
// A flat text button in ink at a size in pixels (Edit, Cancel, Copy, Open, Share).
QString textButton(const QColor &ink, qreal px, int weight);
// A text in a colour at a size in pixels and a weight.
QString text(const QColor &colour, qreal px, int weight = 400);

} // namespace card_look
