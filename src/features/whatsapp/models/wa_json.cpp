/*
 * Reads single values out of parsed JSON objects and answers a value of the wrong kind either with
 * an AppError that names the key or with a quiet default. The throwing readers share fail(), and
 * the number readers share isWhole(). The last part walks the raw bytes of an answer to recover
 * the order its keys were written in, which keysInOrder() then joins with the parsed object.
 */
#include "features/whatsapp/models/wa_json.h"

#include "core/app_error.h"

#include <QJsonDocument>
#include <QVariant>
#include <cmath>

namespace wa_json {

void fail(const QString &key)
{
    throw AppError(QStringLiteral("Unexpected response from the server (%1).").arg(key));
}

// The text "5" stops at the first check, while 5.5 and 1e30 stay doubles in the variant and so are
// not whole either.
bool isWhole(const QJsonValue &v)
{
    if (!v.isDouble())
        return false;
    // Qt keeps an integral number as an integer (so 5.0 reads as 5, like 5).
    const int type = v.toVariant().metaType().id();
    return type == QMetaType::LongLong || type == QMetaType::Int;
}

QString text(const QJsonObject &o, const QString &key, const QString &fallback)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isString())
        fail(key);
    return v.toString();
}

std::optional<QString> optText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        fail(key);
    return v.toString();
}

QString anyText(const QJsonValue &v, const QString &fallback)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // A whole number must go through the integer form: QString::number on a double keeps six
        // significant digits, so 1234567 would become "1.23457e+06".
        return isWhole(v) ? QString::number(v.toInteger()) : QString::number(v.toDouble());
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return fallback;
    }
}

QString anyText(const QJsonObject &o, const QString &key, const QString &fallback)
{
    return anyText(o.value(key), fallback);
}

bool flag(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // The number 1 and the text "true" both read as false.
    return v.isBool() && v.toBool();
}

qint64 count(const QJsonObject &o, const QString &key, qint64 fallback)
{
    const QJsonValue v = o.value(key);
    return isWhole(v) ? v.toInteger() : fallback;
}

std::optional<qint64> optId(const QJsonObject &o, const QString &key)
{
    // A wrong kind is treated like a missing key here; id() is the reader to use where that must
    // fail.
    const QJsonValue v = o.value(key);
    if (!isWhole(v))
        return std::nullopt;
    return v.toInteger();
}

qint64 id(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (!isWhole(v))
        fail(key);
    return v.toInteger();
}

std::optional<QJsonObject> strictObject(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isObject())
        fail(key);
    return v.toObject();
}

QJsonArray list(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        fail(key);
    return v.toArray();
}

QStringList textList(const QJsonObject &o, const QString &key)
{
    QStringList out;
    // A null item becomes an empty text and is not dropped, so positions still match the server's
    // list.
    for (const QJsonValue &item : list(o, key))
        out.append(anyText(item));
    return out;
}

namespace {

// The JSON string opening at raw[i], decoded; i ends past its closing quote.
QString scanString(const QByteArray &raw, qsizetype &i)
{
    const qsizetype start = i++;
    while (i < raw.size() && raw.at(i) != '"') {
        // The character after a backslash is skipped, so the quote in \" does not end the string.
        if (raw.at(i) == '\\')
            ++i;
        ++i;
    }
    ++i;
    // The token is wrapped in an array so that QJsonDocument can parse it and decode its escapes.
    // An unfinished string does not parse and gives an empty text, with i then past the end of
    // raw, which is why callers test i against the size before reading.
    const QByteArray token = '[' + raw.mid(start, i - start) + ']';
    return QJsonDocument::fromJson(token).array().at(0).toString();
}

void skipSpace(const QByteArray &raw, qsizetype &i)
{
    while (i < raw.size() && (raw.at(i) == ' ' || raw.at(i) == '\n' || raw.at(i) == '\r' ||
                              raw.at(i) == '\t'))
        ++i;
}

} // namespace

QStringList rawMemberKeys(const QByteArray &raw, const QString &member)
{
    QStringList out;
    QByteArray open; // the containers open at i: '{' or '['
    bool inside = false;
    qsizetype i = 0;
    while (i < raw.size()) {
        const char ch = raw.at(i);
        if (ch == '"') {
            const QString s = scanString(raw, i);
            qsizetype j = i;
            skipSpace(raw, j);
            // A string is a key only when a colon follows and the innermost container is an
            // object; other strings are values, and i is already past them.
            if (j >= raw.size() || raw.at(j) != ':' || open.isEmpty() || open.back() != '{')
                continue;
            // Depth 2 is the member's own level. In {"a":1,"m":{"x":{"y":2},"z":3}} with member
            // "m" this takes x and z, while y lies at depth 3 and is passed over.
            if (inside && open.size() == 2) {
                out.append(s);
            } else if (!inside && open.size() == 1 && s == member) {
                ++j;
                skipSpace(raw, j);
                // A member that holds null, a number or a list has no keys to give.
                if (j >= raw.size() || raw.at(j) != '{')
                    return out;
                inside = true;
            }
            continue;
        }
        if (ch == '{' || ch == '[') {
            open.append(ch);
        } else if (ch == '}' || ch == ']') {
            // This brace closes the member itself, so the rest of the text need not be read.
            if (inside && open.size() == 2)
                return out;
            if (!open.isEmpty())
                open.chop(1);
        }
        ++i;
    }
    return out;
}

QStringList keysInOrder(const QJsonObject &o, const QByteArray &raw, const QString &member)
{
    QStringList out;
    // Keys the parsed object lacks are dropped and repeated ones taken once; the second loop adds
    // what is left, so the result holds each key of o exactly once.
    for (const QString &key : rawMemberKeys(raw, member))
        if (o.contains(key) && !out.contains(key))
            out.append(key);
    for (const QString &key : o.keys())
        if (!out.contains(key))
            out.append(key);
    return out;
}

} // namespace wa_json
