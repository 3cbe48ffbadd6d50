/*
 * Turns rupee amounts into grouped display text, exact six-decimal values and percentages.
 * Numbers, texts and JSON values are first reduced to an optional double, which formatRupees
 * prints or roundSix hands back as a number; both round through money::toFixed. Paise and counts
 * stay integers throughout and share only the digit grouping with the other amounts. A missing or
 * non-finite amount prints as 0.00 but gives no value from exactRupees, so a caller that must tell
 * zero from absent needs the latter.
 */
#include "core/utils/currency_format.h"

#include "core/json.h"
#include "core/utils/money.h"

#include <QJsonValue>
#include <cmath>

namespace currency_format {

namespace {

// Reads an amount: numbers as they are; text leniently ("1,23,456.5", "₹ 500").
std::optional<double> toNum(const QString &text)
{
    return json::parseNumber(text);
}

std::optional<double> toNum(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isString())
        return toNum(value.toString());
    return std::nullopt;
}

// Drops trailing zeros of the fraction down to `minDecimals` (and the dot when that is 0).
QString trimFraction(QString fixed, int minDecimals)
{
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return fixed;
    qsizetype end = fixed.size();
    // The bound keeps minDecimals digits even when they are zeros: with 2, "12.500000" stops at
    // "12.50"; with 0, "18.000000" shrinks to "18." and the test after the loop takes the dot
    // away.
    while (end > dot + 1 + minDecimals && fixed.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end == dot + 1)
        end = dot;
    fixed.truncate(end);
    return fixed;
}

// 1234567 -> "12,34,567": the last three digits, then groups of two.
QString groupIndian(quint64 whole)
{
    const QString digits = QString::number(whole);
    qsizetype head = digits.size() - 3;
    if (head <= 0)
        return digits;
    QString grouped = digits.right(3);
    while (head > 0) {
        // An odd head leaves a single digit for the leading group: 123456 gives 456, then 23, then
        // 1, so "1,23,456".
        const qsizetype take = qMin<qsizetype>(2, head);
        grouped.prepend(digits.mid(head - take, take) + QLatin1Char(','));
        head -= take;
    }
    return grouped;
}

quint64 magnitude(qint64 value)
{
    // Negating the smallest qint64 would overflow, so one is added before the negation and given
    // back afterwards in unsigned arithmetic.
    return value < 0 ? quint64(-(value + 1)) + 1 : quint64(value);
}

// Two to six decimals (trailing zeros beyond the second dropped), grouped; 0.00 for none.
QString formatRupees(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        value = 0.0;
    const QString fixed = trimFraction(money::toFixed(*value, 6), 2);
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const QString body = negative ? fixed.mid(1) : fixed;
    const qsizetype dot = body.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? body : body.left(dot);
    bool ok = false;
    const quint64 units = whole.toULongLong(&ok);
    // A whole part too large for quint64 keeps its digits ungrouped.
    const QString grouped = ok ? groupIndian(units) : whole;
    // True when the text holds nothing but zeros and perhaps a dot, so a tiny negative amount
    // rounded to "-0.00" prints without its sign.
    const bool zero = body.count(QLatin1Char('0')) + (dot < 0 ? 0 : 1) == body.size();
    return (negative && !zero ? QStringLiteral("-") : QString()) + grouped +
           (dot < 0 ? QString() : body.mid(dot));
}

std::optional<double> roundSix(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return money::toFixed(*value, 6).toDouble();
}

const QString &rupeeSign()
{
    static const QString sign(QChar(0x20B9));
    return sign;
}

} // namespace

QString formatInr(double value)
{
    return formatRupees(value);
}

QString formatInr(const QString &text)
{
    return formatRupees(toNum(text));
}

QString formatInr(const QJsonValue &value)
{
    return formatRupees(toNum(value));
}

QString formatPaise(qint64 paise)
{
    const quint64 units = magnitude(paise);
    // The sign is written apart because the whole rupees can be 0: -5 paise gives "-", "0" and the
    // padded "05", so "-0.05".
    return (paise < 0 ? QStringLiteral("-") : QString()) + groupIndian(units / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(units % 100, 2, 10, QLatin1Char('0'));
}

QString formatInrSymbol(double value)
{
    return rupeeSign() + formatInr(value);
}

QString formatInrSymbol(const QString &text)
{
    return rupeeSign() + formatInr(text);
}

QString formatInrSymbol(const QJsonValue &value)
{
    return rupeeSign() + formatInr(value);
}

QString formatPaiseSymbol(qint64 paise)
{
    return rupeeSign() + formatPaise(paise);
}

QString formatCount(qint64 value)
{
    return (value < 0 ? QStringLiteral("-") : QString()) + groupIndian(magnitude(value));
}

std::optional<double> exactRupees(double value)
{
    return roundSix(value);
}

std::optional<double> exactRupees(const QString &text)
{
    return roundSix(toNum(text));
}

std::optional<double> exactRupees(const QJsonValue &value)
{
    return roundSix(toNum(value));
}

QString formatPercent(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    return trimFraction(money::toFixed(value, 6), 0);
}

} // namespace currency_format
