/*
 * Each public request coroutine here builds a path under "features/", sends it through call() and
 * passes the response to ok(). ok() either returns the JSON object or throws AppError, so the
 * model parsers run only on accepted answers. The report with insight, ask() and explain() wait up
 * to the shared g_aiTimeout, while the other requests keep the default limit of net. The setter
 * changes that limit for the whole process, and a request takes the value current when it is sent.
 */
#include "features/wa_control/services/whatsapp_control_service.h"

#include "core/app_error.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "features/whatsapp/services/wa_request.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kRoot = QStringLiteral("Root access only");
std::chrono::milliseconds g_aiTimeout = WhatsAppControlService::kAiTimeout;

QString featuresPath(const QString &rest)
{
    return QStringLiteral("features/") + rest;
}

QString personPath(qint64 userId)
{
    return net::recordPath(QStringLiteral("features/person/"), userId, QStringLiteral("/"));
}

// The strings and the payload are taken by value because the coroutine suspends while the headers
// are fetched; a reference to a caller's temporary could dangle by the time the request goes out.
QCoro::Task<net::Response> call(QByteArray method, QString path,
                                std::optional<QByteArray> payload = std::nullopt,
                                net::Timeout timeout = net::defaultTimeout)
{
    const net::Headers h = co_await wa_request::headers();
    const QString address = wa_request::url(path);
    if (method == "GET")
        co_return co_await net::get(address, h, timeout);
    if (method == "POST")
        co_return co_await net::post(address, h, payload, timeout);
    // Whatever is neither GET nor POST goes out as PATCH, so another verb needs its own branch
    // above. A missing payload becomes an empty body here, while POST hands the optional on as it
    // is.
    const QByteArray bytes = payload.value_or(QByteArray());
    co_return co_await net::patch(address, bytes, h, timeout);
}

QJsonArray ids(const QList<qint64> &list)
{
    QJsonArray out;
    for (qint64 id : list)
        out.append(id);
    return out;
}

} // namespace

std::chrono::milliseconds WhatsAppControlService::aiTimeout()
{
    return g_aiTimeout;
}

void WhatsAppControlService::setAiTimeout(std::chrono::milliseconds limit)
{
    g_aiTimeout = limit.count() > 0 ? limit : kAiTimeout;
}

// Turns the "detail" of an error body into one line of text. A string is returned unquoted, and a
// list or object as compact JSON: {"detail":["a","b"]} gives ["a","b"]. A body that is not a JSON
// object, or a missing or null "detail", gives the fallback.
QString WhatsAppControlService::detail(const QByteArray &body, const QString &fallback)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return fallback;
    const QJsonValue d = doc.object().value(QStringLiteral("detail"));
    if (d.isUndefined() || d.isNull())
        return fallback;
    if (d.isString())
        return d.toString();
    if (d.isDouble())
        return QString::number(d.toDouble());
    if (d.isBool())
        return d.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // QJsonDocument can hold only an array or an object at its top level, which is why the scalar
    // kinds are handled before this point.
    return QString::fromUtf8(QJsonDocument(d.isArray() ? QJsonDocument(d.toArray())
                                                       : QJsonDocument(d.toObject()))
                                 .toJson(QJsonDocument::Compact));
}

QJsonObject WhatsAppControlService::ok(const net::Response &response, const QString &fallback)
{
    // This test must stay ahead of the general one, or the server's own "detail" would replace the
    // root-only text.
    if (response.status == 403)
        throw AppError(kRoot, 403);
    if (!response.isSuccess())
        throw AppError(detail(response.body, fallback), response.status);
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    // A success status with a body that is no JSON object still fails: a 200 with an empty body in
    // patch() throws "Save failed (unreadable answer)" with status 200.
    if (!doc.isObject())
        throw AppError(fallback + QStringLiteral(" (unreadable answer)"), response.status);
    return doc.object();
}

// Writes only the values that are set, so an unset list is left out while a set but empty one is
// sent as []. With key "ai", isActive false and allowedUsers 7 and 9 the result is
// {"key":"ai","is_active":false,"allowed_users":[7,9]}.
QByteArray WhatsAppControlService::patchBody(const QString &key, const WaFeaturePatch &values)
{
    // QJsonObject would sort the keys; the body keeps "key" first and the given values after.
    QByteArray out = "{\"key\":" + QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact).mid(1);
    // The key is escaped by serialising it inside a one-element array: ["ai"] loses its first
    // bracket through mid(1) and its last one here.
    out.chop(1);
    const auto add = [&out](const char *name, const QJsonValue &v) {
        // The same wrapping serialises a single value: [false] has 7 bytes, and the 5 from index 1
        // are false.
        const QByteArray item = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        out += ",\"" + QByteArray(name) + "\":" + item.mid(1, item.size() - 2);
    };
    if (values.isActive)
        add("is_active", *values.isActive);
    if (values.allowedRoles)
        add("allowed_roles", QJsonArray::fromStringList(*values.allowedRoles));
    if (values.allowedUsers)
        add("allowed_users", ids(*values.allowedUsers));
    if (values.blockedUsers)
        add("blocked_users", ids(*values.blockedUsers));
    out += '}';
    return out;
}

QCoro::Task<WaAdminData> WhatsAppControlService::fetchAdmin()
{
    const net::Response r = co_await call(wa_request::kGet, featuresPath(QStringLiteral("admin/")));
    // ok() throws before fromAnswer() is entered. The raw bytes go along with the parsed object,
    // whose keys QJsonObject has sorted.
    co_return WaAdminData::fromAnswer(ok(r, QStringLiteral("Failed to load features")), r.body);
}

QCoro::Task<WaFeature> WhatsAppControlService::patch(QString key, WaFeaturePatch values)
{
    const QByteArray body = patchBody(key, values);
    const net::Response r =
        co_await call(wa_request::kPatch, featuresPath(QStringLiteral("admin/")), body);
    co_return WaFeature::fromJson(ok(r, QStringLiteral("Save failed")));
}

QCoro::Task<QList<WaPerson>> WhatsAppControlService::searchPeople(QString query, int *skipped)
{
    const QString q = query.trimmed();
    net::QueryParts parts;
    // A blank query is sent without "q" at all, not with an empty one.
    if (!q.isEmpty())
        parts.append({QStringLiteral("q"), q});
    const QString path = net::withQuery(featuresPath(QStringLiteral("people/")), parts);
    const net::Response r = co_await call(wa_request::kGet, path);
    const QJsonObject o = ok(r, QStringLiteral("Failed to load people"));
    // skipped is handed on after the wait, so the caller's counter must live until the task has
    // finished.
    co_return WaPerson::listFrom(o.value(QStringLiteral("people")), skipped);
}

QCoro::Task<WaPersonAccess> WhatsAppControlService::personAccess(qint64 userId)
{
    const QString path = personPath(userId);
    const net::Response r = co_await call(wa_request::kGet, path);
    co_return WaPersonAccess::fromJson(ok(r, QStringLiteral("Failed to load access")));
}

QCoro::Task<WaPersonAccess> WhatsAppControlService::personAction(qint64 userId, QString key,
                                                                 QString action)
{
    const QString path = personPath(userId);
    const QByteArray body =
        wa_request::body(QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("action"), action}});
    const net::Response r = co_await call(wa_request::kPost, path, body);
    // The answer is parsed like that of personAccess(), so a caller gets the person's access after
    // the change without a second request.
    co_return WaPersonAccess::fromJson(ok(r, QStringLiteral("Save failed")));
}

QCoro::Task<QJsonObject> WhatsAppControlService::report(QString lang, bool withInsight)
{
    const QString path = featuresPath(QStringLiteral("report/"));
    const QString fallback = QStringLiteral("Failed to load the report");
    // The plain report is a GET with the default limit, and lang is not sent. Only the report with
    // insight posts the language and gets the longer AI limit.
    if (!withInsight) {
        const net::Response r = co_await call(wa_request::kGet, path);
        co_return ok(r, fallback);
    }
    const QByteArray body = wa_request::body(QJsonObject{{QStringLiteral("lang"), lang}});
    const net::Response r = co_await call(wa_request::kPost, path, body, g_aiTimeout);
    co_return ok(r, fallback);
}

QCoro::Task<QJsonObject> WhatsAppControlService::ask(QString question)
{
    const QByteArray body =
        wa_request::body(QJsonObject{{QStringLiteral("question"), question}});
    const net::Response r =
        co_await call(wa_request::kPost, featuresPath(QStringLiteral("ask/")), body, g_aiTimeout);
    co_return ok(r, QStringLiteral("Couldn't answer that"));
}

QCoro::Task<WaGuide> WhatsAppControlService::explain(QString key, QString lang, bool refresh)
{
    const QByteArray body = wa_request::body(QJsonObject{{QStringLiteral("key"), key},
                                                         {QStringLiteral("lang"), lang},
                                                         {QStringLiteral("refresh"), refresh}});
    const net::Response r = co_await call(wa_request::kPost,
                                          featuresPath(QStringLiteral("explain/")), body, g_aiTimeout);
    co_return WaGuide::fromJson(ok(r, QStringLiteral("Couldn't explain this feature")));
}
