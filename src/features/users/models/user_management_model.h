#pragma once

// One row of the user directory as the server lists it.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

struct UserManagementModel
{
    qint64 id = 0;
    QString username;
    QString fullName;
    QStringList allowedPortals;
    std::optional<QString> lmsRole;
    std::optional<QString> lmsPermissionRoleName;
    std::optional<qint64> crmRole;
    std::optional<QString> crmRoleName;
    std::optional<qint64> hrmsRole;
    std::optional<QString> hrmsRoleName;
    std::optional<qint64> teamLeaderId;
    std::optional<QString> teamLeaderName;
    std::optional<QString> level;
    std::optional<qint64> reportsToId;
    std::optional<QString> reportsToName;
    std::optional<qint64> managerId;
    std::optional<QString> managerName;
    std::optional<qint64> officerId;
    std::optional<QString> officerName;
    bool isActive = false;
    bool isStaff = false;
    bool isSuperuser = false;

    // Missing or null keys take their empty value; an integer or flag key holding another
    // type, or "allowed_portals" that is no list, throws AppError.
    static UserManagementModel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // The trimmed full name, else the username.
    QString displayName() const;
    // The level ("Admin" for "ADMIN"), else the CRM or HRMS role name when there is no LMS
    // role, else the LMS code as a level; "-" when nothing is known.
    QString roleText() const;
    // The portals joined with ", "; "-" for none.
    QString portalsText() const;
    bool hasPortal(const QString &portal) const { return allowedPortals.contains(portal); }
};
