/*
 * Works out a purchase in whole numbers: rates and percentages come in as millionths, are
 * multiplied in 128 bits and are divided down to paise at the very end. Input from text or JSON
 * passes through fromDouble(), which refuses what cannot be held. dealFromRecord() or the caller
 * fills a deal, refusal() judges it and compute() derives the figures, taking fixed amounts from
 * the deal where it has them.
 */
#include "features/deals/models/purchase_arithmetic.h"

#include "core/json.h"
#include "core/utils/money.h"

#include <QJsonObject>
#include <QJsonValue>
#include <cmath>
#include <limits>

namespace purchase_arithmetic {

namespace {

using Wide = __int128;

constexpr Wide kMicrosPerPaisa = 10000;                     // millionths of a rupee in one paisa
// Removes three scales at once. For 1000 shares at 100 rupees and 0.015 %: 100000000 × 1000 ×
// 15000 = 1.5e15, over 1e12 gives 1500 paise, or 15 rupees.
constexpr Wide kPercentScale = Wide(100) * 1000000 * 10000; // rate × qty × percent → paise

// num / den rounded half away from zero, clamped to qint64.
qint64 divRound(Wide num, Wide den)
{
    // Works on magnitudes and puts the sign back last, because integer division cuts towards zero
    // and would round negatives differently.
    const bool negative = (num < 0) != (den < 0);
    Wide n = num < 0 ? -num : num;
    const Wide d = den < 0 ? -den : den;
    Wide q = n / d;
    // 3 shares at 50.125 give 150375000 / 10000: the remainder 5000 doubled equals the divisor, so
    // 15037 becomes 15038 paise.
    if ((n % d) * 2 >= d)
        ++q;
    // Clamping before the sign is applied makes the lower limit -max, the same limit
    // saturatedPaise() gives.
    if (q > std::numeric_limits<qint64>::max())
        q = std::numeric_limits<qint64>::max();
    return static_cast<qint64>(negative ? -q : q);
}

// a × b, or none when the product does not fit.
std::optional<Wide> checkedProduct(Wide a, Wide b)
{
    Wide result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

qint64 saturatedPaise(bool negative)
{
    return negative ? -std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::max();
}

// rate × quantity in paise; saturated when the exact value does not fit.
qint64 valuePaise(Wide rate, qint64 quantity)
{
    const std::optional<Wide> exact = checkedProduct(rate, quantity);
    if (!exact)
        return saturatedPaise((rate < 0) != (quantity < 0));
    return divRound(*exact, kMicrosPerPaisa);
}

// percent of (rate × quantity) in paise, from the exact value; saturated as above.
qint64 percentPaise(Wide rate, qint64 quantity, Micros percent)
{
    // The percentage is taken of the unrounded product, so no earlier rounding carries into it.
    // Two 64-bit factors fit in 128 bits, but the third may not, hence the second check.
    std::optional<Wide> exact = checkedProduct(rate, quantity);
    if (exact)
        exact = checkedProduct(*exact, percent);
    if (!exact)
        return saturatedPaise(((rate < 0) != (quantity < 0)) != (percent < 0));
    return divRound(*exact, kPercentScale);
}

std::optional<Micros> fromDouble(std::optional<double> value)
{
    // 9.0e12 units are 9.0e18 millionths, just under the qint64 limit of about 9.22e18; anything
    // larger reads as none.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 9.0e12)
        return std::nullopt;
    return toMicros(*value);
}

} // namespace

Micros toMicros(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Goes through text to avoid a binary multiplication: 50.125 becomes "50.125000", then
    // 50125000.
    QString digits = money::toFixed(value, 6);
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 micros = digits.toLongLong(&ok);
    return ok ? micros : 0;
}

double fromMicros(Micros value)
{
    return static_cast<double>(value) / kMicrosPerUnit;
}

QString microsText(Micros value)
{
    QString text = money::toFixed(fromMicros(value), 6);
    // The loop stops at the point, so "100.000000" shrinks to "100." and keeps the zeros of the
    // 100 itself.
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

std::optional<Micros> parseMicros(const QString &text)
{
    return fromDouble(json::parseNumber(text));
}

std::optional<Micros> microsFromJson(const QJsonValue &value)
{
    return fromDouble(json::optDecimal(value));
}

std::optional<qint64> parseQuantity(const QString &text)
{
    const auto micros = parseMicros(text);
    if (!micros || *micros % kMicrosPerUnit != 0)
        return std::nullopt;
    return *micros / kMicrosPerUnit;
}

std::optional<qint64> quantityFromJson(const QJsonValue &value)
{
    const auto micros = microsFromJson(value);
    if (!micros || *micros % kMicrosPerUnit != 0)
        return std::nullopt;
    return *micros / kMicrosPerUnit;
}

qint64 amountPaise(Micros rate, qint64 quantity)
{
    return valuePaise(rate, quantity);
}

std::optional<Micros> tdsPercentForMode(const QString &mode)
{
    if (mode == QLatin1String(kTdsApply))
        return kApplyTdsPercent;
    if (mode == QLatin1String(kTdsNone))
        return 0;
    return std::nullopt;
}

// The first failing check gives the message. A rate to the associate equal to the landing rate
// passes and leaves a margin of 0.
QString refusal(const PurchaseDeal &deal)
{
    if (deal.quantity < 1)
        return QStringLiteral("Quantity must be a whole number of shares, at least 1");
    if (deal.landingRate <= 0)
        return QStringLiteral("Landing Rate must be above 0");
    if (deal.rateToAssociate) {
        if (*deal.rateToAssociate <= 0)
            return QStringLiteral("Rate to Associate must be above 0");
        if (*deal.rateToAssociate > deal.landingRate)
            return QStringLiteral("Rate to Associate cannot be above the Landing Rate");
    }
    return {};
}

PurchaseFigures compute(const PurchaseDeal &deal)
{
    PurchaseFigures f;
    f.viaAssociate = deal.rateToAssociate && *deal.rateToAssociate > 0;
    const Micros vendorRate = f.viaAssociate ? *deal.rateToAssociate : deal.landingRate;

    f.grossPaise = valuePaise(deal.landingRate, deal.quantity);
    f.vendorValuePaise = valuePaise(vendorRate, deal.quantity);
    // A stored amount wins even when it is 0; only an absent one is worked out.
    f.stampDutyPaise = deal.stampDutyPaise
                           ? *deal.stampDutyPaise
                           : percentPaise(vendorRate, deal.quantity, kStampDutyPercent);
    f.vendorTdsPaise = deal.vendorTdsPaise
                           ? *deal.vendorTdsPaise
                           : percentPaise(vendorRate, deal.quantity, deal.vendorTdsPercent);

    if (f.viaAssociate) {
        // Widened first, as the difference of two qint64 values could overflow. With 1000 shares
        // at 50 landing and 48 to the associate, the margin is 2000 rupees, its TDS 40 and the
        // associate's due 1960.
        const Wide margin = Wide(deal.landingRate) - *deal.rateToAssociate;
        f.associateMarginPaise = valuePaise(margin, deal.quantity);
        f.associateTdsPaise = percentPaise(margin, deal.quantity, kAssociateTdsPercent);
        f.dueAssociatePaise = money::subtractPaise(f.associateMarginPaise, f.associateTdsPaise);
    }

    const qint64 companyStamp = deal.companyPaysStampDuty ? f.stampDutyPaise : 0;
    f.totalPaise = money::addPaise(f.grossPaise, companyStamp);
    f.dueVendorPaise =
        money::subtractPaise(money::addPaise(f.vendorValuePaise, companyStamp), f.vendorTdsPaise);
    return f;
}

PurchaseDeal dealFromRecord(const QJsonObject &record)
{
    PurchaseDeal deal;
    deal.quantity = quantityFromJson(record.value(QStringLiteral("quantity"))).value_or(0);
    deal.landingRate = microsFromJson(record.value(QStringLiteral("landing_rate"))).value_or(0);
    const auto toAssociate = microsFromJson(record.value(QStringLiteral("landing_rate_to_ba")));
    if (toAssociate && *toAssociate > 0)
        deal.rateToAssociate = *toAssociate;
    deal.companyPaysStampDuty =
        json::text(record, QStringLiteral("stamp_duty_paid_by")) == QLatin1String(kPaidBySelf);
    deal.vendorTdsPercent =
        microsFromJson(record.value(QStringLiteral("vendor_tds_percent"))).value_or(0);
    // Both amounts are set even when missing, so compute() uses 0 for them and never falls back to
    // a percentage for a stored purchase.
    deal.stampDutyPaise =
        money::paiseFromJson(record.value(QStringLiteral("stamp_duty_value"))).value_or(0);
    deal.vendorTdsPaise =
        money::paiseFromJson(record.value(QStringLiteral("vendor_tds_amount"))).value_or(0);
    return deal;
}

} // namespace purchase_arithmetic
