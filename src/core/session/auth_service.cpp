#include "core/session/auth_service.h"

#include "core/utils/date_utils.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/session/api_client.h"
#include "core/session/token_storage.h"
#include "core/single_flight.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTimer>

bool AuthService::refreshRejected = false;

namespace {

SingleFlight<std::optional<QString>> &pendingRefresh()
{
    static SingleFlight<std::optional<QString>> flight;
    return flight;
}

// The "exp" claim of a JSON Web Token, or nothing when the token cannot be decoded.
std::optional<double> expClaim(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    QByteArray payload = parts.at(1).toLatin1();
    while (payload.size() % 4 != 0)
        payload.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(
        payload, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue exp = doc.object().value(QStringLiteral("exp"));
    if (!exp.isDouble())
        return std::nullopt;
    return exp.toDouble();
}

QCoro::Task<std::optional<QString>> doRefresh()
{
    const quint64 session = net::sessionGeneration();
    const auto refresh = co_await TokenStorage::getRefreshToken();
    if (!refresh)
        co_return std::nullopt;
    // Texts are built before the awaiting statement (GCC 12 cannot keep a string literal
    // temporary across co_await).
    const QJsonObject body{{QStringLiteral("refresh"), *refresh}};
    const QString url = ApiConfig::api(QStringLiteral("/auth/refresh/"));
    const net::Headers headers{
        {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    const net::Response r =
        co_await net::post(url, headers, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // The session ended or was replaced while the answer was out (the splash gate gave up, a
    // sign-out, a new sign-in): the answer writes nothing.
    if (net::sessionGeneration() != session) {
        AuthService::refreshRejected = false;
        co_return std::nullopt;
    }
    AuthService::refreshRejected = r.status == 400 || r.status == 401;
    if (!r.isSuccess())
        co_return std::nullopt;
    const QJsonObject answer = json::parseObject(r.body);
    const QJsonValue access = answer.value(QStringLiteral("access"));
    if (!access.isString())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    co_await TokenStorage::saveAccessToken(access.toString());
    const QJsonValue rotated = answer.value(QStringLiteral("refresh"));
    if (rotated.isString())
        co_await TokenStorage::saveRefreshToken(rotated.toString());
    co_return access.toString();
}

} // namespace

QCoro::Task<std::optional<QString>> AuthService::refreshAccessToken()
{
    co_return co_await pendingRefresh().run(doRefresh);
}

QCoro::Task<std::optional<QString>> AuthService::renewRejectedToken(QString rejected)
{
    // While a refresh runs, the token it brings is the one to use.
    if (!pendingRefresh().isRunning()) {
        const std::optional<QString> current = co_await TokenStorage::getAccessToken();
        if (current && !current->isEmpty() && *current != rejected && !isTokenExpired(*current))
            co_return current;
    }
    co_return co_await refreshAccessToken();
}

QCoro::Task<net::Headers> AuthService::getAuthHeaders()
{
    const quint64 session = net::sessionGeneration();
    std::optional<QString> token = co_await TokenStorage::getAccessToken();
    if (!token)
        co_return net::Headers();
    if (isTokenExpired(*token))
        token = co_await refreshAccessToken();
    if (!token || token->isEmpty()) {
        // The callers that shared a refused refresh end the session once.
        if (net::sessionGeneration() != session)
            co_return net::Headers();
        if (net::hasRefreshHook()) {
            co_await ApiClient::forceLogout();
        } else {
            net::sessionEnded();
            co_await TokenStorage::clear();
            QTimer::singleShot(0, [] { NavigationService::goToLogin(); });
        }
        co_return net::Headers();
    }
    co_return net::Headers{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token},
                           {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
}

QCoro::Task<net::Headers> AuthService::requireAuthHeaders()
{
    const bool stored = (co_await TokenStorage::getAccessToken()).has_value();
    net::Headers headers = co_await getAuthHeaders();
    if (headers.contains(QStringLiteral("Authorization")))
        co_return headers;
    // A stored token that could not be renewed has ended the session and opens the login
    // route already.
    Navigator *nav = Navigator::instance();
    if (!stored && nav && nav->currentRoute() != QLatin1String("/login"))
        NavigationService::goToLogin();
    throw SignedOutError();
}

bool AuthService::isTokenExpired(const QString &token)
{
    const auto exp = expClaim(token);
    if (!exp)
        return true;
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    return now > *exp - 20.0;
}

std::optional<QDateTime> AuthService::tokenExpiry(const QString &token)
{
    const auto exp = expClaim(token);
    if (!exp)
        return std::nullopt;
    return date_utils::fromEpochMs(static_cast<qint64>(*exp * 1000.0));
}

QCoro::Task<QString> AuthService::resolveDisplayName()
{
    auto named = TokenStorage::hasDisplayName();
    if (!co_await std::move(named)) {
        try {
            const net::Headers headers = co_await getAuthHeaders();
            const QString url = ApiConfig::api(QStringLiteral("/auth/me/"));
            const net::Response r = co_await net::get(url, headers);
            if (r.isSuccess()) {
                const QJsonObject me = json::parseObject(r.body);
                QString name = json::text(me, QStringLiteral("display_name")).trimmed();
                if (name.isEmpty())
                    name = json::text(me, QStringLiteral("full_name")).trimmed();
                if (!name.isEmpty())
                    co_await TokenStorage::saveDisplayName(name);
            }
        } catch (...) {
        }
    }
    co_return (co_await TokenStorage::getDisplayName()).value_or(QString());
}
