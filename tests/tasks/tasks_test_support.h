#pragma once

// Shared steps of the task and forms tests.

#include "support/widget_helpers.h"
#include "support/machine_zone.h"

#include <QByteArray>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <ctime>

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

// Whether a menu button draws more than the same button without a menu (a drop-down arrow).
inline bool drawsMoreThanItsIcon(QToolButton *button)
{
    QToolButton plain(button->parentWidget());
    plain.setIcon(button->icon());
    plain.setIconSize(button->iconSize());
    plain.setAutoRaise(button->autoRaise());
    plain.setToolButtonStyle(button->toolButtonStyle());
    plain.setStyleSheet(button->styleSheet());
    plain.setGeometry(button->geometry());
    return plain.grab().toImage() != button->grab().toImage();
}

using MachineZone = norvane::test::MachineZone;

} // namespace tasks_test
