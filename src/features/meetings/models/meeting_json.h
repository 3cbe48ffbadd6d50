#pragma once

// Strict and lenient readers shared by the meetings records. The strict ones throw AppError
// naming the key, so a malformed answer fails with a clear message instead of reading as empty.

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

namespace meeting_json {

[[noreturn]] void fail(const QString &key, const QString &what);

// A JSON whole number (a number without a fraction); throws when it is another type.
std::optional<qint64> optWhole(const QJsonObject &o, const QString &key);
qint64 requiredWhole(const QJsonObject &o, const QString &key);
// A record's id: a JSON whole number above 0; anything else throws.
qint64 recordId(const QJsonObject &o, const QString &key);
qint64 whole(const QJsonObject &o, const QString &key, qint64 fallback);
// Any JSON number cut toward zero; null or missing gives none; another type throws.
std::optional<qint64> optCut(const QJsonObject &o, const QString &key);
qint64 cut(const QJsonObject &o, const QString &key, qint64 fallback = 0);
qint64 cutValue(const QJsonValue &v, const QString &key);
// A JSON string; null or missing gives the fallback; another type throws.
QString text(const QJsonObject &o, const QString &key, const QString &fallback = {});
std::optional<QString> optText(const QJsonObject &o, const QString &key);
// Any value as text: strings as they are, numbers without ".0", flags, compact JSON for
// objects and lists; null or missing gives the fallback.
QString anyText(const QJsonValue &v, const QString &fallback = {});
QString anyText(const QJsonObject &o, const QString &key, const QString &fallback = {});
// True only for the JSON true.
bool isTrue(const QJsonObject &o, const QString &key);
// True unless the value is the JSON false.
bool notFalse(const QJsonObject &o, const QString &key);
// ISO 8601 text held in local time (a time without an offset is local); malformed throws.
QDateTime requiredDate(const QJsonObject &o, const QString &key);
std::optional<QDateTime> optDate(const QJsonObject &o, const QString &key);
// Lenient ISO 8601 date or date-time; none for null, empty or unreadable text.
std::optional<QDateTime> lenientDateTime(const QJsonValue &v);
// A number or numeric text; null or missing gives none; other text throws.
std::optional<double> optDecimal(const QJsonObject &o, const QString &key);
// "y-m-d" with exactly three integer parts naming a real day; none otherwise (never rolled
// over into the next month).
std::optional<QDate> day(const QJsonValue &v);
// A list member: missing or null gives an empty list; another type throws.
QJsonArray list(const QJsonObject &o, const QString &key);
QStringList texts(const QJsonObject &o, const QString &key);
// A list member of objects, each read by T::fromJson; anything else in it throws.
template <typename T> QList<T> objects(const QJsonObject &o, const QString &key)
{
    QList<T> out;
    for (const QJsonValue &v : list(o, key)) {
        if (!v.isObject())
            fail(key, QStringLiteral("holds a non-object"));
        out.append(T::fromJson(v.toObject()));
    }
    return out;
}
// The same, but an item that is no object or cannot be read is skipped and counted in skipped;
// only a member that is no list throws.
template <typename T> QList<T> readable(const QJsonObject &o, const QString &key, int &skipped)
{
    QList<T> out;
    for (const QJsonValue &v : list(o, key)) {
        if (!v.isObject()) {
            ++skipped;
            continue;
        }
        try {
            out.append(T::fromJson(v.toObject()));
        } catch (const std::exception &) {
            ++skipped;
        }
    }
    return out;
}
// Each member cut to a whole number, null as 0.
QMap<QString, int> counts(const QJsonValue &v, const QString &key);

} // namespace meeting_json
