#include "features/sales/models/sale_arithmetic.h"

#include "core/utils/money.h"

#include <limits>

namespace sale_arithmetic {

namespace pa = purchase_arithmetic;

namespace {

using Wide = __int128;

// Exact amounts are held in units of 10^-16 micro-rupee, so that a rate × quantity (micro-
// rupees) times two percentages (each millionths of a per cent) stays whole. One paisa is
// 10^4 micro-rupees, hence 10^20 units.
constexpr Wide kE8 = 100000000; // one per cent in millionths of a per cent × 100
constexpr Wide kUnitsPerPaisa = kE8 * kE8 * 10000;

qint64 toPaise(Wide units)
{
    const bool negative = units < 0;
    Wide n = negative ? -units : units;
    Wide q = n / kUnitsPerPaisa;
    if ((n % kUnitsPerPaisa) * 2 >= kUnitsPerPaisa)
        ++q;
    if (q > std::numeric_limits<qint64>::max())
        q = std::numeric_limits<qint64>::max();
    return static_cast<qint64>(negative ? -q : q);
}

// Rates and quantities beyond any real deal are clamped so the exact products cannot overflow
// (10^12 rupees of value at most).
Wide value(Micros rate, qint64 quantity)
{
    constexpr Wide kMax = Wide(money::kMaxPaise) * 10000 * 10; // micro-rupees
    Wide v = Wide(rate) * Wide(quantity);
    if (v > kMax)
        v = kMax;
    if (v < -kMax)
        v = -kMax;
    return v * kE8 * kE8; // to units
}

} // namespace

SaleFigures compute(const SaleDeal &deal)
{
    SaleFigures f;
    const Wide clientValue = value(deal.clientRate, deal.quantity);
    const Wide stamp = clientValue / kE8 * kStampDutyPercent;
    const Wide gross = clientValue + stamp;
    const Wide tds = gross / kE8 * deal.tdsPercent;
    f.netSalePaise =
        toPaise(deal.associateRate ? value(*deal.associateRate, deal.quantity) : clientValue);
    f.stampDutyPaise = toPaise(stamp);
    f.grossTotalPaise = toPaise(gross);
    f.tdsPaise = toPaise(tds);
    f.dueFromClientPaise = toPaise(gross - tds);
    if (deal.associateRate) {
        Wide margin = value(deal.clientRate - *deal.associateRate, deal.quantity);
        if (margin < 0)
            margin = 0;
        const Wide associateTds = margin / kE8 * kAssociateTdsPercent;
        f.associateMarginPaise = toPaise(margin);
        f.associateTdsPaise = toPaise(associateTds);
        f.dueToAssociatePaise = toPaise(margin - associateTds);
    }
    return f;
}

std::optional<Micros> parseRate(const QString &text)
{
    return pa::parseMicros(text);
}

std::optional<qint64> parseQuantity(const QString &text)
{
    return pa::parseQuantity(text);
}

QString quantityError(const QString &text, qint64 available)
{
    const qint64 quantity = parseQuantity(text).value_or(0);
    if (quantity < 1)
        return QStringLiteral("Min 1");
    if (quantity > available)
        return QStringLiteral("Only ") + QString::number(available) + QStringLiteral(" in stock");
    return {};
}

QString associateRateError(const QString &associateText, const QString &clientText)
{
    if (associateText.trimmed().isEmpty())
        return QStringLiteral("Req");
    const Micros associate = parseRate(associateText).value_or(0);
    if (associate <= 0)
        return QStringLiteral("Associate Rate must be greater than 0");
    if (associate > parseRate(clientText).value_or(0))
        return QStringLiteral("Associate Rate cannot be greater than Client Rate");
    return {};
}

QString decimalText(Micros value)
{
    QString text = pa::microsText(value);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString reviewMoney(qint64 paise)
{
    return QStringLiteral("₹") + money::toFixed(money::fromPaise(paise), 2);
}

} // namespace sale_arithmetic
