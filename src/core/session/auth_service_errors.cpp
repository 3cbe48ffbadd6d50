// The one rule by which the sign-in and the account calls turn a refused answer into a
// message.

#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// A value of an error answer as the user reads it: texts as they are, numbers and flags
// written out, nested values as compact JSON; blank for null or missing.
QString valueText(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return json::text(v);
}

} // namespace

QString AuthService::errorFrom(const net::Response &response)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject o = doc.object();
        // A blank text would show an empty message; the next rule speaks instead.
        for (const QString &key : {QStringLiteral("error"), QStringLiteral("detail")}) {
            const QString text = valueText(o.value(key));
            if (!text.trimmed().isEmpty())
                return text;
        }
        const QJsonArray nonField = o.value(QStringLiteral("non_field_errors")).toArray();
        if (!nonField.isEmpty()) {
            const QString text = valueText(nonField.first());
            if (!text.trimmed().isEmpty())
                return text;
        }
    }
    return QStringLiteral("Request failed (%1)").arg(response.status);
}
