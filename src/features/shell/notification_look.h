#pragma once

// Colours and sizes of the notification controls: the category bar and its pills, the AI
// insight pill, the drop-down cards of the bells, the briefing card, the notification screens
// and the settings screen. Type tones come from notification_style.

#include "core/theme/color_math.h"
#include "core/theme/theme_css.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace notif_look {

// Brand and text
inline constexpr QRgb blue = theme::primary; // app bars, selected chips, links
inline constexpr QRgb white = palette::white;
inline constexpr QRgb black = palette::black;
inline constexpr QRgb textDark = theme::textPrimary;
inline constexpr QRgb textMuted = theme::textSecondary;
inline constexpr QRgb textFaint = theme::textFaint;
inline constexpr QRgb red = palette::red500;   // unread dots and urgent markers
inline constexpr QRgb badge = theme::badge;    // bell badges
inline constexpr QRgb success = theme::accent; // configured events

// Surfaces
inline constexpr QRgb stripDivider = palette::hairline;
inline constexpr QRgb chipGrey = theme::surfaceMuted;
inline constexpr QRgb cardBorder = theme::fieldBorder;
inline constexpr QRgb rowDivider = palette::hairlineLight;
inline constexpr QRgb unreadRow = palette::iceBlue; // drop-down rows
inline constexpr QRgb unreadCard = palette::blue50; // CRM screen cards
inline constexpr QRgb unreadCardBorder = palette::blue100;
inline constexpr QRgb lmsUnreadCard = palette::hazeBlue; // at 50 %
inline constexpr QRgb readCardBorder = palette::gray200;
inline constexpr QRgb pageBackground = theme::surfaceSubtle;
inline constexpr QRgb paleBlue = palette::paleBlue; // unselected LMS chips

// Priority pills
inline constexpr QRgb priorityHigh = palette::rose500;
inline constexpr QRgb priorityLow = palette::emerald500;
inline constexpr QRgb priorityOther = palette::amber500;

// AI insight
inline constexpr QRgb aiFrom = palette::indigo500;
inline constexpr QRgb aiTo = palette::violet500;
inline constexpr QRgb greyChipText = theme::textStrong;

// The category strip
inline constexpr int stripHeight = 44;
inline constexpr int stripPillGap = 7;
inline constexpr int stripEdge = 10;
inline constexpr int pillHeight = 30;
inline constexpr int pillIconSize = 13;
inline constexpr qreal pillLabelSize = 11.5;
inline constexpr int pillPulseMs = 1100;
inline constexpr int pillPulseForMs = 8800;
inline constexpr int urgentMarker = 15;
inline constexpr int dotMarker = 8;
inline constexpr int aiPillMaxWidth = 190;
inline constexpr int aiPillRadius = 13;
inline constexpr int aiTeaserMax = 34;

// Drop-downs and popovers
inline constexpr int dropdownGap = 4;     // under the category pill
inline constexpr int bellDropdownGap = 2; // under the bell
inline constexpr int dropdownMargin = 10; // category drop-down and popover
inline constexpr int categoryDropdownMax = 360;
inline constexpr int popoverMax = 340;
inline constexpr int bellDropdownMax = 380;
inline constexpr int bellDropdownEdge = 8;
inline constexpr int bellDropdownInset = 24;
inline constexpr qreal categoryDropdownHeight = 0.60; // of the window's height
inline constexpr qreal bellDropdownHeight = 0.62;
inline constexpr qreal categoryBarrier = 0.10;
inline constexpr qreal bellBarrier = 0.12;
inline constexpr int categoryTransitionMs = 150;
inline constexpr int bellTransitionMs = 160;
inline constexpr int slideFrom = 8;
inline constexpr int cardRadius = 18;

// Rows and cards of the lists
inline constexpr int tileCircle = 34;
inline constexpr int tileIcon = 17;
inline constexpr int unreadDot = 8;
inline constexpr int listMaxWidth = 900;
inline constexpr int compactBelow = 700;

// Settings
inline constexpr int settingsChipLimit = 8; // more than this: the group scrolls
inline constexpr int settingsChipMaxHeight = 150;

inline QColor color(QRgb argb)
{
    return QColor::fromRgba(argb);
}
inline QColor color(QRgb argb, qreal opacity)
{
    return theme::color(argb, opacity);
}
using theme::withAlpha;

// The sans face at a nominal size and weight (drawn at the theme's text scale).
QFont font(qreal size, int weight = theme::weightRegular);

// The title face of the notification screens' app bars.
QFont appBarTitleFont();

// A colour as a style sheet value.
using theme::css;

// The style sheets of the notification screens, built here only.
// A flat text button in colour (app bar actions, card links).
QString textButtonSheet(const QColor &color, qreal size = 13);
// A filter chip is a pill of this height (a style sheet drops a corner radius above half the
// height, which left the chips square in the shorter app bars).
inline constexpr int filterChipHeight = 30;
// A checkable pill button: filled when checked, pale otherwise.
QString filterChipSheet(const QColor &selectedFill, const QColor &selectedText, const QColor &fill,
                        const QColor &text, const QColor &border);
// A small rounded label (engine chips, count chips).
QString tagSheet(const QColor &text, const QColor &fill);
// A filled rounded block: a tile behind an icon, a dot (radius in pixels).
QString roundedFillSheet(const QColor &fill, int radius);
// The same for the widget of this object name only (its children keep their own look).
QString roundedFillSheet(const QString &objectName, const QColor &fill, int radius);
// A tile filled with a diagonal gradient from one colour to the other.
QString gradientTileSheet(const QColor &from, const QColor &to, int radius);
// A flat button that lays out its own content (the settings cards' headers).
QString bareButtonSheet();
// A filled pill button in text colour (the category bar's "Mark all read").
QString pillButtonSheet(const QColor &fill, const QColor &text, int radius);

} // namespace notif_look
