/*
 * Requests the menu for the stored portal with the session's headers and accepts the answer by its
 * JSON shape, not by its status.
 */
#include "features/shell/services/menu_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

QCoro::Task<QJsonArray> MenuService::fetchMenu()
{
    const std::optional<QString> portal = co_await TokenStorage::getCurrentPortal();
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    QUrl url(ApiConfig::api(QStringLiteral("/auth/menu/")));
    QUrlQuery query;
    // With no portal stored, the parameter is still sent, with an empty value.
    query.addQueryItem(QStringLiteral("portal"), portal.value_or(QString()));
    url.setQuery(query);
    const QString address = url.toString(QUrl::FullyEncoded);
    const net::Response response = co_await net::get(address, headers);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    // An object such as {"detail": "x"} parses but is no list, so it throws too, with the HTTP
    // status for the caller.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        const QString message = QStringLiteral("The menu could not be loaded.");
        throw AppError(message, response.status);
    }
    co_return doc.array();
}
