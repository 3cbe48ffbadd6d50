/*
 * Reads single members out of JSON objects, with one family of readers for each kind of value. The
 * readers build on each other: optWhole, optCut and optDate settle null, missing and wrong types,
 * and the required or fallback forms only decide what an absent value means. Strict readers end in
 * fail, which throws and never returns, while lenientDateTime and day answer bad input with an
 * empty optional. Dates with a time go through parseIso, so strict and lenient readers agree on
 * the time zone.
 */
#include "features/meetings/models/meeting_json.h"

#include "core/utils/date_utils.h"

#include "core/app_error.h"
#include "core/net/record_path.h"

#include <QJsonDocument>
#include <cmath>

namespace meeting_json {

// Callers depend on this never returning: requiredWhole and recordId dereference their optional
// right after the check that calls it.
void fail(const QString &key, const QString &what)
{
    throw AppError(QStringLiteral("Unreadable answer: \"%1\" %2.").arg(key, what));
}

std::optional<qint64> optWhole(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isDouble())
        fail(key, QStringLiteral("is not a whole number"));
    const double d = v.toDouble();
    // The finite test is needed because infinity equals its own truncation. 5.0 passes as 5, while
    // 5.5 throws.
    if (!std::isfinite(d) || std::trunc(d) != d)
        fail(key, QStringLiteral("is not a whole number"));
    return static_cast<qint64>(d);
}

qint64 requiredWhole(const QJsonObject &o, const QString &key)
{
    const auto v = optWhole(o, key);
    if (!v)
        fail(key, QStringLiteral("is missing"));
    return *v;
}

qint64 recordId(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // The type is checked first, so readRecordId is handed numbers only and an id sent as text,
    // such as "12", throws.
    const std::optional<qint64> id = v.isDouble() ? net::readRecordId(v) : std::nullopt;
    if (!id)
        fail(key, QStringLiteral("is not a record id"));
    return *id;
}

qint64 whole(const QJsonObject &o, const QString &key, qint64 fallback)
{
    // The fallback covers null and missing only; a value of the wrong type still throws.
    return optWhole(o, key).value_or(fallback);
}

qint64 cutValue(const QJsonValue &v, const QString &key)
{
    if (v.isNull() || v.isUndefined())
        return 0;
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        fail(key, QStringLiteral("is not a number"));
    // Cuts toward zero, not down: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<qint64>(std::trunc(v.toDouble()));
}

std::optional<qint64> optCut(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // Null is caught before cutValue, which would turn it into 0 and keep the fallback of cut from
    // ever being used.
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return cutValue(v, key);
}

qint64 cut(const QJsonObject &o, const QString &key, qint64 fallback)
{
    return optCut(o, key).value_or(fallback);
}

QString text(const QJsonObject &o, const QString &key, const QString &fallback)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return fallback;
    if (!v.isString())
        fail(key, QStringLiteral("is not text"));
    return v.toString();
}

std::optional<QString> optText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        fail(key, QStringLiteral("is not text"));
    return v.toString();
}

QString anyText(const QJsonValue &v, const QString &fallback)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return fallback;
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers below 1e15 are printed as plain digits, so 5.0 gives "5". Others get up to
        // 15 significant digits, and a large one may show an exponent: 1e15 gives "1e+15".
        if (std::trunc(d) == d && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return fallback;
}

QString anyText(const QJsonObject &o, const QString &key, const QString &fallback)
{
    return anyText(o.value(key), fallback);
}

bool isTrue(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // The type test comes first so that no other type is taken as a flag; notFalse does the same
    // for false, so null is neither true here nor false there.
    return v.isBool() && v.toBool();
}

bool notFalse(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return !(v.isBool() && !v.toBool());
}

namespace {

// India wall-clock time of the moment the text names.
QDateTime parseIso(const QString &text)
{
    return date_utils::toIst(date_utils::parseMoment(text));
}

} // namespace

std::optional<QDateTime> optDate(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        fail(key, QStringLiteral("is not a date"));
    const QDateTime t = parseIso(v.toString().trimmed());
    // Text that is there but cannot be read throws; only null or missing gives none.
    if (!t.isValid())
        fail(key, QStringLiteral("is not a date"));
    return t;
}

QDateTime requiredDate(const QJsonObject &o, const QString &key)
{
    const auto t = optDate(o, key);
    if (!t)
        fail(key, QStringLiteral("is missing"));
    return *t;
}

std::optional<QDateTime> lenientDateTime(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    // A value that is no string goes through anyText and is then parsed as text, so a wrong type
    // does not throw here.
    const QString s = anyText(v).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    const QDateTime t = parseIso(s);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<double> optDecimal(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = anyText(v).trimmed().toDouble(&ok);
    // Text must be a number as a whole: " 12.5 " gives 12.5, while "" and "12 kg" throw. Flags,
    // lists and objects throw as well.
    if (!ok || !v.isString())
        fail(key, QStringLiteral("is not a number"));
    return d;
}

std::optional<QDate> day(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    // "2024-5-1" is accepted without zeros, while "2024-05-01T10:00" gives none because its third
    // part is no integer.
    const QStringList parts = anyText(v).split(QLatin1Char('-'));
    if (parts.size() != 3)
        return std::nullopt;
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const QDate d(numbers[0], numbers[1], numbers[2]);
    // QDate does not roll over: 2024, 2, 30 makes an invalid date, which becomes none.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QJsonArray list(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return {};
    if (!v.isArray())
        fail(key, QStringLiteral("is not a list"));
    return v.toArray();
}

QStringList texts(const QJsonObject &o, const QString &key)
{
    QStringList out;
    // A null item becomes "" and is not dropped, so the result has as many entries as the list.
    for (const QJsonValue &v : list(o, key))
        out.append(anyText(v));
    return out;
}

QMap<QString, int> counts(const QJsonValue &v, const QString &key)
{
    QMap<QString, int> out;
    if (v.isNull() || v.isUndefined())
        return out;
    if (!v.isObject())
        fail(key, QStringLiteral("is not an object"));
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        out.insert(it.key(),
                   static_cast<int>(cutValue(it.value(), key + QLatin1Char('.') + it.key())));
    return out;
}

} // namespace meeting_json
