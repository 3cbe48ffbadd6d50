/*
 * Runs overlapping delayed loads and checks that only the answer of the newest one still valid is
 * kept. Each load takes a generation before it waits and compares it afterwards.
 */
#include "support/norvane_test.h"

#include "core/load_guard.h"

#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {

// A screen whose loads answer after a delay, like requests over the network.
struct Screen
{
    LoadGuard loads;
    QStringList shown;

    QCoro::Task<> load(QString answer, int delayMs)
    {
        // Taken before the first suspension, so the order of the calls decides which load is
        // newest, not the order of the answers.
        const int generation = loads.begin();
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
        if (!loads.isCurrent(generation))
            co_return;
        shown << answer;
    }
};

} // namespace

class TstLoadGuard : public QObject
{
    Q_OBJECT

private slots:
    void newestRequestWins_data()
    {
        QTest::addColumn<int>("firstDelay");
        QTest::addColumn<int>("secondDelay");
        QTest::newRow("older answer arrives last") << 80 << 10;
        QTest::newRow("older answer arrives first") << 10 << 80;
    }

    void newestRequestWins()
    {
        QFETCH(int, firstDelay);
        QFETCH(int, secondDelay);
        Screen screen;
        // QCoro tasks start at once and run to their first wait, so both loads have begun before
        // either is waited for.
        QCoro::Task<> first = screen.load(QStringLiteral("old query"), firstDelay);
        QCoro::Task<> second = screen.load(QStringLiteral("new query"), secondDelay);
        QCoro::waitFor(first);
        QCoro::waitFor(second);
        QCOMPARE(screen.shown, QStringList{"new query"});
    }

    void invalidateDropsPendingAnswers()
    {
        Screen screen;
        QCoro::Task<> pending = screen.load(QStringLiteral("before logout"), 10);
        // The load is still asleep here, so it wakes to an outdated generation and adds nothing.
        screen.loads.invalidate();
        QCoro::waitFor(pending);
        QVERIFY(screen.shown.isEmpty());

        // Invalidating drops earlier loads only; one begun afterwards is current again.
        QCoro::waitFor(screen.load(QStringLiteral("after"), 0));
        QCOMPARE(screen.shown, QStringList{"after"});
    }
};

NORVANE_TEST(TstLoadGuard)
#include "tst_load_guard.moc"
