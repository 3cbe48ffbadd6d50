#pragma once

// Colours and sizes of the notification controls: the category bar and its pills, the AI
// insight pill, the drop-down cards of the bells, the briefing card, the notification screens
// and the settings screen. Type tones come from notification_style.

#include "core/theme/theme_css.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace notif_look {

// Brand and text
inline constexpr QRgb blue = theme::primary; // app bars, selected chips, links
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb black = 0xFF000000;
inline constexpr QRgb textDark = 0xFF1E293B;
inline constexpr QRgb textMuted = 0xFF64748B;
inline constexpr QRgb textFaint = 0xFF94A3B8;
inline constexpr QRgb red = 0xFFEF4444;     // unread dots and urgent markers
inline constexpr QRgb badge = 0xFFE11D48;   // bell badges
inline constexpr QRgb success = 0xFF00B853; // configured events

// Surfaces
inline constexpr QRgb stripDivider = 0xFFE9EEF5;
inline constexpr QRgb chipGrey = 0xFFF1F5F9;
inline constexpr QRgb cardBorder = 0xFFE2E8F0;
inline constexpr QRgb rowDivider = 0xFFEEF2F6;
inline constexpr QRgb unreadRow = 0xFFF1F6FF;  // drop-down rows
inline constexpr QRgb unreadCard = 0xFFE3F2FD; // CRM screen cards
inline constexpr QRgb unreadCardBorder = 0xFFBBDEFB;
inline constexpr QRgb lmsUnreadCard = 0xFFE1EAF3; // at 50 %
inline constexpr QRgb readCardBorder = 0xFFE5E7EB;
inline constexpr QRgb pageBackground = 0xFFF8FAFC;
inline constexpr QRgb paleBlue = 0xFFE8F0F8; // unselected LMS chips

// Priority pills
inline constexpr QRgb priorityHigh = 0xFFF43F5E;
inline constexpr QRgb priorityLow = 0xFF10B981;
inline constexpr QRgb priorityOther = 0xFFF59E0B;

// AI insight
inline constexpr QRgb aiFrom = 0xFF6366F1;
inline constexpr QRgb aiTo = 0xFF8B5CF6;
inline constexpr QRgb greyChipText = 0xFF475569;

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
inline QColor withAlpha(const QColor &c, qreal opacity)
{
    QColor out = c;
    out.setAlphaF(c.alphaF() * opacity);
    return out;
}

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

} // namespace notif_look
