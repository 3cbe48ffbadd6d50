/*
 * Lenient readers for single values and a strict one for lists, shared by the AI records.
 */
#include "features/leads/models/lead_ai_read.h"

#include "core/app_error.h"
#include "core/json.h"

namespace lead_ai_read {

QString text(const QJsonObject &o, const QString &key)
{
    return json::text(o, key).trimmed();
}

qint64 number(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    // Trimmed before parsing, so surrounding blanks do not spoil a number sent as text. A real 0
    // and an unreadable value look the same to the caller.
    if (v.isString())
        return json::optInteger(QJsonValue(v.toString().trimmed())).value_or(0);
    return json::optInteger(v).value_or(0);
}

QJsonArray list(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return {};
    if (!v.isArray())
        throw AppError(
            QStringLiteral("Unexpected response from the server: \"%1\" is not a list.").arg(key));
    return v.toArray();
}

} // namespace lead_ai_read
