/*
 * Gives the org tests their shared routes and a fixture that signs a user in against a fake
 * backend. setUp must run before a test registers replies, because it creates the backend, and
 * tearDown takes things down in the opposite order.
 */
#pragma once

// The window the org tests run in: the fake platform and backend and a signed-in user.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace org_test {

// The paths end in a slash so that a test can append an id and a closing slash, as in kPeople +
// "5/".
inline const QString kLadder = QStringLiteral("/api/auth/org/ladder/");
inline const QString kPeople = QStringLiteral("/api/auth/org/people/");
inline const QString kChart = QStringLiteral("/api/auth/org/chart/");
inline const QString kPositions = QStringLiteral("/api/auth/positions/");
inline const QString kRoles = QStringLiteral("/api/auth/roles/");

class OrgFixture : public norvane::test::WindowFixture
{
public:
    // Filled by setUp and empty again after tearDown, so it may be used only between the two.
    std::unique_ptr<FakeBackend> backend;

    void setUp(bool superuser = true, const QString &username = QStringLiteral("asha"))
    {
        // Signing in comes first: it creates the backend and returns the store that the next lines
        // write to. The store is taken by reference; a copy would leave the session unchanged.
        auto &store = norvane::test::startSignedIn(backend);
        store[TokenStorage::kIsSuperuser] = superuser ? QStringLiteral("true") : QStringLiteral("false");
        store[TokenStorage::kUsername] = username;
        // Answers notification requests with an empty list, so a test need not register them
        // itself.
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
    }

    void tearDown()
    {
        // The window closes while the backend still exists, so that its screens do not outlive
        // what they send requests to.
        close();
        backend.reset();
    }
};

} // namespace org_test
