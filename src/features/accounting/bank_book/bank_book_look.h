#pragma once

// The look of the bank book: its colours (named by meaning), sizes, the style sheet of its
// screens, the white card frame and the switch that settles its animations at once.

#include <QRgb>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QObject;
class QVariantAnimation;
class QWidget;

namespace bank_book_look {

inline constexpr QRgb brand = 0xFF004B93; // the firm's blue: ledger heading band, firm name
inline constexpr QRgb ink = 0xFF1E293B;   // dark slate text
inline constexpr QRgb muted = 0xFF64748B; // grey notes and labels
inline constexpr QRgb track = 0xFFF1F5F9; // bar tracks, tinted heading rows
inline constexpr QRgb zeroLine = 0xFFCBD5E1;
inline constexpr QRgb line = 0xFF2563EB;     // the balance line
inline constexpr QRgb moneyIn = 0xFF16A34A;  // green: receipts
inline constexpr QRgb moneyOut = 0xFFDC2626; // red: payments, negative balances
inline constexpr QRgb byMode = 0xFF7C3AED;   // violet
inline constexpr QRgb byHead = 0xFF0891B2;   // cyan
inline constexpr QRgb chipOn = 0xFF0F2A4A;   // dark blue of a selected preset chip
inline constexpr QRgb lightGreen = 0xFFDCFCE7;
inline constexpr QRgb lightRed = 0xFFFEE2E2;
inline constexpr QRgb border = 0xFFE2E8F0;
inline constexpr QRgb blueTintTile = 0xFFDBEAFE; // the sparkle tile

inline constexpr int narrowBelow = 720; // layouts are narrow below this width
inline constexpr int cardRadius = 14;
inline constexpr int countUpMs = 650;
inline constexpr int chartMs = 900;
inline constexpr int barMs = 620;

// The style sheet of the bank book screens (set on the screen).
QString styleSheet();

// A white card with rounded corners and a light border; padding on every side.
QFrame *card(QWidget *parent, int padding = 14);
// A label in the given colour, pixel size and weight.
QLabel *label(const QString &text, QRgb colour, int pixelSize, int weight, QWidget *parent);
// The same on one line, cut with an ellipsis when it does not fit (the whole text as tooltip).
QLabel *elided(const QString &text, QRgb colour, int pixelSize, int weight, QWidget *parent);

// One figure of a hero band: a white icon and a label over a bold value of valueSize pixels
// named valueName. The caller places box.
struct HeroStat
{
    QWidget *box = nullptr;
    QLabel *icon = nullptr;
    QLabel *label = nullptr;
    QLabel *value = nullptr;
};
HeroStat heroStat(const QString &icon, int valueSize, const QString &valueName, QWidget *parent);
// The hero band's count-up from 0 to 1 (eased out); paint gets each step. Not started.
QVariantAnimation *countUp(QObject *owner, const std::function<void(double)> &paint);

// The sale and buy deal-code prefixes the "Deal code" field shows as its hint (preferences
// "bank_book/sale_prefix" and "bank_book/buy_prefix").
QString dealCodeHint();

// Tests: animations jump to their end at once.
void setAnimationsInstant(bool instant);
bool animationsInstant();
// A duration, or 0 when animations are instant.
int duration(int ms);

} // namespace bank_book_look
