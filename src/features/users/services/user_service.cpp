#include "features/users/services/user_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>

QCoro::Task<json::ListResult<QJsonObject>> UserService::fetchTeamList()
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.remove(QStringLiteral("Content-Type"));
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/auth/team/")), headers);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!r.isSuccess() || !doc.isArray())
        throw AppError(QStringLiteral("Failed to load team"), r.status);
    json::ListResult<QJsonObject> team;
    team.items = net::objectsWithIds(doc.array(), &team.skipped);
    co_return team;
}

QCoro::Task<QList<QJsonObject>> UserService::fetchTeam()
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.remove(QStringLiteral("Content-Type"));
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/auth/team/")), headers);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!r.isSuccess() || !doc.isArray())
        throw AppError(QStringLiteral("Failed to load team"), r.status);
    QList<QJsonObject> members;
    for (const QJsonValue &v : doc.array())
        if (v.isObject())
            members.append(v.toObject());
    co_return members;
}
