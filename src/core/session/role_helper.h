#pragma once

// Tests on the LMS role code ("ADMIN", "TL", "OFFICER", "USER"), the LMS role of a user level
// and the ordering of role records along the fixed ladder.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class RoleHelper
{
public:
    using Role = std::optional<QString>;

    static bool isAdmin(const Role &role);
    // "USER" or "OFFICER".
    static bool isUser(const Role &role);
    // The leads edit right once LMS access is loaded; before that any known LMS role.
    static bool canAddLead(const Role &role);
    // The campaigns edit right once LMS access is loaded; before that "ADMIN" and "TL".
    static bool canManageCampaigns(const Role &role);

    // "ADMIN" -> "ADMIN", "Manager" and "Product Manager" -> "TL", "Officer" -> "OFFICER",
    // "Executive" -> "USER"; none for anything else (exact comparison).
    static std::optional<QString> lmsCodeFor(const QString &level);
    // "Admin" for "ADMIN", empty for none, any other level unchanged.
    static QString levelLabel(const std::optional<QString> &level);
    // "Manager" for "Product Manager", any other level unchanged.
    static QString roleLevel(const QString &level);

    // A copy ordered by "name" along admin, sub admin, manager, officer, executive (trimmed,
    // any case); other names after them; equal ranks by name.
    static QList<QJsonObject> sortByLadder(const QList<QJsonObject> &roles);
};
