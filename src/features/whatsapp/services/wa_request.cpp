/*
 * Builds the addresses and headers of the WhatsApp endpoints, sends their requests and reads their
 * answers. Both send overloads and sendKeyed go through sendWith, which awaits fresh headers and
 * then picks the network function for the method; sendMultipart builds its own request because its
 * body needs another content type. No status is examined on the way, so callers check the response
 * themselves and may read its body with objectOf or refusalMessages.
 */
#include "features/whatsapp/services/wa_request.h"

#include "core/api_config.h"
#include "core/net/multipart_request.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "features/whatsapp/models/wa_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace wa_request {

QString url(const QString &path)
{
    return ApiConfig::api(QStringLiteral("/whatsapp/") + path);
}

// The separators "/", "?" and "&" are encoded too: "a/b" becomes "a%2Fb" and cannot start a
// further segment or a query.
QString segment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QByteArray body(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QCoro::Task<net::Headers> headers()
{
    net::Headers h = co_await AuthService::requireAuthHeaders();
    h.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    co_return h;
}

namespace {

// Parameters are taken by value so that the coroutine frame owns them across each suspension.
QCoro::Task<net::Response> sendWith(QByteArray method, QString path,
                                    std::optional<QByteArray> payload, QString idempotencyKey = {})
{
    net::Headers h = co_await headers();
    if (!idempotencyKey.isEmpty())
        h.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    const QString address = url(path);
    // PUT and PATCH take plain bytes, so a missing payload becomes an empty one; POST and DELETE
    // get the optional itself, which keeps "no body" apart from "empty body".
    const QByteArray bytes = payload.value_or(QByteArray());
    if (method == "GET")
        co_return co_await net::get(address, h);
    if (method == "POST")
        co_return co_await net::post(address, h, payload);
    if (method == "PUT")
        co_return co_await net::put(address, bytes, h);
    if (method == "DELETE")
        co_return co_await net::del(address, h, payload);
    // PATCH is the fall-through: the comparisons are case-sensitive, and a method that matches
    // none of them is sent as PATCH.
    co_return co_await net::patch(address, bytes, h);
}

} // namespace

QCoro::Task<net::Response> send(QByteArray method, QString path)
{
    return sendWith(std::move(method), std::move(path), std::nullopt);
}

QCoro::Task<net::Response> send(QByteArray method, QString path, QByteArray payload)
{
    return sendWith(std::move(method), std::move(path), std::move(payload));
}

QCoro::Task<net::Response> sendKeyed(QByteArray method, QString path, QByteArray payload,
                                     QString idempotencyKey)
{
    return sendWith(std::move(method), std::move(path), std::move(payload),
                    std::move(idempotencyKey));
}

QCoro::Task<net::Response> sendMultipart(QString path, QList<QPair<QString, QString>> fields,
                                         QList<MultipartFile> files, QString idempotencyKey)
{
    const net::Headers bearer = co_await AuthService::requireAuthHeaders();
    MultipartRequest request("POST", QUrl(url(path)));
    // A multipart content type has to name the boundary between the parts, so one from the bearer
    // headers must not be copied, whatever its letter case.
    for (auto it = bearer.cbegin(); it != bearer.cend(); ++it)
        if (it.key().compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) != 0)
            request.headers().insert(it.key(), it.value());
    if (!idempotencyKey.isEmpty())
        request.headers().insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    request.fields() = std::move(fields);
    request.files() = std::move(files);
    co_return co_await request.send();
}

std::optional<QJsonObject> objectOf(const net::Response &response)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    // An empty body fails to parse and a list parses without being an object; both give none.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<QStringList> refusalMessages(const net::Response &response)
{
    const std::optional<QJsonObject> o = objectOf(response);
    if (!o)
        return std::nullopt;
    const QJsonValue errors = o->value(QStringLiteral("errors"));
    // An "errors" that is empty or no list falls through to "detail": {"errors": [], "detail":
    // "No"} gives just "No".
    if (errors.isArray() && !errors.toArray().isEmpty()) {
        QStringList messages;
        for (const QJsonValue &item : errors.toArray())
            messages.append(wa_json::anyText(item));
        return messages;
    }
    const QJsonValue detail = o->value(QStringLiteral("detail"));
    if (!detail.isUndefined() && !detail.isNull())
        return QStringList{wa_json::anyText(detail)};
    return std::nullopt;
}

} // namespace wa_request
