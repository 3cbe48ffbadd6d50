#pragma once

// Shared bits of the "Login as User" tests: a signed-in super user, directory people and
// session answers.

#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"

#include "core/session/session_state.h"
#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonObject>

namespace imp_test {

inline void signInAsRoot()
{
    auto &values = norvane::test::fakeSecureStore().values;
    values.insert(TokenStorage::kUsername, "root.admin");
    values.insert(TokenStorage::kDisplayName, "Root Admin");
    values.insert(TokenStorage::kIsSuperuser, "true");
    values.insert(TokenStorage::kCrmRole, "ADMIN");
    values.insert(TokenStorage::kLmsRole, "ADMIN");
    values.insert(TokenStorage::kCurrentPortal, "CRM");
    CrmRoleState::setActive("ADMIN");
    Impersonation::setActive(std::nullopt);
}

inline QJsonObject person(qint64 id, const QString &username, const QString &name,
                          const QStringList &portals, bool canOpen = true,
                          const QJsonObject &extra = {})
{
    QJsonObject o{{"id", id},
                  {"username", username},
                  {"display_name", name},
                  {"is_active", true},
                  {"portals", QJsonArray::fromStringList(portals)},
                  {"can_impersonate", canOpen}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

inline QJsonObject session(const QString &username, const QString &portal,
                           const QJsonObject &userExtra = {}, const QJsonObject &top = {})
{
    QJsonObject user{{"username", username},
                     {"portal", portal},
                     {"allowed_portals", QJsonArray{"LMS", "CRM", "HRMS"}},
                     {"permissions", QJsonArray{"hrms_leave_view"}}};
    for (auto it = userExtra.begin(); it != userExtra.end(); ++it)
        user.insert(it.key(), it.value());
    QJsonObject o{{"access", norvane::test::makeJwt(3600, username)},
                  {"refresh", "refresh-" + username},
                  {"user", user}};
    for (auto it = top.begin(); it != top.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

inline QString stored(const QString &key)
{
    return norvane::test::fakeSecureStore().values.value(key);
}

} // namespace imp_test
