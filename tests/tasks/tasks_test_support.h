#pragma once

// Shared steps of the task and forms tests.

#include "support/widget_helpers.h"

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

// The machine's zone set for the life of the object, then put back.
class MachineZone
{
public:
    explicit MachineZone(const QByteArray &zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~MachineZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    MachineZone(const MachineZone &) = delete;
    MachineZone &operator=(const MachineZone &) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace tasks_test
