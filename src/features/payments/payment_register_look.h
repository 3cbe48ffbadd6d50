#pragma once

// Look of the register of approved payments: the colours of its chips and cells, its sizes,
// and its style sheet (by the dynamic property "paymentRole"). Texts and fonts come from the
// sales desk's look.

#include "core/theme/palette.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QString>

namespace payment_register_look {

// ---- Colours
inline constexpr QRgb brand = palette::brandBlue;
inline constexpr QRgb indigo = palette::indigoDeep; // focus, amounts, set filters
inline constexpr QRgb teal = palette::teal600;
inline constexpr QRgb ink = palette::slate800;
inline constexpr QRgb muted = palette::slate500;
inline constexpr QRgb divider = palette::slate200;
inline constexpr QRgb page = 0xFFF4F7FC;
inline constexpr QRgb card = palette::white;
// Statuses.
inline constexpr QRgb approved = palette::green600;
inline constexpr QRgb pending = palette::orange700;
inline constexpr QRgb rejected = palette::red600;
inline constexpr QRgb reversed = 0xFFE64A19; // deep orange
inline constexpr QRgb otherStatus = palette::grey600;
// Payee kinds.
inline constexpr QRgb vendorPayment = palette::teal600;
inline constexpr QRgb associatePayment = 0xFF5E35B1; // deep purple
inline constexpr QRgb tdsPayment = 0xFF6D4C41;       // brown
inline constexpr QRgb stampDuty = palette::orange700;
inline constexpr QRgb clientReceipt = palette::green600;
inline constexpr QRgb otherPayee = palette::blueGrey500;
// Remaining cells and the proof chip.
inline constexpr QRgb due = palette::red600;
inline constexpr QRgb completed = palette::green600;
inline constexpr QRgb pdf = palette::red600;

inline constexpr qreal headingTint = 0.06;

// ---- Sizes
inline constexpr int padding = 16;
inline constexpr int searchHeight = 40;
inline constexpr int filterHeight = 32;
inline constexpr int tableHeight = 560;

inline QColor color(QRgb argb)
{
    return theme::color(argb);
}
// The colour of a status chip ("APPROVED", "PENDING", ...) and of a payee chip.
QRgb statusColor(const QString &status);
QRgb payeeColor(const QString &payeeKind);
QString styleSheet();

} // namespace payment_register_look
