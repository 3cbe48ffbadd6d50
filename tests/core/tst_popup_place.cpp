#include "support/norvane_test.h"

#include "core/widgets/popup_place.h"

#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

QRect globalOf(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// A window smaller than the screen, away from its corner: the screen leaves room past the
// window's foot and right edge, so only the window bounds a pop-up.
struct Window
{
    QWidget window;
    Window()
    {
        window.setObjectName(QStringLiteral("popupWindow"));
        window.setGeometry(QRect(40, 30, 640, 360));
        window.show();
    }
    QRect inside() const { return globalOf(&window); }
};

} // namespace

// Pop-ups opened near the window's foot or right edge stay inside the window they opened from.
class TstPopupPlace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { popup_place::install(); }

    void cleanup()
    {
        while (QWidget *p = QApplication::activePopupWidget())
            p->close();
    }

    // A button's menu, opened by a click, whatever the button's place in the window.
    void buttonMenu_data()
    {
        QTest::addColumn<QPoint>("at");    // the button's place in the window
        QTest::addColumn<QString>("side"); // where the menu opens: under or above the button
        QTest::newRow("top left") << QPoint(10, 10) << QStringLiteral("under");
        QTest::newRow("foot left") << QPoint(10, 330) << QStringLiteral("above");
        QTest::newRow("foot middle") << QPoint(300, 320) << QStringLiteral("above");
        QTest::newRow("foot right corner") << QPoint(610, 336) << QStringLiteral("above");
        QTest::newRow("right edge") << QPoint(610, 120) << QStringLiteral("under");
        QTest::newRow("just too low") << QPoint(200, 290) << QStringLiteral("above");
    }
    void buttonMenu()
    {
        QFETCH(QPoint, at);
        QFETCH(QString, side);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *button = new QToolButton(&w.window);
        button->setText(QStringLiteral("More"));
        button->setGeometry(QRect(at, QSize(30, 24)));
        button->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(button);
        for (const char *entry : {"Edit note", "Delete", "Copy text"})
            menu->addAction(QString::fromLatin1(entry));
        button->setMenu(menu);
        button->show();
        // The screen reaches past the window: Qt's own clamp to it leaves the menu outside.
        QVERIFY(button->screen()->availableGeometry().contains(
            QRect(globalOf(button).bottomLeft(), menu->sizeHint())));

        QRect shown;
        QTimer::singleShot(0, menu, [&] {
            shown = menu->geometry();
            menu->close();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(shown.isValid());
        QVERIFY2(w.inside().contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(shown.x())
                                                            .arg(shown.y())
                                                            .arg(shown.width())
                                                            .arg(shown.height())));
        const QRect anchor = globalOf(button);
        if (side == QLatin1String("under"))
            QVERIFY(shown.top() >= anchor.bottom());
        else
            QVERIFY(shown.bottom() < anchor.top());
        QVERIFY(shown.left() <= anchor.left()); // its left edge stays at or left of the button's
    }

    // A context menu at a point near the foot opens above the point; near the right edge it
    // moves left.
    void menuAtPoint_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::newRow("foot") << QPoint(300, 350);
        QTest::newRow("right edge") << QPoint(630, 100);
        QTest::newRow("foot right corner") << QPoint(635, 355);
    }
    void menuAtPoint()
    {
        QFETCH(QPoint, at);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *menu = new QMenu(&w.window);
        menu->addAction(QStringLiteral("Open"));
        menu->addAction(QStringLiteral("Delete"));
        const QPoint point = w.window.mapToGlobal(at);
        menu->popup(point);
        QVERIFY(menu->isVisible());
        QVERIFY(w.inside().contains(menu->geometry()));
        if (at.y() > 300)
            QVERIFY(menu->geometry().bottom() < point.y());
        menu->close();
    }

    // A panel of its own shown under a control at the foot opens above it, and stays above it
    // and inside as it grows while open.
    void panelGrowsInside()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *trigger = new QToolButton(&w.window);
        trigger->setGeometry(QRect(QPoint(500, 300), QSize(60, 24)));
        trigger->show();
        auto *panel = new QFrame(&w.window, Qt::Popup);
        panel->resize(256, 120);
        popup_place::showUnder(panel, trigger, QPoint(-10, 6));
        QVERIFY(panel->isVisible());
        const QRect anchor = globalOf(trigger);
        QVERIFY(w.inside().contains(panel->geometry()));
        QCOMPARE(panel->geometry().bottom(), anchor.top() - 7);
        panel->resize(256, 200);
        QTRY_COMPARE(panel->geometry().bottom(), anchor.top() - 7);
        QVERIFY(w.inside().contains(panel->geometry()));
        panel->close();
    }

    // A pop-up taller than the window is capped at it, from the window's top.
    void tallPopupCapped()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *panel = new QFrame(&w.window, Qt::Popup);
        panel->setGeometry(QRect(w.window.mapToGlobal(QPoint(20, 100)), QSize(200, 500)));
        panel->show();
        QCOMPARE(panel->geometry(), QRect(w.window.mapToGlobal(QPoint(20, 0)), QSize(200, 360)));
        panel->close();
    }

    // A menu taller than its window (and shorter than the screen) lies inside the window and
    // scrolls there: every entry can be brought into view and chosen, by the arrow keys, by the
    // wheel, and by the scroll arrow at its foot.
    void tallMenuScrolls_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("styleSheet"); // the menu styled as the application styles it
        QTest::newRow("arrow keys, then Enter") << QStringLiteral("keys") << false;
        QTest::newRow("wheel, then a click") << QStringLiteral("wheel") << false;
        QTest::newRow("the scroll arrow, then a click") << QStringLiteral("arrow") << false;
        QTest::newRow("style sheet: arrow keys") << QStringLiteral("keys") << true;
        QTest::newRow("style sheet: wheel") << QStringLiteral("wheel") << true;
    }
    void tallMenuScrolls()
    {
        QFETCH(QString, how);
        QFETCH(bool, styleSheet);
        QWidget window;
        window.setGeometry(QRect(0, 20, 1280, 720));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect inside = globalOf(&window) & window.screen()->availableGeometry();
        // The screen holds more than the window: Qt alone would not scroll the menu.
        QVERIFY(window.screen()->availableGeometry().height() > inside.height());
        auto *menu = new QMenu(&window);
        if (styleSheet)
            menu->setStyleSheet(QStringLiteral("QMenu { padding: 6px 0; border: 1px solid #ccc; }"
                                               "QMenu::item { padding: 6px 24px; }"));
        for (int i = 1; i <= 60; ++i)
            menu->addAction(QStringLiteral("Client %1").arg(i));
        QAction *last = menu->actions().constLast();
        QVERIFY(menu->sizeHint().height() > inside.height());
        QAction *chosen = nullptr;
        connect(menu, &QMenu::triggered, this, [&chosen](QAction *a) { chosen = a; });
        const auto shown = [menu](QAction *a) {
            return menu->rect().contains(menu->actionGeometry(a));
        };

        for (int round = 0; round < 2; ++round) { // a second opening scrolls as the first
            chosen = nullptr;
            menu->popup(window.mapToGlobal(QPoint(40, 60)));
            QVERIFY(menu->isVisible());
            QVERIFY2(inside.contains(menu->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                       .arg(menu->x())
                                                                       .arg(menu->y())
                                                                       .arg(menu->width())
                                                                       .arg(menu->height())));
            QVERIFY(shown(menu->actions().constFirst()));
            if (how == QLatin1String("keys")) {
                // Each entry comes into view as the selection reaches it.
                for (QAction *a : menu->actions()) {
                    QTest::keyClick(menu, Qt::Key_Down);
                    QCOMPARE(menu->activeAction(), a);
                    QVERIFY2(shown(a), qPrintable(a->text()));
                }
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QSet<QAction *> seen;
                const auto look = [&] {
                    for (QAction *a : menu->actions()) {
                        if (shown(a))
                            seen.insert(a);
                    }
                };
                look();
                for (int step = 0; step < 200 && !shown(last); ++step) {
                    if (how == QLatin1String("wheel")) {
                        const QPointF at(menu->width() / 2, menu->height() / 2);
                        QWheelEvent wheel(at, menu->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                        QApplication::sendEvent(menu, &wheel);
                    } else {
                        // The mouse held over the arrow at the foot scrolls on.
                        QTest::mouseMove(menu, QPoint(menu->width() / 2, menu->height() - 3));
                        QTest::qWait(60);
                    }
                    look();
                }
                QCOMPARE(seen.size(), menu->actions().size());
                QVERIFY(inside.contains(menu->geometry()));
                const QPoint at = menu->actionGeometry(last).center();
                QTest::mouseMove(menu, at);
                QTest::mouseClick(menu, Qt::LeftButton, {}, at);
            }
            QCOMPARE(chosen, last);
            QTRY_VERIFY(!menu->isVisible());
        }
    }

    // Where a pop-up goes beside its anchor: a submenu with no room at the right opens at the
    // left of its menu; one that has no room at either side moves left.
    void besideAnchor_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("expected");
        const QRect anchor(500, 100, 120, 90);
        QTest::newRow("room at the right")
            << QRect(420, 120, 100, 60) << QRect(300, 100, 120, 90) << QRect(420, 120, 100, 60);
        QTest::newRow("no room: at the left")
            << QRect(620, 120, 100, 60) << anchor << QRect(400, 120, 100, 60);
        QTest::newRow("no room at either side")
            << QRect(620, 120, 560, 60) << anchor << QRect(80, 120, 560, 60);
        QTest::newRow("beside, at the foot")
            << QRect(620, 300, 100, 80) << QRect(500, 250, 120, 100) << QRect(400, 280, 100, 80);
    }
    void besideAnchor()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, anchor);
        QFETCH(QRect, expected);
        QCOMPARE(popup_place::fitted(wanted, QRect(0, 0, 640, 360), anchor), expected);
    }
};

NORVANE_TEST(TstPopupPlace)

#include "tst_popup_place.moc"
