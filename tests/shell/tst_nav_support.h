#pragma once

// A window with a navigator over a stacked widget, and the menu tree the navigation tests use.

#include "core/navigator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest/QtTest>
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

struct NavWindow
{
    std::unique_ptr<QWidget> window;
    QStackedWidget *host = nullptr;
    std::unique_ptr<Navigator> nav;

    explicit NavWindow(QSize size = QSize(1200, 800))
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        host = new QStackedWidget(window.get());
        layout->addWidget(host);
        nav = std::make_unique<Navigator>(host);
        Navigator::setInstance(nav.get());
        window->resize(size);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    ~NavWindow()
    {
        Navigator::setInstance(nullptr);
        nav.reset();
        window.reset();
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
