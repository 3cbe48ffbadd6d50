#pragma once

// Look of the day book: its colours and sizes by name.

#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

class QFrame;
class QLabel;
class QWidget;
namespace effects {
struct Shadow;
}

namespace day_book_look {

// ---- Colours
inline constexpr QRgb brand = palette::brandBlue;
inline constexpr QRgb page = 0xFFF4F7FE;
inline constexpr QRgb cardFill = palette::white;
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb faint = palette::slate400;
inline constexpr QRgb grid = palette::slate200;
inline constexpr QRgb heading = palette::slate50;
inline constexpr QRgb dayBar = 0xFF1E293B;
inline constexpr QRgb totalCard = 0xFF0F172A;
inline constexpr QRgb debit = 0xFF1D4ED8;
inline constexpr QRgb credit = 0xFF15803D;
inline constexpr QRgb chartDebit = 0xFF2563EB;
inline constexpr QRgb chartCredit = 0xFF16A34A;
inline constexpr QRgb tagIn = 0xFF7C3AED;
inline constexpr QRgb tagOut = 0xFF2563EB;
inline constexpr QRgb tagMode = 0xFF0891B2;
inline constexpr QRgb tagBank = 0xFF475569;
inline constexpr QRgb tagReversed = 0xFFEA580C;
inline constexpr QRgb tagRejected = 0xFFDC2626;
inline constexpr QRgb tagOther = 0xFFD97706;
inline constexpr QRgb smartBorder = 0xFFDDD6FE;
inline constexpr QRgb smartDot = 0xFF7C3AED;
inline constexpr QRgb smartFrom = 0xFFF5F3FF;
inline constexpr QRgb smartTo = 0xFFEFF6FF;
inline constexpr QRgb heroFrom = 0xFF004B93;
inline constexpr QRgb heroTo = 0xFF2563EB;
inline constexpr QRgb heroIn = 0xFF86EFAC;
inline constexpr QRgb heroOut = 0xFFFCA5A5;
inline constexpr QRgb error = 0xFFDC2626;

// ---- Sizes
inline constexpr int narrowBelow = 720;
inline constexpr int tableHeight = 560;
inline constexpr int registerHeight = 620;
inline constexpr int chartHeight = 150;
inline constexpr int daySlot = 26;
inline constexpr int cardRadius = 14;
inline constexpr int cardPadding = 14;

inline QColor color(QRgb argb)
{
    return theme::color(argb);
}
inline QColor color(QRgb argb, qreal opacity)
{
    return theme::color(argb, opacity);
}

// A font of the theme's family at a nominal pixel size.
QFont font(int pixelSize, int weight = theme::weightRegular, bool italic = false);
// The faint shadow under the day book's cards.
effects::Shadow cardShadow();
// The day book's white rounded card, its layout a QVBoxLayout with margins.
QFrame *card(QWidget *parent, const QMargins &margins = QMargins(14, 14, 14, 14));
// Plain text in the theme's font.
QLabel *label(const QString &text, int size, int weight, QRgb colour, QWidget *parent);

} // namespace day_book_look
