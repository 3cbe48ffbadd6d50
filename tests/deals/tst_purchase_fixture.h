#pragma once

// The window the purchase screen tests run in: the fake platform and backend, a stored access
// token, and a navigator that starts on "/home" with the purchase routes a test needs.

#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"

#include <QSize>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

class PurchaseWindowFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;

    void tearDown()
    {
        close();
        backend.reset();
    }

protected:
    // Starts the fake backend; the secure store then holds a valid access token alone.
    QMap<QString, QString> &startSession() { return norvane::test::startSignedIn(backend); }

    // Shows a window of size whose navigator has "/home" (pushed first) and the routes that
    // addRoutes registers.
    void openWindow(QSize size, const std::function<void(Navigator &)> &addRoutes)
    {
        open(
            size,
            [&](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                addRoutes(n);
            },
            QStringLiteral("/home"));
    }
};
