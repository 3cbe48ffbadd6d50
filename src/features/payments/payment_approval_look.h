#pragma once

// Look of the payment approval queue and the group approval desk: status and party colours,
// card and table sizes, and the style sheet both screens use. Widgets use these names.

#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace payment_approval_look {

// ---- Colours
inline constexpr QRgb indigo = palette::indigoDeep; // header band, selected segment text
inline constexpr QRgb darkIndigo = palette::indigoNight;
inline constexpr QRgb ink = theme::textPrimary;
inline constexpr QRgb grey = palette::grey600;
inline constexpr QRgb lightGrey = palette::grey100; // page background
inline constexpr QRgb divider = theme::fieldBorder;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb amber = 0xFFFFA000;   // PENDING
inline constexpr QRgb green = 0xFF43A047;   // APPROVED, "APPROVE", "Group approved"
inline constexpr QRgb red = 0xFFE53935;     // REJECTED, "REJECT", refusals
inline constexpr QRgb cyan = 0xFF00ACC1;    // vendor
inline constexpr QRgb magenta = 0xFFD81B60; // associate
inline constexpr QRgb pillFill = 0xFFE8F5E9;
inline constexpr QRgb pillText = palette::green800;
inline constexpr QRgb noteFill = 0xFFE8EAF6; // the client stamp note
inline constexpr QRgb noticeGrey = palette::grey500;

// ---- Sizes
inline constexpr int pagePadding = 16;
inline constexpr int cardHeight = 118;
inline constexpr int cardGap = 6;
inline constexpr int cardPadding = 12;
inline constexpr int cardRadius = 12;
inline constexpr int partyIcon = 40;
inline constexpr int lineIcon = 14;
inline constexpr int segmentHeight = 36;
inline constexpr int searchHeight = 40;
inline constexpr int cellWidth = 130;
inline constexpr int serialWidth = 72;
inline constexpr int tableMinHeight = 120;
inline constexpr int tableMaxHeight = 420;
inline constexpr int rowHeight = 40;
inline constexpr int thumbnail = 32;
inline constexpr int viewerWidth = 900;
inline constexpr int viewerHeight = 720;
inline constexpr int viewerLoadingHeight = 240;
inline constexpr int dialogWidth = 460;
inline constexpr int narrowDetails = 640; // Basic Details in pairs from here
inline constexpr int narrowDecision = 500;
inline constexpr int emptyIcon = 64;

// ---- Text sizes (pixels, before the theme's text scale)
inline constexpr int smallText = 12;
inline constexpr int bodyText = 14;
inline constexpr int titleText = 16;
inline constexpr int figureText = 22;

QColor color(QRgb argb);
QColor tint(QRgb argb, qreal opacity);
QFont font(int nominalPx, int weight = theme::weightRegular);
QLabel *label(const QString &text, QRgb color, int nominalPx = bodyText,
              int weight = theme::weightRegular, QWidget *parent = nullptr);
// The style sheet of both screens (cards, segments, decision buttons, fields).
QString styleSheet();

// The colour of a status: amber, green, red (grey for another).
QRgb statusColor(const QString &status);

} // namespace payment_approval_look
