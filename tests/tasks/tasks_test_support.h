#pragma once

// Shared steps of the task and forms tests.

#include "support/widget_helpers.h"

#include <QTest>
#include <QWidget>

namespace tasks_test {

// Clicks a control of a page part that was just rebuilt, once it shows.
inline void clickShown(QWidget *root, const QString &name)
{
    QVERIFY(norvane::test::waitUntil([&] {
        auto *w = norvane::test::findChildWidget<QWidget>(root, name);
        return w && w->isVisible();
    }));
    norvane::test::click(root, name);
}

} // namespace tasks_test
