/*
 * Reads and updates the associate logins over the CRM's HTTP API. Both calls first await the
 * stored access token to build their headers, then send one request and turn an unsuccessful
 * status into an AppError carrying that status. No state is kept between calls, so a list fetched
 * earlier does not change after an update and has to be fetched again.
 */
#include "features/access/services/associate_credential_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QCoro::Task<net::Headers> credentialHeaders()
{
    const std::optional<QString> token = co_await TokenStorage::getAccessToken();
    // Without a stored token the request still goes out, with nothing after "Bearer ", and a
    // refusal then surfaces as the caller's status error.
    co_return net::Headers{
        {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.value_or(QString())},
        {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
}

} // namespace

QCoro::Task<QList<AssociateCredential>> AssociateCredentialService::fetch()
{
    const net::Headers headers = co_await credentialHeaders();
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/crm/associate-credentials/")), headers);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to load data (%1)").arg(r.status), r.status);
    const QJsonValue body = json::parse(r.body);
    // An empty array passes and gives an empty list; only another JSON shape, such as an object,
    // is an error.
    if (!body.isArray())
        throw AppError(QStringLiteral("Failed to load data: the answer is not a list"), r.status);
    // An entry without a readable id is left out; the others still show.
    co_return net::readRecords<AssociateCredential>(body.toArray()).items;
}

// The strings are taken by value because the body is built after the first co_await, when a
// caller's temporaries may be gone. Both fields are sent as given.
QCoro::Task<> AssociateCredentialService::update(qint64 id, QString loginId, QString password)
{
    const QString url = ApiConfig::api(net::recordPath(
        QStringLiteral("/crm/associate-credentials/update/"), id, QStringLiteral("/")));
    const net::Headers headers = co_await credentialHeaders();
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("login_id"), loginId},
                                                      {QStringLiteral("password"), password}})
                                .toJson(QJsonDocument::Compact);
    const net::Response r = co_await net::post(url, headers, body);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Update failed (%1)").arg(r.status), r.status);
}
