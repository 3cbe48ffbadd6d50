#pragma once

// Shared pieces of the reimbursement tests: a signed-in backend with the given rights, the
// paths the screens call, and the window the screens open in.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/session/token_storage.h"
#include "features/reimbursement/screens/reimbursement_screen.h"

#include <QJsonArray>
#include <QStringList>
#include <memory>

namespace reimb_test {

inline std::unique_ptr<FakeBackend> backendWith(const QStringList &permissions, bool superUser = false)
{
    auto backend = norvane::test::signedInBackend();
    LoginRecord login;
    login.accessToken = norvane::test::makeJwt(3600);
    login.permissions = permissions;
    login.isSuperUser = superUser;
    norvane::test::await(TokenStorage::saveLogin(login));
    return backend;
}

inline QString api(const QString &path)
{
    return QStringLiteral("/api/hrms/reimbursements") + path;
}

// The three lists of the page.
inline void serveLists(FakeBackend &backend, const QJsonArray &mine, const QJsonArray &queue,
                       const QJsonArray &all)
{
    backend.on("GET", api("/"), FakeBackend::json(200, mine));
    backend.on("GET", api("/approval-queue/"), FakeBackend::json(200, queue));
    backend.on("GET", api("/all/"), FakeBackend::json(200, all));
    backend.on("GET", api("/meetings/"), FakeBackend::json(200, QJsonArray{}));
}

// Waits until the named widget is shown (rebuilt parts show on the next turn of the loop).
inline bool shown(QWidget *root, const QString &name)
{
    return norvane::test::waitUntil([&] {
        auto *w = root->findChild<QWidget *>(name);
        return w && w->isVisible();
    });
}

// A window whose first page is a blank start page, so the screens can be closed.
inline bool openWindow(norvane::test::WindowFixture &fx, QSize size = QSize(1400, 900))
{
    if (!fx.open(size, [](Navigator &n) { registerReimbursementRoutes(n); }))
        return false;
    fx.addBlankRoute(QStringLiteral("/start"));
    fx.pushRoute(QStringLiteral("/start"));
    return fx.waitForRoute(QStringLiteral("/start"));
}

} // namespace reimb_test
