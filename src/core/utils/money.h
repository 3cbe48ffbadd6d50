#pragma once

// Money is computed and sent in paise (1 rupee = 100 paise). An amount is rounded once, half
// away from zero, on its shortest decimal form, so 1.005 rupees is 101 paise even though the
// double is a hair below 1.005.

#include <QString>
#include <QtGlobal>
#include <optional>

class QJsonValue;

namespace money {

// The largest amount any real deal carries: 10^12 rupees. An amount beyond it in an answer of
// the server is malformed, whatever its form.
inline constexpr double kMaxRupees = 1e12;
inline constexpr qint64 kMaxPaise = 100'000'000'000'000;

// Whether rupees is finite and at most kMaxRupees either side of zero.
bool isDealAmount(double rupees);
bool isDealPaise(qint64 paise);

// Sums of paise that saturate at the range of qint64 instead of wrapping around.
qint64 addPaise(qint64 a, qint64 b);
qint64 subtractPaise(qint64 a, qint64 b);
// paise × factor, saturating the same way.
qint64 multiplyPaise(qint64 paise, qint64 factor);

// The value written with exactly `decimals` decimals ("-1234.50"; no dot when decimals is 0),
// rounded half away from zero as above. Empty for NaN or infinity.
QString toFixed(double value, int decimals);

// Rupees to paise. NaN and infinity give 0; amounts beyond the range of qint64 are clamped.
qint64 toPaise(double rupees);
double fromPaise(qint64 paise);

// Text amounts as shown or typed: "1,50,000.50", "₹ 1,200", "-500". Empty or garbage gives none.
std::optional<qint64> parsePaise(const QString &text);
// A JSON number or numeric text; anything else gives none.
std::optional<qint64> paiseFromJson(const QJsonValue &value);

// Rupees as a JSON number for a request body: 15000050 paise is sent as 150000.5.
QJsonValue jsonFromPaise(qint64 paise);
// The same for an amount still in rupees, rounded once to paise.
QJsonValue jsonRupees(double rupees);

} // namespace money
