/*
 * Loads, creates, changes and deletes WhatsApp templates and fills in their placeholders. Requests
 * do not pass through wa_request: their addresses lie under "/whatsapp-templates/" and come
 * straight from ApiConfig. The three writing operations prepare a path and a body and leave the
 * sending and the error handling to writeTemplate, while render works on text alone, without a
 * request.
 */
#include "features/whatsapp/services/whatsapp_template_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/error_text.h"
#include "core/net/record_path.h"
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
    // "created_by" may be absent, null or something other than an object; createdBy then keeps its
    // default and the template is still read.
    const QJsonValue by = o.value(QStringLiteral("created_by"));
    if (by.isObject() && by.toObject().value(QStringLiteral("username")).isString())
        t.createdBy = by.toObject().value(QStringLiteral("username")).toString();
    return t;
}

// The pointer is written after the suspension, so its target must outlive the task. It is
// overwritten, not added to, and stays untouched when the load throws.
QCoro::Task<QList<WhatsAppTemplate>> WhatsAppTemplateService::fetch(int *skipped)
{
    const QString failed = QStringLiteral("Failed to load templates");
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const QString address = ApiConfig::api(QStringLiteral("/whatsapp-templates/"));
    const net::Response response = co_await net::get(address, headers);
    if (!response.isSuccess())
        throw AppError(failed, response.status);
    // No parse error is asked for: a body that does not parse gives a null document, which fails
    // the list test below.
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
    // Placeholders must match exactly, and a key without a value becomes empty text. "Hi {{name}},
    // {{city}}" gives "Hi Ana, {{city}}" with the name Ana and "Hi , {{city}}" without one.
    for (const char *key : {"name", "phone", "company", "product", "status"}) {
        const QString k = QString::fromLatin1(key);
        out.replace(QStringLiteral("{{") + k + QStringLiteral("}}"), values.value(k));
    }
    return out;
}

namespace {

enum class Write { create, update, remove };

QCoro::Task<> writeTemplate(Write method, QString path, QJsonObject body, QString failed)
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    const QString address = ApiConfig::api(path);
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Only the chosen branch is evaluated, so a single request is created. Mind the argument
    // order: patch takes the bytes before the headers, post after them, and del gets no body at
    // all.
    QCoro::Task<net::Response> sending = method == Write::create   ? net::post(address, headers, bytes)
                                         : method == Write::update ? net::patch(address, bytes, headers)
                                                             : net::del(address, headers);
    const net::Response response = co_await std::move(sending);
    if (!response.isSuccess()) {
        // The server's own message wins; without one the text is built from the fallback and the
        // status, as in "Save failed (500)".
        const QString message = net::answerMessage(response.body);
        throw AppError(message.isEmpty() ? QStringLiteral("%1 (%2)").arg(failed).arg(response.status)
                                         : message,
                       response.status);
    }
}

} // namespace

// render has its own list of the same names, so a new field must be added in both places.
QStringList WhatsAppMergeFields::keys()
{
    return {QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("company"),
            QStringLiteral("product"), QStringLiteral("status")};
}

namespace {

QJsonObject templateBody(const QString &name, const QString &content)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("content"), content}};
}

QString templatePath(qint64 id)
{
    return net::recordPath(QStringLiteral("/whatsapp-templates/"), id, QStringLiteral("/"));
}

QString listPath()
{
    return QStringLiteral("/whatsapp-templates/");
}

QString saveFailed()
{
    return QStringLiteral("Save failed");
}

QString deleteFailed()
{
    return QStringLiteral("Delete failed");
}

} // namespace

QCoro::Task<> WhatsAppTemplateService::create(QString name, QString content)
{
    // The task is stored before it is awaited, so the temporaries among its arguments are gone by
    // the co_await; writeTemplate has its own copies, taken by value.
    auto writing = writeTemplate(Write::create, listPath(), templateBody(name, content), saveFailed());
    co_await std::move(writing);
}

QCoro::Task<> WhatsAppTemplateService::update(qint64 id, QString name, QString content)
{
    const QString path = templatePath(id);
    auto writing = writeTemplate(Write::update, path, templateBody(name, content), saveFailed());
    co_await std::move(writing);
}

QCoro::Task<> WhatsAppTemplateService::remove(qint64 id)
{
    const QString path = templatePath(id);
    // The empty braces make an empty object, which the remove branch does not send.
    auto writing = writeTemplate(Write::remove, path, {}, deleteFailed());
    co_await std::move(writing);
}
