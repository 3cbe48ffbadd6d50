#include "features/users/models/user_management_model.h"

#include "core/app_error.h"
#include "core/json.h"

#include <QJsonArray>

namespace {

[[noreturn]] void badType(const QString &key)
{
    throw AppError(QStringLiteral("Unexpected value for \"%1\"").arg(key));
}

std::optional<QString> optText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return json::text(v);
}

std::optional<qint64> optInt(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isDouble())
        badType(key);
    const double d = v.toDouble();
    if (d != static_cast<double>(static_cast<qint64>(d)))
        badType(key);
    return static_cast<qint64>(d);
}

bool flag(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return false;
    if (!v.isBool())
        badType(key);
    return v.toBool();
}

QJsonValue orNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<qint64> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

UserManagementModel UserManagementModel::fromJson(const QJsonObject &json)
{
    UserManagementModel u;
    u.id = optInt(json, QStringLiteral("id")).value_or(0);
    u.username = optText(json, QStringLiteral("username")).value_or(QString());
    u.fullName = optText(json, QStringLiteral("full_name")).value_or(QString());
    const QJsonValue portals = json.value(QStringLiteral("allowed_portals"));
    if (portals.isArray()) {
        for (const QJsonValue &p : portals.toArray())
            u.allowedPortals << json::text(p);
    } else if (!portals.isNull() && !portals.isUndefined()) {
        badType(QStringLiteral("allowed_portals"));
    }
    u.lmsRole = optText(json, QStringLiteral("lms_role"));
    u.lmsPermissionRoleName = optText(json, QStringLiteral("lms_permission_role_name"));
    u.crmRole = optInt(json, QStringLiteral("crm_role"));
    u.crmRoleName = optText(json, QStringLiteral("crm_role_name"));
    u.hrmsRole = optInt(json, QStringLiteral("hrms_role"));
    u.hrmsRoleName = optText(json, QStringLiteral("hrms_role_name"));
    u.teamLeaderId = optInt(json, QStringLiteral("team_leader_id"));
    u.teamLeaderName = optText(json, QStringLiteral("team_leader_name"));
    u.level = optText(json, QStringLiteral("level"));
    u.reportsToId = optInt(json, QStringLiteral("reports_to_id"));
    u.reportsToName = optText(json, QStringLiteral("reports_to_name"));
    u.managerId = optInt(json, QStringLiteral("manager_id"));
    u.managerName = optText(json, QStringLiteral("manager_name"));
    u.officerId = optInt(json, QStringLiteral("officer_id"));
    u.officerName = optText(json, QStringLiteral("officer_name"));
    u.isActive = flag(json, QStringLiteral("is_active"));
    u.isStaff = flag(json, QStringLiteral("is_staff"));
    u.isSuperuser = flag(json, QStringLiteral("is_superuser"));
    return u;
}

QJsonObject UserManagementModel::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("username"), username},
        {QStringLiteral("full_name"), fullName},
        {QStringLiteral("allowed_portals"), QJsonArray::fromStringList(allowedPortals)},
        {QStringLiteral("lms_role"), orNull(lmsRole)},
        {QStringLiteral("lms_permission_role_name"), orNull(lmsPermissionRoleName)},
        {QStringLiteral("crm_role"), orNull(crmRole)},
        {QStringLiteral("crm_role_name"), orNull(crmRoleName)},
        {QStringLiteral("hrms_role"), orNull(hrmsRole)},
        {QStringLiteral("hrms_role_name"), orNull(hrmsRoleName)},
        {QStringLiteral("team_leader_id"), orNull(teamLeaderId)},
        {QStringLiteral("team_leader_name"), orNull(teamLeaderName)},
        {QStringLiteral("level"), orNull(level)},
        {QStringLiteral("reports_to_id"), orNull(reportsToId)},
        {QStringLiteral("reports_to_name"), orNull(reportsToName)},
        {QStringLiteral("manager_id"), orNull(managerId)},
        {QStringLiteral("manager_name"), orNull(managerName)},
        {QStringLiteral("officer_id"), orNull(officerId)},
        {QStringLiteral("officer_name"), orNull(officerName)},
        {QStringLiteral("is_active"), isActive},
        {QStringLiteral("is_staff"), isStaff},
        {QStringLiteral("is_superuser"), isSuperuser},
    };
}

QString UserManagementModel::displayName() const
{
    const QString name = fullName.trimmed();
    return name.isEmpty() ? username : name;
}

QString UserManagementModel::roleText() const
{
    if (level && !level->isEmpty())
        return *level == u"ADMIN" ? QStringLiteral("Admin") : *level;
    if (!lmsRole) {
        if (crmRoleName)
            return *crmRoleName;
        if (hrmsRoleName)
            return *hrmsRoleName;
        return QStringLiteral("-");
    }
    if (*lmsRole == u"ADMIN")
        return QStringLiteral("Admin");
    if (*lmsRole == u"TL")
        return QStringLiteral("Manager");
    if (*lmsRole == u"OFFICER")
        return QStringLiteral("Officer");
    if (*lmsRole == u"USER")
        return QStringLiteral("Executive");
    return *lmsRole;
}

QString UserManagementModel::portalsText() const
{
    return allowedPortals.isEmpty() ? QStringLiteral("-")
                                    : allowedPortals.join(QStringLiteral(", "));
}
