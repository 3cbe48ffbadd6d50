#include "features/users/services/user_management_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"

#include <QJsonDocument>

namespace {

QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble() || v.isBool())
        return json::text(v);
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    return QStringLiteral("null");
}

QJsonValue orNull(const std::optional<qint64> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// The object of a write's answer; a write answered without a body (204) gives none.
QJsonObject answerObject(const net::Response &r)
{
    if (!r.isSuccess())
        throw AppError(UserManagementService::errorText(r), r.status);
    if (r.body.trimmed().isEmpty())
        return {};
    return json::parseObject(r.body);
}

// The object of a read's answer: an empty one is no answer.
QJsonObject readObject(const net::Response &r)
{
    if (!r.isSuccess())
        throw AppError(UserManagementService::errorText(r), r.status);
    return json::parseObject(r.body);
}

// The server's own message of a refusal, else fallback.
QString refusalText(const net::Response &r, const QString &fallback)
{
    const QString server = net::answerMessage(r.body);
    return server.isEmpty() ? fallback : server;
}

} // namespace

QCoro::Task<UserList> UserManagementService::getUsers() const
{
    try {
        const net::Headers headers = co_await AuthService::requireAuthHeaders();
        const net::Response r =
            co_await net::get(ApiConfig::api(QStringLiteral("/auth/users-management/")), headers);
        if (!r.isSuccess())
            throw AppError(refusalText(r, QStringLiteral("Failed to load users")), r.status);
        const QJsonValue doc = json::parse(r.body);
        if (!doc.isArray())
            throw AppError(QStringLiteral("Failed to load users"));
        const auto read =
            json::readList<UserManagementModel>(doc.toArray(), &UserManagementModel::fromJson);
        co_return UserList{read.items, read.skipped};
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Error fetching users: ") + e.message(), e.status(),
                       e.kind());
    }
}

QCoro::Task<QJsonObject> UserManagementService::getUserDetails(qint64 userId) const
{
    try {
        const QString url = ApiConfig::api(net::recordPath(
            QStringLiteral("/auth/users-management/"), userId, QStringLiteral("/")));
        const net::Headers headers = co_await AuthService::requireAuthHeaders();
        const net::Response r = co_await net::get(url, headers);
        if (!r.isSuccess())
            throw AppError(refusalText(r, QStringLiteral("Failed to fetch user details")),
                           r.status);
        const QJsonObject details = json::parseObject(r.body);
        // An answer without the user or its lists is no answer: a form filled from it would
        // save blanks.
        if (!details.value(QStringLiteral("user")).isObject() ||
            !details.value(QStringLiteral("dropdowns")).isObject())
            throw AppError(QStringLiteral("Failed to fetch user details"), r.status);
        co_return details;
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Error fetching details: ") + e.message(), e.status(),
                       e.kind());
    }
}

QCoro::Task<bool> UserManagementService::updateUser(UserUpdate update) const
{
    net::Response r;
    try {
        net::requireId(update.userId, QStringLiteral("the user"));
        const QByteArray body = QJsonDocument(updateBody(update)).toJson(QJsonDocument::Compact);
        const net::Headers headers = co_await AuthService::requireAuthHeaders();
        r = co_await net::post(ApiConfig::api(QStringLiteral("/auth/update-user/")), headers, body);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Update failed: ") + e.message(), e.status(), e.kind());
    }
    if (!r.isSuccess())
        throw AppError(errorText(r), r.status);
    co_return true;
}

QCoro::Task<DeactivateResult> UserManagementService::deleteUser(qint64 userId) const
{
    net::Response r;
    try {
        const QString url = ApiConfig::api(
            net::recordPath(QStringLiteral("/auth/delete-user/"), userId, QStringLiteral("/")));
        const net::Headers headers = co_await AuthService::requireAuthHeaders();
        r = co_await net::del(url, headers);
    } catch (const AppError &e) {
        throw AppError(QStringLiteral("Delete failed: ") + e.message(), e.status(), e.kind());
    }
    DeactivateResult result;
    result.ok = r.isSuccess();
    result.status = r.status;
    if (!result.ok)
        result.message = net::answerMessage(r.body);
    co_return result;
}

QCoro::Task<QJsonObject> UserManagementService::getTransferPreview(qint64 userId) const
{
    net::requireId(userId, QStringLiteral("the user"));
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const QString url = net::withQuery(ApiConfig::api(QStringLiteral("/clients/owner-transfer/")),
                                       {{QStringLiteral("from_user"), QString::number(userId)}});
    const net::Response r = co_await net::get(url, headers);
    co_return readObject(r);
}

QCoro::Task<QJsonObject> UserManagementService::transferClients(QHash<QString, qint64> assignments,
                                                                qint64 userId,
                                                                QString idempotencyKey) const
{
    net::requireId(userId, QStringLiteral("the user"));
    QJsonObject map;
    for (auto it = assignments.cbegin(); it != assignments.cend(); ++it)
        map.insert(it.key(), it.value());
    const QJsonObject body{{QStringLiteral("from_user"), userId},
                           {QStringLiteral("assignments"), map}};
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    if (!idempotencyKey.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    const net::Response r =
        co_await net::post(ApiConfig::api(QStringLiteral("/clients/owner-transfer/")), headers,
                           QJsonDocument(body).toJson(QJsonDocument::Compact));
    co_return answerObject(r);
}

QCoro::Task<QJsonObject> UserManagementService::undoTransfer(qint64 transferId) const
{
    const QString url = ApiConfig::api(net::recordPath(QStringLiteral("/clients/owner-transfer/"),
                                                       transferId, QStringLiteral("/undo/")));
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const net::Response r = co_await net::post(url, headers);
    co_return answerObject(r);
}

QJsonObject UserManagementService::updateBody(const UserUpdate &u)
{
    const bool hrms = u.allowedPortals.contains(QStringLiteral("HRMS"));
    const bool lms = u.allowedPortals.contains(QStringLiteral("LMS"));
    QJsonObject body{
        {QStringLiteral("user_id"), u.userId},
        {QStringLiteral("allowed_portals"), QJsonArray::fromStringList(u.allowedPortals)},
        {QStringLiteral("lms_role"), u.lmsRole ? QJsonValue(*u.lmsRole) : QJsonValue()},
        {QStringLiteral("is_active"), u.isActive},
    };
    if (u.crmRole)
        body.insert(QStringLiteral("crm_role"), *u.crmRole);
    if (u.assignedTlId)
        body.insert(QStringLiteral("assigned_tl_id"), *u.assignedTlId);
    if (u.level) {
        body.insert(QStringLiteral("level"), *u.level);
        if (u.managedProduct)
            body.insert(QStringLiteral("managed_product"), *u.managedProduct);
    }
    if (u.dataScopes)
        body.insert(QStringLiteral("data_scopes"), *u.dataScopes);
    body.insert(QStringLiteral("reports_to"), orNull(u.reportsTo));
    if (hrms) {
        body.insert(QStringLiteral("department"), orNull(u.department));
        body.insert(QStringLiteral("designation"), orNull(u.designation));
        QJsonArray extra;
        for (qint64 id : u.additionalDepartments)
            extra.append(id);
        body.insert(QStringLiteral("additional_departments"), extra);
        body.insert(QStringLiteral("sub_role"), orNull(u.subRole));
    }
    if (!u.permissions.isEmpty())
        body.insert(QStringLiteral("permissions"), u.permissions);
    if (!u.level && lms)
        body.insert(QStringLiteral("lms_permission_role"), QJsonValue());
    if (!u.level && hrms)
        body.insert(QStringLiteral("hrms_role"), QJsonValue());
    if (u.organisation)
        body.insert(QStringLiteral("organisation"), *u.organisation);
    if (u.password && !u.password->trimmed().isEmpty())
        body.insert(QStringLiteral("password"), u.password->trimmed());
    body.insert(QStringLiteral("full_name"), u.fullName.trimmed());
    return body;
}

QString UserManagementService::errorText(const net::Response &response)
{
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        for (const QString &key : {QStringLiteral("error"), QStringLiteral("detail")}) {
            const QJsonValue v = o.value(key);
            if (!v.isNull() && !v.isUndefined())
                return jsonText(v);
        }
        for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
            QJsonValue v = it.value();
            if (v.isArray() && !v.toArray().isEmpty())
                v = v.toArray().first();
            if (!v.isNull() && !v.isUndefined())
                return it.key() + QStringLiteral(": ") + jsonText(v);
        }
    }
    return QStringLiteral("Update failed (HTTP %1)").arg(response.status);
}
