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
    while (end > dot + 1 + minDecimals && fixed.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end == dot + 1)
        end = dot;
    fixed.truncate(end);
    return fixed;
}

// "-12345678.50" -> "-1,23,45,678.50"
QString groupIndian(const QString &plain)
{
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString body = negative ? plain.mid(1) : plain;
    const qsizetype dot = body.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? body : body.left(dot);
    const QString fraction = dot < 0 ? QString() : body.mid(dot);

    QString grouped;
    qsizetype head = whole.size() - 3;
    if (head <= 0) {
        grouped = whole;
    } else {
        grouped = whole.right(3);
        while (head > 0) {
            const qsizetype take = qMin<qsizetype>(2, head);
            grouped.prepend(whole.mid(head - take, take) + QLatin1Char(','));
            head -= take;
        }
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + fraction;
}

QString formatAmount(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        value = 0.0;
    return groupIndian(trimFraction(money::toFixed(*value, 6), 2));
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
    return formatAmount(value);
}

QString formatInr(const QString &text)
{
    return formatAmount(toNum(text));
}

QString formatInr(const QJsonValue &value)
{
    return formatAmount(toNum(value));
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
