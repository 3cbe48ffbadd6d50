/*
 * Lists email requests and accounts, and changes them by approving, rejecting, setting or
 * removing. Both lists go through one GET helper and the four changes through one POST helper, so
 * errors are handled alike: a refusal becomes an AppError with the text AuthService takes from the
 * answer. The changes return nothing, so a caller that wants the new state has to fetch a list
 * again.
 */
#include "features/users/services/email_link_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QCoro::Task<QList<QJsonObject>> emailLinkList(QString path)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r = co_await net::get(ApiConfig::api(path), headers);
    if (!r.isSuccess())
        throw AppError(AuthService::errorFrom(r), r.status);
    // Malformed JSON gives a null document, which fails the array test below and so needs no check
    // of its own.
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isArray())
        throw AppError(QStringLiteral("The server sent an unexpected answer"), r.status);
    QList<QJsonObject> out;
    for (const QJsonValue &v : doc.array())
        if (v.isObject())
            out << v.toObject();
    co_return out;
}

// path is built by the caller before this runs: an invalid id never gets this far.
QCoro::Task<> emailLinkPost(QString path, std::optional<QByteArray> body)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    // Only the status is looked at; the body of a successful answer is ignored.
    const net::Response r = co_await net::post(ApiConfig::api(path), headers, body);
    if (!r.isSuccess())
        throw AppError(AuthService::errorFrom(r), r.status);
}

} // namespace

QCoro::Task<QList<QJsonObject>> EmailLinkService::listRequests()
{
    co_return co_await emailLinkList(QStringLiteral("/auth/email/requests/"));
}

QCoro::Task<QList<QJsonObject>> EmailLinkService::listAccounts()
{
    co_return co_await emailLinkList(QStringLiteral("/auth/email/manage/"));
}

QCoro::Task<> EmailLinkService::approve(qint64 requestId)
{
    // The id in the path is all the request carries, hence no body.
    co_await emailLinkPost(net::recordPath(QStringLiteral("/auth/email/requests/"), requestId,
                                           QStringLiteral("/approve/")),
                           std::nullopt);
}

QCoro::Task<> EmailLinkService::reject(qint64 requestId)
{
    co_await emailLinkPost(net::recordPath(QStringLiteral("/auth/email/requests/"), requestId,
                                           QStringLiteral("/reject/")),
                           std::nullopt);
}

QCoro::Task<> EmailLinkService::setEmail(qint64 accountId, QString email)
{
    // The address is sent exactly as passed in, without trimming or a format check.
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("email"), email}}).toJson(QJsonDocument::Compact);
    co_await emailLinkPost(
        net::recordPath(QStringLiteral("/auth/email/manage/"), accountId, QStringLiteral("/set/")),
        body);
}

QCoro::Task<> EmailLinkService::removeEmail(qint64 accountId)
{
    // Removal is a POST to its own path, not a DELETE.
    co_await emailLinkPost(net::recordPath(QStringLiteral("/auth/email/manage/"), accountId,
                                           QStringLiteral("/remove/")),
                           std::nullopt);
}
