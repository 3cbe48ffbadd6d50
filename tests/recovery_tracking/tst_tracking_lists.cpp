/*
 * Runs the courier, status update and attachment report lists in a real window against a fake
 * backend, and checks what they show. Each test builds its own rig, registers a canned answer for
 * a path, and only then pushes the route, because opening a list starts its load. Checks then go
 * through the screen's own state and through the table model's cells, where colour, look and
 * enabled state are read from data roles. Later loads are driven by registering a new answer and
 * calling load() again.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "features/recovery/widgets/recovery_rows_table.h"
#include "features/recovery_tracking/recovery_tracking_routes.h"
#include "features/recovery_tracking/screens/tracking_list_routes.h"
#include "features/recovery_tracking/screens/tracking_list_screen.h"
#include "features/recovery_tracking/services/tracking_http.h"
#include "features/recovery_tracking/widgets/tracking_cells.h"
#include "core/async.h"
#include "core/widgets/loaded_state.h"

#include <QJsonArray>
#include <QLabel>
#include <QTableView>
#include <QTest>

using norvane::test::child;

namespace {

// Answers are registered by method and path, so these must equal the paths the screens request.
const QString kCourierList = QStringLiteral("/api/crm/physical-share-couriers/list/");
const QString kUpdateList = QStringLiteral("/api/crm/physical-share-status-updates/list/");
const QString kReport = QStringLiteral("/api/crm/physical-share-attachments/report/");

QJsonObject listDeal(const QString &code)
{
    return {{"deal_code", code},
            {"agreement_code", "AGR-1"},
            {"client_name", "Meera"},
            {"client_code", "C-1"},
            {"company", "Orbit"}};
}

// Member order matters: the backend is built before the window and, as members are destroyed in
// reverse, outlives it. A screen still open at the end of a test therefore never loses its backend
// first.
struct ListRig
{
    std::unique_ptr<FakeBackend> backend = norvane::test::signedInBackend();
    norvane::test::WindowFixture fx;

    ListRig()
    {
        fx.open(QSize(1400, 900), [](Navigator &n) { registerSignUpRoutes(n); });
        // The blank page lies under the list, so a list that closes with a result has a page to
        // return to.
        fx.addBlankRoute("/home");
        fx.pushRoute("/home");
    }

    // The cell texts of the first row shown, by column title.
    static QMap<QString, QString> firstRow(TrackingListScreen *screen)
    {
        auto *model =
            qobject_cast<RecoveryRowsModel *>(child<QTableView>(screen, "trackingTable")->model());
        // Keyed by title, so a title that is not a column reads back as an empty string.
        QMap<QString, QString> cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells.insert(model->columnTitle(c), model->index(0, c).data().toString());
        return cells;
    }

    // The index of the cell of row under the column titled title.
    static QModelIndex cell(TrackingListScreen *screen, int row, const QString &title)
    {
        auto *model =
            qobject_cast<RecoveryRowsModel *>(child<QTableView>(screen, "trackingTable")->model());
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->columnTitle(c) == title)
                return model->index(row, c);
        }
        // An invalid index answers data() with an invalid QVariant, which reads as false, 0 or an
        // empty string. Titles passed in must match the column titles exactly, case included.
        return {};
    }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs each as a test, so a helper
// must not be declared among them.
class TrackingListsTest : public QObject
{
    Q_OBJECT

private slots:
    void courierListSearchesAndHandsBackTheId()
    {
        ListRig rig;
        // Four items give two rows and two skipped: id "x" is not an integer and "junk" is not an
        // object. The first row has a proof of delivery but no deal code, the second the reverse,
        // so the two cover both sides of the cell checks below.
        rig.backend->on(
            "GET", kCourierList,
            FakeBackend::json(
                200,
                QJsonArray{QJsonObject{{"id", 4},
                                       {"code", "CR-4"},
                                       {"tracking_id", "XABCY"},
                                       {"pod", QJsonObject{{"url", "/media/p.pdf"}}},
                                       {"deal", QJsonObject{{"agreement_code", "AGR-9"}}}},
                           QJsonObject{{"id", 5}, {"code", "CR-5"}, {"deal", listDeal("DC-5")}},
                           QJsonObject{{"id", "x"}, {"code", "CR-6"}, {"deal", listDeal("DC-6")}},
                           "junk"}));
        // The push completes when the list closes, and its callback writes to these locals. The
        // separate flag tells a closed list from one still open without relying on the picked
        // value.
        QVariant picked;
        bool closed = false;
        QCoro::connect(rig.fx.nav->push(tracking_list_routes::courierList), rig.fx.window.get(),
                       [&](const QVariant &v) {
                           picked = v;
                           closed = true;
                       });
        auto *screen = rig.fx.waitForPage<CourierEntryListScreen>();
        QVERIFY(screen);
        // An item without a readable id is not a row: it is counted and the count shown.
        QCOMPARE(screen->rows().size(), 2);
        QCOMPARE(screen->skipped(), 2);
        QVERIFY(norvane::test::showsText(screen, "2 items could not be read and are not shown."));
        // The text is trimmed and matched without regard to case, anywhere in a field: "abc" finds
        // only "XABCY", the first row's tracking id.
        screen->setSearchText("  abc ");
        QCOMPARE(screen->visibleRows().size(), 1);
        const auto cells = ListRig::firstRow(screen);
        QCOMPARE(cells.value("Proof of Delivery"), QString("View"));
        // With no deal code in the answer, the cell falls back to the agreement code.
        QCOMPARE(cells.value("Deal Code"), QString("AGR-9"));
        QCOMPARE(cells.value("Action"), QString("Open"));
        screen->setSearchText("");
        // The Open button and the link are painted; a row without a proof of delivery has its
        // link disabled.
        const QModelIndex open0 = ListRig::cell(screen, 0, "Action");
        QCOMPARE(open0.data(tracking_cells::LookRole).toInt(),
                 int(tracking_cells::Look::OpenButton));
        QCOMPARE(open0.data(tracking_cells::EnabledRole).toBool(), true);
        QCOMPARE(ListRig::cell(screen, 1, "Action").data(tracking_cells::EnabledRole).toBool(),
                 true);
        QCOMPARE(ListRig::cell(screen, 0, "Proof of Delivery")
                     .data(tracking_cells::EnabledRole)
                     .toBool(),
                 true);
        QCOMPARE(ListRig::cell(screen, 1, "Proof of Delivery")
                     .data(tracking_cells::EnabledRole)
                     .toBool(),
                 false);
        // A keystroke that keeps the rows, or brings back rows shown before, measures nothing.
        auto *delegate = static_cast<TrackingCellDelegate *>(
            child<QTableView>(screen, "trackingTable")->itemDelegate());
        // Pending layout and paint events must run before the count is read, or their measuring
        // would be charged to the next search.
        QCoreApplication::processEvents();
        const int measured = delegate->measuredCells();
        QVERIFY(measured > 0);
        // Both codes, CR-4 and CR-5, contain "cr", so the same two rows stay and the count must
        // not move.
        screen->setSearchText("cr");
        QCoreApplication::processEvents();
        QCOMPARE(delegate->measuredCells(), measured);
        screen->setSearchText("cr-5");
        QCoreApplication::processEvents();
        // Taken after the first narrowing, which is allowed to measure. Only going back to "cr"
        // and narrowing again has to be free.
        const int narrowed = delegate->measuredCells();
        screen->setSearchText("cr");
        QCoreApplication::processEvents();
        screen->setSearchText("cr-5");
        QCoreApplication::processEvents();
        QCOMPARE(delegate->measuredCells(), narrowed);
        screen->setSearchText("nothing like it");
        QVERIFY(child<QWidget>(screen, "loadedStateEmpty")->isVisible());
        QVERIFY(norvane::test::showsText(screen, "Nothing matches."));

        // A row without an integer id does not close the list; one with an id closes it with it.
        QVERIFY(!screen->openRow(QJsonObject{{"id", "x"}}));
        // The last search left the table hidden behind the empty state, so it has to come back
        // before a cell can be clicked.
        screen->setSearchText("");
        auto *table = child<QTableView>(screen, "trackingTable");
        QTRY_VERIFY(table->isVisible());
        // Looked up afresh, since the searches changed the rows and a model index is not meant to
        // be kept across such changes.
        const QModelIndex button = ListRig::cell(screen, 0, "Action");
        // The button is painted, not a widget, so the click goes to the viewport at its computed
        // position. The cell must be scrolled into view first, or its rectangle could lie outside
        // the viewport.
        table->scrollTo(button);
        const QRect rect =
            tracking_cells::controlRect(table->visualRect(button), button, table->font());
        QVERIFY(!rect.isEmpty());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(QTest::qWaitFor([&] { return closed; }));
        QCOMPARE(picked.toLongLong(), 4);
    }

    void statusTabsCountOverAllRows()
    {
        ListRig rig;
        QJsonArray rows;
        // The size is read before the append, so the ids run from 1 to 4.
        for (const char *status : {"HOLD", "HOLD", "ACTIVE", "ODD"})
            rows.append(QJsonObject{{"id", int(rows.size()) + 1},
                                    {"case_status", status},
                                    {"code", "SU"},
                                    {"deal", listDeal("DC-1")}});
        rig.backend->on("GET", kUpdateList, FakeBackend::json(200, rows));
        rig.fx.pushRoute(tracking_list_routes::statusUpdateList);
        auto *screen = rig.fx.waitForPage<StatusUpdateListScreen>();
        QVERIFY(screen);
        // The search matches no row, yet the counts stay at 4 and 2: they are taken before the
        // search filter.
        screen->setSearchText("nope");
        QCOMPARE(screen->counts().value("ALL"), 4);
        QCOMPARE(screen->counts().value("HOLD"), 2);
        // Only spaces count as no search. Were they matched literally, the tab checks below would
        // depend on the rows' text.
        screen->setSearchText("   ");
        // No row has this status, so the tab is empty but still sets its own title.
        screen->setTab("CLAIMED_SETTLED");
        QCOMPARE(screen->panelTitle(), QString("Claimed and Settled Cases"));
        QCOMPARE(screen->visibleRows().size(), 0);
        screen->setTab("HOLD");
        QCOMPARE(screen->visibleRows().size(), 2);
        screen->setTab("ALL");
        QCOMPARE(screen->visibleRows().size(), 4); // "ODD" shows only under All
    }

    void reportUploadedCountIsGreenOnlyWhenComplete()
    {
        ListRig rig;
        // The second and third items leave out "uploaded", and the third "documents" too. A
        // missing number reads as 0, giving "0 of 4" in amber and "0 of 0" in green, since nothing
        // is outstanding there.
        QJsonArray rows{
            QJsonObject{{"id", 1}, {"uploaded", 3}, {"documents", 3}},
            QJsonObject{{"id", 2}, {"documents", 4}, {"awaiting_upload", QJsonArray{"PAN"}}},
            QJsonObject{{"id", 3}}};
        rig.backend->on("GET", kReport, FakeBackend::json(200, rows));
        rig.fx.pushRoute(tracking_list_routes::attachmentReport);
        auto *screen = rig.fx.waitForPage<AttachmentReportScreen>();
        QVERIFY(screen);
        const QColor green(0x15, 0x80, 0x3D);
        const QColor amber(0xB4, 0x53, 0x09);
        const QList<QPair<QString, QColor>> expected{
            {"3 of 3", green}, {"0 of 4", amber}, {"0 of 0", green}};
        // The table row is used as the index into the expected values, so this relies on rows
        // being shown in the order of the answer.
        for (int r = 0; r < expected.size(); ++r) {
            const QModelIndex uploaded = ListRig::cell(screen, r, "Uploaded");
            QCOMPARE(uploaded.data().toString(), expected[r].first);
            QCOMPARE(uploaded.data(tracking_cells::ColorRole).value<QColor>(), expected[r].second);
        }
        QCOMPARE(ListRig::cell(screen, 1, "Awaiting Upload")
                     .data(tracking_cells::ColorRole)
                     .value<QColor>(),
                 amber);
        // An empty list keeps the kit's grey dash.
        QVERIFY(
            !ListRig::cell(screen, 0, "Awaiting Upload").data(tracking_cells::ColorRole).isValid());
    }

    void reportCellsAndNonListAnswer()
    {
        ListRig rig;
        rig.backend->on(
            "GET", kReport,
            FakeBackend::json(
                200, QJsonArray{QJsonObject{
                         {"id", 3},
                         {"deal", listDeal("DC-3")},
                         {"documents", 4},
                         {"to_prepare", QJsonArray{QJsonObject{{"document", "Affidavit"}}}}}}));
        rig.fx.pushRoute(tracking_list_routes::attachmentReport);
        auto *screen = rig.fx.waitForPage<AttachmentReportScreen>();
        QVERIFY(screen);
        const auto cells = ListRig::firstRow(screen);
        QCOMPARE(cells.value("Uploaded"), QString("0 of 4"));
        // The entry names only a document, and dashes stand in for what it lacks.
        QCOMPARE(cells.value("To Prepare"), QString("Affidavit - -"));
        QCOMPARE(cells.value("Holders"), QString("0"));

        // An object where the list belongs is a failure, never "nothing attached": a reload
        // that meets one keeps the earlier rows under the not-current notice.
        rig.backend->on("GET", kReport, FakeBackend::json(200, QJsonObject{{"rows", 1}}));
        // Waiting for the load to finish lets the checks below read the state directly, without
        // polling.
        norvane::test::await(screen->load());
        LoadedStateView *state = screen->loadedState();
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(state->message(), tracking_http::kUnreadableList);
        QVERIFY(!norvane::test::showsText(screen, "No documents have been attached yet."));
        QVERIFY(child<QTableView>(screen, "trackingTable")->isVisible());
        QVERIFY(child(screen, "loadedStateStale")->isVisible());
        QVERIFY(!child(screen, "errorRetryButton")->isVisible());
        QCOMPARE(ListRig::firstRow(screen).value("Uploaded"), QString("0 of 4"));
        // A refused request shows the server's own "detail" text, which replaces the message of
        // the previous failure.
        rig.backend->on("GET", kReport,
                        FakeBackend::json(403, QJsonObject{{"detail", "Not allowed"}}));
        norvane::test::await(screen->load());
        QCOMPARE(state->message(), QStringLiteral("Not allowed"));

        // As a first load it is the failure with Retry, with no rows.
        rig.backend->on("GET", kReport, FakeBackend::json(200, QJsonObject{{"rows", 1}}));
        rig.fx.pushRoute(tracking_list_routes::attachmentReport);
        auto *fresh = rig.fx.waitForPage<AttachmentReportScreen>();
        // The first report is still open underneath, so the pointers are compared to be sure the
        // new page was found.
        QVERIFY(fresh && fresh != screen);
        // This load is started by the screen itself, leaving no task to await, so the phase is
        // polled.
        QTRY_COMPARE(fresh->loadedState()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(fresh->loadError(), std::optional<QString>(tracking_http::kUnreadableList));
        QVERIFY(!norvane::test::showsText(fresh, "No documents have been attached yet."));
        QVERIFY(!child<QTableView>(fresh, "trackingTable")->isVisible());
        QVERIFY(child(fresh, "errorRetryButton")->isVisible());
    }

    // Each list shows its newest load: an older answer arriving last is dropped.
    void newestLoadWins_data()
    {
        // Qt Test pairs this with the test by the "_data" suffix and runs it once per row. The
        // column names must match those in QFETCH.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::newRow("courier list") << tracking_list_routes::courierList << kCourierList;
        QTest::newRow("status update list") << tracking_list_routes::statusUpdateList << kUpdateList;
        QTest::newRow("attachment report") << tracking_list_routes::attachmentReport << kReport;
    }
    void newestLoadWins()
    {
        QFETCH(QString, route);
        QFETCH(QString, path);
        ListRig rig;
        // The number of rows identifies the answer: 2 for the first load, 3 for the older reload,
        // 1 for the newest. One item shape serves all three lists.
        const auto rows = [](int n) {
            QJsonArray a;
            for (int i = 1; i <= n; ++i)
                a.append(QJsonObject{{"id", i}, {"code", QStringLiteral("CR-%1").arg(i)},
                                     {"deal", listDeal(QStringLiteral("DC-%1").arg(i))}});
            return a;
        };
        rig.backend->on("GET", path, FakeBackend::json(200, rows(2)));
        rig.fx.pushRoute(route);
        auto *screen = rig.fx.waitForPage<TrackingListScreen>();
        QVERIFY(screen);
        // Each load is detached so that two can be under way together. The final state must be one
        // row, which neither the first load's 2 nor the older answer's 3 can satisfy.
        const QString failure = norvane::test::olderAnswerLoses(*rig.backend, {
            "GET", path, FakeBackend::json(200, rows(3)), FakeBackend::json(200, rows(1)),
            [screen] { detach(screen->load()); },
            [screen] {
                return screen->loadedState()->phase() == LoadedStateView::Phase::Rows &&
                       screen->rows().size() == 1;
            },
        });
        // An empty string means success; otherwise the text becomes the failure message.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// Since the class with Q_OBJECT is defined in a .cpp file, its moc file has to be included here,
// after the class.
NORVANE_TEST(TrackingListsTest)
#include "tst_tracking_lists.moc"
