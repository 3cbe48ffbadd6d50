/*
 * Turns broadcast calls into HTTP requests and their JSON answers into Broadcast records. Each
 * call first awaits the session's headers, then sends one request through the net layer and checks
 * the status before it looks at the body. A refusal becomes an AppError carrying the status,
 * except in active(), where every failure becomes an empty result. Nothing is kept between calls,
 * so a caller showing a list has to load it again after a send or a removal.
 */
#include "features/lms_dashboards/services/broadcast_service.h"
#include "core/utils/date_utils.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace bcast_svc {

// An absent or null key gives 0, while a string such as "12" throws instead of being converted.
// The value passes through a double, exact for whole numbers up to 2^53, and a fraction is cut
// off: 12.9 gives 12.
qint64 number(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return 0;
    if (!v.isDouble())
        throw AppError(QStringLiteral("A broadcast could not be read."));
    return qint64(v.toDouble());
}

// More lenient than number(): a value of another kind is handed to json::text instead of raising
// an error here.
QString textOf(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return {};
    if (v.isString())
        return v.toString();
    return json::text(v);
}

QCoro::Task<net::Headers> headers()
{
    QCoro::Task<net::Headers> heading = AuthService::getAuthHeaders();
    net::Headers h = co_await std::move(heading);
    co_return h;
}

} // namespace bcast_svc

Broadcast Broadcast::fromJson(const QJsonObject &o)
{
    Broadcast b;
    b.id = bcast_svc::number(o, QStringLiteral("id"));
    b.title = bcast_svc::textOf(o.value(QStringLiteral("title")));
    b.message = bcast_svc::textOf(o.value(QStringLiteral("message")));
    const QString priority = bcast_svc::textOf(o.value(QStringLiteral("priority")));
    // An absent, null or empty priority leaves the struct's own default, MEDIUM, in place.
    if (!priority.isEmpty())
        b.priority = priority;
    const QJsonValue created = o.value(QStringLiteral("created_at"));
    // A numeric created_at has its own reader; any other kind goes through its text form.
    b.createdAt = created.isDouble() ? json::dateTime(created)
                                     : date_utils::parseMoment(json::text(created));
    b.recipients = bcast_svc::number(o, QStringLiteral("recipients"));
    b.readCount = bcast_svc::number(o, QStringLiteral("read_count"));
    return b;
}

QStringList Broadcast::priorities()
{
    return {QStringLiteral("LOW"), QStringLiteral("MEDIUM"), QStringLiteral("HIGH")};
}

QString Broadcast::priorityCaption(const QString &code)
{
    if (code.isEmpty())
        return code;
    // Only the tail is lowered: "HIGH" gives "High", but "high" stays "high" because the first
    // letter is not raised.
    return code.left(1) + code.mid(1).toLower();
}

// skipped must stay valid until the task finishes, because it is written after the awaits. It is
// written only on success; when the call throws, the caller's value is left as it was.
QCoro::Task<QList<Broadcast>> BroadcastService::list(int *skipped)
{
    const QString fallback = QStringLiteral("Failed to load broadcasts");
    QCoro::Task<net::Headers> hTask = bcast_svc::headers();
    const net::Headers h = co_await std::move(hTask);
    QCoro::Task<net::Response> rTask = net::get(ApiConfig::api(QStringLiteral("/crm/broadcast/")), h);
    const net::Response r = co_await std::move(rTask);
    if (!r.isSuccess())
        throw AppError(net::errorText(r, fallback), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // A 2xx answer that is not a JSON array is an error too, so it cannot pass for an empty list.
    // The error then carries that 2xx status.
    if (!doc.isArray())
        throw AppError(fallback, r.status);
    json::ListResult<Broadcast> read = net::readRecords<Broadcast>(doc.array());
    if (skipped)
        *skipped = read.skipped;
    co_return std::move(read.items);
}

// The texts are taken by value because the coroutine reads them after its first suspension, when
// the caller's own strings may be gone.
QCoro::Task<Broadcast> BroadcastService::send(QString title, QString message, QString priority,
                                              QString idempotencyKey)
{
    const QString fallback = QStringLiteral("Failed to send broadcast");
    QCoro::Task<net::Headers> hTask = bcast_svc::headers();
    net::Headers h = co_await std::move(hTask);
    // Without a key the header is left out altogether rather than sent empty.
    if (!idempotencyKey.isEmpty())
        h.insert(QStringLiteral("Idempotency-Key"), idempotencyKey);
    const QJsonObject body{{QStringLiteral("title"), title},
                           {QStringLiteral("message"), message},
                           {QStringLiteral("priority"), priority}};
    QCoro::Task<net::Response> rTask = net::post(ApiConfig::api(QStringLiteral("/crm/broadcast/")), h,
                           QJsonDocument(body).toJson(QJsonDocument::Compact));
    const net::Response r = co_await std::move(rTask);
    if (!r.isSuccess())
        throw AppError(net::errorText(r, fallback, {QStringLiteral("error"), QStringLiteral("detail")}),
                       r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    // A 2xx whose record cannot be read still went out: the caller reloads its list.
    if (!doc.isObject())
        throw AppError(QStringLiteral("The broadcast was sent, but its record could not be read."),
                       r.status);
    // fromJson can still throw when a field such as id has the wrong kind; that error, too, comes
    // after the server has accepted the broadcast.
    co_return Broadcast::fromJson(doc.object());
}

QCoro::Task<> BroadcastService::remove(qint64 id)
{
    const QString address =
        ApiConfig::api(net::recordPath(QStringLiteral("/crm/broadcast/"), id, QStringLiteral("/")));
    QCoro::Task<net::Headers> hTask = bcast_svc::headers();
    const net::Headers h = co_await std::move(hTask);
    QCoro::Task<net::Response> rTask = net::del(address, h);
    const net::Response r = co_await std::move(rTask);
    // Success is judged by the status alone; the body of the answer is not read.
    if (!r.isSuccess())
        throw AppError(net::errorText(r, QStringLiteral("Failed to delete broadcast")), r.status);
}

QCoro::Task<std::optional<Broadcast>> BroadcastService::active()
{
    // The try spans the awaits as well, so a failure while getting the headers or reaching the
    // server also ends as "no announcement".
    try {
        QCoro::Task<net::Headers> hTask = bcast_svc::headers();
        const net::Headers h = co_await std::move(hTask);
        QCoro::Task<net::Response> rTask = net::get(ApiConfig::api(QStringLiteral("/crm/broadcast/active/")), h);
        const net::Response r = co_await std::move(rTask);
        if (!r.isSuccess())
            co_return std::nullopt;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        // object() on a document that is not an object gives an empty one, so this lookup may come
        // before the check below; it then yields an undefined value.
        const QJsonValue b = doc.object().value(QStringLiteral("broadcast"));
        if (!doc.isObject() || !b.isObject())
            co_return std::nullopt;
        co_return Broadcast::fromJson(b.toObject());
    } catch (...) {
        co_return std::nullopt;
    }
}

// The id goes into a notifications address, not a broadcast one, and the POST carries no body.
QCoro::Task<> BroadcastService::dismiss(qint64 id)
{
    const QString address = ApiConfig::api(
        net::recordPath(QStringLiteral("/crm/notifications/"), id, QStringLiteral("/read/")));
    QCoro::Task<net::Headers> hTask = bcast_svc::headers();
    const net::Headers h = co_await std::move(hTask);
    QCoro::Task<net::Response> rTask = net::post(address, h);
    const net::Response r = co_await std::move(rTask);
    if (!r.isSuccess())
        throw AppError(net::errorText(r, QStringLiteral("Could not dismiss the announcement (%1)").arg(r.status)),
                       r.status);
}
