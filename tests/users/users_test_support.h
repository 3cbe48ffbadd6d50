#pragma once

// Shared bits of the user administration tests: the signed-in administrator, directory rows
// and the edit dialog's details answer.

#include "support/await.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"

#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <optional>

namespace users_test {

inline void signIn(const QString &username, const std::optional<QString> &level, bool superUser)
{
    LoginRecord login;
    login.accessToken = norvane::test::makeJwt(3600);
    login.username = username;
    login.level = level;
    login.isSuperUser = superUser;
    norvane::test::await(TokenStorage::saveLogin(login));
}

inline QJsonObject row(qint64 id, const QString &username, const QString &fullName,
                       const QStringList &portals, const QJsonValue &level, bool active = true,
                       bool superUser = false)
{
    return QJsonObject{{"id", id},
                       {"username", username},
                       {"full_name", fullName},
                       {"allowed_portals", QJsonArray::fromStringList(portals)},
                       {"level", level},
                       {"is_active", active},
                       {"is_superuser", superUser}};
}

// People of the reporting line: a Manager (10) with an Officer (11) under them, and another
// Manager (12) with nobody under them.
inline QJsonArray managers()
{
    return QJsonArray{
        QJsonObject{{"id", 1}, {"name", "Asha Admin"}, {"level", "ADMIN"}},
        QJsonObject{
            {"id", 10}, {"name", "Meera Manager"}, {"level", "Manager"}, {"reports_to_id", 1}},
        QJsonObject{
            {"id", 11}, {"name", "Omar Officer"}, {"level", "Officer"}, {"reports_to_id", 10}},
        QJsonObject{
            {"id", 12}, {"name", "Nikhil Manager"}, {"level", "Manager"}, {"reports_to_id", 1}},
    };
}

// The details answer of user 20, an Executive on LMS, CRM and HRMS under Officer 11.
inline QJsonObject details(const QString &level = QStringLiteral("Executive"))
{
    const QJsonObject user{{"username", "esha.exec"},
                           {"full_name", "Esha Exec"},
                           {"allowed_portals", QJsonArray{"LMS", "CRM", "HRMS"}},
                           {"organisation", 3},
                           {"is_active", true},
                           {"level", level},
                           {"reports_to", 11},
                           {"department", 5},
                           {"designation", 7},
                           {"additional_departments", QJsonArray{5, 6}},
                           {"sub_role", QJsonValue()}};
    const QJsonObject drops{
        {"crm_roles", QJsonArray{QJsonObject{{"id", 31}, {"name", "Executive"}},
                                 QJsonObject{{"id", 32}, {"name", "Manager"}},
                                 QJsonObject{{"id", 33}, {"name", "Officer"}},
                                 QJsonObject{{"id", 30}, {"name", "ADMIN"}}}},
        {"organisations",
         QJsonArray{QJsonObject{{"id", 3}, {"name", "Head Office"}, {"code", "HO"}}}},
        {"managed_products", QJsonArray{QJsonObject{{"value", "UNLISTED"}, {"label", "Unlisted"}}}},
        {"managers", managers()},
    };
    return QJsonObject{
        {"user", user}, {"dropdowns", drops}, {"can_edit_permissions", QJsonObject{}}};
}

} // namespace users_test
