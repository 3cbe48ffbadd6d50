#pragma once

// The window and signed-in fake backend of the access screen tests, and a push that keeps the
// result the page closes with.

#include "support/signed_in_backend.h"
#include "support/window_fixture.h"

#include "core/navigator.h"
#include "features/access/access_routes.h"

#include <QVariant>
#include <memory>

struct AccessScreenFixture
{
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<norvane::test::WindowFixture> fx;
    QVariant result;
    bool closed = false;

    // A window of size with the access routes over a blank "/home".
    bool start(QSize size)
    {
        backend = norvane::test::signedInBackend();
        fx = std::make_unique<norvane::test::WindowFixture>();
        return fx->open(
            size,
            [this](Navigator &n) {
                registerAccessRoutes(n);
                fx->addBlankRoute("/home");
            },
            "/home");
    }

    void stop()
    {
        fx.reset();
        backend.reset();
    }

    template <typename T> T *open(const QString &route, const QVariantMap &args = {})
    {
        closed = false;
        result = {};
        QCoro::connect(fx->nav->push(route, args), fx->nav, [this](const QVariant &r) {
            result = r;
            closed = true;
        });
        return fx->waitForPage<T>();
    }
};
