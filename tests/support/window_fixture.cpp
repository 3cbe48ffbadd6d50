/*
 * Gives screen tests a real window with a stacked widget and a navigator that serves as the
 * process's instance while it is open. open() builds all three and close() undoes them; the wait
 * functions poll the navigator or the snack bar while the event loop runs.
 */
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/widgets/snack_bar.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace norvane::test {

WindowFixture::~WindowFixture()
{
    close();
}

bool WindowFixture::open(QSize size, const std::function<void(Navigator &)> &addRoutes,
                         const QString &firstRoute)
{
    // Opening again replaces the earlier window, so its pages and navigator do not linger.
    close();
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    stack = new QStackedWidget(window.get());
    layout->addWidget(stack);
    nav = new Navigator(stack, window.get());
    Navigator::setInstance(nav);
    // Routes have to be registered before firstRoute is pushed below.
    if (addRoutes)
        addRoutes(*nav);
    window->resize(size);
    window->show();
    if (!firstRoute.isEmpty())
        pushRoute(firstRoute);
    return QTest::qWaitForWindowExposed(window.get());
}

void WindowFixture::close()
{
    if (!window)
        return;
    SnackBar::hideAll();
    // The instance is cleared only if it is still this navigator; one set since then is left
    // alone.
    if (Navigator::instance() == nav)
        Navigator::setInstance(nullptr);
    delete nav;
    nav = nullptr;
    // The stack belongs to the window and is deleted with it, so the pointer is just dropped.
    stack = nullptr;
    window.reset();
}

void WindowFixture::addBlankRoute(const QString &name)
{
    // The name is captured by value because the page is built later, when the reference may be
    // gone.
    nav->registerRoute(name, [name](const QVariantMap &) {
        auto *page = new QWidget;
        page->setObjectName(name);
        return page;
    });
}

QString WindowFixture::snackText() const
{
    SnackBar *bar = window ? SnackBar::current(window.get()) : nullptr;
    return bar ? bar->text() : QString();
}

bool WindowFixture::waitForSnack(const QString &text, int timeoutMs) const
{
    const bool shown = QTest::qWaitFor([&] { return snackText().contains(text); }, timeoutMs);
    if (!shown)
        qInfo() << "snack shows" << snackText();
    return shown;
}

bool WindowFixture::waitForRoute(const QString &route, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return nav && nav->currentRoute() == route; }, timeoutMs);
}

void WindowFixture::pushRoute(const QString &route, const QVariantMap &args)
{
    detach(nav->push(route, args));
}

} // namespace norvane::test
