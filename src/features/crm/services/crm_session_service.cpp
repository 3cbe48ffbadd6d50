/*
 * Tells the server that the stored session has ended, by posting its refresh token under the
 * access token. Reading the tokens, building the request and sending it share one try block, so a
 * failing token store is swallowed like a failing network.
 */
#include "features/crm/services/crm_session_service.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>

QCoro::Task<> CrmSessionService::revokeSession()
{
    try {
        const std::optional<QString> refresh = co_await TokenStorage::getRefreshToken();
        const std::optional<QString> access = co_await TokenStorage::getAccessToken();
        // Both tokens are needed: the access token authorizes the request and the refresh token is
        // its content.
        if (!refresh || refresh->isEmpty() || !access || access->isEmpty())
            co_return;
        net::Headers headers;
        headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *access);
        headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("refresh"), *refresh}})
                                    .toJson(QJsonDocument::Compact);
        const net::Timeout limit = std::chrono::seconds(10);
        // The answer is not examined, so a refusal status ends like a success.
        co_await net::post(ApiConfig::api(QStringLiteral("/auth/logout/")), headers, body, limit);
    } catch (const std::exception &) {
        // Offline or refused: the local sign-out still ends the session on this machine.
    }
}
