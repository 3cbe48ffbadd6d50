/*
 * Sends CRM requests and returns their results as records, so an HTTP refusal reaches the caller
 * as a value. Public calls build a path and hand it to getList, getObject or postAction, which run
 * one exchange and shape its answer. Calls on a single record check the id first and send nothing
 * when it is bad. Query strings are built by a few helpers that share encodePairs, so encoding is
 * done in one place.
 */
#include "features/crm_client/services/crm_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Keeps order and duplicates; an empty list gives an empty array, not a missing value.
QJsonArray idArray(const QList<qint64> &ids)
{
    QJsonArray array;
    for (qint64 id : ids)
        array.append(id);
    return array;
}

} // namespace

// ---- Frame

QCoro::Task<net::Headers> CRMService::headers()
{
    net::Headers h = co_await AuthService::requireAuthHeaders();
    // The JSON type is set for every method, so a GET or a DELETE without a body carries it too.
    h.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    co_return h;
}

QString CRMService::url(const QString &path)
{
    return ApiConfig::api(path);
}

QString CRMService::badIdText(qint64 id)
{
    return QStringLiteral("Invalid record id (%1): nothing was sent.").arg(id);
}

CRMService::IdPath CRMService::idPath(const QString &prefix, qint64 id, const QString &suffix)
{
    IdPath path;
    // recordPath reports an unusable id by throwing. Catching it here turns it into a text in
    // failure and leaves text empty, so callers must test the result before using the path. Other
    // exceptions pass through.
    try {
        path.text = net::recordPath(prefix, id, suffix);
    } catch (const net::InvalidIdError &) {
        path.failure = badIdText(id);
    }
    return path;
}

QCoro::Task<net::Response> CRMService::send(QByteArray method, QString path,
                                            std::optional<QByteArray> body, net::Timeout timeout,
                                            QString idempotencyKey)
{
    net::Headers h = co_await headers();
    // An empty key adds no header at all.
    if (!idempotencyKey.isEmpty())
        h.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    const QString address = url(path);
    // Methods are compared exactly, so "get" in lower case would reach the AppError at the end.
    if (method == "GET")
        co_return co_await net::get(address, h, timeout);
    if (method == "POST")
        co_return co_await net::post(address, h, body, timeout);
    // PATCH and PUT turn a missing body into an empty one, while POST and DELETE pass the optional
    // on and so keep "no body" distinct from "empty body".
    if (method == "PATCH")
        co_return co_await net::patch(address, body.value_or(QByteArray()), h, timeout);
    if (method == "PUT")
        co_return co_await net::put(address, body.value_or(QByteArray()), h, timeout);
    if (method == "DELETE")
        co_return co_await net::del(address, h, body, timeout);
    throw AppError(QStringLiteral("Unsupported request method ") + QString::fromLatin1(method));
}

QCoro::Task<CrmList> CRMService::getList(QString path)
{
    const QByteArray method("GET");
    const Exchange x = co_await exchange(method, path, std::nullopt);
    co_return listOf(x, answerRefusal());
}

QCoro::Task<CrmBody> CRMService::getBody(QString path)
{
    const QByteArray method("GET");
    // The body is handed on undecoded, so broken JSON only shows when the caller reads it, not as
    // a failure of this call.
    Exchange x = co_await exchange(method, path, std::nullopt);
    co_return bodyOf(x, answerRefusal());
}

QCoro::Task<CrmObject> CRMService::getObject(QString path)
{
    const QByteArray method("GET");
    const Exchange x = co_await exchange(method, path, std::nullopt);
    co_return objectOf(x, answerRefusal());
}

QCoro::Task<CrmOutcome> CRMService::sendOutcome(QByteArray method, QString path,
                                                std::optional<QByteArray> body,
                                                net::Timeout timeout, bool keepReply,
                                                QString idempotencyKey)
{
    const Exchange x = co_await exchange(method, path, body, timeout, true, idempotencyKey);
    co_return outcomeOf(x, std::nullopt, keepReply);
}

QCoro::Task<CrmOutcome> CRMService::postResult(QString path, QJsonObject body, net::Timeout timeout,
                                               QString idempotencyKey)
{
    const QByteArray method("POST");
    // The false here drops the reply's other fields; postJson differs only in passing true, which
    // keeps them in CrmOutcome::reply.
    co_return co_await sendOutcome(method, path, jsonBody(body), timeout, false, idempotencyKey);
}

QCoro::Task<CrmOutcome> CRMService::postJson(QString path, QJsonObject body, net::Timeout timeout,
                                             QString idempotencyKey)
{
    const QByteArray method("POST");
    co_return co_await sendOutcome(method, path, jsonBody(body), timeout, true, idempotencyKey);
}

QCoro::Task<CrmOutcome> CRMService::postAction(QString path, std::optional<QJsonObject> body)
{
    const QByteArray method("POST");
    // Stays unset when no object was given, so the POST goes out without a body. An empty object
    // is different: it is sent as JSON.
    std::optional<QByteArray> sent;
    if (body)
        sent = jsonBody(*body);
    co_return co_await sendOutcome(method, path, sent, net::defaultTimeout, false);
}

QCoro::Task<CrmOutcome> CRMService::deleteAction(QString path)
{
    const QByteArray method("DELETE");
    co_return co_await sendOutcome(method, path, std::nullopt, net::defaultTimeout, false);
}

QCoro::Task<CrmList> CRMService::recordList(QString collection, qint64 id, QString suffix)
{
    // onRecord calls the lambda with the path it builds from the collection, id and suffix, so the
    // record calls share one id check and differ in the request they run.
    return onRecord<CrmList>(collection, id, suffix, [](QString path) { return getList(path); });
}

QCoro::Task<CrmObject> CRMService::recordObject(QString collection, qint64 id, QString suffix)
{
    return onRecord<CrmObject>(collection, id, suffix,
                               [](QString path) { return getObject(path); });
}

QCoro::Task<CrmOutcome> CRMService::recordAction(QString collection, qint64 id, QString suffix,
                                                 std::optional<QJsonObject> body)
{
    // body is captured by copy because recordAction is not a coroutine: its parameters are gone
    // once it returns the task, and a reference could dangle.
    return onRecord<CrmOutcome>(collection, id, suffix,
                                [body](QString path) { return postAction(path, body); });
}

QCoro::Task<CrmOutcome> CRMService::recordDelete(QString collection, qint64 id, QString suffix)
{
    return onRecord<CrmOutcome>(collection, id, suffix,
                                [](QString path) { return deleteAction(path); });
}

QString CRMService::encodePairs(const QueryTexts &pairs)
{
    const auto encode = [](const QString &text) {
        // Percent-encoding comes first, then spaces become "+". A typed plus is already "%2B" by
        // then, so the two stay apart: "a b+c" gives "a+b%2Bc". The other order would encode the
        // new plus signs as well.
        QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
        encoded.replace(QLatin1String("%20"), QLatin1String("+"));
        // A null text would be written as a bare key; an empty value still goes as "key=".
        if (encoded.isNull())
            encoded = QStringLiteral("");
        return encoded;
    };
    QUrlQuery q;
    for (const auto &p : pairs)
        q.addQueryItem(encode(p.first), encode(p.second));
    // The pairs are already encoded when added, and FullyEncoded returns them in that form instead
    // of decoding them.
    return q.query(QUrl::FullyEncoded);
}

QString CRMService::withQuery(const QString &path, const QueryValues &values)
{
    QueryTexts kept;
    for (const auto &p : values) {
        // Null, invalid and empty values are dropped, but 0 and false stay, as "0" and "false".
        // Text of spaces alone is kept too, unlike in query().
        if (p.second.isNull() || !p.second.isValid())
            continue;
        const QString text = p.second.toString();
        if (text.isEmpty())
            continue;
        kept.append({p.first, text});
    }
    // With nothing left the path comes back unchanged, without a lone "?".
    if (kept.isEmpty())
        return path;
    return path + QLatin1Char('?') + encodePairs(kept);
}

QString CRMService::query(const QueryTexts &values)
{
    QueryTexts kept;
    for (const auto &p : values) {
        // Trimming is used only for the test; a kept value is sent with its spaces, so " a "
        // becomes "+a+".
        if (!p.second.trimmed().isEmpty())
            kept.append(p);
    }
    // Empty text lets callers append the result to a path without a test.
    if (kept.isEmpty())
        return {};
    return QLatin1Char('?') + encodePairs(kept);
}

QString CRMService::portalQuery(const QString &portal)
{
    if (portal.isEmpty())
        return {};
    return QLatin1Char('?') + encodePairs({{QStringLiteral("portal"), portal}});
}

QString CRMService::outcomeMessage(const QByteArray &body)
{
    // The order is the precedence: "error" is used only when there is no "message", and "detail"
    // comes last.
    const QStringList keys{QStringLiteral("message"), QStringLiteral("error"),
                           QStringLiteral("detail")};
    return replyMessage(body, keys);
}

QString CRMService::replyMessage(const QByteArray &body, const QStringList &keys)
{
    return net::answerMessage(body, keys);
}

// ---- Notifications

QCoro::Task<CrmList> CRMService::fetchNotifications(QString portal)
{
    const QString path = QStringLiteral("/crm/notifications/") + portalQuery(portal);
    co_return co_await getList(path);
}

QCoro::Task<CrmOutcome> CRMService::markNotificationRead(qint64 id)
{
    const IdPath path = idPath(QStringLiteral("/crm/notifications/"), id, QStringLiteral("/read/"));
    // A bad id comes back as a failed outcome with the text from badIdText, and no request is
    // made. Id 5 gives "/crm/notifications/5/read/".
    if (!path)
        co_return path.failed<CrmOutcome>();
    co_return co_await postAction(path.text);
}

QCoro::Task<CrmOutcome> CRMService::markAllNotificationsRead(QString portal, QString type,
                                                             QList<qint64> ids)
{
    // Each filter is added only when set. With none set an empty JSON object is still sent, since
    // postAction is given a body.
    QJsonObject body;
    if (!type.isEmpty())
        body.insert(QStringLiteral("type"), type);
    if (!ids.isEmpty())
        body.insert(QStringLiteral("ids"), idArray(ids));
    if (!portal.isEmpty())
        body.insert(QStringLiteral("portal"), portal);
    const QString path = QStringLiteral("/crm/notifications/mark-all-read/");
    co_return co_await postAction(path, body);
}

QCoro::Task<CrmObject> CRMService::fetchNotificationBriefing(QString portal, bool refresh)
{
    // The portal is sent even when empty, as "portal=", unlike in portalQuery. There is thus
    // always at least one pair, which is why the path can end in a fixed "?". With refresh,
    // "&refresh=1" follows.
    QueryTexts pairs{{QStringLiteral("portal"), portal}};
    if (refresh)
        pairs.append({QStringLiteral("refresh"), QStringLiteral("1")});
    const QString path = QStringLiteral("/crm/notifications/briefing/?") + encodePairs(pairs);
    co_return co_await getObject(path);
}

QCoro::Task<CrmList> CRMService::fetchNotificationSettings()
{
    const QString path = QStringLiteral("/crm/notification-settings/");
    co_return co_await getList(path);
}

QCoro::Task<CrmOutcome> CRMService::saveNotificationSetting(QString notificationType,
                                                            QList<qint64> roleIds,
                                                            QList<qint64> userIds)
{
    QJsonObject body;
    body.insert(QStringLiteral("notification_type"), notificationType);
    // Both id lists are sent even when empty, as [], so the server sees an emptied list and not a
    // missing key.
    body.insert(QStringLiteral("role_ids"), idArray(roleIds));
    body.insert(QStringLiteral("user_ids"), idArray(userIds));
    const QString path = QStringLiteral("/crm/notification-settings/");
    co_return co_await postAction(path, body);
}

QCoro::Task<CrmList> CRMService::fetchRoles()
{
    const QString path = QStringLiteral("/crm/roles/");
    co_return co_await getList(path);
}

QCoro::Task<CrmList> CRMService::fetchCRMUsers()
{
    // ClientService has a method of the same name that reads "/assignable-users/" and throws on
    // refusal; this one returns the refusal inside the CrmList.
    const QString path = QStringLiteral("/crm/users/");
    co_return co_await getList(path);
}
