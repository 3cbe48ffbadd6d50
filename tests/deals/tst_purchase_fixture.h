#pragma once

// The window the purchase screen tests run in: the fake platform and backend, a stored access
// token, and a navigator that starts on "/home" with the purchase routes a test needs.

#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"

#include <QSize>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

class PurchaseWindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<QWidget> window;
    Navigator *nav = nullptr;

    void tearDown()
    {
        SnackBar::hideAll();
        Navigator::setInstance(nullptr);
        window.reset();
        backend.reset();
    }

    QString snackText() const
    {
        SnackBar *bar = SnackBar::current(window.get());
        return bar ? bar->text() : QString();
    }

protected:
    // Starts the fake backend; the secure store then holds a valid access token alone.
    QMap<QString, QString> &startSession()
    {
        norvane::test::installFakePlatform();
        backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(backend->baseUrl());
        TokenStorage::cachedAccessToken.reset();
        auto &store = norvane::test::fakeSecureStore().values;
        store.clear();
        store[TokenStorage::kAccessToken] = norvane::test::makeJwt(3600);
        return store;
    }

    // Shows a window of size whose navigator has "/home" (pushed first) and the routes that
    // addRoutes registers.
    void openWindow(QSize size, const std::function<void(Navigator &)> &addRoutes)
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *stack = new QStackedWidget(window.get());
        layout->addWidget(stack);
        nav = new Navigator(stack, window.get());
        Navigator::setInstance(nav);
        nav->registerRoute(QStringLiteral("/home"),
                           [](const QVariantMap &) { return new QWidget; });
        addRoutes(*nav);
        window->resize(size);
        window->show();
        detach(nav->push(QStringLiteral("/home")));
    }

    // The current page once it is a T that has finished loading; null when none comes.
    template <typename T> T *waitForPage()
    {
        T *page = nullptr;
        if (!QTest::qWaitFor([&] {
                page = qobject_cast<T *>(nav->currentPage());
                return page && !page->isLoading();
            }))
            return nullptr;
        return page;
    }
};
