#include "support/norvane_test.h"

#include "core/app_error.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"

#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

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

    // Each row: the view's way with a reload, the loads and answers in turn, then the page on
    // show, whether the not-current notice shows, and the count of unreadable items shown
    // (empty when hidden).
    enum Mode { Plain, KeepsRows, ReloadShowsLoading };
    static void row(const char *name, Mode mode, const QStringList &steps, Phase phase,
                    bool rowsVisible, bool noticeVisible = false, const QString &skipped = {})
    {
        QTest::newRow(name) << int(mode) << steps << int(phase) << rowsVisible << noticeVisible
                            << skipped;
    }

private slots:
    void phases_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("steps"); // "rowsN": the answer of the N-th begin
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("rowsVisible");
        QTest::addColumn<bool>("noticeVisible");
        QTest::addColumn<QString>("skippedNote");
        const QString two = QStringLiteral("2 items could not be read and are not shown.");
        const QString one = QStringLiteral("1 item could not be read and is not shown.");

        row("loading", Plain, {"begin"}, Phase::Loading, false);
        row("rows", Plain, {"begin", "rows1"}, Phase::Rows, true);
        row("empty", Plain, {"begin", "empty1"}, Phase::Empty, false);
        row("failed", Plain, {"begin", "fail1"}, Phase::Failed, false);
        // A failed next page or filter never shows the earlier answer's rows as its own.
        row("rows, then another view fails", Plain, {"begin", "rows1", "begin", "fail2"},
            Phase::Failed, false);
        row("failed, then retried", Plain, {"begin", "fail1", "begin", "rows2"}, Phase::Rows, true);
        // The newest load wins, whatever arrives last.
        row("older answer after the newer", Plain, {"begin", "begin", "rows2", "empty1"},
            Phase::Rows, true);
        row("older failure after the newer answer", Plain, {"begin", "begin", "empty2", "fail1"},
            Phase::Empty, false);
        row("older answer while the newer runs", Plain, {"begin", "begin", "rows1"}, Phase::Loading,
            false);
        // Unreadable items are counted above the rows and above an empty answer alike: an
        // answer whose every item was unreadable is not plainly empty.
        row("rows with skipped", Plain, {"begin", "rows1s2"}, Phase::Rows, true, false, two);
        row("empty with skipped", Plain, {"begin", "empty1s1"}, Phase::Empty, false, false, one);
        row("empty with skipped, then a failed reload", Plain,
            {"begin", "empty1s2", "begin", "fail2"}, Phase::Failed, false);
        row("empty with skipped, reloading", Plain, {"begin", "empty1s2", "begin"}, Phase::Loading,
            false);
        row("failed, retried into empty with skipped", Plain,
            {"begin", "fail1", "begin", "empty2s2"}, Phase::Empty, false, false, two);
        row("empty with skipped, retried into clean rows", Plain,
            {"begin", "empty1s2", "begin", "rows2"}, Phase::Rows, true);

        // A view that keeps its rows while loading: a reload over rows leaves them on show; a
        // first load, or one after a failure or an empty answer, spins; a failure hides the
        // rows.
        row("kept rows: first load spins", KeepsRows, {"begin"}, Phase::Loading, false);
        row("kept rows: reload over rows", KeepsRows, {"begin", "rows1s1", "begin"}, Phase::Loading,
            true, false, one);
        row("kept rows: two reloads over rows", KeepsRows, {"begin", "rows1", "begin", "begin"},
            Phase::Loading, true);
        row("kept rows: a failed reload hides the rows", KeepsRows,
            {"begin", "rows1s1", "begin", "fail2"}, Phase::Failed, false);
        row("kept rows: retry after a failure spins", KeepsRows,
            {"begin", "rows1", "begin", "fail2", "begin"}, Phase::Loading, false);
        row("kept rows: reload after an empty answer spins", KeepsRows,
            {"begin", "empty1", "begin"}, Phase::Loading, false);
        row("kept rows: the reload's answer", KeepsRows, {"begin", "rows1", "begin", "rows2"},
            Phase::Rows, true);
        row("kept rows: an older answer during the reload", KeepsRows,
            {"begin", "rows1", "begin", "begin", "empty2"}, Phase::Loading, true);

        // A reload of the same view keeps its rows on show; when it fails they stay under the
        // notice with Try again. A first load, a load of another view, or a reload over no rows
        // that fails shows the failure alone. The newest load wins here too.
        const QStringList good{"begin", "rows1"};
        const QStringList stale = good + QStringList{"reload", "fail2"};
        row("reload: first load fails", Plain, {"begin", "fail1"}, Phase::Failed, false);
        row("reload: first load as a reload fails", Plain, {"reload", "fail1"}, Phase::Failed,
            false);
        row("reload: running over rows", Plain, good + QStringList{"reload"}, Phase::Loading, true);
        row("reload: fails, rows kept, not current", Plain, stale, Phase::Stale, true, true);
        row("reload: another view fails", Plain, good + QStringList{"begin", "fail2"},
            Phase::Failed, false);
        row("reload: not current, retry running", Plain, stale + QStringList{"reload"},
            Phase::Loading, true, true);
        row("reload: not current, then success", Plain, stale + QStringList{"reload", "rows3"},
            Phase::Rows, true);
        row("reload: not current, then an empty answer", Plain,
            stale + QStringList{"reload", "empty3"}, Phase::Empty, false);
        row("reload: not current, retry fails again", Plain, stale + QStringList{"reload", "fail3"},
            Phase::Stale, true, true);
        row("reload: not current, then another view loads", Plain, stale + QStringList{"begin"},
            Phase::Loading, false);
        row("reload: not current, then another view fails", Plain,
            stale + QStringList{"begin", "fail3"}, Phase::Failed, false);
        row("reload: over an empty answer fails", Plain, {"begin", "empty1", "reload", "fail2"},
            Phase::Failed, false);
        row("reload: after a failure fails", Plain, {"begin", "fail1", "reload", "fail2"},
            Phase::Failed, false);
        row("reload: two reloads, the older fails late", Plain,
            good + QStringList{"reload", "reload", "rows3", "fail2"}, Phase::Rows, true);
        row("reload: two reloads, the older fails first", Plain,
            good + QStringList{"reload", "reload", "fail2"}, Phase::Loading, true);
        row("reload: a reload's failure after another view began", Plain,
            good + QStringList{"reload", "begin", "fail2"}, Phase::Loading, false);
        row("reload: an older answer over rows not current", Plain,
            good + QStringList{"reload", "reload", "fail3", "rows2"}, Phase::Stale, true, true);
        // Keyed loads: the same key as the rows on show is a reload of them.
        const QStringList a{"view:a", "rows1"};
        row("key: same key fails, rows kept", Plain, a + QStringList{"view:a", "fail2"},
            Phase::Stale, true, true);
        row("key: same key fails twice", Plain,
            a + QStringList{"view:a", "fail2", "view:a", "fail3"}, Phase::Stale, true, true);
        row("key: same key answered, then fails", Plain,
            a + QStringList{"view:a", "rows2", "view:a", "fail3"}, Phase::Stale, true, true);
        row("key: another key fails", Plain, a + QStringList{"view:b", "fail2"}, Phase::Failed,
            false);
        row("key: another key's retry fails", Plain,
            a + QStringList{"view:b", "fail2", "view:b", "fail3"}, Phase::Failed, false);
        row("key: back to the first key after another answered", Plain,
            a + QStringList{"view:b", "rows2", "view:a", "fail3"}, Phase::Failed, false);
        row("key: back to the shown key after another failed", Plain,
            a + QStringList{"view:b", "fail2", "view:a", "fail3"}, Phase::Failed, false);
        row("key: first load fails", Plain, {"view:a", "fail1", "view:a", "fail2"}, Phase::Failed,
            false);
        row("key: an unkeyed answer in between", Plain,
            a + QStringList{"begin", "rows2", "view:a", "fail3"}, Phase::Failed, false);
        row("key: a dropped older answer keeps the key", Plain,
            a + QStringList{"view:b", "view:a", "rows2", "fail3"}, Phase::Failed, false);

        // A view whose reload shows the loading state in place of its rows: the failure of a
        // reload of the rows of an earlier answer (on show, or behind a reload still running)
        // brings them back under the notice with their count of unreadable items; a failed
        // first load, or one of another view, shows the failure alone.
        const QStringList counted{"begin", "rows1s1"};
        const QStringList back = counted + QStringList{"reload", "fail2"};
        row("loading reload: over rows shows the loading state", ReloadShowsLoading,
            counted + QStringList{"reload"}, Phase::Loading, false);
        row("loading reload: fails, rows back, not current", ReloadShowsLoading, back, Phase::Stale,
            true, true, one);
        row("loading reload: not current, retry shows the loading state", ReloadShowsLoading,
            back + QStringList{"reload"}, Phase::Loading, false);
        row("loading reload: not current, retry fails again", ReloadShowsLoading,
            back + QStringList{"reload", "fail3"}, Phase::Stale, true, true, one);
        row("loading reload: not current, then success", ReloadShowsLoading,
            back + QStringList{"reload", "rows3"}, Phase::Rows, true);
        row("loading reload: over a running reload fails", ReloadShowsLoading,
            counted + QStringList{"reload", "reload", "fail3"}, Phase::Stale, true, true, one);
        row("loading reload: two reloads, the older fails first", ReloadShowsLoading,
            counted + QStringList{"reload", "reload", "fail2"}, Phase::Loading, false);
        row("loading reload: first load fails", ReloadShowsLoading, {"reload", "fail1"},
            Phase::Failed, false);
        row("loading reload: another view fails", ReloadShowsLoading,
            counted + QStringList{"begin", "fail2"}, Phase::Failed, false);
        row("loading reload: over another view's load fails", ReloadShowsLoading,
            counted + QStringList{"begin", "reload", "fail3"}, Phase::Failed, false);
        row("loading reload: over an empty answer fails", ReloadShowsLoading,
            {"begin", "empty1", "reload", "fail2"}, Phase::Failed, false);
        row("loading reload: same key fails", ReloadShowsLoading,
            {"view:a", "rows1s1", "view:a", "fail2"}, Phase::Stale, true, true, one);
        row("loading reload: another key fails", ReloadShowsLoading,
            {"view:a", "rows1", "view:b", "fail2"}, Phase::Failed, false);
    }
    void phases()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, steps);
        QFETCH(int, phase);
        QFETCH(bool, rowsVisible);
        QFETCH(bool, noticeVisible);
        QFETCH(QString, skippedNote);
        auto *rows = new QLabel(QStringLiteral("rows"));
        LoadedStateView view(rows);
        if (mode == KeepsRows)
            view.setKeepsRowsWhileLoading(true);
        if (mode == ReloadShowsLoading)
            view.setReloadShowsLoading(true);
        view.resize(300, 200);
        view.show();
        QCOMPARE(view.byPhase<QString>("loading", "failed", "empty", "rows"), QString("loading"));
        QList<int> loads;
        for (const QString &s : steps)
            step(view, s, loads);
        QCOMPARE(int(view.phase()), phase);
        QCOMPARE(rows->isVisible(), rowsVisible);
        QCOMPARE(view.showsRows(), rowsVisible);
        // A screen's page for the phase: rows not current stay on the rows page.
        const QHash<int, QString> pages{{int(Phase::Loading), "loading"},
                                        {int(Phase::Failed), "failed"},
                                        {int(Phase::Empty), "empty"},
                                        {int(Phase::Rows), "rows"},
                                        {int(Phase::Stale), "rows"}};
        QCOMPARE(view.byPhase<QString>("loading", "failed", "empty", "rows"), pages.value(phase));
        QCOMPARE(view.findChild<QWidget *>(QStringLiteral("loadedStateLoading"))->isVisible(),
                 phase == int(Phase::Loading) && !rowsVisible);
        auto *error = view.findChild<ErrorRetryBlock *>(QStringLiteral("loadedStateError"));
        QCOMPARE(error->isVisible(), phase == int(Phase::Failed));
        if (phase == int(Phase::Failed))
            QCOMPARE(error->message(), QStringLiteral("Server error (500)"));
        auto *empty = view.findChild<QLabel *>(QStringLiteral("loadedStateEmpty"));
        QCOMPARE(empty->isVisible(), phase == int(Phase::Empty));
        auto *note = view.findChild<QLabel *>(QStringLiteral("loadedStateSkipped"));
        QCOMPARE(note->isVisible(), !skippedNote.isEmpty());
        if (!skippedNote.isEmpty())
            QCOMPARE(note->text(), skippedNote);
        // The notice is made the first time rows are not current.
        auto *notice = view.findChild<QWidget *>(QStringLiteral("loadedStateStale"));
        QCOMPARE(notice && notice->isVisible(), noticeVisible);
        if (noticeVisible) {
            QCOMPARE(view.findChild<QLabel *>(QStringLiteral("loadedStateStaleTitle"))->text(),
                     QStringLiteral("Not current: the last load failed"));
            QCOMPARE(view.findChild<QLabel *>(QStringLiteral("loadedStateStaleMessage"))->text(),
                     QStringLiteral("Server error (500)"));
            // Try again waits while its load runs.
            QCOMPARE(
                view.findChild<QPushButton *>(QStringLiteral("loadedStateStaleRetry"))->isEnabled(),
                phase == int(Phase::Stale));
        }
    }

    // Over rows that run edge to edge the notice stands clear of the view's edges, and its
    // Try again has as much room on its right as the text on its left.
    void noticeStandsClearOfTheEdges()
    {
        auto *rows = new QLabel(QStringLiteral("rows"));
        LoadedStateView view(rows);
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.succeed(view.begin(), 3);
        view.fail(view.beginReload(), QStringLiteral("Server error (500)"));
        QCOMPARE(view.phase(), Phase::Stale);
        QCOMPARE(rows->x(), 0);
        auto *notice = view.findChild<QWidget *>(QStringLiteral("loadedStateStale"));
        auto *retry = view.findChild<QPushButton *>(QStringLiteral("loadedStateStaleRetry"));
        auto *title = view.findChild<QLabel *>(QStringLiteral("loadedStateStaleTitle"));
        QTRY_VERIFY(notice->isVisible());
        const QRect box = notice->geometry();
        QVERIFY2(box.left() >= 8 && view.width() - 1 - box.right() >= 8,
                 qPrintable(QStringLiteral("%1..%2 of %3").arg(box.left()).arg(box.right()).arg(view.width())));
        const int before = title->mapTo(notice, QPoint(0, 0)).x();
        const int after = notice->width() - retry->mapTo(notice, QPoint(retry->width(), 0)).x();
        QCOMPARE(after, before);
        // A view whose rows bring their own padding names its own room.
        view.setNoticeMargins(QMargins(24, 0, 24, 0));
        QTRY_COMPARE(notice->geometry().left(), 24);
    }

    // Once a reload succeeds the notice goes and takes its room with it: the rows stand where
    // they stood before it came.
    void noticeLeavesNoRoomBehind()
    {
        auto *rows = new QLabel(QStringLiteral("rows"));
        LoadedStateView view(rows);
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.succeed(view.begin(), 3);
        QTRY_COMPARE(rows->mapTo(&view, QPoint(0, 0)).y(), 0);
        view.fail(view.beginReload(), QStringLiteral("Server error (500)"));
        auto *notice = view.findChild<QWidget *>(QStringLiteral("loadedStateStale"));
        QTRY_VERIFY(rows->mapTo(&view, QPoint(0, 0)).y() > notice->geometry().bottom());
        view.succeed(view.beginReload(), 3);
        QCOMPARE(view.phase(), Phase::Rows);
        QVERIFY(!notice->isVisible());
        QTRY_COMPARE(rows->mapTo(&view, QPoint(0, 0)).y(), 0);
        QCOMPARE(rows->height(), view.height());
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

    // A view of one record whose reload answers 404 shows the failure alone: the record is
    // gone, not passing. Any other failure, or a 404 on a view that is not of one record,
    // keeps the rows not current.
    void goneRecord_data()
    {
        QTest::addColumn<bool>("record");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("thrown");
        QTest::addColumn<int>("phase");
        QTest::newRow("record, 404") << true << 404 << false << int(Phase::Failed);
        QTest::newRow("record, 404 thrown") << true << 404 << true << int(Phase::Failed);
        QTest::newRow("record, 500") << true << 500 << true << int(Phase::Stale);
        QTest::newRow("record, 403") << true << 403 << false << int(Phase::Stale);
        QTest::newRow("record, no answer") << true << 0 << true << int(Phase::Stale);
        QTest::newRow("list, 404") << false << 404 << true << int(Phase::Stale);
    }
    void goneRecord()
    {
        QFETCH(bool, record);
        QFETCH(int, status);
        QFETCH(bool, thrown);
        QFETCH(int, phase);
        auto *rows = new QLabel(QStringLiteral("rows"));
        LoadedStateView view(rows);
        view.setNotFoundEndsRecord(record);
        view.resize(300, 200);
        view.show();
        view.succeed(view.begin(), 1);
        const int load = view.beginReload();
        if (thrown)
            view.fail(load, AppError(QStringLiteral("Meeting not found."), status));
        else
            view.fail(load, QStringLiteral("Meeting not found."), status);
        QCOMPARE(int(view.phase()), phase);
        QCOMPARE(rows->isVisible(), phase == int(Phase::Stale));
        auto *error = view.findChild<ErrorRetryBlock *>(QStringLiteral("loadedStateError"));
        QCOMPARE(error->isVisible(), phase == int(Phase::Failed));
        if (phase == int(Phase::Failed)) {
            QVERIFY(error->message().contains(QStringLiteral("Meeting not found.")));
            // The next reload is a first load again: its failure keeps nothing.
            view.fail(view.beginReload(), QStringLiteral("Server error (500)"));
            QCOMPARE(view.phase(), Phase::Failed);
            QVERIFY(!rows->isVisible());
        }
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

    // The view is as tall as the page on show, never as its tallest page: a failure, a
    // spinner or an empty answer over rows 2000 px tall (by hint and by height for width)
    // stands in a block of its own size, and the rows take their height back.
    void sizedToThePageOnShow_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("page"); // the object name of the page on show; "" the rows
        QTest::newRow("failed") << QStringList{"begin", "fail1"} << "loadedStateError";
        QTest::newRow("rows, then another view fails")
            << QStringList{"begin", "rows1", "begin", "fail2"} << "loadedStateError";
        QTest::newRow("loading") << QStringList{"begin"} << "loadedStateLoading";
        QTest::newRow("loading after rows")
            << QStringList{"begin", "rows1", "begin"} << "loadedStateLoading";
        QTest::newRow("empty") << QStringList{"begin", "empty1"} << "loadedStateEmpty";
        QTest::newRow("failed, then rows") << QStringList{"begin", "fail1", "begin", "rows2"} << "";
        QTest::newRow("rows not current") << QStringList{"begin", "rows1", "reload", "fail2"} << "";
    }
    void sizedToThePageOnShow()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, page);
        // Rows whose height follows their width, as wrapped text or a flow of cards does.
        class TallRows : public QWidget
        {
        public:
            QSize sizeHint() const override { return {300, 2000}; }
            QSize minimumSizeHint() const override { return {100, 2000}; }
            bool hasHeightForWidth() const override { return true; }
            int heightForWidth(int) const override { return 2000; }
        };
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *view = new LoadedStateView(new TallRows);
        column->addWidget(view);
        column->addStretch(1);
        window.resize(400, 3000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<int> loads;
        for (const QString &s : steps)
            step(*view, s, loads);
        if (page.isEmpty()) {
            QVERIFY(view->sizeHint().height() >= 2000);
            QVERIFY(view->heightForWidth(400) >= 2000);
            QTRY_VERIFY(view->height() >= 2000);
            return;
        }
        auto *shown = view->findChild<QWidget *>(page);
        QVERIFY(shown && shown->isVisible());
        const int own =
            shown->hasHeightForWidth() ? shown->heightForWidth(400) : shown->sizeHint().height();
        QVERIFY2(own > 0 && own < 400, qPrintable(QString::number(own)));
        QCOMPARE(view->sizeHint().height(), shown->sizeHint().height());
        QVERIFY(view->minimumSizeHint().height() < 400);
        if (view->hasHeightForWidth())
            QCOMPARE(view->heightForWidth(400), std::max(own, shown->minimumSizeHint().height()));
        QTRY_VERIFY2(view->height() < 400, qPrintable(QString::number(view->height())));
        // The rows' answer gives them their height back.
        view->succeed(view->begin(), 3);
        QTRY_VERIFY(view->height() >= 2000);
    }

    // The page around the view keeps its scroll place while a load or failure of another view
    // stands in for its answer (the page is too short to hold it then), and takes it back, as
    // far as the next answer reaches, when one shows; a reader who scrolled meanwhile keeps
    // where they went.
    void pageKeepsItsPlaceWhileTheAnswerIsAway_data()
    {
        QTest::addColumn<QStringList>("away"); // the steps after the rows were scrolled to
        QTest::addColumn<int>("emptyHeight");  // the drawn empty page's
        QTest::addColumn<bool>("readerScrolls");
        QTest::addColumn<int>("place");
        QTest::newRow("another view loads") << QStringList{"begin", "rows2"} << 0 << false << 900;
        QTest::newRow("fails, then Retry")
            << QStringList{"begin", "fail2", "begin", "rows3"} << 0 << false << 900;
        QTest::newRow("an empty answer on a page that holds the place")
            << QStringList{"begin", "empty2"} << 1500 << false << 900;
        // The empty answer took the page to the top: that is the place the next view keeps.
        QTest::newRow("an empty answer too short, then rows")
            << QStringList{"begin", "empty2", "begin", "rows3"} << 0 << false << 0;
        QTest::newRow("the reader scrolls meanwhile")
            << QStringList{"begin", "rows2"} << 0 << true << 0;
    }
    void pageKeepsItsPlaceWhileTheAnswerIsAway()
    {
        QFETCH(QStringList, away);
        QFETCH(int, emptyHeight);
        QFETCH(bool, readerScrolls);
        QFETCH(int, place);
        auto *rows = new QWidget;
        rows->setMinimumHeight(2000);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *view = new LoadedStateView(rows);
        if (emptyHeight > 0) {
            auto *empty = new QLabel(QStringLiteral("Nothing here"));
            empty->setMinimumHeight(emptyHeight);
            view->setEmptyWidget(empty);
        }
        column->addWidget(new QLabel(QStringLiteral("filters")));
        column->addWidget(view);
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setWidget(page);
        area.resize(400, 500);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QList<int> loads;
        step(*view, QStringLiteral("begin"), loads);
        step(*view, QStringLiteral("rows1"), loads);
        QScrollBar *bar = area.verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 1500);
        bar->setValue(900);
        for (const QString &s : away) {
            step(*view, s, loads);
            if (view->showsAnswer()) {
                QTest::qWait(50); // the answer lays out
                continue;
            }
            // While the answer is away the page is too short to hold the place.
            QTRY_VERIFY(bar->maximum() < 900);
            if (readerScrolls)
                bar->triggerAction(QAbstractSlider::SliderToMinimum);
        }
        QVERIFY(view->showsAnswer());
        QTRY_VERIFY(bar->maximum() > 1000);
        QTRY_COMPARE(bar->value(), place);
        QTest::qWait(50);
        QCOMPARE(bar->value(), place);
    }

    // A one-line strip stays one line high while it shows its rows, and grows for the
    // failure with Retry.
    void oneLineStrip()
    {
        auto *rows = new QLabel(QStringLiteral("one line"));
        LoadedStateView view(rows);
        view.succeed(view.begin(), 1);
        const int line = rows->sizeHint().height();
        QCOMPARE(view.sizeHint().height(), line);
        view.fail(view.begin(), QStringLiteral("Down"));
        QVERIFY(view.sizeHint().height() > line);
        view.succeed(view.begin(), 1);
        QCOMPARE(view.sizeHint().height(), line);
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
