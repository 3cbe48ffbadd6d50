#pragma once

// Lenient readers for JSON answers of the server. Values may arrive as numbers or as text
// ("1,50,000.50", "12", "true"); a missing or unreadable value gives the fallback.

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace json {

// Text of a value: numbers are written without a trailing ".0"; null or missing gives fallback.
QString text(const QJsonObject &o, const QString &key, const QString &fallback = {});
QString text(const QJsonValue &v, const QString &fallback = {});

std::optional<qint64> optInteger(const QJsonValue &v);
qint64 integer(const QJsonObject &o, const QString &key, qint64 fallback = 0);
std::optional<qint64> optInteger(const QJsonObject &o, const QString &key);

// Numbers, or text with Indian or western grouping, an optional rupee sign and blanks.
std::optional<double> optDecimal(const QJsonValue &v);
double decimal(const QJsonObject &o, const QString &key, double fallback = 0.0);
std::optional<double> optDecimal(const QJsonObject &o, const QString &key);
// The same rule for text typed or shown ("1,50,000" reads as 150000).
std::optional<double> parseNumber(const QString &text);
// Only a plain number: an optional sign, digits with an optional point, an optional exponent;
// grouping, currency signs and leading blanks are refused ("1,000", "Rs.5"), and so is a
// number too large for a double.
std::optional<double> parsePlainNumber(const QString &text);
// A whole number written plainly, blanks around it allowed: an optional sign, digits and a
// fraction of zeros only ("100", "100.000000", as the server writes its decimals); none for
// "6.5", grouping, an exponent or more than 18 digits.
std::optional<qint64> parseWholeNumber(const QString &text);

std::optional<bool> optBoolean(const QJsonValue &v);
bool boolean(const QJsonObject &o, const QString &key, bool fallback = false);

// ISO 8601 text (with or without offset; a naive time is India wall-clock time, a date alone
// India midnight) or epoch seconds / milliseconds. Invalid when missing or unreadable.
QDateTime dateTime(const QJsonValue &v);
QDateTime dateTime(const QJsonObject &o, const QString &key);
// "yyyy-MM-dd" or the date part of a date-time text; an impossible date is invalid, never
// rolled into the next month.
QDate date(const QJsonValue &v);
QDate date(const QJsonObject &o, const QString &key);

QJsonObject object(const QJsonObject &o, const QString &key);
// The value as an object, or nothing when it is not one.
std::optional<QJsonObject> optObject(const QJsonValue &v);
// The objects of an array value, in order; other elements (and a value that is no array) give
// nothing.
QList<QJsonObject> objects(const QJsonValue &v);
QJsonArray array(const QJsonObject &o, const QString &key);

// Parses a response body that must be a JSON object; throws AppError otherwise.
QJsonObject parseObject(const QByteArray &body);
// Parses any JSON document (object or array); throws AppError on garbage.
QJsonValue parse(const QByteArray &body);

// Items of a list answer. A malformed item (not an object, or one whose reader throws) is
// skipped and counted instead of failing the whole list.
template <typename T> struct ListResult
{
    QList<T> items;
    int skipped = 0;
};

template <typename T>
ListResult<T> readList(const QJsonArray &array, const std::function<T(const QJsonObject &)> &read)
{
    ListResult<T> result;
    result.items.reserve(array.size());
    for (const QJsonValue &v : array) {
        if (!v.isObject()) {
            ++result.skipped;
            continue;
        }
        try {
            result.items.append(read(v.toObject()));
        } catch (const std::exception &) {
            ++result.skipped;
        }
    }
    return result;
}

template <typename T> ListResult<T> readList(const QJsonArray &array)
{
    return readList<T>(array, [](const QJsonObject &o) { return T::fromJson(o); });
}

} // namespace json
