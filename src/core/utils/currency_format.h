#pragma once

// The one display form of money: Indian digit grouping ("1,23,45,678.00": the last three
// digits, then groups of two) and exactly two decimals, the amount rounded once to paise, half
// away from zero (1.005 shows as 1.01). Text amounts read with their grouping ("1,50,000",
// "₹ 1,200"); null or non-numeric amounts print as 0.00. Also exact six-decimal rupee values
// and percentages.

#include <QString>
#include <QtGlobal>
#include <optional>

class QJsonValue;

namespace currency_format {

QString formatInr(double value);
QString formatInr(const QString &text);
QString formatInr(const QJsonValue &value);
// Paise as they are, without a trip through a double.
QString formatPaise(qint64 paise);

// "₹" immediately followed by formatInr: "₹1,200.00", "₹-500.00".
QString formatInrSymbol(double value);
QString formatInrSymbol(const QString &text);
QString formatInrSymbol(const QJsonValue &value);
QString formatPaiseSymbol(qint64 paise);

// Whole numbers (share quantities) in the same grouping: 100000 gives "1,00,000".
QString formatCount(qint64 value);

// The amount rounded to six decimals; none when it is not numeric.
std::optional<double> exactRupees(double value);
std::optional<double> exactRupees(const QString &text);
std::optional<double> exactRupees(const QJsonValue &value);

// No grouping, up to six decimals, no trailing zeros: 0.015, 18. Callers append "%".
QString formatPercent(double value);

} // namespace currency_format
