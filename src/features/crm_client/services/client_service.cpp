#include "features/crm_client/services/client_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "features/crm_client/services/crm_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Every character but the unreserved ones is percent-encoded, "+" included, so that no
// reader takes it for a blank.
QString searchUrl(const QString &path, const QString &text)
{
    QUrl url(ApiConfig::api(path));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// Exactly keys of o; a missing key is null.
QVariantMap searchRow(const QJsonObject &o, const QStringList &keys)
{
    QVariantMap row;
    for (const QString &key : keys)
        row.insert(key, o.contains(key) ? o.value(key).toVariant() : QVariant::fromValue(nullptr));
    return row;
}

QVariantMap introducerRow(const QJsonObject &o)
{
    return searchRow(
        o, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("introducer_code")});
}

QVariantMap associateRow(const QJsonObject &o)
{
    return searchRow(o, {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("ba_code")});
}

} // namespace

QCoro::Task<json::ListResult<QVariantMap>> ClientService::searchIntroducers(QString text)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const QString url = searchUrl(QStringLiteral("/introducers/search/"), text);
    const net::Response r = co_await net::get(url, headers);
    if (!r.isSuccess()) {
        const QString fallback = QStringLiteral("Search introducers failed (%1)").arg(r.status);
        throw AppError(net::errorText(r, fallback), r.status);
    }
    const QJsonValue answer = json::parse(r.body);
    if (!answer.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    co_return json::readList<QVariantMap>(answer.toArray(), introducerRow);
}

QCoro::Task<json::ListResult<QVariantMap>> ClientService::searchAssociates(QString text)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const QString url = searchUrl(QStringLiteral("/associates/search/"), text);
    const net::Response r = co_await net::get(url, headers);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Search associates failed (%1) %2")
                           .arg(r.status)
                           .arg(QString::fromUtf8(r.body)),
                       r.status);
    const QJsonValue answer = json::parse(r.body);
    if (!answer.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    co_return json::readList<QVariantMap>(answer.toArray(), associateRow);
}

namespace {

// The "count" of a count answer as a whole number (0 when absent).
CrmReply<qint64> countOf(const CrmObject &reply)
{
    CrmReply<qint64> result;
    result.takeStatusOf(reply);
    if (!reply.ok)
        return result;
    const QJsonValue count = reply.value.value(QStringLiteral("count"));
    if (!count.isUndefined() && !count.isNull() && !count.isDouble()) {
        result.error = QStringLiteral("Unexpected response from the server.");
        return result;
    }
    result.value = static_cast<qint64>(count.toDouble());
    result.ok = true;
    return result;
}

} // namespace

QCoro::Task<CrmReply<qint64>> ClientService::fetchClientCount()
{
    const QString clientsPath = QStringLiteral("/crm/clients/?count=1");
    const QString associatesPath = QStringLiteral("/crm/associate-clients/?count=1");
    // Both requests are under way before either answer is read.
    QCoro::Task<CrmObject> clientsTask = CRMService::getObject(clientsPath);
    QCoro::Task<CrmObject> associatesTask = CRMService::getObject(associatesPath);
    const CrmReply<qint64> clients = countOf(co_await clientsTask);
    const CrmReply<qint64> associates = countOf(co_await associatesTask);
    if (!clients.ok)
        co_return clients;
    if (!associates.ok)
        co_return associates;
    CrmReply<qint64> result = clients;
    result.value = clients.value + associates.value;
    co_return result;
}
