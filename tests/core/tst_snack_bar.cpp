/*
 * Checks the message bar laid over a window: where it stands, how long it stays, and what happens
 * when a second message arrives. Tests hand over a small widget inside the window, and the bar
 * attaches itself to that widget's window. A closed bar stops being the current one at once, but
 * its object may live on until the event loop runs. That is why the tests check the current bar
 * directly and wait for guarded pointers to become null.
 */
#include "support/norvane_test.h"

#include "core/widgets/snack_bar.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

class TstSnackBar : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Owned by the window, so it dangles between cleanup and the next init.
    QWidget *m_anchor = nullptr;

    // Found by object name, so this counts the bars that answer to it, not every bar object still
    // alive.
    QList<QWidget *> bars() const
    {
        return m_window->findChildren<QWidget *>(QStringLiteral("snackBar"));
    }
    // Gives an empty text when no bar is up, so a comparison fails cleanly instead of reading
    // through null.
    QString shownText() const
    {
        auto *label = m_window->findChild<QLabel *>(QStringLiteral("snackBarText"));
        return label ? label->text() : QString();
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 600);
        m_anchor = new QWidget(m_window.get()); // somewhere deep in a screen
        m_anchor->setGeometry(10, 10, 100, 100);
        m_window->show();
    }

    void cleanup() { m_window.reset(); }

    void newOneReplacesTheShownOne()
    {
        // A guarded pointer, because the bar is deleted without the test's doing and a plain one
        // would dangle.
        QPointer<SnackBar> first = SnackBar::show(m_anchor, QStringLiteral("Saved"));
        QVERIFY(first);
        // The parent is the window and not the anchor, which is only 100 px wide and would clip
        // the bar.
        QCOMPARE(first->parentWidget(), m_window.get());
        QCOMPARE(shownText(), QStringLiteral("Saved"));

        SnackBar *second =
            SnackBar::show(m_anchor, QStringLiteral("<b>Deal</b> & co"), SnackBar::Kind::Error);
        // Asked before the event loop has run: the first bar must already be out of the way, even
        // if its deletion is still to come.
        QCOMPARE(bars().size(), 1);
        QCOMPARE(bars().first(), second);
        QCOMPARE(SnackBar::current(m_anchor), second);
        auto *label = m_window->findChild<QLabel *>(QStringLiteral("snackBarText"));
        QCOMPARE(label->text(), QStringLiteral("<b>Deal</b> & co"));
        // Plain text keeps markup in a message literal, so names with < or & show as they are.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QTRY_VERIFY(first.isNull());
    }

    void placedOnTheWindowsEdge()
    {
        SnackBar *bottom = SnackBar::show(m_anchor, QStringLiteral("Bottom"));
        const QRect g = bottom->geometry();
        QVERIFY(g.width() > 0 && g.height() > 0);
        // The window offers 1000 px, so this is the bar's own default cap at work.
        QVERIFY(g.width() <= 640);
        QCOMPARE(g.center().x(), m_window->rect().center().x());
        // In the 600 px high window the bottom edge must fall between 560 and 600, both excluded.
        QVERIFY(g.bottom() < m_window->height() && g.bottom() > m_window->height() - 40);

        SnackBar::Options top;
        top.kind = SnackBar::Kind::Warning;
        top.position = SnackBar::Position::Top;
        top.margin = 12;
        top.maxWidth = 520;
        top.title = QStringLiteral("Session expired");
        SnackBar *warning = SnackBar::show(m_anchor, QStringLiteral("Please log in again."), top);
        QCOMPARE(warning->geometry().top(), 12);
        // Margins of 12 would leave 976 px, so the cap of 520 decides here.
        QCOMPARE(warning->width(), 520);
        QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("snackBarTitle"))->text(),
                 QStringLiteral("Session expired"));

        m_window->resize(400, 300); // follows the window
        // Now 400 less two margins leaves 376, which is below the cap, so the window decides.
        QTRY_COMPARE(warning->width(), 400 - 2 * 12);
    }

    // A message at the foot never covers a button there (a sheet's Cancel and Save, unmarked);
    // a button higher up the page does not move it.
    void standsAboveTheButtonsAtTheFoot()
    {
        // Save covers y 552 to 591 and Cancel 500 to 539. Rising just clear of Save would put the
        // bar level with Cancel, so the search for a free place has to go on after its first move.
        auto *save = new QPushButton(QStringLiteral("Schedule meeting"), m_window.get());
        save->setGeometry(420, 552, 200, 40);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), m_window.get());
        cancel->setGeometry(300, 500, 100, 40); // would be met after the first move
        auto *high = new QPushButton(QStringLiteral("Row action"), m_window.get());
        high->setGeometry(300, 200, 400, 40);
        // Children added to a window that is already shown stay hidden until shown themselves.
        save->show();
        cancel->show();
        high->show();
        SnackBar *bar = SnackBar::show(m_anchor, QStringLiteral("Meeting link required"));
        const QRect g = bar->geometry();
        QVERIFY2(!g.intersects(save->geometry()), qPrintable(QString::number(g.bottom())));
        QVERIFY(!g.intersects(cancel->geometry()));
        // Clear of both buttons the bar ends above y 500, yet it stays below the high button,
        // which ends at 239.
        QVERIFY(g.bottom() < cancel->geometry().top());
        QVERIFY(g.top() > high->geometry().bottom());

        // Without them it is back at the foot.
        delete save;
        delete cancel;
        // The place is worked out anew for this bar; the height reached by the previous one is not
        // carried over.
        SnackBar *plain = SnackBar::show(m_anchor, QStringLiteral("Saved"));
        QVERIFY(plain->geometry().bottom() > m_window->height() - 40);
    }

    void closesAfterItsTime()
    {
        // The plain number is the time on show in milliseconds, kept short so that the test can
        // wait it out.
        QPointer<SnackBar> bar = SnackBar::show(m_anchor, QStringLiteral("Brief"), 50);
        QSignalSpy dismissed(bar.data(), &SnackBar::dismissed);
        QVERIFY(bar->isVisible());
        QTRY_COMPARE(dismissed.size(), 1);
        // By the time dismissed is emitted the bar is no longer current; its object may go a
        // little later.
        QVERIFY(SnackBar::current(m_anchor) == nullptr);
        QTRY_VERIFY(bar.isNull());

        // By default it shows for 4 s.
        SnackBar *stays = SnackBar::show(m_anchor, QStringLiteral("Stays"));
        // Reading the timer's interval proves the default without a four second wait.
        auto *timer = stays->findChild<QTimer *>();
        QVERIFY(timer && timer->isActive() && timer->isSingleShot());
        QCOMPARE(timer->interval(), 4000);
        QCOMPARE(shownText(), QStringLiteral("Stays"));
    }

    void actionRunsOnceAndCloses()
    {
        int runs = 0;
        // The lambda counts through a reference to the local, which outlives the click below.
        SnackBar::show(m_anchor, QStringLiteral("Deleted"), 4000, QStringLiteral("Undo"),
                       [&] { ++runs; });
        auto *action = m_window->findChild<QPushButton *>(QStringLiteral("snackBarAction"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Undo"));
        QTest::mouseClick(action, Qt::LeftButton);
        QCOMPARE(runs, 1);
        // The click closes the bar at once, long before its 4000 ms are over.
        QVERIFY(SnackBar::current(m_anchor) == nullptr);
    }

    // A message that holds the next keeps its place: the newest later one waits, unseen by
    // name, and shows when it closes, for its own full time.
    void heldMessageShowsTheNextAfterIt()
    {
        SnackBar::Options held;
        held.holdsNext = true;
        held.durationMs = 60;
        QPointer<SnackBar> first = SnackBar::show(m_anchor, QStringLiteral("Mailed"), held);
        QPointer<SnackBar> dropped = SnackBar::show(m_anchor, QStringLiteral("Dropped"));
        // There is one waiting place. "Dropped" takes it first, then "Status" pushes it out, and
        // "Dropped" is deleted without ever being seen.
        SnackBar *next = SnackBar::show(m_anchor, QStringLiteral("Status"), SnackBar::Kind::Error);
        QCOMPARE(SnackBar::current(m_anchor), first.data());
        QCOMPARE(shownText(), QStringLiteral("Mailed"));
        QCOMPARE(m_window->findChildren<QLabel *>(QStringLiteral("snackBarText")).size(), 1);
        QVERIFY(!next->isVisible());
        QTRY_VERIFY(dropped.isNull());

        // Comes true after the 60 ms of the held message, with no further call to show.
        QTRY_COMPARE(SnackBar::current(m_anchor), next);
        QVERIFY(next->isVisible());
        QCOMPARE(shownText(), QStringLiteral("Status"));
        // The wait is not taken off: the second message still gets the full default time.
        QCOMPARE(next->findChild<QTimer *>()->interval(), 4000);
        QTRY_VERIFY(first.isNull());

        // Closing everything leaves nothing waiting to show.
        SnackBar::show(m_anchor, QStringLiteral("Held"), held);
        QPointer<SnackBar> waiting = SnackBar::show(m_anchor, QStringLiteral("Waiting"));
        SnackBar::hideAll();
        QVERIFY(SnackBar::current(m_anchor) == nullptr);
        QTRY_VERIFY(waiting.isNull());
    }

    void hideAllClosesEveryWindowsBar()
    {
        // A second top-level window, as each window has a current bar of its own and "Two" does
        // not replace "One".
        QWidget other;
        other.resize(300, 200);
        other.show();
        SnackBar::show(m_anchor, QStringLiteral("One"));
        SnackBar::show(&other, QStringLiteral("Two"));
        SnackBar::hideAll();
        QVERIFY(SnackBar::current(m_anchor) == nullptr);
        QVERIFY(SnackBar::current(&other) == nullptr);
        // Without an anchor there is no window to attach to, so nothing is made and null comes
        // back.
        QVERIFY(SnackBar::show(nullptr, QStringLiteral("nowhere")) == nullptr);
    }
};

NORVANE_TEST(TstSnackBar)
#include "tst_snack_bar.moc"
