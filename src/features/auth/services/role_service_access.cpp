#include "features/auth/services/role_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QJsonDocument>

namespace {

// "<prefix><server message>", never the raw body (an error page or a traceback).
[[noreturn]] void throwRoleAccessRefusal(const QString &prefix, const net::Response &r)
{
    throw AppError(prefix + net::errorText(r), r.status);
}

QJsonArray roleAccessList(const net::Response &r, const QString &prefix)
{
    const QJsonValue value = json::parse(r.body);
    if (!value.isArray())
        throw AppError(prefix + QStringLiteral("the answer is not a list"), r.status);
    return value.toArray();
}

QByteArray roleAccessBody(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A refused roles list: the server's own words where it gave any.
QString rolesRefusalText(const QByteArray &body)
{
    const QString fallback = QStringLiteral("Failed to load roles");
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return fallback;
    const QJsonObject o = doc.object();
    for (const char *key : {"error", "detail", "message"}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString() && !v.toString().isEmpty())
            return v.toString().trimmed();
    }
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        const QJsonValue v = it.value();
        if (v.isArray() && !v.toArray().isEmpty()) {
            const QJsonValue first = v.toArray().first();
            return first.isString() ? first.toString() : json::text(first);
        }
        if (v.isString() && !v.toString().isEmpty())
            return v.toString().trimmed();
    }
    return fallback;
}

} // namespace

QCoro::Task<QJsonArray> RoleService::fetchRoles(QString portal)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    net::QueryParts query;
    query.append({QStringLiteral("portal"), portal});
    const net::Response r = co_await net::get(
        ApiConfig::api(net::withQuery(QStringLiteral("/auth/roles/"), query)), headers);
    if (!r.isSuccess())
        throw AppError(rolesRefusalText(r.body), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isArray())
        throw AppError(QStringLiteral("Failed to load roles"), r.status);
    co_return doc.array();
}

QCoro::Task<QJsonObject> RoleService::fetchMyCrmRoles()
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/auth/my-crm-roles/")), headers);
    if (!r.isSuccess())
        throwRoleAccessRefusal(QStringLiteral("Failed to load roles: "), r);
    co_return json::parseObject(r.body);
}

QCoro::Task<QJsonArray> RoleService::fetchPermissions(QString portal)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    net::QueryParts query;
    if (!portal.isEmpty())
        query.append({QStringLiteral("portal"), portal});
    const net::Response r = co_await net::get(
        ApiConfig::api(net::withQuery(QStringLiteral("/auth/permissions/"), query)), headers);
    if (r.status == 401)
        throw AppError(QStringLiteral("Session expired"), r.status);
    const QString invalid = QStringLiteral("Invalid response: ");
    if (!r.isSuccess())
        throwRoleAccessRefusal(invalid, r);
    co_return roleAccessList(r, invalid);
}

QCoro::Task<> RoleService::updatePermissions(qint64 roleId, QStringList codes)
{
    net::requireId(roleId, QStringLiteral("the role"));
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const QJsonObject body{{QStringLiteral("role_id"), roleId},
                           {QStringLiteral("permissions"), QJsonArray::fromStringList(codes)}};
    const net::Response r =
        co_await net::post(ApiConfig::api(QStringLiteral("/auth/roles/update-permissions/")),
                           headers, roleAccessBody(body));
    if (!r.isSuccess())
        throwRoleAccessRefusal(QStringLiteral("Permission update failed: "), r);
}

QCoro::Task<QJsonArray> RoleService::fetchScopeModels()
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r =
        co_await net::get(ApiConfig::api(QStringLiteral("/auth/scope-models/")), headers);
    const QString prefix = QStringLiteral("Failed to load scope models: ");
    if (!r.isSuccess())
        throwRoleAccessRefusal(prefix, r);
    co_return roleAccessList(r, prefix);
}

QCoro::Task<QStringList> RoleService::fetchScopeFields(QString modelKey)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const QString path = net::withQuery(QStringLiteral("/auth/scope-fields/"),
                                        {{QStringLiteral("model"), modelKey}});
    const net::Response r = co_await net::get(ApiConfig::api(path), headers);
    const QString prefix = QStringLiteral("Failed to load scope fields: ");
    if (!r.isSuccess())
        throwRoleAccessRefusal(prefix, r);
    // A field path that is not text is left out; the others can still be chosen.
    QStringList fields;
    for (const QJsonValue &v :
         json::parseObject(r.body).value(QStringLiteral("fields")).toArray()) {
        if (v.isString())
            fields.append(v.toString());
    }
    co_return fields;
}

QCoro::Task<QJsonArray> RoleService::fetchRoleDataScopes(qint64 roleId)
{
    const QString url = ApiConfig::api(
        net::recordPath(QStringLiteral("/auth/roles/"), roleId, QStringLiteral("/data-scopes/")));
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const net::Response r = co_await net::get(url, headers);
    const QString prefix = QStringLiteral("Failed to load role data scopes: ");
    if (!r.isSuccess())
        throwRoleAccessRefusal(prefix, r);
    co_return roleAccessList(r, prefix);
}

QCoro::Task<> RoleService::updateRoleDataScopes(qint64 roleId, QJsonArray scopes)
{
    net::requireId(roleId, QStringLiteral("the role"));
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    const QJsonObject body{{QStringLiteral("role_id"), roleId}, {QStringLiteral("scopes"), scopes}};
    const net::Response r =
        co_await net::post(ApiConfig::api(QStringLiteral("/auth/roles/data-scopes/update/")),
                           headers, roleAccessBody(body));
    if (!r.isSuccess())
        throwRoleAccessRefusal(QStringLiteral("Data scope update failed: "), r);
}
