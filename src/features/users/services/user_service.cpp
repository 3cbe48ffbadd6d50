#include "features/users/services/user_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The team's answer: an array, or an AppError.
QCoro::Task<QJsonArray> fetchTeamArray()
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.remove(QStringLiteral("Content-Type"));
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/auth/team/")), headers);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!r.isSuccess() || !doc.isArray())
        throw AppError(QStringLiteral("Failed to load team"), r.status);
    co_return doc.array();
}

} // namespace

QCoro::Task<json::ListResult<QJsonObject>> UserService::fetchTeamList()
{
    const QJsonArray rows = co_await fetchTeamArray();
    json::ListResult<QJsonObject> team;
    team.items = net::objectsWithIds(rows, &team.skipped);
    co_return team;
}

QCoro::Task<QList<QJsonObject>> UserService::fetchTeam()
{
    const QJsonArray rows = co_await fetchTeamArray();
    QList<QJsonObject> members;
    for (const QJsonValue &v : rows)
        if (v.isObject())
            members.append(v.toObject());
    co_return members;
}
