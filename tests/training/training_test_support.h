/*
 * Builds the surroundings of a training test: backend() gives the server double and stores a
 * login, window() opens a window at /home that knows the training routes, and programme() and
 * seat() make JSON records. A test passes the fields it cares about as extra, and merged() lays
 * them over the defaults.
 */
#pragma once

// Shared pieces of the training tests: a signed-in backend, the HRMS paths, programme records
// and a window whose navigator knows the training routes.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/session/token_storage.h"
#include "features/training/training_routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace training_test {

inline std::unique_ptr<FakeBackend> backend()
{
    auto b = norvane::test::signedInBackend();
    LoginRecord login;
    login.accessToken = norvane::test::makeJwt(3600);
    login.username = QStringLiteral("meera@norvane.test");
    // Waits for the login to be stored, so a window opened afterwards already finds it.
    norvane::test::await(TokenStorage::saveLogin(login));
    return b;
}

inline QString hrms(const QString &path)
{
    return QStringLiteral("/api/hrms") + path;
}

inline QJsonObject merged(QJsonObject base, const QJsonObject &extra)
{
    // Inserting replaces an existing key, so extra wins: programme(5, {{"title", "Fire safety"}})
    // keeps id 5 and the Board room but loses the title "Programme 5".
    for (auto it = extra.begin(); it != extra.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

inline QJsonObject programme(int id, const QJsonObject &extra = {})
{
    return merged(QJsonObject{{"id", id},
                              {"title", QStringLiteral("Programme %1").arg(id)},
                              {"mode", "IN_PERSON"},
                              {"venue", "Board room"},
                              {"phase", "UPCOMING"},
                              {"start_at", "2025-06-04T10:00:00+05:30"},
                              {"end_at", "2025-06-04T13:00:00+05:30"}},
                  extra);
}

inline QJsonObject seat(int employee, const QString &name, const QJsonObject &extra = {})
{
    return merged(QJsonObject{{"employee", employee}, {"employee_name", name}, {"employee_code", QStringLiteral("E%1").arg(employee)},
                              {"department_name", "Sales"}},
                  extra);
}

// The named child once it is shown (pages are rebuilt and shown after the event loop runs).
template <typename T = QWidget> T *shown(QWidget *root, const QString &name)
{
    T *found = nullptr;
    // Hidden widgets may share the name, so the first visible match is taken. When the wait runs
    // out, found is still null, which is why callers check the result.
    norvane::test::waitUntil([&] {
        for (T *w : root->findChildren<T *>(name))
            if (w->isVisible()) {
                found = w;
                return true;
            }
        return false;
    });
    return found;
}

inline std::unique_ptr<norvane::test::WindowFixture> window(QSize size = QSize(1200, 800))
{
    auto fx = std::make_unique<norvane::test::WindowFixture>();
    // Gives null when the window does not open. The bare /home page is what training pages are
    // pushed on top of.
    if (!fx->open(size, [](Navigator &n) {
            registerTrainingRoutes(n);
            n.registerRoute(QStringLiteral("/home"), [](const QVariantMap &) { return new QWidget; });
        }, QStringLiteral("/home")))
        return nullptr;
    return fx;
}

} // namespace training_test
