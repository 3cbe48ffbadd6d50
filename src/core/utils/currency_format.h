#pragma once

// Rupee amounts with Indian digit grouping ("1,23,45,678.00": the last three digits, then groups
// of two) and two to six decimals; exact six-decimal rupee values; percentages.
// Text amounts have their "," removed before reading; null or non-numeric amounts print as 0.

#include <QString>
#include <optional>

class QJsonValue;

namespace currency_format {

QString formatInr(double value);
QString formatInr(const QString &text);
QString formatInr(const QJsonValue &value);

// "₹" immediately followed by formatInr: "₹1,200.00", "₹-500.00".
QString formatInrSymbol(double value);
QString formatInrSymbol(const QString &text);
QString formatInrSymbol(const QJsonValue &value);

// The amount rounded to six decimals; none when it is not numeric.
std::optional<double> exactRupees(double value);
std::optional<double> exactRupees(const QString &text);
std::optional<double> exactRupees(const QJsonValue &value);

// No grouping, up to six decimals, no trailing zeros: 0.015, 18. Callers append "%".
QString formatPercent(double value);

} // namespace currency_format
