#pragma once

// Look of the lead detail pane's facts card: colours from the core palette and the card's own
// sizes.

#include "core/theme/palette.h"
#include "core/theme/status_palette.h"

#include <QColor>
#include <QString>

class QWidget;

namespace lead_facts_look {

inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb empty = palette::slate400;
inline constexpr QRgb rule = palette::slate200;
inline constexpr QRgb surface = palette::white;
inline constexpr QRgb remarksFill = palette::paper;
inline constexpr QRgb link = palette::brandBlue;
inline constexpr QRgb productFill = palette::hazeBlue;
inline constexpr QRgb personText = palette::plum;
inline constexpr QRgb personFill = palette::plumHaze;
inline constexpr QRgb primaryText = palette::brandGreenDeep;
inline constexpr QRgb primaryFill = palette::greenHaze;
inline constexpr QRgb star = palette::amber700;
inline constexpr QRgb starOff = palette::slate300;
inline constexpr QRgb amberFill = palette::amberHaze;
inline constexpr QRgb red = palette::red600;
inline constexpr QRgb redFill = palette::redHaze;
inline constexpr QRgb blue = palette::sky700;
inline constexpr QRgb blueFill = palette::skyHaze;

inline constexpr int cardRadius = 12;
inline constexpr int expandMs = 200;
inline constexpr int toggleHeight = 34;
inline constexpr qreal toggleTextSize = 12;
inline constexpr int toggleIconSize = 18;
inline constexpr int cellPaddingLeft = 14;
inline constexpr int cellPaddingRight = 14;
inline constexpr int cellPaddingRightEdit = 8;
inline constexpr int cellPaddingV = 10;
inline constexpr int cellGap = 10;
inline constexpr int cellIconSize = 16;
inline constexpr int captionGap = 3;
inline constexpr qreal captionSize = 9;
inline constexpr qreal captionSpacing = 0.8;
inline constexpr qreal valueSize = 12.5;
inline constexpr int valueGap = 6;
inline constexpr int editButtonSize = 28;
inline constexpr int editIconSize = 15;
inline constexpr int tagGap = 6;
inline constexpr qreal tagTextSize = 10.5;
inline constexpr int tagIconSize = 12;
inline constexpr int tagRadius = 6;
inline constexpr int starSize = 15;
inline constexpr int copyIconSize = 13;
inline constexpr int actionIconSize = 13;
inline constexpr int actionPaddingH = 8;
inline constexpr qreal actionTextSize = 11;

QColor color(QRgb argb);
// A small rounded tag: the icon (when named) then the text, in one colour on a background.
QWidget *tag(const QString &text, const QColor &foreground, const QColor &background,
             const QString &icon, QWidget *parent);
// Gives a tag made by tag() another text, colours and icon (it keeps having an icon or not).
void fillTag(QWidget *tag, const QString &text, const QColor &foreground,
             const QColor &background, const QString &icon);
// The small white, thinly bordered buttons of the card ("Make primary", the remarks "Edit").
QString actionSheet();

} // namespace lead_facts_look
