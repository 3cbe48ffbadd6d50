/*
 * Creates, updates and deletes positions and reads a role's permission codes, with one HTTP
 * request per call and no state kept between calls. The calls share one order: settle the id, path
 * and body, await the auth headers, send, then judge the status before a success body is parsed.
 * Creating and updating hand their reply to writeReply(), while fetchRolePermissionCodes() walks
 * the role list itself. As these are coroutines, an AppError reaches the caller where it awaits
 * the task.
 */
#include "features/org/services/hierarchy_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "features/org/services/org_json.h"
#include "features/org/services/org_service.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// For replies whose status is fine but whose body has the wrong shape: "Failed to create level"
// with 200 gives "Failed to create level (200)".
QString positionStatus(const QString &fallback, int status)
{
    return fallback + QStringLiteral(" (") + QString::number(status) + QLatin1Char(')');
}

// A write's answer: any 2xx; an empty body reads as an empty object.
QJsonObject writeReply(const net::Response &r, const QString &fallback)
{
    // The status is judged before the body, so an error reply that happens to be a JSON object is
    // never returned as the saved position.
    if (!r.isSuccess())
        throw AppError(OrgService::errorText(r, fallback), r.status);
    if (r.body.trimmed().isEmpty())
        return {};
    // Broken JSON parses to a null document, so it fails the same test as an array would. The
    // AppError then carries a 2xx status, so a caller can't take the status alone as proof that
    // the write was refused.
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        throw AppError(positionStatus(fallback, r.status), r.status);
    return doc.object();
}

// Update and delete both build their path here; id 7 gives "/auth/positions/7/", still relative to
// the API base.
QString positionPath(qint64 id)
{
    return net::recordPath(QStringLiteral("/auth/positions/"), id, QStringLiteral("/"));
}

} // namespace

// The body is built apart from the request, so its exact bytes can be looked at without a network.
// All five keys are written each time, in this order, also when a text is empty.
QByteArray HierarchyService::createBody(const QString &name, qint64 parentId,
                                        const QString &designation, const QString &portal,
                                        bool adminTier)
{
    return org_json::orderedObject({{QStringLiteral("name"), name},
                                    {QStringLiteral("parent_id"), parentId},
                                    {QStringLiteral("designation"), designation},
                                    {QStringLiteral("portal"), portal},
                                    {QStringLiteral("is_admin_tier"), adminTier}});
}

QByteArray HierarchyService::updateBody(const QString &name, const QString &designation,
                                        std::optional<bool> adminTier)
{
    QList<QPair<QString, QJsonValue>> entries{{QStringLiteral("name"), name},
                                              {QStringLiteral("designation"), designation}};
    // Unset and false are different requests: unset leaves the key out, false sends
    // "is_admin_tier":false.
    if (adminTier)
        entries.append({QStringLiteral("is_admin_tier"), *adminTier});
    return org_json::orderedObject(entries);
}

QCoro::Task<QJsonObject> HierarchyService::createPosition(QString name, qint64 parentId,
                                                          QString designation, QString portal,
                                                          bool adminTier)
{
    // Runs ahead of the first await, so the parent id is checked before headers are asked for or
    // anything is sent.
    net::requireId(parentId, QStringLiteral("the parent level"));
    const QByteArray body = createBody(name, parentId, designation, portal, adminTier);
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r =
        co_await net::post(ApiConfig::api(QStringLiteral("/auth/positions/")), headers, body);
    co_return writeReply(r, QStringLiteral("Failed to create level"));
}

QCoro::Task<QJsonObject> HierarchyService::updatePosition(qint64 id, QString name,
                                                          QString designation,
                                                          std::optional<bool> adminTier)
{
    const QString path = positionPath(id);
    const QByteArray body = updateBody(name, designation, adminTier);
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    // patch() takes the body before the headers, the reverse of post() above.
    const net::Response r = co_await net::patch(ApiConfig::api(path), body, headers);
    co_return writeReply(r, QStringLiteral("Failed to update level"));
}

QCoro::Task<> HierarchyService::deletePosition(qint64 id)
{
    const QString path = positionPath(id);
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r = co_await net::del(ApiConfig::api(path), headers);
    if (!r.isSuccess())
        throw AppError(OrgService::errorText(r, QStringLiteral("Failed to delete level")),
                       r.status);
}

QCoro::Task<QStringList> HierarchyService::fetchRolePermissionCodes(qint64 roleId, QString portal)
{
    net::requireId(roleId, QStringLiteral("the role"));
    const QString fallback = QStringLiteral("Could not read the role's permissions");
    const QString path =
        net::withQuery(QStringLiteral("/auth/roles/"), {{QStringLiteral("portal"), portal}});
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r = co_await net::get(ApiConfig::api(path), headers);
    // Stricter than the writes: another 2xx is a failure here, because the answer must hold a role
    // list.
    if (r.status != 200)
        throw AppError(OrgService::errorText(r, fallback), r.status);
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isArray())
        throw AppError(positionStatus(fallback, r.status), r.status);
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject role = v.toObject();
        // A role with a missing or non-integer id reads as -1, which equals no positive roleId, so
        // it is passed over.
        if (role.value(QLatin1String("id")).toInteger(-1) != roleId)
            continue;
        const QJsonValue perms = role.value(QLatin1String("permissions"));
        QStringList codes;
        // The role was found and lists nothing, which is a real answer: an empty list, not an
        // error.
        if (perms.isNull() || perms.isUndefined())
            co_return codes;
        if (!perms.isArray())
            throw AppError(positionStatus(fallback, r.status), r.status);
        for (const QJsonValue &code : perms.toArray()) {
            // One code that isn't text fails the whole read, so a caller never gets a shortened
            // list that looks complete.
            if (!code.isString())
                throw AppError(positionStatus(fallback, r.status), r.status);
            codes << code.toString();
        }
        co_return codes;
    }
    // Reached when no role matched, an empty array included. The status passed on is 200, since
    // the request itself succeeded.
    throw AppError(QStringLiteral("This level's role was not found among the ") + portal +
                       QStringLiteral(" roles"),
                   r.status);
}
