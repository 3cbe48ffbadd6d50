#pragma once

// Look of the lead timeline page: colours, sizes and its style sheet, by name.

#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace lead_timeline_look {

inline constexpr QRgb page = theme::surface;
inline constexpr QRgb ink = theme::textPrimary;
inline constexpr QRgb muted = theme::textSecondary; // the time and author line
inline constexpr QRgb divider = theme::fieldBorder;
inline constexpr QRgb icon = theme::textFaint; // lock and cloud-off icons

inline constexpr int titleSize = theme::bodyLargeSize;
inline constexpr int bodySize = theme::bodyMediumSize;
inline constexpr int metaSize = theme::bodySmallSize;
inline constexpr int messageSize = theme::bodyLargeSize;
inline constexpr int iconSize = 48;
inline constexpr int entryPaddingH = 16;
inline constexpr int entryPaddingV = 12;
inline constexpr int entryGap = 4;
inline constexpr int messageMaxWidth = 420;
inline constexpr int messagePadding = 24;
inline constexpr int spinnerSize = 36;

QColor color(QRgb argb);
QFont font(int nominalPx, int weight = theme::weightRegular);
// A plain-text label in the page's font.
QLabel *label(const QString &text, QRgb color, int nominalPx, int weight, QWidget *parent);
// A Material icon drawn as a label.
QLabel *iconLabel(const QString &name, QWidget *parent);
QString styleSheet();

} // namespace lead_timeline_look
