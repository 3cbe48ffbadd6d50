#include "support/norvane_test.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using Phase = LoadedStateView::Phase;

// Loading, failed with Retry, empty and rows, and the moves between them.
class TstLoadedState : public QObject
{
    Q_OBJECT

    // "begin" loads another view, "reload" the same one, "view:K" the view of key K; "rowsN" /
    // "emptyN" / "failN" answer the N-th load (the newest without N); "rowsNsK" and "emptyNsK"
    // carry K unreadable items.
    static void step(LoadedStateView &view, const QString &what, QList<int> &loads)
    {
        if (what == QLatin1String("begin")) {
            loads << view.begin();
            return;
        }
        if (what == QLatin1String("reload")) {
            loads << view.beginReload();
            return;
        }
        if (what.startsWith(QLatin1String("view:"))) {
            loads << view.beginView(what.mid(5));
            return;
        }
        const QString kind = what.section(QRegularExpression(QStringLiteral("\\d")), 0, 0);
        const QStringList nums = what.mid(kind.size()).split(QLatin1Char('s'));
        const int load = loads.value(nums.value(0).toInt() - 1, loads.last());
        const int skipped = nums.value(1).toInt();
        if (kind == QLatin1String("rows"))
            view.succeed(load, 3, skipped);
        else if (kind == QLatin1String("empty"))
            view.succeed(load, 0, skipped);
        else if (kind == QLatin1String("fail"))
            view.fail(load, QStringLiteral("Server error (500)"));
    }

private slots:
    void transitions_data()
    {
        QTest::addColumn<QStringList>("steps"); // "rowsN": the answer of the N-th begin
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("rowsVisible");
        QTest::addColumn<QString>("skippedNote"); // the shown count, empty when hidden
        QTest::newRow("loading") << QStringList{"begin"} << int(Phase::Loading) << false
                                 << QString();
        QTest::newRow("rows") << QStringList{"begin", "rows1"} << int(Phase::Rows) << true
                              << QString();
        QTest::newRow("empty") << QStringList{"begin", "empty1"} << int(Phase::Empty) << false
                               << QString();
        QTest::newRow("failed") << QStringList{"begin", "fail1"} << int(Phase::Failed) << false
                                << QString();
        // A failed next page or filter never shows the earlier answer's rows as its own.
        QTest::newRow("rows, then another view fails")
            << QStringList{"begin", "rows1", "begin", "fail2"} << int(Phase::Failed) << false
            << QString();
        QTest::newRow("failed, then retried") << QStringList{"begin", "fail1", "begin", "rows2"}
                                              << int(Phase::Rows) << true << QString();
        // The newest load wins, whatever arrives last.
        QTest::newRow("older answer after the newer")
            << QStringList{"begin", "begin", "rows2", "empty1"} << int(Phase::Rows) << true
            << QString();
        QTest::newRow("older failure after the newer answer")
            << QStringList{"begin", "begin", "empty2", "fail1"} << int(Phase::Empty) << false
            << QString();
        QTest::newRow("older answer while the newer runs")
            << QStringList{"begin", "begin", "rows1"} << int(Phase::Loading) << false << QString();
        // Unreadable items are counted above the rows and above an empty answer alike: an
        // answer whose every item was unreadable is not plainly empty.
        const QString two = QStringLiteral("2 items could not be read and are not shown.");
        const QString one = QStringLiteral("1 item could not be read and is not shown.");
        QTest::newRow("rows with skipped")
            << QStringList{"begin", "rows1s2"} << int(Phase::Rows) << true << two;
        QTest::newRow("empty with skipped")
            << QStringList{"begin", "empty1s1"} << int(Phase::Empty) << false << one;
        QTest::newRow("empty with skipped, then a failed reload")
            << QStringList{"begin", "empty1s2", "begin", "fail2"} << int(Phase::Failed) << false
            << QString();
        QTest::newRow("empty with skipped, reloading") << QStringList{"begin", "empty1s2", "begin"}
                                                       << int(Phase::Loading) << false << QString();
        QTest::newRow("failed, retried into empty with skipped")
            << QStringList{"begin", "fail1", "begin", "empty2s2"} << int(Phase::Empty) << false
            << two;
        QTest::newRow("empty with skipped, retried into clean rows")
            << QStringList{"begin", "empty1s2", "begin", "rows2"} << int(Phase::Rows) << true
            << QString();
    }
    void transitions()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, phase);
        QFETCH(bool, rowsVisible);
        QFETCH(QString, skippedNote);
        auto *rows = new QLabel(QStringLiteral("rows"));
        LoadedStateView view(rows);
        view.resize(300, 200);
        view.show();
        QList<int> loads;
        for (const QString &s : steps)
            step(view, s, loads);
        QCOMPARE(int(view.phase()), phase);
        QCOMPARE(rows->isVisible(), rowsVisible);
        auto *error = view.findChild<ErrorRetryBlock *>(QStringLiteral("loadedStateError"));
        QCOMPARE(error->isVisible(), phase == int(Phase::Failed));
        if (phase == int(Phase::Failed))
            QCOMPARE(error->message(), QStringLiteral("Server error (500)"));
        auto *note = view.findChild<QLabel *>(QStringLiteral("loadedStateSkipped"));
        QCOMPARE(note->isVisible(), !skippedNote.isEmpty());
        if (!skippedNote.isEmpty())
            QCOMPARE(note->text(), skippedNote);
        auto *empty = view.findChild<QLabel *>(QStringLiteral("loadedStateEmpty"));
        QCOMPARE(empty->isVisible(), phase == int(Phase::Empty));
    }

    // A view that keeps its rows while loading: a reload over rows leaves them on show; a
    // first load, or one after a failure or an empty answer, spins; a failure hides the rows.
    void rowsKeptWhileLoading_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("rowsVisible");
        QTest::addColumn<bool>("noteVisible");
        QTest::newRow("first load spins") << QStringList{"begin"} << int(Phase::Loading) << false
                                          << false;
        QTest::newRow("reload over rows") << QStringList{"begin", "rows1s1", "begin"}
                                          << int(Phase::Loading) << true << true;
        QTest::newRow("two reloads over rows")
            << QStringList{"begin", "rows1", "begin", "begin"} << int(Phase::Loading) << true
            << false;
        QTest::newRow("a failed reload hides the rows")
            << QStringList{"begin", "rows1s1", "begin", "fail2"} << int(Phase::Failed) << false
            << false;
        QTest::newRow("retry after a failure spins")
            << QStringList{"begin", "rows1", "begin", "fail2", "begin"} << int(Phase::Loading)
            << false << false;
        QTest::newRow("reload after an empty answer spins")
            << QStringList{"begin", "empty1", "begin"} << int(Phase::Loading) << false << false;
        QTest::newRow("the reload's answer") << QStringList{"begin", "rows1", "begin", "rows2"}
                                             << int(Phase::Rows) << true << false;
        QTest::newRow("an older answer during the reload")
            << QStringList{"begin", "rows1", "begin", "begin", "empty2"} << int(Phase::Loading)
            << true << false;
    }
    void rowsKeptWhileLoading()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, phase);
        QFETCH(bool, rowsVisible);
        QFETCH(bool, noteVisible);
        auto *rows = new QLabel(QStringLiteral("rows"));
        LoadedStateView view(rows);
        view.setKeepsRowsWhileLoading(true);
        view.resize(300, 200);
        view.show();
        QList<int> loads;
        for (const QString &s : steps)
            step(view, s, loads);
        QCOMPARE(int(view.phase()), phase);
        QCOMPARE(rows->isVisible(), rowsVisible);
        QCOMPARE(view.findChild<QWidget *>(QStringLiteral("loadedStateLoading"))->isVisible(),
                 phase == int(Phase::Loading) && !rowsVisible);
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("loadedStateSkipped"))->isVisible(),
                 noteVisible);
        QCOMPARE(view.findChild<ErrorRetryBlock *>(QStringLiteral("loadedStateError"))->isVisible(),
                 phase == int(Phase::Failed));
    }

    // A reload of the same view keeps its rows on show; when it fails they stay under the
    // notice with Try again. A first load, a load of another view, or a reload over no rows
    // that fails shows the failure alone. The newest load wins here too.
    void sameViewReloads_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("rowsVisible");
        QTest::addColumn<bool>("noticeVisible");
        const QStringList good{"begin", "rows1"};
        const QStringList stale = good + QStringList{"reload", "fail2"};
        QTest::newRow("first load fails") << QStringList{"begin", "fail1"} << int(Phase::Failed)
                                          << false << false;
        QTest::newRow("first load as a reload fails")
            << QStringList{"reload", "fail1"} << int(Phase::Failed) << false << false;
        QTest::newRow("reload running over rows")
            << good + QStringList{"reload"} << int(Phase::Loading) << true << false;
        QTest::newRow("reload fails: rows kept, not current")
            << stale << int(Phase::Stale) << true << true;
        QTest::newRow("another view fails") << good + QStringList{"begin", "fail2"}
                                            << int(Phase::Failed) << false << false;
        QTest::newRow("not current, retry running")
            << stale + QStringList{"reload"} << int(Phase::Loading) << true << true;
        QTest::newRow("not current, then success")
            << stale + QStringList{"reload", "rows3"} << int(Phase::Rows) << true << false;
        QTest::newRow("not current, then an empty answer")
            << stale + QStringList{"reload", "empty3"} << int(Phase::Empty) << false << false;
        QTest::newRow("not current, retry fails again")
            << stale + QStringList{"reload", "fail3"} << int(Phase::Stale) << true << true;
        QTest::newRow("not current, then another view loads")
            << stale + QStringList{"begin"} << int(Phase::Loading) << false << false;
        QTest::newRow("not current, then another view fails")
            << stale + QStringList{"begin", "fail3"} << int(Phase::Failed) << false << false;
        QTest::newRow("reload over an empty answer fails")
            << QStringList{"begin", "empty1", "reload", "fail2"} << int(Phase::Failed) << false
            << false;
        QTest::newRow("reload after a failure fails")
            << QStringList{"begin", "fail1", "reload", "fail2"} << int(Phase::Failed) << false
            << false;
        QTest::newRow("two reloads, the older fails late")
            << good + QStringList{"reload", "reload", "rows3", "fail2"} << int(Phase::Rows) << true
            << false;
        QTest::newRow("two reloads, the older fails first")
            << good + QStringList{"reload", "reload", "fail2"} << int(Phase::Loading) << true
            << false;
        QTest::newRow("a reload's failure after another view began")
            << good + QStringList{"reload", "begin", "fail2"} << int(Phase::Loading) << false
            << false;
        QTest::newRow("an older answer over rows not current")
            << good + QStringList{"reload", "reload", "fail3", "rows2"} << int(Phase::Stale)
            << true << true;
        // Keyed loads: the same key as the rows on show is a reload of them.
        const QStringList a{"view:a", "rows1"};
        QTest::newRow("key: same key fails, rows kept")
            << a + QStringList{"view:a", "fail2"} << int(Phase::Stale) << true << true;
        QTest::newRow("key: same key fails twice")
            << a + QStringList{"view:a", "fail2", "view:a", "fail3"} << int(Phase::Stale) << true
            << true;
        QTest::newRow("key: same key answered, then fails")
            << a + QStringList{"view:a", "rows2", "view:a", "fail3"} << int(Phase::Stale) << true
            << true;
        QTest::newRow("key: another key fails")
            << a + QStringList{"view:b", "fail2"} << int(Phase::Failed) << false << false;
        QTest::newRow("key: another key's retry fails")
            << a + QStringList{"view:b", "fail2", "view:b", "fail3"} << int(Phase::Failed) << false
            << false;
        QTest::newRow("key: back to the first key after another answered")
            << a + QStringList{"view:b", "rows2", "view:a", "fail3"} << int(Phase::Failed) << false
            << false;
        QTest::newRow("key: back to the shown key after another failed")
            << a + QStringList{"view:b", "fail2", "view:a", "fail3"} << int(Phase::Failed) << false
            << false;
        QTest::newRow("key: first load fails") << QStringList{"view:a", "fail1", "view:a", "fail2"}
                                               << int(Phase::Failed) << false << false;
        QTest::newRow("key: an unkeyed answer in between")
            << a + QStringList{"begin", "rows2", "view:a", "fail3"} << int(Phase::Failed) << false
            << false;
        QTest::newRow("key: a dropped older answer keeps the key")
            << a + QStringList{"view:b", "view:a", "rows2", "fail3"} << int(Phase::Failed) << false
            << false;
    }
    void sameViewReloads()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, phase);
        QFETCH(bool, rowsVisible);
        QFETCH(bool, noticeVisible);
        auto *rows = new QLabel(QStringLiteral("rows"));
        LoadedStateView view(rows);
        view.resize(300, 200);
        view.show();
        QList<int> loads;
        for (const QString &s : steps)
            step(view, s, loads);
        QCOMPARE(int(view.phase()), phase);
        QCOMPARE(rows->isVisible(), rowsVisible);
        QCOMPARE(view.showsRows(), rowsVisible);
        // The notice is made the first time rows are not current.
        auto *notice = view.findChild<QWidget *>(QStringLiteral("loadedStateStale"));
        QCOMPARE(notice && notice->isVisible(), noticeVisible);
        QCOMPARE(view.findChild<ErrorRetryBlock *>(QStringLiteral("loadedStateError"))->isVisible(),
                 phase == int(Phase::Failed));
        QCOMPARE(view.findChild<QWidget *>(QStringLiteral("loadedStateLoading"))->isVisible(),
                 phase == int(Phase::Loading) && !rowsVisible);
        if (noticeVisible) {
            QCOMPARE(view.findChild<QLabel *>(QStringLiteral("loadedStateStaleTitle"))->text(),
                     QStringLiteral("Not current: the last load failed"));
            QCOMPARE(view.findChild<QLabel *>(QStringLiteral("loadedStateStaleMessage"))->text(),
                     QStringLiteral("Server error (500)"));
            // Try again waits while its load runs.
            QCOMPARE(view.findChild<QPushButton *>(QStringLiteral("loadedStateStaleRetry"))
                         ->isEnabled(),
                     phase == int(Phase::Stale));
        }
    }

    // A view whose reload shows the loading state in place of its rows: the failure of a
    // reload of the rows of an earlier answer (on show, or behind a reload still running)
    // brings them back under the notice; a failed first load, or one of another view, shows
    // the failure alone.
    void reloadShowingLoading_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("rowsVisible");
        QTest::addColumn<bool>("noticeVisible");
        const QStringList good{"begin", "rows1s1"};
        const QStringList stale = good + QStringList{"reload", "fail2"};
        QTest::newRow("reload over rows shows the loading state")
            << good + QStringList{"reload"} << int(Phase::Loading) << false << false;
        QTest::newRow("reload fails: rows back, not current")
            << stale << int(Phase::Stale) << true << true;
        QTest::newRow("not current, retry shows the loading state")
            << stale + QStringList{"reload"} << int(Phase::Loading) << false << false;
        QTest::newRow("not current, retry fails again")
            << stale + QStringList{"reload", "fail3"} << int(Phase::Stale) << true << true;
        QTest::newRow("not current, then success")
            << stale + QStringList{"reload", "rows3"} << int(Phase::Rows) << true << false;
        QTest::newRow("a reload over a running reload fails")
            << good + QStringList{"reload", "reload", "fail3"} << int(Phase::Stale) << true << true;
        QTest::newRow("two reloads, the older fails first")
            << good + QStringList{"reload", "reload", "fail2"} << int(Phase::Loading) << false
            << false;
        QTest::newRow("first load fails")
            << QStringList{"reload", "fail1"} << int(Phase::Failed) << false << false;
        QTest::newRow("another view fails")
            << good + QStringList{"begin", "fail2"} << int(Phase::Failed) << false << false;
        QTest::newRow("a reload over another view's load fails")
            << good + QStringList{"begin", "reload", "fail3"} << int(Phase::Failed) << false
            << false;
        QTest::newRow("reload over an empty answer fails")
            << QStringList{"begin", "empty1", "reload", "fail2"} << int(Phase::Failed) << false
            << false;
        QTest::newRow("key: same key fails") << QStringList{"view:a", "rows1s1", "view:a", "fail2"}
                                             << int(Phase::Stale) << true << true;
        QTest::newRow("key: another key fails") << QStringList{"view:a", "rows1", "view:b", "fail2"}
                                                << int(Phase::Failed) << false << false;
    }
    void reloadShowingLoading()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, phase);
        QFETCH(bool, rowsVisible);
        QFETCH(bool, noticeVisible);
        auto *rows = new QLabel(QStringLiteral("rows"));
        LoadedStateView view(rows);
        view.setReloadShowsLoading(true);
        view.resize(300, 200);
        view.show();
        QList<int> loads;
        for (const QString &s : steps)
            step(view, s, loads);
        QCOMPARE(int(view.phase()), phase);
        QCOMPARE(rows->isVisible(), rowsVisible);
        QCOMPARE(view.showsRows(), rowsVisible);
        QCOMPARE(view.findChild<QWidget *>(QStringLiteral("loadedStateLoading"))->isVisible(),
                 phase == int(Phase::Loading));
        auto *notice = view.findChild<QWidget *>(QStringLiteral("loadedStateStale"));
        QCOMPARE(notice && notice->isVisible(), noticeVisible);
        auto *error = view.findChild<ErrorRetryBlock *>(QStringLiteral("loadedStateError"));
        QCOMPARE(error->isVisible(), phase == int(Phase::Failed));
        // The rows come back with their count of unreadable items.
        if (phase == int(Phase::Stale))
            QVERIFY(view.findChild<QLabel *>(QStringLiteral("loadedStateSkipped"))->isVisible());
    }

    // The notice's Try again asks for the load; the count of unreadable items of the kept rows
    // stays; a filter in memory leaves the rows not current; a reload that never answers
    // keeps the rows too.
    void rowsNotCurrent()
    {
        auto *rows = new QLabel(QStringLiteral("rows"));
        LoadedStateView view(rows);
        view.setLoadLimit(std::chrono::milliseconds(50));
        view.resize(300, 200);
        view.show();
        QSignalSpy retry(&view, &LoadedStateView::retryRequested);
        view.succeed(view.begin(), 4, 1);
        const int load = view.beginReload();
        QTRY_COMPARE(view.phase(), Phase::Stale);
        QCOMPARE(view.message(), LoadedStateView::timeoutText());
        QVERIFY(rows->isVisible());
        QVERIFY(view.findChild<QLabel *>(QStringLiteral("loadedStateSkipped"))->isVisible());
        view.succeed(load, 5); // too late: it had failed
        QCOMPARE(view.phase(), Phase::Stale);
        view.setRowCount(0);
        QCOMPARE(view.phase(), Phase::Stale);
        QVERIFY(rows->isVisible());
        QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("loadedStateStaleRetry")),
                          Qt::LeftButton);
        QCOMPARE(retry.count(), 1);
    }

    // Nothing spins forever: a load that never answers fails with Retry.
    void loadThatNeverEndsFails()
    {
        LoadedStateView view(new QLabel);
        view.setLoadLimit(std::chrono::milliseconds(50));
        view.resize(300, 200);
        view.show();
        QSignalSpy retry(&view, &LoadedStateView::retryRequested);
        const int load = view.begin();
        QTRY_COMPARE(view.phase(), Phase::Failed);
        QCOMPARE(view.message(), LoadedStateView::timeoutText());
        view.succeed(load, 5); // too late: it had failed
        QCOMPARE(view.phase(), Phase::Failed);
        QTest::mouseClick(view.findChild<ErrorRetryBlock *>()->findChild<QPushButton *>(),
                          Qt::LeftButton);
        QCOMPARE(retry.count(), 1);
    }

    // Items that could not be read are counted aloud above the rows.
    void skippedItemsAreShown()
    {
        LoadedStateView view(new QLabel);
        view.show();
        view.succeed(view.begin(), 10, 2);
        auto *note = view.findChild<QLabel *>(QStringLiteral("loadedStateSkipped"));
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("2 items could not be read and are not shown."));
        view.succeed(view.begin(), 10, 0);
        QVERIFY(!note->isVisible());
        QCOMPARE(LoadedStateView::skippedText(1),
                 QStringLiteral("1 item could not be read and is not shown."));
    }

    // A drawn empty state stands in for the text: shown for an empty answer and when the rows
    // shown in memory run out, never while loading or after a failure.
    void drawnEmptyState()
    {
        auto *rows = new QLabel(QStringLiteral("rows"));
        LoadedStateView view(rows);
        auto *empty = new QLabel(QStringLiteral("No Pending Purchases"));
        view.setEmptyWidget(empty);
        view.resize(300, 200);
        view.show();
        view.succeed(view.begin(), 0);
        QVERIFY(empty->isVisible());
        QVERIFY(!view.findChild<QLabel *>(QStringLiteral("loadedStateEmpty"))->isVisible());
        view.setRowCount(2);
        QVERIFY(rows->isVisible() && !empty->isVisible());
        view.setRowCount(0);
        QVERIFY(empty->isVisible());
        const int load = view.begin();
        QVERIFY(!empty->isVisible());
        view.fail(load, QStringLiteral("Down"));
        view.setRowCount(0); // no in-memory change turns a failure into an empty list
        QCOMPARE(view.phase(), Phase::Failed);
        QVERIFY(!empty->isVisible());
    }

    // Sized to the shown page, a one-line strip stays one line high while it shows its rows,
    // and grows for the failure with Retry.
    void sizedToTheShownPage()
    {
        auto *rows = new QLabel(QStringLiteral("one line"));
        LoadedStateView view(rows);
        view.setSizedToShownPage(true);
        const int load = view.begin();
        view.succeed(load, 1);
        const int line = rows->sizeHint().height();
        QCOMPARE(view.sizeHint().height(), line);
        view.fail(view.begin(), QStringLiteral("Down"));
        const int failed = view.sizeHint().height();
        QVERIFY(failed > line);
        view.succeed(view.begin(), 1);
        QCOMPARE(view.sizeHint().height(), line);
        // Without it the view is as tall as its tallest page.
        auto *other = new QLabel(QStringLiteral("one line"));
        LoadedStateView tall(other);
        tall.succeed(tall.begin(), 1);
        QVERIFY(tall.sizeHint().height() >= failed);
    }

    // A drawn loading state stands in for the spinner while a load runs, and only then; a
    // drawn icon heads the failure with or without a title.
    void drawnLoadingAndFailureIcon()
    {
        auto *rows = new QLabel(QStringLiteral("rows"));
        LoadedStateView view(rows);
        auto *skeleton = new QLabel(QStringLiteral("skeleton"));
        view.setLoadingWidget(skeleton);
        view.resize(300, 200);
        view.show();
        const int load = view.begin();
        QVERIFY(skeleton->isVisible());
        QVERIFY(!view.findChild<QWidget *>(QStringLiteral("loadedStateLoading"))->isVisible());
        QPixmap lock(16, 16);
        lock.fill(Qt::black);
        view.setFailureIcon(lock);
        view.fail(load, QStringLiteral("Down"));
        QVERIFY(!skeleton->isVisible());
        auto *icon = view.findChild<QLabel *>(QStringLiteral("errorRetryIcon"));
        QVERIFY(icon && icon->isVisible());
        QCOMPARE(icon->pixmap().size(), QSize(16, 16));
        view.succeed(view.begin(), 1);
        QVERIFY(rows->isVisible() && !skeleton->isVisible());
    }
};

NORVANE_TEST(TstLoadedState)

#include "tst_loaded_state.moc"
