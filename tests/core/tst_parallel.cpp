#include "support/norvane_test.h"

#include "core/register/parallel.h"

#include <QFuture>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

using register_core::forEachChunk;

namespace {

// Runs forEachChunk over count rows on pool from a task of pool itself, and answers how many
// times each row was visited; none when it did not return within 10 s.
std::optional<std::vector<int>> visitsFromWorker(QThreadPool *pool, int count, int chunk)
{
    auto visits = std::make_shared<std::vector<std::atomic<int>>>(std::size_t(count));
    QFuture<void> task = QtConcurrent::run(pool, [pool, visits, count, chunk] {
        forEachChunk(
            count, chunk,
            [&](int begin, int end) {
                for (int i = begin; i < end; ++i)
                    ++(*visits)[std::size_t(i)];
            },
            pool);
    });
    QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!task.isFinished() && !deadline.hasExpired())
        QThread::msleep(1);
    if (!task.isFinished())
        return std::nullopt;
    std::vector<int> out;
    for (const std::atomic<int> &v : *visits)
        out.push_back(v.load());
    return out;
}

} // namespace

class TstParallel : public QObject
{
    Q_OBJECT

private slots:
    // Every row is visited once, in chunks of at most chunk rows, whatever the pool's size and
    // whoever calls: a worker of a pool of one thread, or of a pool whose every thread is the
    // caller's kind, must not wait for helpers that cannot start.
    void everyRowOnceFromAWorkerOfThePool_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chunk");
        QTest::newRow("one thread") << 1 << 10'000 << 64;
        QTest::newRow("two threads") << 2 << 10'000 << 128;
        QTest::newRow("four threads, uneven end") << 4 << 10'001 << 64;
        QTest::newRow("one chunk, inline") << 1 << 50 << 64;
    }

    void everyRowOnceFromAWorkerOfThePool()
    {
        QFETCH(int, threads);
        QFETCH(int, count);
        QFETCH(int, chunk);
        QThreadPool pool;
        pool.setMaxThreadCount(threads);
        const std::optional<std::vector<int>> visits = visitsFromWorker(&pool, count, chunk);
        QVERIFY2(visits, "forEachChunk waited for itself");
        QCOMPARE(int(visits->size()), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE((*visits)[std::size_t(i)], 1);
        pool.waitForDone();
    }

    // Every thread of the pool calling at once: each finishes on its own thread.
    void wholePoolCallingAtOnce()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(3);
        std::atomic<int> rows{0};
        std::vector<QFuture<void>> tasks;
        for (int t = 0; t < 3; ++t)
            tasks.push_back(QtConcurrent::run(&pool, [&] {
                forEachChunk(
                    4096, 64, [&](int begin, int end) { rows += end - begin; }, &pool);
            }));
        QDeadlineTimer deadline(std::chrono::seconds(10));
        bool finished = false;
        while (!finished && !deadline.hasExpired()) {
            finished = std::all_of(tasks.begin(), tasks.end(),
                                   [](const QFuture<void> &f) { return f.isFinished(); });
            QThread::msleep(1);
        }
        QVERIFY2(finished, "a caller waited for itself");
        QCOMPARE(rows.load(), 3 * 4096);
        pool.waitForDone();
    }

    // A chunk that throws: the others still run, and the caller gets the exception after them.
    void anExceptionReachesTheCallerAfterEveryChunk()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(2);
        std::atomic<int> ran{0};
        bool thrown = false;
        try {
            forEachChunk(
                640, 64,
                [&](int begin, int) {
                    ++ran;
                    if (begin == 128)
                        throw std::runtime_error("bad chunk");
                },
                &pool);
        } catch (const std::runtime_error &e) {
            thrown = QByteArray(e.what()) == "bad chunk";
        }
        QVERIFY(thrown);
        QCOMPARE(ran.load(), 10);
        pool.waitForDone();
    }
};

NORVANE_TEST(TstParallel)

#include "tst_parallel.moc"
