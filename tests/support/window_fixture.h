#pragma once

#include "support/norvane_test.h"

// The window that screen tests run in: a shown top-level widget whose stacked widget is run by
// the process's navigator (Navigator::instance()), so screens open routes as in the application.
//
//   norvane::test::WindowFixture fx;
//   fx.open(QSize(1200, 800), [](Navigator &n) { registerMyRoutes(n); }, "/home");
//   auto *screen = fx.push<MyScreen>("/my-screen");
//   ...
//   fx.close(); // or let the fixture go

#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "core/navigator.h"

class QStackedWidget;

namespace norvane::test {

class WindowFixture
{
public:
    std::unique_ptr<QWidget> window;
    QStackedWidget *stack = nullptr;
    Navigator *nav = nullptr; // owned by the window; the process's navigator while open

    WindowFixture() = default;
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // Shows a window of size holding the stack; addRoutes registers routes and firstRoute, when
    // given, is pushed. False when the window was not shown.
    bool open(QSize size = QSize(1200, 800), const std::function<void(Navigator &)> &addRoutes = {},
              const QString &firstRoute = {});
    // Hides every snack bar, clears the navigator instance and deletes the window (the
    // navigator before its pages, so it does not follow their removal).
    void close();

    // A route whose page is a plain widget named after the route.
    void addBlankRoute(const QString &name);

    // The text of the snack bar shown over the window; empty when none shows.
    QString snackText() const;
    bool waitForSnack(const QString &text, int timeoutMs = ::norvane::test::kWaitMs) const; // text contained

    bool waitForRoute(const QString &route, int timeoutMs = ::norvane::test::kWaitMs) const;

    // The current page once it is a T that is not loading (when T has isLoading()); null
    // when none comes.
    template <typename T> T *waitForPage(int timeoutMs = ::norvane::test::kWaitMs) const
    {
        T *page = nullptr;
        const bool ready = QTest::qWaitFor(
            [&] {
                page = qobject_cast<T *>(nav->currentPage());
                if constexpr (requires(T * p) { p->isLoading(); })
                    return page && !page->isLoading();
                else
                    return page != nullptr;
            },
            timeoutMs);
        return ready ? page : nullptr;
    }

    // Pushes route without awaiting it and waits for its page.
    template <typename T> T *push(const QString &route, const QVariantMap &args = {})
    {
        pushRoute(route, args);
        return waitForPage<T>();
    }
    void pushRoute(const QString &route, const QVariantMap &args = {});
};

} // namespace norvane::test
