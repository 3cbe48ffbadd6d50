#pragma once

// How the six report screens read and write the values of a report row (a JSON object kept as
// the server sent it).

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace party_reports {

// The value's text as sent: numbers without grouping or trailing zeros, null and missing as
// empty text.
QString textOf(const QJsonValue &value);
// An amount: a number, or a numeric text whose grouping commas are dropped; none for a
// missing, null or unreadable value.
std::optional<double> amountOf(const QJsonValue &value);
// "₹" with Indian grouping and two decimals when the value reads as an amount, else its text
// as sent.
QString money(const QJsonValue &value);
// An amount for the exports: the number rounded to six decimals, or nothing.
QVariant exportAmount(const QJsonValue &value);
// A code for the exports: always a text cell, so a digit-only code stays a code.
QVariant exportCode(const QJsonValue &value);
// A value as sent for the exports (a JSON number as a number, text as text).
QVariant exportPlain(const QJsonValue &value);

// The last payment's date or time in India time with pattern; "-" when the value is missing,
// blank or not a date-time.
QString lastPaymentPart(const QJsonValue &value, const QString &pattern);
// "dd-MM-yy, hh:mm a" in India time; "-" for a missing or blank value; the text itself when it
// is not a date-time.
QString lastPaymentText(const QJsonValue &value);

// "From Buy" for exactly "BUY", "From Buy and Sale" for exactly "BUY AND SALE", else
// "From Sale".
QString fromLabel(const QJsonValue &fromType);
// The delivery code's label; an unknown code gives its own text.
QString deliveryLabel(const QJsonValue &code);

// A party id that can be sent: a whole number above 0 (a JSON number or digits); none
// otherwise.
std::optional<qint64> partyIdOf(const QJsonValue &value);

} // namespace party_reports
