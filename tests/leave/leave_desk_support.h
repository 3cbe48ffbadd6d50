#pragma once

// Shared pieces of the leave desk tests: a signed-in backend whose session holds the given
// permission codes, and the paths the desk screens call.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"

#include "core/session/token_storage.h"

#include <QStringList>
#include <memory>

namespace leave_test {

inline std::unique_ptr<FakeBackend> backendWith(const QStringList &permissions,
                                                bool superUser = false)
{
    auto backend = norvane::test::signedInBackend();
    LoginRecord login;
    login.accessToken = norvane::test::makeJwt(3600);
    login.permissions = permissions;
    login.isSuperUser = superUser;
    norvane::test::await(TokenStorage::saveLogin(login));
    return backend;
}

inline QString hrms(const QString &path)
{
    return QStringLiteral("/api/hrms") + path;
}

} // namespace leave_test
