/*
 * Rounds and converts amounts through decimal text instead of floating-point multiplication. Both
 * toFixed and toPaise take their digits from scaledDigits, so an amount shown with two decimals
 * and the same amount sent in paise round alike. Parsing and JSON input pass through toPaise as
 * well, and integer arithmetic clamps on overflow.
 */
#include "core/utils/money.h"

#include "core/json.h"

#include <QJsonValue>
#include <QtNumeric>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace money {

namespace {

// |value| * 10^decimals rounded half away from zero, as decimal digits ("0" for zero).
// Works on the shortest text that reads back as the same double.
std::string scaledDigits(double value, int decimals)
{
    // Large enough for the longest result: 17 digits, a point and a five-character exponent, with
    // no sign because of fabs.
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            digits += text[i];
    }
    // For 1.005 and 2 decimals the digits are "1005" and the exponent is 0, so keep is 3: "100"
    // stays, the next digit 5 rounds up, and the result is "101".
    const int exponent = std::stoi(text.substr(e + 1));
    // value = 0.d1d2d3... * 10^(exponent + 1), so the scaled integer keeps `keep` digits.
    const long keep = static_cast<long>(exponent) + 1 + decimals;
    // The scaled value is below 0.1 here and rounds to zero. A keep of 0 must go on, since 0.005
    // at 2 decimals still rounds up to "1".
    if (keep < 0)
        return "0";
    std::string units;
    bool roundUp = false;
    if (keep >= static_cast<long>(digits.size())) {
        units = digits + std::string(keep - digits.size(), '0');
    } else {
        units = digits.substr(0, keep);
        roundUp = digits[keep] >= '5';
    }
    if (roundUp) {
        // Carries through trailing nines: 9.995 at 2 decimals keeps "999", which becomes "000" and
        // then "1000".
        int i = static_cast<int>(units.size()) - 1;
        for (; i >= 0 && units[i] == '9'; --i)
            units[i] = '0';
        if (i >= 0)
            ++units[i];
        else
            units.insert(units.begin(), '1');
    }
    const auto first = units.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : units.substr(first);
}

qint64 saturated(bool negative)
{
    return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

} // namespace

bool isDealAmount(double rupees)
{
    return std::isfinite(rupees) && std::fabs(rupees) <= kMaxRupees;
}

bool isDealPaise(qint64 paise)
{
    return paise >= -kMaxPaise && paise <= kMaxPaise;
}

qint64 addPaise(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b tells the
    // direction.
    if (qAddOverflow(a, b, &sum))
        return saturated(b < 0);
    return sum;
}

qint64 subtractPaise(qint64 a, qint64 b)
{
    qint64 difference = 0;
    // Subtracting a positive b can only overflow downwards, a negative b only upwards.
    if (qSubOverflow(a, b, &difference))
        return saturated(b > 0);
    return difference;
}

qint64 multiplyPaise(qint64 paise, qint64 factor)
{
    qint64 product = 0;
    if (qMulOverflow(paise, factor, &product))
        return saturated((paise < 0) != (factor < 0));
    return product;
}

QString toFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    decimals = qMax(0, decimals);
    std::string units = scaledDigits(value, decimals);
    // Tested after rounding, so -0.004 at 2 decimals gives "0.00" and not "-0.00".
    const bool negative = value < 0 && units != "0";
    // Pads so that a digit stands before the point: 0.05 at 2 decimals has units "5", padded to
    // "005" and written "0.05".
    if (static_cast<int>(units.size()) <= decimals)
        units.insert(0, decimals + 1 - units.size(), '0');
    if (decimals > 0)
        units.insert(units.size() - decimals, 1, '.');
    if (negative)
        units.insert(units.begin(), '-');
    return QString::fromLatin1(units.data(), static_cast<qsizetype>(units.size()));
}

qint64 toPaise(double rupees)
{
    if (!std::isfinite(rupees))
        return 0;
    const std::string units = scaledDigits(rupees, 2);
    qint64 paise = 0;
    const auto res = std::from_chars(units.data(), units.data() + units.size(), paise);
    // Parsing fails here only when the digits exceed qint64. The sign is applied afterwards, and
    // negating a non-negative qint64 cannot overflow.
    if (res.ec != std::errc())
        return rupees < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return rupees < 0 ? -paise : paise;
}

double fromPaise(qint64 paise)
{
    return static_cast<double>(paise) / 100.0;
}

std::optional<qint64> parsePaise(const QString &text)
{
    const auto rupees = json::parseNumber(text);
    if (!rupees)
        return std::nullopt;
    return toPaise(*rupees);
}

std::optional<qint64> paiseFromJson(const QJsonValue &value)
{
    const auto rupees = json::optDecimal(value);
    if (!rupees)
        return std::nullopt;
    return toPaise(*rupees);
}

QJsonValue jsonFromPaise(qint64 paise)
{
    // Whole rupees are sent as an integer (1500 paise as 15); other amounts go through a double.
    if (paise % 100 == 0)
        return QJsonValue(paise / 100);
    return QJsonValue(fromPaise(paise));
}

QJsonValue jsonRupees(double rupees)
{
    return jsonFromPaise(toPaise(rupees));
}

} // namespace money
