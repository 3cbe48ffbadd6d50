#include "features/auth/services/role_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"

#include <QJsonDocument>

QCoro::Task<QJsonObject> RoleService::setActiveRole(qint64 roleId)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("role_id"), roleId}})
                                .toJson(QJsonDocument::Compact);
    const net::Response r =
        co_await net::post(ApiConfig::api(QStringLiteral("/auth/set-active-role/")), headers, body);
    if (!r.isSuccess()) {
        const QStringList keys{QStringLiteral("error")};
        throw AppError(net::errorText(r, QStringLiteral("Failed to switch role"), keys), r.status);
    }
    if (r.body.trimmed().isEmpty())
        co_return QJsonObject();
    co_return json::parseObject(r.body);
}

QCoro::Task<QJsonObject> RoleService::fetchMyCrmRoles()
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/auth/my-crm-roles/")), headers);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to load roles: ") + QString::fromUtf8(r.body),
                       r.status);
    co_return json::parseObject(r.body);
}
