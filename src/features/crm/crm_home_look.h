#pragma once

// Look of the CRM home: colours, sizes and timings by name.

#include "core/theme/theme_tokens.h"

namespace crm_home_look {

inline constexpr QRgb brandBlue = theme::primary;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb indigo = palette::indigo500;
inline constexpr QRgb sky = palette::sky500;
inline constexpr QRgb violet = palette::violet600;
inline constexpr QRgb ink = palette::slate900;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb shadow = palette::slate900;
inline constexpr QRgb rose = palette::rose500;   // portal switch refused
inline constexpr QRgb amber = palette::amber500; // no LMS role

// Breakpoints of the content area's width.
inline constexpr int narrowBelow = 640;
inline constexpr int mediumBelow = 1300;
// Content margins (horizontal, vertical) per width class, and the free space at the end.
inline constexpr int marginNarrowH = 16, marginNarrowV = 20;
inline constexpr int marginMediumH = 28, marginMediumV = 32;
inline constexpr int marginWideH = 40, marginWideV = 32;
inline constexpr int endSpaceNarrow = 96, endSpaceWide = 36;
inline constexpr int gapAfterHeader = 16;
inline constexpr int gapBeforeBlock = 14;

// Tile grids: a quick-action column per 106 px, a mini card column per 170 px, 10 px apart.
inline constexpr int quickActionStep = 106;
inline constexpr int miniCardStep = 170;
inline constexpr int gridGap = 10;
inline constexpr int quickActionHeight = 86;
inline constexpr int miniCardHeight = 64;

// Hover scale (ms, factors).
inline constexpr int hoverMs = 150;
inline constexpr qreal pressedScale = 0.98;
inline constexpr qreal hoveredScale = 1.015;

// Overview panel.
inline constexpr int panelPadding = 20;
inline constexpr int panelRadius = 26;
inline constexpr int cardRadius = 16;
inline constexpr int splitBarHeight = 7;
inline constexpr int splitBarRadius = 8;
inline constexpr int titleSize = 15; // the app bar's title

// Opacities of white on the panel.
inline constexpr qreal pillFill = 0.18;
inline constexpr qreal dividerOpacity = 0.24;
inline constexpr qreal dueSegment = 0.28;
inline constexpr qreal dueDot = 0.55;
inline constexpr qreal captionOpacity = 0.70;
inline constexpr qreal chipTint = 0.12;

} // namespace crm_home_look
