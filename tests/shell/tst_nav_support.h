#pragma once

// The window the navigation tests use, and their menu tree.

#include "support/window_fixture.h"

#include "core/navigator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace nav_test {

// Dashboard and Leads are leaves; Sales and Reports are groups (Sales has a route of its own
// that is never an entry, a child without a route and Reports a grandchild); Help has no route.
inline QJsonArray sampleMenu()
{
    return QJsonDocument::fromJson(R"([
        {"name": "Dashboard", "route": "/dashboard", "children": []},
        {"name": "Leads", "route": "/leads"},
        {"name": "Sales", "route": "/sales-home", "children": [
            {"name": "Sale List", "route": "/sales"},
            {"name": "Buy Shares", "route": "/buy"},
            {"name": "Blank", "route": ""}
        ]},
        {"name": "Reports", "children": [
            {"name": "Ledger", "route": "/ledger", "children": [{"name": "Deep", "route": "/deep"}]}
        ]},
        {"name": "Help", "route": ""},
        {"name": "Tasks", "route": "/tasks", "children": null}
    ])")
        .array();
}

// A page that shows its route name.
inline QWidget *makePage(const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(name, page));
    return page;
}

// The shared test window, with pages that show their route name.
struct NavWindow : norvane::test::WindowFixture
{
    QStackedWidget *host = nullptr; // the navigator's stack

    explicit NavWindow(QSize size = QSize(1200, 800))
    {
        QVERIFY(open(size));
        host = stack;
    }

    void registerPage(const QString &name)
    {
        nav->registerRoute(name, [name](const QVariantMap &) { return makePage(name); });
    }
};

// The visible child of type T under root, or null.
template <typename T> T *visibleChild(const QObject *root)
{
    const auto all = root->findChildren<T *>();
    for (T *w : all) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace nav_test
