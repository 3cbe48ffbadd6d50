#include "features/whatsapp/services/whatsapp_template_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/session/auth_service.h"
#include "features/whatsapp/models/wa_json.h"

#include <QJsonArray>
#include <QJsonDocument>

WhatsAppTemplate WhatsAppTemplate::fromJson(const QJsonObject &o)
{
    WhatsAppTemplate t;
    t.id = wa_json::id(o, QStringLiteral("id"));
    t.name = wa_json::anyText(o, QStringLiteral("name"));
    t.content = wa_json::anyText(o, QStringLiteral("content"));
    const QJsonValue by = o.value(QStringLiteral("created_by"));
    if (by.isObject() && by.toObject().value(QStringLiteral("username")).isString())
        t.createdBy = by.toObject().value(QStringLiteral("username")).toString();
    return t;
}

QCoro::Task<QList<WhatsAppTemplate>> WhatsAppTemplateService::fetch(int *skipped)
{
    const QString failed = QStringLiteral("Failed to load templates");
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const QString address = ApiConfig::api(QStringLiteral("/whatsapp-templates/"));
    const net::Response response = co_await net::get(address, headers);
    if (!response.isSuccess())
        throw AppError(failed, response.status);
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (!doc.isArray())
        throw AppError(failed, response.status);
    const auto read = json::readList<WhatsAppTemplate>(doc.array());
    if (skipped)
        *skipped = read.skipped;
    co_return read.items;
}

QString WhatsAppMergeFields::render(const QString &text, const QHash<QString, QString> &values)
{
    QString out = text;
    for (const char *key : {"name", "phone", "company", "product", "status"}) {
        const QString k = QString::fromLatin1(key);
        out.replace(QStringLiteral("{{") + k + QStringLiteral("}}"), values.value(k));
    }
    return out;
}
