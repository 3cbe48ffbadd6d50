/*
 * Wraps the server's password reset and e-mail administration endpoints as coroutines. Each call
 * builds its path and payload, sends the request and turns a non-success status into an AppError
 * carrying the server's error text and status; only then is a body read. The two password reset
 * calls send just the content type, while the others fetch the session's headers before each
 * request. Nothing is kept between calls.
 */
#include "features/auth/services/account_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The one header of the calls made before any sign-in.
net::Headers jsonOnlyHeaders()
{
    return {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
}

QByteArray body(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Passes the action on as a tail with slashes on both sides: "approve" becomes "/approve/".
QString idPath(const QString &prefix, qint64 id, const QString &action)
{
    return ApiConfig::api(
        net::recordPath(prefix, id, QLatin1Char('/') + action + QLatin1Char('/')));
}

} // namespace

namespace {

// A text as a JSON string literal, quotes included.
QByteArray jsonString(const QString &text)
{
    // Wraps the text in an array so that Qt does the escaping, then cuts off the brackets: ab
    // becomes ["ab"] and then "ab" with its quotes.
    return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// The URL is taken by value because it is used only after the first suspension, when a caller's
// temporary would be gone.
QCoro::Task<net::Response> authorisedGet(QString url)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    co_return co_await net::get(url, headers);
}

// An action without a body still sends an empty one (Content-Length: 0): servers and proxies
// may refuse a POST that has no length at all.
QCoro::Task<net::Response> authorisedPost(QString url, QByteArray payload)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    co_return co_await net::post(url, headers, payload);
}

// The objects of a list answer, in order; an entry that is not an object is skipped.
json::ListResult<QJsonObject> objectList(const net::Response &r)
{
    if (r.status == 204)
        return {};
    // A 204 has already returned an empty list, since it has no body to parse. Any other body that
    // is not an array is an error, even under a success status.
    const QJsonValue v = json::parse(r.body);
    if (!v.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."), r.status);
    return json::readList<QJsonObject>(v.toArray(), [](const QJsonObject &o) { return o; });
}

} // namespace

// Returns the masked address the server reports, or none when the body is blank or the field is
// missing or null. None is still a success; a refusal throws.
QCoro::Task<std::optional<QString>> AccountService::forgotPasswordRequest(QString identifier)
{
    const QByteArray payload = body(QJsonObject{{QStringLiteral("identifier"), identifier}});
    const net::Response r =
        co_await net::post(ApiConfig::api(QStringLiteral("/auth/forgot-password/request/")),
                           jsonOnlyHeaders(), payload);
    if (!r.isSuccess())
        throw AppError(AuthService::errorFrom(r), r.status);
    if (r.body.trimmed().isEmpty()) // 204: nothing says where a code went
        co_return std::nullopt;
    const QJsonValue masked = json::parseObject(r.body).value(QStringLiteral("masked_email"));
    if (masked.isNull() || masked.isUndefined())
        co_return std::nullopt;
    co_return json::text(masked);
}

// Completing without an exception is the only sign of success. As the payload is joined by hand,
// every value must go through jsonString(): a raw quote in a password would end the literal early
// and break the JSON.
QCoro::Task<> AccountService::forgotPasswordVerify(QString identifier, QString code,
                                                   QString newPassword)
{
    // Keys in this order (a QJsonObject would sort them).
    const QByteArray payload = "{\"identifier\":" + jsonString(identifier) +
                               ",\"otp\":" + jsonString(code) +
                               ",\"new_password\":" + jsonString(newPassword) + '}';
    const net::Response r =
        co_await net::post(ApiConfig::api(QStringLiteral("/auth/forgot-password/verify/")),
                           jsonOnlyHeaders(), payload);
    if (!r.isSuccess())
        throw AppError(AuthService::errorFrom(r), r.status);
}

QCoro::Task<json::ListResult<QJsonObject>> AccountService::listEmailRequests()
{
    const net::Response r =
        co_await authorisedGet(ApiConfig::api(QStringLiteral("/auth/email/requests/")));
    // Tested before parsing, so a refusal shows the server's own error and not the complaint about
    // an unexpected response.
    if (!r.isSuccess())
        throw AppError(AuthService::errorFrom(r), r.status);
    co_return objectList(r);
}

// Same handling as listEmailRequests(), for the other list.
QCoro::Task<json::ListResult<QJsonObject>> AccountService::listEmailManage()
{
    const net::Response r =
        co_await authorisedGet(ApiConfig::api(QStringLiteral("/auth/email/manage/")));
    if (!r.isSuccess())
        throw AppError(AuthService::errorFrom(r), r.status);
    co_return objectList(r);
}

// Request 12 is addressed by its id and the "approve" tail; the path says everything, so the
// payload is empty.
QCoro::Task<> AccountService::approveEmailRequest(qint64 requestId)
{
    const net::Response r = co_await authorisedPost(
        idPath(QStringLiteral("/auth/email/requests/"), requestId, QStringLiteral("approve")),
        QByteArray());
    if (!r.isSuccess())
        throw AppError(AuthService::errorFrom(r), r.status);
}

// Differs from approveEmailRequest() only in the action at the end of the path.
QCoro::Task<> AccountService::rejectEmailRequest(qint64 requestId)
{
    const net::Response r = co_await authorisedPost(
        idPath(QStringLiteral("/auth/email/requests/"), requestId, QStringLiteral("reject")),
        QByteArray());
    if (!r.isSuccess())
        throw AppError(AuthService::errorFrom(r), r.status);
}

// Takes a user's id, not a request's id as the two calls above do; mixing them up would address
// another record.
QCoro::Task<> AccountService::removeEmailForUser(qint64 userId)
{
    const net::Response r = co_await authorisedPost(
        idPath(QStringLiteral("/auth/email/manage/"), userId, QStringLiteral("remove")),
        QByteArray());
    if (!r.isSuccess())
        throw AppError(AuthService::errorFrom(r), r.status);
}

// The user goes into the path and the address into the body. The address is sent as given, without
// trimming or a format check, so a refusal comes back as an AppError.
QCoro::Task<> AccountService::setEmailForUser(qint64 userId, QString email)
{
    const QByteArray payload = body(QJsonObject{{QStringLiteral("email"), email}});
    const net::Response r = co_await authorisedPost(
        idPath(QStringLiteral("/auth/email/manage/"), userId, QStringLiteral("set")), payload);
    if (!r.isSuccess())
        throw AppError(AuthService::errorFrom(r), r.status);
}
