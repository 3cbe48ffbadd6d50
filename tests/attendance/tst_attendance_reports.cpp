/*
 * Drives the location report and biometric report screens against a fake backend, and checks what
 * they show, keep, drop, send and save. A test usually registers canned answers by method and
 * path, hosts a new screen in a window, waits for its finish signal, then reads rows, phase and
 * visible texts. One rule runs through the load tests: a failed load of a different filter or view
 * shows the failure alone, while a failed reload of the same one keeps its rows and marks them not
 * current. The shared state is the backend, which init() renews around each test function and data
 * row, plus the fake file saver and URL launcher, whose records are cleared before they are
 * counted. Answers have to be in place before the step that makes the request, since a later
 * registration for the same path replaces the earlier one.
 */
#include "core/utils/date_utils.h"
#include "hrms_client/hr_test_support.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_url_launcher.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/newest_load.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "core/app_error.h"
#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/attendance/models/json_rows_model.h"
#include "features/attendance/models/report_pager.h"
#include "features/attendance/models/report_pages.h"
#include "features/attendance/widgets/report_filter_bar.h"
#include "features/attendance/screens/attendance_location_report_screen.h"
#include "features/attendance/screens/biometric_attendance_report_screen.h"
#include "features/attendance/widgets/punch_location_tile.h"
#include "features/attendance/widgets/report_list_pane.h"
#include "features/hrms_client/widgets/workforce_controls.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace norvane::test;

namespace {

// Answers, holds and request counts are looked up by these paths, so they have to equal what the
// screens ask for.
const QString kLocPath = QStringLiteral("/api/hrms/attendance/location-report/");
const QString kBioPath = QStringLiteral("/api/hrms/attendance/biometric-report/");

// The report's first load, then the unmatched view's.
bool firstLoadThenUnmatched(BiometricAttendanceReportScreen *screen, QSignalSpy &loaded)
{
    // The first load must be over before the view changes. Both loads end with the same signal, so
    // otherwise the second wait could return on the report's answer and the checks would run
    // before the users had come.
    if (!loaded.wait())
        return false;
    screen->setView(BiometricAttendanceReportScreen::View::Unmatched);
    return loaded.wait();
}

// One answer in the shape of a paged report. Only "next" tells whether more follows: page({"A"},
// true) gives one row and a non-null "next", page({"A"}, false) a null one. There is no "count"
// key, so a screen fed with this has to count the rows it received.
QJsonObject page(const QStringList &names, bool more, const QJsonObject &summary = {})
{
    QJsonArray results;
    for (const QString &n : names)
        results.append(
            QJsonObject{{"full_name", n}, {"date", "2025-03-04"}, {"status", "PRESENT"}});
    // Both branches of the conditional are made QJsonValue so that it has one type; a
    // default-constructed QJsonValue is JSON null.
    return QJsonObject{{"results", results},
                       {"summary", summary},
                       {"next", more ? QJsonValue("more") : QJsonValue()}};
}

// Keeps the order of the rows, so one comparison checks content, order and number together. A row
// without "full_name" gives an empty string and is not dropped.
QStringList names(const JsonRowsModel *model)
{
    QStringList out;
    for (const QJsonObject &r : model->rows())
        out << r.value("full_name").toString();
    return out;
}

// One employee (id 4) and one department (id 2). The mapping and manual entry tests expect id 4 in
// what is posted, so a change here has to be made there too. Tests also call this a second time to
// turn a failing list into a good one before Retry.
void peopleLists(FakeBackend &backend)
{
    backend.on(
        "GET", "/api/hrms/employees/",
        FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"full_name", "Asha Rao"}}}));
    backend.on("GET", "/api/hrms/departments/",
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 2}, {"name", "Sales"}}}));
}

} // namespace

// The paged reports: failed loads, overlapping loads, further pages, exports and mapping.
class TstAttendanceReports : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each data row. The saver is not part
    // of the backend, so without the clear a save from an earlier test would upset the checks for
    // one file or none.
    void init()
    {
        m_backend = signedInBackend();
        peopleLists(*m_backend);
        fakeFileSaver().saves.clear();
    }
    // Runs even when a check failed and left the test early. The hosted windows are locals of the
    // test functions, so they are gone by the time the backend is dropped.
    void cleanup() { m_backend.reset(); }

    void exportPagesStopOnAnEmptyPageAndAtTheCap()
    {
        // The lambda is a coroutine: its captures live in the closure object and not in the
        // coroutine's frame. Both asked and endless therefore have to outlive the await below.
        int asked = 0;
        report_pages::FetchPage endless = [&asked](int p) -> QCoro::Task<QJsonObject> {
            ++asked;
            co_return page({QStringLiteral("r%1").arg(p)}, true);
        };
        // Stays empty if nothing is thrown, and then the text check below fails, so a fetch that
        // returned a cut-off result without an error would be noticed.
        QString error;
        try {
            await(report_pages::fetchAll(endless, 3));
        } catch (const AppError &e) {
            error = e.message();
        }
        // Each page claims another one, so only the cap ends the run: pages 1, 2 and 3 are asked
        // for, then the error is thrown and page 4 is not requested.
        QCOMPARE(asked, 3);
        QVERIFY(error.contains(QStringLiteral("stopped after 3 pages")));

        // Page 2 has no rows yet still claims more. An empty page has to end the fetch normally,
        // with the one row of page 1 as the result; following "next" would go on until the cap and
        // turn a finished export into an error.
        report_pages::FetchPage emptySecond = [](int p) -> QCoro::Task<QJsonObject> {
            co_return p == 1 ? page({QStringLiteral("a")}, true) : page({}, true);
        };
        const auto all = await(report_pages::fetchAll(emptySecond));
        QCOMPARE(all.rows.size(), 1);
    }

    void rowsModel()
    {
        JsonRowsModel model;
        // The tester listens to the model's signals from here on, so it is created before the
        // first change. A row signal that does not agree with rowCount() is reported as a test
        // failure, although no line below checks signals itself.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reset({QJsonObject{{"a", 1}}});
        model.append({QJsonObject{{"a", 2}}, QJsonObject{{"a", 3}}});
        // Appending nothing must not announce an insertion: its last row would lie before its
        // first, which the tester would object to. The count stays at 1 + 2 = 3.
        model.append({});
        QCOMPARE(model.rowCount(), 3);
        // Row 2 is the last one appended after the reset, so this reads across both calls. The
        // role hands out the whole JSON object, not a text.
        QCOMPARE(
            model.index(2).data(JsonRowsModel::RowRole).value<QJsonObject>().value("a").toInt(), 3);
    }

    // A failed load has no unlocated punches to list, just as a perfect period has none. The test
    // keeps the two apart: the reassuring sentence must be absent and the backend's "detail" text
    // must be shown in its place.
    void failedLocationLoadNeverReadsAsAllLocated()
    {
        m_backend->on("GET", kLocPath,
                      FakeBackend::json(500, QJsonObject{{"detail", "Report down"}}));
        auto *screen = new AttendanceLocationReportScreen;
        // QSignalSpy::wait() returns for an emission that arrives while it is waiting; one counted
        // earlier does not satisfy it. The spy is therefore connected before the window is shown,
        // and each later action is followed by its own wait.
        QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        QCOMPARE(screen->loadError(), std::optional<QString>(QStringLiteral("Report down")));
        QVERIFY(
            !showsText(screen, QStringLiteral("Every punch in this period carried a location.")));
        QCOMPARE(screen->loadedState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->loadedState()->message().contains(QStringLiteral("Report down")));
        // The pane has to be hidden as a whole, because an empty list would look like a result.
        QVERIFY(!screen->reportPane()->isVisible());
        // The flag chips tell no count (never "All  0").
        QCOMPARE(findChildWidget<QPushButton>(screen, QStringLiteral("flagChip:ALL"))->text(),
                 QStringLiteral("All"));
    }

    // The people lists fail: the filter bar shows the failure with Retry in place of pickers
    // offering only "All"; Retry fills them.
    void failedPeopleListsOfferRetry()
    {
        // Replaces the good answer given by init(). Departments still load, so one failed list of
        // the two is enough to bring up the failure.
        m_backend->on("GET", "/api/hrms/employees/", FakeBackend::json(500, QJsonObject{{"detail", "People are down"}}));
        m_backend->on("GET", kLocPath, FakeBackend::json(200, page({"Asha"}, false)));
        auto *screen = new AttendanceLocationReportScreen;
        QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        ReportFilterBar *bar = screen->filterBar();
        auto *failure = findChildWidget<ErrorRetryBlock>(bar, QStringLiteral("reportPeopleFailure"));
        QVERIFY(failure);
        // The people lists are requests of their own, so the end of the report's load says nothing
        // about them. Hence a polling check and not a plain one.
        QTRY_VERIFY(failure->isVisible());
        QCOMPARE(failure->message(), QStringLiteral("People are down"));
        QVERIFY(!bar->employeePicker()->isEnabled());

        // The good lists go in before the click, as Retry asks for them at once.
        peopleLists(*m_backend);
        click(failure, QStringLiteral("errorRetryButton"));
        QTRY_VERIFY(!failure->isVisible());
        QVERIFY(bar->employeePicker()->isEnabled());
        QCOMPARE(bar->employeePicker()->items().size(), 2); // all, and Asha
    }

    // A failed or wrongly shaped first page after a good one never shows the earlier rows.
    void locationFailureHidesTheEarlierRows_data()
    {
        // Column names and types have to match the QFETCH lines of the test. Two of the rows
        // answer with status 200, so they pass only if the body's shape is checked as well as the
        // status.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("server error") << 500 << QJsonValue(QJsonObject{{"detail", "Down"}});
        QTest::newRow("a list, not an object") << 200 << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("results not a list")
            << 200 << QJsonValue(QJsonObject{{"results", QJsonObject{{"a", 1}}}});
    }
    void locationFailureHidesTheEarlierRows()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        // The answers are handed out in order: the first load, the load after the flag is tapped,
        // then the retry. An additional GET on this path would shift them, so the test also
        // depends on each action making one request.
        m_backend->onSequence("GET", kLocPath,
                              {FakeBackend::json(200, page({"Asha", "Ravi"}, false)),
                               FakeBackend::json(status, answer),
                               FakeBackend::json(200, page({"Back"}, false))});
        auto *screen = new AttendanceLocationReportScreen;
        QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        QCOMPARE(screen->loadedState()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->findChildren<QWidget *>(QStringLiteral("punchCard")).size(), 2);
        // Another flag is another question, so the two rows on show do not answer it. That is why
        // the phase afterwards is Failed and not Stale, unlike a failed reload under unchanged
        // filters.
        screen->tapFlag(QStringLiteral("OK"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->loadedState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->loadError());
        // Model, count and pane are checked one by one, as each could keep the earlier view on its
        // own.
        QCOMPARE(screen->rows()->rowCount(), 0);
        QCOMPARE(screen->count(), 0);
        QVERIFY(!screen->reportPane()->isVisible());
        // Nor the counts of the view before, as if this one's.
        const auto allChip = [screen] {
            // Looks the chip up at each call, so the check does not rely on the same button
            // surviving a reload.
            return findChildWidget<QPushButton>(screen, QStringLiteral("flagChip:ALL"))->text();
        };
        QCOMPARE(allChip(), QStringLiteral("All"));
        // Sends the signal directly instead of clicking the button, which tests the screen's
        // reaction to a retry: it loads again and takes the third answer.
        emit screen->loadedState()->retryRequested();
        QVERIFY(loaded.wait());
        QCOMPARE(screen->loadedState()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(names(screen->rows()), QStringList{"Back"});
        // The chip's text carries a number again once a load has succeeded; two spaces separate it
        // from the label. Only the prefix is compared, so the test does not fix the number.
        QVERIFY(allChip().startsWith(QStringLiteral("All  ")));
    }

    // Entries that are not objects are left out and counted, on the first and further pages;
    // a further page of the wrong shape keeps what is loaded and offers "Load more".
    void locationRowsThatCannotBeReadAreCounted()
    {
        // One readable row plus the number 3 and the string "x" gives 1 row shown and 2 skipped.
        // QJsonObject returns the array by value, so the extended copy has to be written back.
        QJsonObject first = page({"A"}, true);
        QJsonArray results = first.value("results").toArray();
        results.append(QJsonValue(3));
        results.append(QJsonValue("x"));
        first["results"] = results;
        // The counter is shared because the handler's own copies are const and the count has to
        // last from one request to the next.
        auto secondAsks = std::make_shared<int>(0);
        m_backend->onHandler("GET", kLocPath, [first, secondAsks](const RecordedRequest &r) {
            // The page is tested first, so only requests for page 2 raise the counter. The first
            // of them gets a "results" that is not a list; the second falls through to the branch
            // below with one row, B, and one entry that is not an object.
            if (r.query.queryItemValue("page") == "2" && ++*secondAsks == 1)
                return FakeBackend::json(200, QJsonObject{{"results", "nope"}, {"next", "more"}});
            if (r.query.queryItemValue("page") == "2")
                return FakeBackend::json(
                    200, QJsonObject{{"results", QJsonArray{QJsonObject{{"full_name", "B"}}, 5}},
                                     {"next", QJsonValue()}});
            return FakeBackend::json(200, first);
        });
        auto *screen = new AttendanceLocationReportScreen;
        QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        QCOMPARE(names(screen->rows()), QStringList{"A"});
        QCOMPARE(screen->loadedState()->skipped(), 2);
        QVERIFY(showsText(screen, LoadedStateView::skippedText(2)));

        QSignalSpy more(screen, &AttendanceLocationReportScreen::loadMoreFinished);
        screen->loadMore();
        QVERIFY(more.wait());
        QCOMPARE(names(screen->rows()), QStringList{"A"});
        // The page number moves on only when a page has been taken in. Staying at 1 makes the next
        // click ask for page 2 again, so B is not passed over.
        QCOMPARE(screen->page(), 1);
        QVERIFY(screen->reportPane()->loadMoreButton()->isVisible());
        click(screen->reportPane()->loadMoreButton());
        QVERIFY(more.wait());
        QCOMPARE(names(screen->rows()), (QStringList{"A", "B"}));
        // The count adds up over the pages: 2 from the first and 1 from the second. The refused
        // page added nothing.
        QCOMPARE(screen->loadedState()->skipped(), 3);
        // Two cards for rows A and B, so a skipped entry does not leave an empty card behind.
        QCOMPARE(screen->findChildren<QWidget *>(QStringLiteral("punchCard")).size(), 2);
    }

    // Each punched end has its tile with the coordinates and "Map", which opens only web
    // links; a day HR entered by hand shows who ("HR" without a name) and the fixed line.
    void punchCardsShowATilePerEnd()
    {
        // The two ends differ on purpose. This one has accuracy, source and a web link; the other
        // has only coordinates and a link whose scheme is not a web one.
        const QJsonObject in{{"has_fix", true}, {"lat", 12.9716}, {"lng", 77.5946},
                             {"accuracy_m", 12}, {"source_label", "GPS (device)"},
                             {"map_url", "https://maps.example.com/?q=12.9716,77.5946"}};
        const QJsonObject out{{"has_fix", true}, {"lat", 13.0}, {"lng", 77.6},
                              {"map_url", "javascript:alert(1)"}};
        // The first day has both ends and no manual entry. The second has a check-in only, and its
        // "manual_entry" holds neither a name nor a reason text, which leads to the fallback
        // "Entered by HR".
        const QJsonArray results{
            QJsonObject{{"full_name", "Asha"}, {"date", "2025-03-04"}, {"status", "PRESENT"},
                        {"check_in", "2025-03-04T03:30:00Z"}, {"check_out", "2025-03-04T12:30:00Z"},
                        {"check_in_location", in}, {"check_out_location", out}},
            QJsonObject{{"full_name", "Ravi"}, {"date", "2025-03-05"}, {"status", "PRESENT"},
                        {"flag", "MANUAL"}, {"check_in", "2025-03-05T03:30:00Z"},
                        {"manual_entry", QJsonObject{{"reason", ""}}}}};
        m_backend->on("GET", kLocPath,
                      FakeBackend::json(200, QJsonObject{{"results", results}, {"next", QJsonValue()}}));
        auto *screen = new AttendanceLocationReportScreen;
        QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 900});
        QVERIFY(loaded.wait());
        const auto cards = screen->findChildren<QWidget *>(QStringLiteral("punchCard"));
        QCOMPARE(cards.size(), 2);
        // The checks by position rely on the order in which the widgets were added: the cards
        // follow the rows, and within a card the clock-in tile comes before the clock-out tile.
        const auto tiles = cards.at(0)->findChildren<PunchLocationTile *>();
        QCOMPARE(tiles.size(), 2);
        QVERIFY(showsText(tiles.at(0), QStringLiteral("CLOCK IN")));
        // The expected text comes from the same formatting function the tiles' header offers, so
        // this checks that the right end's coordinates are shown, not how they are rounded.
        QCOMPARE(child<QLabel>(tiles.at(0), QStringLiteral("punchCoords"))->text(),
                 punchCoords(in));
        QVERIFY(showsText(tiles.at(1), QStringLiteral("CLOCK OUT")));
        QVERIFY(!cards.at(0)->findChild<ManualEntryBanner *>());

        auto &launcher = fakeUrlLauncher();
        // The launcher's record is shared between tests, so it is emptied before its size is used
        // as a count.
        launcher.opened.clear();
        click(child<QPushButton>(tiles.at(0), QStringLiteral("punchMapButton")));
        QCOMPARE(launcher.opened.size(), 1);
        QCOMPARE(launcher.opened.first().host(), QStringLiteral("maps.example.com"));
        // The button is there for this end as well; it is the click that must have no effect,
        // which is why the count stays at 1.
        click(child<QPushButton>(tiles.at(1), QStringLiteral("punchMapButton")));
        QCOMPARE(launcher.opened.size(), 1); // not a web link: never handed to the system

        // Only the punched end has a tile; the banner names HR and gives the fixed line.
        QCOMPARE(cards.at(1)->findChildren<PunchLocationTile *>().size(), 1);
        auto *banner = cards.at(1)->findChild<ManualEntryBanner *>();
        QVERIFY(banner && banner->isVisible());
        QCOMPARE(child<QLabel>(banner, QStringLiteral("manualEntryBy"))->text(),
                 QStringLiteral("Entered by HR"));
        QVERIFY(showsText(banner, QStringLiteral(
                                      "No device punched this day, so there is no location to show.")));
    }

    void overlappingLoadsKeepTheNewestFilter()
    {
        // The answer depends on the request alone: "New" with a flag in the query, "Old" without.
        // The name on show therefore tells which request's answer was used.
        m_backend->onHandler("GET", kLocPath, [](const RecordedRequest &r) {
            return FakeBackend::json(200,
                                     page({r.query.hasQueryItem("flag") ? "New" : "Old"}, false));
        });
        // Only requests without a flag are held back, so the first load stays unanswered while the
        // later one with the flag is answered at once.
        m_backend->hold("GET", kLocPath,
                        [](const RecordedRequest &r) { return !r.query.hasQueryItem("flag"); });
        auto *screen = new AttendanceLocationReportScreen;
        auto window = hr_test::hostWindow(screen, {1000, 800});
        // Waits until the older request has really reached the backend. Tapping the flag sooner
        // might leave no two loads under way together, and the test would prove nothing.
        QVERIFY(m_backend->waitForHeld("GET", kLocPath, 1));
        // Created only now, so that it counts finishes from the newer load on. The check for a
        // size of 1 further down relies on this.
        QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
        screen->tapFlag(QStringLiteral("MISSING"));
        QVERIFY(loaded.wait());
        QCOMPARE(names(screen->rows()), QStringList{"New"});
        m_backend->release("GET", kLocPath);
        // Counts both replies, the flagged one and the released one. The event processing that
        // follows gives the screen the chance to handle the late reply; without it the rows could
        // still read "New" merely because that reply had not been looked at.
        QVERIFY(m_backend->waitForReplies("GET", kLocPath, 2));
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(names(screen->rows()), QStringList{"New"});
        // The overtaken load must not report a finish either, or whoever waits for the signal
        // would take it for the current load.
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(screen->flagFilter(), std::optional<QString>(QStringLiteral("MISSING")));
        // The selected chip clears the filter.
        screen->tapFlag(QStringLiteral("MISSING"));
        QVERIFY(loaded.wait());
        QVERIFY(!screen->flagFilter());
    }

    // A failing page 2 must not look like the end of the list. Rows, page number and "has more"
    // stay as they were, and the button remains with the reason beside it.
    void failedFurtherPageKeepsLoadMoreWithTheError()
    {
        m_backend->onHandler("GET", kLocPath, [](const RecordedRequest &r) {
            if (r.query.queryItemValue("page") == "2")
                return FakeBackend::json(502, QJsonObject{{"detail", "Page two failed"}});
            return FakeBackend::json(200, page({"A", "B"}, true));
        });
        auto *screen = new AttendanceLocationReportScreen;
        QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        QCOMPARE(screen->count(), 2); // no "count": the rows received
        QSignalSpy more(screen, &AttendanceLocationReportScreen::loadMoreFinished);
        screen->loadMore();
        QVERIFY(more.wait());
        QCOMPARE(screen->page(), 1);
        QVERIFY(screen->hasMore());
        QCOMPARE(names(screen->rows()), (QStringList{"A", "B"}));
        QVERIFY(screen->reportPane()->loadMoreButton()->isVisible());
        QCOMPARE(screen->reportPane()->moreErrorLabel()->text(), QStringLiteral("Page two failed"));

        // Replaces the handler for each page number, so the next click succeeds with C as the last
        // page.
        m_backend->on("GET", kLocPath, FakeBackend::json(200, page({"C"}, false)));
        click(screen->reportPane()->loadMoreButton());
        QVERIFY(more.wait());
        // The page goes from 1 to 2 and C is put after A and B, so the click asked again for the
        // failed page and did not start over.
        QCOMPARE(screen->page(), 2);
        QCOMPARE(names(screen->rows()), (QStringList{"A", "B", "C"}));
        QVERIFY(!screen->hasMore());
        QVERIFY(!screen->reportPane()->loadMoreButton()->isVisible());
    }

    void gapsCardCutsAtTwenty()
    {
        QJsonArray gaps;
        // Numbers 0 to 20 make 21 employees, one more than the card lists: 20 lines and "+ 1
        // more".
        for (int i = 0; i < 21; ++i)
            gaps.append(QJsonObject{{"employee", i},
                                    {"full_name", QStringLiteral("E%1").arg(i)},
                                    {"punches", 4},
                                    {"missing", 1}});
        // The title counts the gap entries (21), while the sentence takes "employees" from the
        // summary (1, hence the singular). The percentage is not worked out from 6 of 10 either:
        // without its own key in the summary it reads 0.0%.
        const QJsonObject summary{
            {"gaps_by_employee", gaps}, {"punches", 10}, {"located", 6}, {"employees", 1}};
        // The summary comes with no rows at all, so the figures and the text for an empty period
        // have to appear together.
        m_backend->on("GET", kLocPath, FakeBackend::json(200, page({}, false, summary)));
        auto *screen = new AttendanceLocationReportScreen;
        QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        // findChildren() also returns hidden widgets, so the lines can be counted although the
        // card is still collapsed.
        QCOMPARE(screen->findChildren<QPushButton *>(QStringLiteral("gapLine")).size(), 20);
        QCOMPARE(child<QLabel>(screen, QStringLiteral("gapsMore"))->text(),
                 QStringLiteral("+ 1 more -- the full list is in the export's Gaps sheet."));
        QCOMPARE(child<QPushButton>(screen, QStringLiteral("gapsTitle"))->text(),
                 QStringLiteral("21 employees are punching without a location"));
        QVERIFY(!child<QWidget>(screen, QStringLiteral("gapLines"))->isVisible()); // collapsed
        // No coverage_pct with punches: 0.0% in the warning colour.
        QCOMPARE(child<QLabel>(screen, QStringLiteral("coverageFigure"))->text(),
                 QStringLiteral("0.0%"));
        QCOMPARE(
            child<QLabel>(screen, QStringLiteral("coverageSentence"))->text(),
            QStringLiteral("6 of 10 clock-ins and clock-outs carry a location across 1 employee."));
        QVERIFY(showsText(screen, QStringLiteral("Nothing was punched in this period.")));
    }

    void locationExportFetchesPagesOf500()
    {
        // The page size tells the two users of this path apart: the screen's own load gets
        // "Shown", and requests for 500 rows get A and then, because "next" is set, B on page 2.
        m_backend->onHandler("GET", kLocPath, [](const RecordedRequest &r) {
            const QString p = r.query.queryItemValue("page");
            if (r.query.queryItemValue("page_size") != "500")
                return FakeBackend::json(200, page({"Shown"}, false));
            return FakeBackend::json(200, p == "2" ? page({"B"}, false) : page({"A"}, true));
        });
        auto *screen = new AttendanceLocationReportScreen;
        QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        // The export reports its end by a signal of its own, so the spy on the loads would not
        // notice it.
        QSignalSpy exported(screen, &AttendanceLocationReportScreen::exportFinished);
        screen->exportReport();
        QVERIFY(exported.wait());
        QCOMPARE(fakeFileSaver().saves.size(), 1);
        // For a day in March 2025 the name begins with "attendance_locations_march_2025". The C
        // locale keeps the month in English whatever the machine's language, and the day is taken
        // from todayIst() and not from the machine's local date. What follows the prefix is left
        // open.
        QVERIFY(fakeFileSaver().saves.first().fileName.startsWith(
            QStringLiteral("attendance_locations_") +
            QLocale::c().toString(date_utils::todayIst(), "MMMM_yyyy").toLower()));
    }

    // The report's first page failing, or answering the wrong shape, is a failure with Retry:
    // never "no attendance". (A failed reload of the same filters keeps its rows, not current.)
    void biometricFirstPageFailsVisibly_data()
    {
        // An empty "shown" means that the wording is not checked for that row; the phase and the
        // absence of rows still are.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server error") << 500 << QJsonValue(QJsonObject{{"detail", "Report is down"}})
                                      << QStringLiteral("Report is down");
        // The service refuses a list in its own words.
        QTest::newRow("a list, not a page") << 200 << QJsonValue(QJsonArray{1, 2, 3}) << QString();
        // The expected text is taken from ReportPager, so a change of wording there does not break
        // this row.
        QTest::newRow("results not a list")
            << 200 << QJsonValue(QJsonObject{{"results", 7}}) << ReportPager::wrongShapeText();
    }

    void biometricFirstPageFailsVisibly()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, shown);
        m_backend->on("GET", kBioPath, FakeBackend::json(status, body));
        auto *screen = new BiometricAttendanceReportScreen;
        QSignalSpy loaded(screen, &BiometricAttendanceReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        // Nothing had been loaded before, so there are no rows to keep and the phase is Failed,
        // not Stale.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(screen->rows()->rowCount(), 0);
        QVERIFY(shown.isEmpty() || showsText(screen, shown));
        QVERIFY(
            !showsText(screen, QStringLiteral("No biometric-sourced attendance in this period.")));
        // With no report loaded there is nothing to export, so the button has to be off in the
        // failed state.
        QVERIFY(!screen->exportButton()->isEnabled());
        // The good answer is in place before Retry is clicked, because the click starts the
        // request.
        m_backend->on("GET", kBioPath, FakeBackend::json(200, page({"Ravi Menon"}, false)));
        click(screen, QStringLiteral("errorRetryButton"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(names(screen->rows()), QStringList{"Ravi Menon"});
    }

    // A reload answered after a newer one changes nothing.
    void biometricNewestLoadWins()
    {
        m_backend->on("GET", kBioPath, FakeBackend::json(200, page({"Asha Rao"}, false)));
        auto *screen = new BiometricAttendanceReportScreen;
        QSignalSpy loaded(screen, &BiometricAttendanceReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        // The first load has to be finished before the helper begins, otherwise it would be a
        // third load mixed in with the two being compared.
        QVERIFY(loaded.wait());
        // The helper gets the older answer, the newer answer, the action that starts a load and
        // the condition that must hold at the end, and returns an empty text on success. The
        // condition includes isLoading(), so an overtaken answer may leave neither its rows nor a
        // lasting busy state.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kBioPath, FakeBackend::json(200, page({"Old", "Older"}, false)),
             FakeBackend::json(200, page({"New"}, false)), [screen] { screen->load(); },
             [screen] { return !screen->isLoading() && names(screen->rows()) == QStringList{"New"}; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void biometricExportOfNothingWritesNoFile()
    {
        // No rows and an empty summary: a successful load that has nothing to show, which must
        // read as an empty period and not as a failure.
        m_backend->on("GET", kBioPath, FakeBackend::json(200, page({}, false)));
        auto *screen = new BiometricAttendanceReportScreen;
        QSignalSpy loaded(screen, &BiometricAttendanceReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        QVERIFY(
            showsText(screen, QStringLiteral("No biometric-sourced attendance in this period.")));
        // Missing summary figures: "0" and "-".
        const auto values = screen->findChildren<QLabel *>(QStringLiteral("summaryValue"));
        // Four figures are expected and picked by position: the first falls back to "0", the last
        // to "-".
        QCOMPARE(values.size(), 4);
        QCOMPARE(values.at(0)->text(), QStringLiteral("0"));
        QCOMPARE(values.at(3)->text(), QStringLiteral("-"));
        QSignalSpy exported(screen, &BiometricAttendanceReportScreen::exportFinished);
        // Called directly, so the test does not depend on whether the button is enabled for an
        // empty report. The finish signal comes here too, although no file is written.
        screen->exportReport();
        QVERIFY(exported.wait());
        QCOMPARE(fakeFileSaver().saves.size(), 0);
        // Searched for in the whole window, since the message need not be a child of the screen.
        QVERIFY(showsText(window.get(), QStringLiteral("Nothing to export for this period")));
    }

    // The unmatched view: entries that are not objects are left out and counted; a reload that
    // fails or answers without a list of users keeps the earlier users under the not-current
    // notice, and Try again brings them back current.
    void unmatchedFailedReloadKeepsTheUsers_data()
    {
        // Here the wording is checked in both rows: the backend's own "detail" for the error
        // status, the screen's text for an answer with status 200 and the wrong shape.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server error")
            << 500 << QJsonValue(QJsonObject{{"detail", "Devices are down"}})
            << QStringLiteral("Devices are down");
        QTest::newRow("results not a list")
            << 200 << QJsonValue(QJsonObject{{"results", QJsonObject{{"a", 1}}}})
            << QStringLiteral("Unexpected answer from the server: no list of users");
    }

    void unmatchedFailedReloadKeepsTheUsers()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, body);
        QFETCH(QString, shown);
        const QString unmatched = QStringLiteral("/api/hrms/attendance/biometric-unmatched/");
        // One readable user and the number 5, which gives 1 user and 1 skipped. The id is a JSON
        // number here.
        const QJsonObject users{{"results", QJsonArray{QJsonObject{{"device_user_id", 17}}, 5}}};
        m_backend->on("GET", kBioPath, FakeBackend::json(200, page({"Asha Rao"}, false)));
        m_backend->on("GET", unmatched, FakeBackend::json(200, users));
        auto *screen = new BiometricAttendanceReportScreen;
        QSignalSpy loaded(screen, &BiometricAttendanceReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(firstLoadThenUnmatched(screen, loaded));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->unmatched().size(), 1);
        QCOMPARE(screen->state()->skipped(), 1);
        // The report had delivered Asha Rao, so 0 shows that changing the view drops the rows of
        // the one before.
        QCOMPARE(screen->rows()->rowCount(), 0);
        QVERIFY(showsText(screen, QStringLiteral("Device user id: 17")));

        m_backend->on("GET", unmatched, FakeBackend::json(status, body));
        click(screen, QStringLiteral("reloadAction"));
        QVERIFY(loaded.wait());
        // The same view was asked for again, so the users on show still answer the question. They
        // stay, but under the Stale phase and its notice, so that they are not taken for current.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->unmatched().size(), 1);
        QVERIFY(showsText(screen, QStringLiteral("Device user id: 17")));
        QVERIFY(child<QWidget>(screen, QStringLiteral("loadedStateStale"))->isVisible());
        QCOMPARE(child<QLabel>(screen, QStringLiteral("loadedStateStaleMessage"))->text(), shown);

        m_backend->on("GET", unmatched, FakeBackend::json(200, users));
        // Uses the notice's own retry button, while the failure before came through the reload
        // action; both have to load the same view.
        click(screen, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!child<QWidget>(screen, QStringLiteral("loadedStateStale"))->isVisible());
        QVERIFY(showsText(screen, QStringLiteral("Device user id: 17")));

        // Another view that fails shows the failure alone.
        m_backend->on("GET", kBioPath, FakeBackend::json(status, body));
        // The report's rows were dropped on leaving it, so a failure on the way back has nothing
        // of its own to keep. Showing the users instead would put one view's data under another's
        // heading.
        screen->setView(BiometricAttendanceReportScreen::View::Report);
        QVERIFY(loaded.wait());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->unmatched().isEmpty());
        QVERIFY(!showsText(screen, QStringLiteral("Device user id: 17")));
    }

    // A failed reload of the filters on show keeps every loaded page, the page count and
    // "has more": scrolling on asks for the next page, neither again for one held nor lost.
    void locationFailedReloadKeepsThePages()
    {
        // Shared with the handler, so the test can switch the backend between failing and
        // answering without registering it anew.
        auto failing = std::make_shared<bool>(false);
        // Three pages: A and B, then C, then D as the last. A request without a page number, or
        // with any other one, gets the first page.
        m_backend->onHandler("GET", kLocPath, [failing](const RecordedRequest &r) {
            if (*failing)
                return FakeBackend::json(500, QJsonObject{{"detail", "Report is down"}});
            const QString p = r.query.queryItemValue("page");
            if (p == "2")
                return FakeBackend::json(200, page({"C"}, true));
            if (p == "3")
                return FakeBackend::json(200, page({"D"}, false));
            return FakeBackend::json(200, page({"A", "B"}, true));
        });
        auto *screen = new AttendanceLocationReportScreen;
        QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        QSignalSpy more(screen, &AttendanceLocationReportScreen::loadMoreFinished);
        screen->loadMore();
        QVERIFY(more.wait());
        QCOMPARE(names(screen->rows()), (QStringList{"A", "B", "C"}));
        QCOMPARE(screen->page(), 2);

        *failing = true;
        click(screen, QStringLiteral("reloadAction"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->loadedState()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(names(screen->rows()), (QStringList{"A", "B", "C"}));
        // The page number has to go on matching the three rows held. Set back to 1, the next
        // request would fetch page 2 again and show C twice.
        QCOMPARE(screen->page(), 2);
        QVERIFY(screen->hasMore());
        QVERIFY(screen->reportPane()->isVisible());
        QVERIFY(child<QWidget>(screen, QStringLiteral("loadedStateStale"))->isVisible());

        *failing = false;
        // Counted after the failed reload, so the check below allows for one further request and
        // no more. The number asked for, 3, shows that loading went on from the pages held.
        const int asked = int(m_backend->requests("GET", kLocPath).size());
        screen->loadMore();
        QVERIFY(more.wait());
        QCOMPARE(m_backend->requests("GET", kLocPath).size(), asked + 1);
        QCOMPARE(m_backend->requests("GET", kLocPath).last().query.queryItemValue("page"),
                 QStringLiteral("3"));
        QCOMPARE(names(screen->rows()), (QStringList{"A", "B", "C", "D"}));
        QCOMPARE(screen->page(), 3);
        QVERIFY(!screen->hasMore());

        // The notice is still there after the further page: a page added to rows that are not
        // current does not make them current. Only a successful reload does.
        click(screen, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(loaded.wait());
        QCOMPARE(screen->loadedState()->phase(), LoadedStateView::Phase::Rows);
        // A successful reload replaces everything and begins at page 1, so C and D are gone again
        // and more can be loaded.
        QCOMPARE(names(screen->rows()), (QStringList{"A", "B"}));
        QCOMPARE(screen->page(), 1);
        QVERIFY(screen->hasMore());
        QVERIFY(!child<QWidget>(screen, QStringLiteral("loadedStateStale"))->isVisible());
    }

    void unmatchedUserIsMappedOnlyWithTheRight()
    {
        // The user has neither a punch count nor a last-seen time, so the line falls back to 0
        // punches with nothing after "last seen".
        m_backend->on(
            "GET", "/api/hrms/attendance/biometric-unmatched/",
            FakeBackend::json(
                200, QJsonObject{{"results", QJsonArray{QJsonObject{{"device_user_id", 17}}}}}));
        m_backend->on("GET", kBioPath, FakeBackend::json(200, page({}, false)));
        m_backend->on("POST", "/api/hrms/attendance/biometric-mapping/",
                      FakeBackend::json(201, QJsonObject{}));
        {
            // The inner block closes this window before the login changes, so the screen without
            // the right and the one with it are not open together.
            auto *screen = new BiometricAttendanceReportScreen;
            QSignalSpy loaded(screen, &BiometricAttendanceReportScreen::loadFinished);
            auto window = hr_test::hostWindow(screen, {1000, 800});
            QVERIFY(loaded.wait());
            screen->setView(BiometricAttendanceReportScreen::View::Unmatched);
            QVERIFY(loaded.wait());
            QVERIFY(showsText(screen, QStringLiteral("Device user id: 17")));
            QVERIFY(showsText(screen, QStringLiteral("0 punch(es) - last seen ")));
            // Without the right the button is absent altogether and not just disabled, and the
            // user is still listed.
            QVERIFY(!findChildWidget<QPushButton>(screen, QStringLiteral("mapButton")));
            QVERIFY(!screen->exportButton()->isVisible());
        }

        LoginRecord login;
        login.accessToken = makeJwt(3600);
        login.permissions = {QStringLiteral("hrms_biometric_attendance_edit")};
        // Saved before the next screen is built, so that it opens under a login that has the right
        // to map.
        await(TokenStorage::saveLogin(login));
        auto *screen = new BiometricAttendanceReportScreen;
        QSignalSpy loaded(screen, &BiometricAttendanceReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        QVERIFY(screen->canMap());
        screen->setView(BiometricAttendanceReportScreen::View::Unmatched);
        QVERIFY(loaded.wait());
        // Mapping ends with its own signal; the spy is connected before the dialog is opened.
        QSignalSpy mapped(screen, &BiometricAttendanceReportScreen::mapFinished);
        click(screen, QStringLiteral("mapButton"));
        QDialog *dialog = waitForDialog(QStringLiteral("mapDeviceDialog"));
        QVERIFY(dialog);
        auto *save = child<QPushButton>(dialog, QStringLiteral("mapSave"));
        // Save is off until an employee is chosen, so a mapping without a person cannot be sent
        // from here.
        QVERIFY(!save->isEnabled());
        auto *picker = child<SearchableDropdown>(dialog, QStringLiteral("mapEmployeePicker"));
        // Sends the picker's signal directly, as if Asha Rao (id 4) had been chosen, without
        // opening the list.
        emit picker->changed(QVariant(qint64(4)));
        QVERIFY(save->isEnabled());
        click(save);
        QVERIFY(mapped.wait());
        const QJsonObject body =
            m_backend->requests("POST", "/api/hrms/attendance/biometric-mapping/")
                .first()
                .json()
                .toObject();
        QCOMPARE(body.value("employee").toInt(), 4);
        // The list gave the id as the number 17, but it is posted as text. toString() gives an
        // empty string for a JSON number, so this also checks the type.
        QCOMPARE(body.value("biometric_user_id").toString(), QStringLiteral("17"));
        QVERIFY(showsText(window.get(), QStringLiteral("Mapped")));
    }

    void manualEntryOnlyWithTheRightAndReloadsAfterADayIsEntered()
    {
        m_backend->on("GET", kLocPath, FakeBackend::json(200, page({"Asha Rao"}, false)));
        m_backend->on("POST", "/api/hrms/attendance/manual/",
                      FakeBackend::json(201, QJsonObject{}));
        {
            // Same scheme as for the mapping: first a screen under the login from init(), then one
            // under a login with the right. Here the button exists in both and only its visibility
            // differs.
            auto *screen = new AttendanceLocationReportScreen;
            QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
            auto window = hr_test::hostWindow(screen, {1000, 800});
            QVERIFY(loaded.wait());
            QVERIFY(!screen->manualEntryButton()->isVisible());
        }

        LoginRecord login;
        login.accessToken = makeJwt(3600);
        login.permissions = {QStringLiteral("hrms_attendance_edit")};
        await(TokenStorage::saveLogin(login));
        auto *screen = new AttendanceLocationReportScreen;
        QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(loaded.wait());
        QVERIFY(screen->manualEntryButton()->isVisible());
        // Setting the filter starts a load, which has to finish before the requests are counted.
        // The dialog opened later takes its employee from this filter.
        screen->filterOnEmployee(4);
        QVERIFY(loaded.wait());
        // Taken after both loads, so the difference at the end is the reload caused by the entry
        // alone.
        const int loadsBefore = m_backend->requests("GET", kLocPath).size();

        click(screen->manualEntryButton());
        QDialog *dialog = waitForDialog(QStringLiteral("manualAttendanceDialog"));
        QVERIFY(dialog);
        // The reason is the only field the test fills in; the rest is left as the dialog offers
        // it.
        child<QPlainTextEdit>(dialog, QStringLiteral("manualReason"))->setPlainText("GPS failed");
        click(child<QPushButton>(dialog, QStringLiteral("manualSubmit")));
        // Waits for the report's reload and not for the POST. The reload follows a successful
        // entry, so the posted body is on record by then.
        QVERIFY(loaded.wait());
        const QJsonObject body =
            m_backend->requests("POST", "/api/hrms/attendance/manual/").first().json().toObject();
        QCOMPARE(body.value("employee").toInt(), 4); // the employee filter's person
        QCOMPARE(m_backend->requests("GET", kLocPath).size(), loadsBefore + 1);
        QVERIFY(showsText(window.get(), QStringLiteral("Day entered")));
    }

    // A failed staff list turns off what picks from it: the manual entry (its employee picker)
    // and each Map (the mapping's), the unmatched view telling the failure with Retry as the
    // filter bar hides there; the list that comes on Retry turns them on.
    void failedPeopleListsTurnOffWhatPicksFromThem()
    {
        // Called once for each of the two screens, since each uses up one failure and one good
        // list: the failure when it opens, the list on Retry.
        const auto failThenCome = [this] {
            m_backend->onSequence(
                "GET", "/api/hrms/employees/",
                {FakeBackend::json(500, QJsonObject{{"detail", "People are down"}}),
                 FakeBackend::json(200,
                                   QJsonArray{QJsonObject{{"id", 4}, {"full_name", "Asha Rao"}}})});
        };
        LoginRecord login;
        login.accessToken = makeJwt(3600);
        // Both rights are granted, so a control that is off can only be off because of the staff
        // list.
        login.permissions = {QStringLiteral("hrms_attendance_edit"),
                             QStringLiteral("hrms_biometric_attendance_edit")};
        await(TokenStorage::saveLogin(login));
        m_backend->on("GET", kLocPath, FakeBackend::json(200, page({"Asha Rao"}, false)));
        m_backend->on(
            "GET", "/api/hrms/attendance/biometric-unmatched/",
            FakeBackend::json(
                200, QJsonObject{{"results", QJsonArray{QJsonObject{{"device_user_id", 17}}}}}));
        m_backend->on("GET", kBioPath, FakeBackend::json(200, page({}, false)));

        {
            failThenCome();
            auto *screen = new AttendanceLocationReportScreen;
            QSignalSpy loaded(screen, &AttendanceLocationReportScreen::loadFinished);
            auto window = hr_test::hostWindow(screen, {1000, 800});
            QVERIFY(loaded.wait());
            // Two separate conditions: the right decides whether the button is visible, the loaded
            // list whether it can be used.
            QVERIFY(screen->manualEntryButton()->isVisible());
            QVERIFY(!screen->manualEntryButton()->isEnabled());
            auto *failure = findChildWidget<ErrorRetryBlock>(screen->filterBar(),
                                                             QStringLiteral("reportPeopleFailure"));
            QVERIFY(failure);
            click(failure, QStringLiteral("errorRetryButton"));
            // Polled, because no report load goes with the retried list and so no finish signal
            // could be waited for.
            QTRY_VERIFY(screen->manualEntryButton()->isEnabled());
        }

        failThenCome();
        auto *screen = new BiometricAttendanceReportScreen;
        QSignalSpy loaded(screen, &BiometricAttendanceReportScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 800});
        QVERIFY(firstLoadThenUnmatched(screen, loaded));
        auto *map = findChildWidget<QPushButton>(screen, QStringLiteral("mapButton"));
        QVERIFY(map);
        QVERIFY(!map->isEnabled());
        auto *failure =
            findChildWidget<ErrorRetryBlock>(screen, QStringLiteral("mapEmployeesFailure"));
        QVERIFY(failure);
        QVERIFY(failure->isVisible());
        // The prefix says what failed, as this view otherwise shows device users and not
        // employees; the backend's text follows it.
        QCOMPARE(failure->message(),
                 QStringLiteral("Employees could not be loaded: People are down"));
        click(failure, QStringLiteral("errorRetryButton"));
        // The button is looked up anew at each try and the pointer is assigned on the way. The
        // rows may be rebuilt when the list comes, and the pointer from before would then refer to
        // a deleted button, which the click below would use.
        QTRY_VERIFY((map = findChildWidget<QPushButton>(screen, QStringLiteral("mapButton"))) &&
                    map->isEnabled());
        QVERIFY(!findChildWidget<ErrorRetryBlock>(screen, QStringLiteral("mapEmployeesFailure")));
        click(map);
        QDialog *dialog = waitForDialog(QStringLiteral("mapDeviceDialog"));
        QVERIFY(dialog);
        auto *picker = child<SearchableDropdown>(dialog, QStringLiteral("mapEmployeePicker"));
        // One entry only: this picker has no "all" choice, unlike the filter bar's, which lists
        // two for the same single employee.
        QCOMPARE(picker->items().size(), 1); // Asha Rao
        // Closes the dialog without saving, so it is not left open when the window is destroyed at
        // the end of the test.
        dialog->reject();
    }

private:
    // Empty between tests; init() fills it, so the test functions can use it without a check.
    std::unique_ptr<FakeBackend> m_backend;
};

// The class is declared with Q_OBJECT in a source file and not in a header, so its generated
// meta-object code has to be included after it, as the last line does. Without it the private
// slots could not be found and run.
NORVANE_TEST(TstAttendanceReports)

#include "tst_attendance_reports.moc"
