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
    return v.isBool() && v.toBool();
}

qint64 count(const QJsonObject &o, const QString &key, qint64 fallback)
{
    const QJsonValue v = o.value(key);
    return isWhole(v) ? v.toInteger() : fallback;
}

std::optional<qint64> optId(const QJsonObject &o, const QString &key)
{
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
    for (const QJsonValue &item : list(o, key))
        out.append(anyText(item));
    return out;
}

} // namespace wa_json
