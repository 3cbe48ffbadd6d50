#pragma once

// Shared pieces of the employee area tests: a signed-in backend with the given permission
// codes and login name, the HRMS paths, and a window whose navigator knows the area's routes.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/window_fixture.h"

#include "core/session/token_storage.h"
#include "features/employees/employees_routes.h"

#include <QStringList>
#include <memory>

namespace employees_test {

inline std::unique_ptr<FakeBackend> backendWith(const QStringList &permissions,
                                                const QString &username = QStringLiteral("asha@norvane.test"),
                                                bool superUser = false)
{
    auto backend = norvane::test::signedInBackend();
    LoginRecord login;
    login.accessToken = norvane::test::makeJwt(3600);
    login.username = username;
    login.permissions = permissions;
    login.isSuperUser = superUser;
    norvane::test::await(TokenStorage::saveLogin(login));
    return backend;
}

inline QString hrms(const QString &path)
{
    return QStringLiteral("/api/hrms") + path;
}

inline std::unique_ptr<norvane::test::WindowFixture> window(QSize size = QSize(1200, 800))
{
    auto fx = std::make_unique<norvane::test::WindowFixture>();
    if (!fx->open(size, [](Navigator &n) {
            registerEmployeeRoutes(n);
            n.registerRoute(QStringLiteral("/home"), [](const QVariantMap &) { return new QWidget; });
        }, QStringLiteral("/home")))
        return nullptr;
    return fx;
}

// The position of each key in a JSON object's text, in the order written.
inline QStringList keyOrder(const QByteArray &body, const QStringList &keys)
{
    QList<QPair<qsizetype, QString>> at;
    for (const QString &k : keys) {
        const qsizetype i = body.indexOf(QByteArray("\"") + k.toUtf8() + "\":");
        if (i >= 0)
            at << qMakePair(i, k);
    }
    std::sort(at.begin(), at.end());
    QStringList out;
    for (const auto &p : at)
        out << p.second;
    return out;
}

} // namespace employees_test
