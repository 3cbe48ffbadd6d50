/*
 * Checks the employee directory from its plain rules up to its painted cards: who belongs to which
 * slice, what search reads, what editors and viewers see, and what stays on show when loads
 * overlap, fail or contain junk. The screen tests set replies on a fake backend, push the list
 * page into a window and often call load() again with changed or held replies. The loadFinished
 * signal, the state view's phase and the card view then tell which answer won. The clock stays
 * fixed for the whole class, while cleanup() drops window and backend after each test.
 */
#include "employees/employees_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/smart_search_field.h"
#include "core/widgets/spinner.h"
#include "core/widgets/loaded_state.h"
#include "features/employees/models/employee_roster.h"
#include "features/employees/models/employee_rules.h"
#include "features/employees/screens/employee_detail_screen.h"
#include "features/employees/screens/employee_list_screen.h"
#include "features/employees/widgets/employee_card_view.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "core/widgets/flow_layout.h"
#include "support/app_look.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QImage>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>

using namespace norvane::test;
using employees_test::hrms;
using employee_rules::Slice;

namespace {

// The dates in slices_data() are chosen around this day: 18 December is yesterday and 5 January
// 2027 is still to come. Moving it means changing those rows.
const QDate kToday(2026, 12, 19);

// Without a last day the field is sent as JSON null rather than left out.
QJsonObject row(int id, const QString &name, const QString &login, const QString &status,
                const QJsonValue &lastDay = QJsonValue::Null)
{
    // The code pads the id to three digits, so id 1 gives "E001", which the search test looks for.
    return QJsonObject{{"id", id},
                       {"full_name", name},
                       {"username", login},
                       {"employee_code", QStringLiteral("E%1").arg(id, 3, 10, QLatin1Char('0'))},
                       {"department_name", "Operations"},
                       {"designation_name", "Officer"},
                       {"status", status},
                       {"last_working_day", lastDay}};
}

} // namespace

class TstEmployeeList : public QObject
{
    Q_OBJECT

private slots:
    // Set once for all tests, since the slices depend on today; cleanup() therefore leaves the
    // clock alone.
    void initTestCase()
    {
        date_utils::setClockForTesting([] { return QDateTime(kToday, QTime(6, 0), Qt::UTC); });
    }
    void cleanupTestCase() { date_utils::setClockForTesting({}); }
    void cleanup()
    {
        // The window goes first, so the page is gone before the backend it talks to.
        m_fx.reset();
        m_backend.reset();
    }

    // Which slice a person lands in, by status and last working day.
    void slices_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("lastDay");
        QTest::addColumn<bool>("inService");
        QTest::addColumn<bool>("onNotice");
        // Not the same as inService: a person on notice is still in service but is listed under
        // the notice slice only.
        QTest::addColumn<bool>("inServiceSlice");
        QTest::addColumn<bool>("left");
        // The last working day itself still counts as served; the next row shows that the person
        // has left from the day after.
        QTest::newRow("resigned, last day today") << "RESIGNED" << "2026-12-19" << true << true << false << false;
        QTest::newRow("resigned, last day yesterday") << "RESIGNED" << "2026-12-18" << false << false << false << true;
        QTest::newRow("active, future last day") << "ACTIVE" << "2027-01-05" << true << true << false << false;
        // With an ACTIVE status a past last day does not end the service. It only ends the notice,
        // so the person is back in the plain slice.
        QTest::newRow("active, past last day") << "ACTIVE" << "2026-11-30" << true << false << true << false;
        QTest::newRow("terminated, no last day") << "TERMINATED" << "" << false << false << false << true;
        // Blanks and letter case in the status are ignored, and a date with a time counts as its
        // day.
        QTest::newRow("resigned, date-time today") << " resigned " << "2026-12-19T18:30:00Z" << true << true << false << false;
        // A last day that cannot be read counts as none, so a resigned person has left, like the
        // terminated one above.
        QTest::newRow("unreadable last day") << "RESIGNED" << "soon" << false << false << false << true;
    }
    void slices()
    {
        QFETCH(QString, status);
        QFETCH(QString, lastDay);
        QFETCH(bool, inService);
        QFETCH(bool, onNotice);
        QFETCH(bool, inServiceSlice);
        QFETCH(bool, left);
        // An empty cell in the table stands for a record with no last day, which the server would
        // send as null.
        const QJsonObject r = row(1, "A", "a", status,
                                  lastDay.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(lastDay));
        QCOMPARE(EmployeeExport::inService(r, kToday), inService);
        QCOMPARE(employee_rules::onNotice(r, kToday), onNotice);
        QCOMPARE(employee_rules::belongs(r, Slice::InService, kToday), inServiceSlice);
        // The notice slice is compared with the same column as the rule, because the two must
        // agree for every row.
        QCOMPARE(employee_rules::belongs(r, Slice::OnNotice, kToday), onNotice);
        QCOMPARE(employee_rules::belongs(r, Slice::Left, kToday), left);
    }

    void searchReadsNamesLoginsAndCodesOnly()
    {
        QList<QJsonObject> rows{row(1, "Asha Rao", "asha@x.in", "ACTIVE"),
                                row(2, "Ravi Menon", "ravi@x.in", "ACTIVE")};
        // The result holds positions in the list, not ids: Ravi has id 2 but is found at 1. Blanks
        // around the text and its case do not matter.
        QCOMPARE(employee_rules::shownRows(rows, Slice::All, "  RAVI ", kToday), QList<int>{1});
        QCOMPARE(employee_rules::shownRows(rows, Slice::All, "e001", kToday), QList<int>{0});
        // The department is in the suggestion's second line, but is not searched.
        QCOMPARE(employee_rules::shownRows(rows, Slice::All, "operations", kToday), QList<int>{});
        QVERIFY(employee_rules::suggestionsFor(rows).at(0).subtitle.contains("Operations"));
        // The last argument tells whether a filter is on: without one the line is a plain count,
        // with one it names both numbers.
        QCOMPARE(employee_rules::countLine(1, 1, false), QStringLiteral("1 person"));
        QCOMPARE(employee_rules::countLine(3, 12, true), QStringLiteral("Showing 3 of 12"));
    }

    void columnsAtTheBreak()
    {
        // 860 is the first width that gets two columns; 859 is the last that gets one.
        QCOMPARE(EmployeeListScreen::columnsFor(859), 1);
        QCOMPARE(EmployeeListScreen::columnsFor(860), 2);
    }

    void editorSeesSlicesPillsAndStats()
    {
        m_backend = employees_test::backendWith({"hrms_employees_edit"});
        // One row for each case: in service, on notice until 31 December, left long ago, and one
        // whose id is text and not a number.
        m_backend->on("GET", hrms("/employees/"),
                      FakeBackend::json(200, QJsonArray{row(1, "Asha Rao", "asha@norvane.test", "ACTIVE"),
                                                        row(2, "Ravi Menon", "ravi@x.in", "RESIGNED", "2026-12-31"),
                                                        row(3, "Old Hand", "old@x.in", "TERMINATED", "2025-01-01"),
                                                        QJsonObject{{"id", "x9"}, {"full_name", "No Id"}, {"status", "ACTIVE"}}}));
        m_fx = employees_test::window(QSize(1400, 900));
        auto *screen = m_fx->push<EmployeeListScreen>(employees_routes::employees());
        QVERIFY(screen);
        QVERIFY(screen->isEditor());
        QVERIFY(findChildWidget<QWidget>(screen, "employeeSlices"));
        QVERIFY(waitForText(screen, "ON RECORD"));
        QVERIFY(showsText(screen, "IN SERVICE"));
        QVERIFY(showsText(screen, "ON NOTICE"));
        EmployeeCardView *view = screen->cardView();
        // The row with the unreadable id counts among the four.
        QVERIFY(waitUntil([&] { return view->isVisible() && view->count() == 4; }));
        // A row without a readable id is shown but cannot be opened.
        QCOMPARE(opening(view), (QList<bool>{true, true, true, false}));
        QCOMPARE(view->pillText(0), QStringLiteral("ACTIVE"));
        // The record says RESIGNED, but its last day is after today, so the pill shows the notice
        // instead of the status.
        QCOMPARE(view->pillText(1), QStringLiteral("ON NOTICE"));
        QCOMPARE(view->cardTexts(0).mid(0, 2), (QStringList{"Asha Rao", "asha@norvane.test"}));
        // The window is wide enough here to pass the 860 break.
        QCOMPARE(screen->columns(), 2);
        screen->setSlice(Slice::OnNotice);
        // Again a position: Ravi is the second row of the answer.
        QCOMPARE(screen->shownRows(), QList<int>{1});
        // The total stays at 4, the whole roster, while the slice shows one.
        QVERIFY(waitForText(screen, "SHOWING 1 OF 4"));
    }

    void exportShowsARingInPlaceOfTheButton()
    {
        m_backend = employees_test::backendWith({"hrms_employees_edit"});
        m_backend->on("GET", hrms("/employees/"),
                      FakeBackend::json(200, QJsonArray{row(1, "Asha Rao", "asha@norvane.test", "ACTIVE")}));
        m_fx = employees_test::window(QSize(1400, 900));
        auto *screen = m_fx->push<EmployeeListScreen>(employees_routes::employees());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->isEditor() && !screen->isLoading(); }));
        auto *button = child<HeaderIconButton>(screen, "employeesDownload");
        QCOMPARE(button->toolTip(), QStringLiteral("Download the employee master list"));
        QVERIFY(!button->iconWidget());
        // Made before the export starts, so its end cannot be missed.
        QSignalSpy done(screen, &EmployeeListScreen::exportFinished);
        // A QCoro task runs at once up to its first suspension, so the ring must already be there
        // on return, with no wait in between.
        detach(screen->exportShown());
        // The ring stands in for the icon while the workbook is written; a second press does nothing.
        QVERIFY(button->iconWidget() && button->iconWidget()->objectName() == QStringLiteral("employeesExporting"));
        QVERIFY(qobject_cast<Spinner *>(button->iconWidget()));
        QVERIFY(!button->isEnabled());
        // Passes when the signal comes during the wait, or when the spy has it already.
        QVERIFY(done.wait(10000) || done.size() == 1);
        QVERIFY(!button->iconWidget());
        QVERIFY(button->isEnabled());
    }

    void nonEditorOpensOnlyTheirOwnCard()
    {
        // No rights at all, and a login equal to the first row's username: that match alone makes
        // the first card open.
        m_backend = employees_test::backendWith({}, "asha@norvane.test");
        m_backend->on("GET", hrms("/employees/"),
                      FakeBackend::json(200, QJsonArray{row(1, "Asha Rao", "asha@norvane.test", "ACTIVE"),
                                                        row(2, "Ravi Menon", "ravi@x.in", "ACTIVE")}));
        // Narrower than the 860 break, hence the single column checked below.
        m_fx = employees_test::window(QSize(800, 700));
        auto *screen = m_fx->push<EmployeeListScreen>(employees_routes::employees());
        QVERIFY(screen);
        QVERIFY(!screen->isEditor());
        QVERIFY(!findChildWidget<QWidget>(screen, "employeeSlices"));
        QVERIFY(waitForText(screen, "PEOPLE"));
        EmployeeCardView *view = screen->cardView();
        QVERIFY(waitUntil([&] { return view->isVisible() && view->count() == 2; }));
        QCOMPARE(opening(view), (QList<bool>{true, false}));
        QVERIFY(view->pillText(0).isEmpty()); // no status pill for a viewer
        QCOMPARE(screen->columns(), 1);
        // The own card opens the record.
        m_backend->on("GET", hrms("/employees/1/"), FakeBackend::json(200, row(1, "Asha Rao", "asha@norvane.test", "ACTIVE")));
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/designations/"), FakeBackend::json(200, QJsonArray{}));
        // A tap on the other card opens nothing; the own card opens the record.
        const QRect other = view->cardRect(1);
        // The cards are painted and are not widgets, so the click goes to the viewport at the
        // place cardRect() gives.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, other.center());
        QTest::qWait(50);
        // The other card is tried first, while the list is still the current page; after the own
        // card is clicked the detail page takes over.
        QCOMPARE(m_fx->nav->currentPage(), static_cast<QWidget *>(screen));
        const QRect own = view->cardRect(0);
        QVERIFY(!own.isEmpty());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, own.center());
        auto *detail = m_fx->waitForPage<EmployeeDetailScreen>();
        QVERIFY(detail);
        QCOMPARE(detail->employeeId(), 1);
    }

    void newerReloadWinsAndAFailedOneKeepsTheCards()
    {
        m_backend = employees_test::backendWith({"hrms_employees_edit"});
        const QString path = hrms("/employees/");
        const QJsonArray oldRows{row(1, "Old Answer", "o@x.in", "ACTIVE")};
        const QJsonArray newRows{row(1, "New Answer", "n@x.in", "ACTIVE"), row(2, "Second", "s@x.in", "ACTIVE")};
        m_backend->on("GET", path, FakeBackend::json(200, newRows));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<EmployeeListScreen>(employees_routes::employees());
        QVERIFY(screen);
        QCOMPARE(screen->rows().size(), 2);
        // Two quick reloads: the first is answered late, with older rows.
        auto held = std::make_shared<std::atomic<int>>(0);
        // The counter lets the first request through to the hold and leaves later ones alone:
        // fetch_add returns 0 once, then 1 and up. It is shared because the backend keeps the
        // predicate after this function ends.
        m_backend->hold("GET", path, [held](const RecordedRequest &) { return held->fetch_add(1) == 0; });
        detach(screen->load());
        QVERIFY(m_backend->waitForHeld("GET", path, 1));
        // Made only after the first load is held, so the finish it sees is that of the newer load.
        QSignalSpy done(screen, &EmployeeListScreen::loadFinished);
        detach(screen->load());
        QVERIFY(done.wait(10000));
        // Set before the release, so that the held request gets the older rows.
        m_backend->on("GET", path, FakeBackend::json(200, oldRows));
        m_backend->release("GET", path);
        // Three replies: the opening load, the newer reload and the late one. The short wait after
        // it lets the page handle the late reply before the rows are checked.
        QVERIFY(m_backend->waitForReplies("GET", path, 3));
        QTest::qWait(50);
        QCOMPARE(screen->rows().size(), 2);
        QCOMPARE(screen->rows().first().value("full_name").toString(), QStringLiteral("New Answer"));
        // A failed reload says why and keeps the cards and their counts under the notice that
        // they are not current; its Try again keeps them while it runs, then shows the answer.
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Directory is down"}}));
        QSignalSpy failed(screen, &EmployeeListScreen::loadFinished);
        detach(screen->load());
        QVERIFY(failed.wait(10000));
        QCOMPARE(screen->error(), std::optional<QString>("Directory is down"));
        QVERIFY(m_fx->waitForSnack("Directory is down"));
        auto *state = child<LoadedStateView>(screen, "employeeState");
        // Stale and not Failed, because rows from an earlier load are still there to show.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(waitUntil([&] { return child(screen, "loadedStateStale")->isVisible(); }));
        QCOMPARE(child<QLabel>(screen, "loadedStateStaleTitle")->text(),
                 QStringLiteral("Not current: the last load failed"));
        QCOMPARE(child<QLabel>(screen, "loadedStateStaleMessage")->text(),
                 QStringLiteral("Directory is down"));
        QVERIFY(screen->cardView()->isVisible());
        QCOMPARE(screen->cardView()->count(), 2);
        QCOMPARE(screen->cardView()->cardTexts(0).first(), QStringLiteral("New Answer"));
        QVERIFY(showsText(screen, "ON RECORD"));
        QVERIFY(!child(screen, "loadedStateError")->isVisible());
        // Counted before the press, so the check below proves that one press sends one request.
        const qsizetype asked = m_backend->requests("GET", path).size();
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{row(1, "Fresh Answer", "f@x.in", "ACTIVE")}));
        // Held so the screen can be looked at during the retry, when the old cards and the notice
        // must both still be visible.
        m_backend->hold("GET", path);
        click(screen, "loadedStateStaleRetry");
        QVERIFY(m_backend->waitForHeld("GET", path, 1));
        QCOMPARE(m_backend->requests("GET", path).size(), asked + 1);
        QVERIFY(screen->cardView()->isVisible());
        QVERIFY(child(screen, "loadedStateStale")->isVisible());
        m_backend->release("GET", path);
        QVERIFY(waitUntil([&] {
            EmployeeCardView *view = screen->cardView();
            return view->isVisible() && view->count() == 1 && view->cardTexts(0).first() == u"Fresh Answer";
        }));
        // A successful load clears all traces of the failure: the phase, the notice and the error
        // text.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!child(screen, "loadedStateStale")->isVisible());
        QCOMPARE(screen->error(), std::nullopt);
    }

    // The rows are read on a worker: an older load whose read ends after a newer load's answer
    // is in is dropped, and never brings its rows back.
    void newerReloadWinsAcrossTheWorker()
    {
        m_backend = employees_test::backendWith({"hrms_employees_edit"});
        const QString path = hrms("/employees/");
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{row(1, "Old Answer", "o@x.in", "ACTIVE")}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<EmployeeListScreen>(employees_routes::employees());
        // The opening load has to be over before the hook is set, or the hook would stop that one
        // instead.
        QVERIFY(screen && waitUntil([&] { return !screen->isLoading(); }));
        // The next read of the old answer is held on its worker until the newer load is in.
        auto newerIn = std::make_shared<std::atomic<bool>>(false);
        // Both flags are shared and atomic: the hook sets and reads them on the worker while the
        // test does the same on its own thread.
        auto oldHeld = std::make_shared<std::atomic<bool>>(false);
        // The hook knows an answer by the name in its first row, so only reads of the old answer
        // wait and the newer one passes straight through.
        employee_rules::setRosterReadHookForTesting([newerIn, oldHeld](const QJsonArray &answer) {
            if (answer.first().toObject().value("full_name").toString() != u"Old Answer")
                return;
            oldHeld->store(true);
            QElapsedTimer clock;
            clock.start();
            // The ten second limit ends the wait even when the test returned early and newerIn was
            // never set.
            while (!newerIn->load() && clock.elapsed() < 10000)
                QThread::msleep(2);
        });
        QSignalSpy finished(screen, &EmployeeListScreen::loadFinished);
        detach(screen->load());
        // Once the hook has been reached the first load already holds its old rows, so the reply
        // can be changed without affecting it.
        QVERIFY(waitUntil([&] { return oldHeld->load(); }));
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{row(1, "New Answer", "n@x.in", "ACTIVE"),
                                                                      row(2, "Second", "s@x.in", "ACTIVE")}));
        detach(screen->load());
        // The old load is still stuck on its worker, so this one finish belongs to the newer load.
        QVERIFY(waitUntil([&] { return finished.size() == 1; }));
        QCOMPARE(screen->rows().size(), 2);
        // Frees the older read; the wait after it gives its result time to come back and be
        // dropped.
        newerIn->store(true);
        QTest::qWait(100);
        // The hook is not tied to this screen, so it is taken out before other tests read rosters.
        employee_rules::setRosterReadHookForTesting({});
        QCOMPARE(finished.size(), 1); // the dropped load ends without a word
        QCOMPARE(screen->rows().first().value("full_name").toString(), QStringLiteral("New Answer"));
        QVERIFY(waitUntil([&] { return screen->cardView()->count() == 2; }));
        QCOMPARE(screen->cardView()->cardTexts(0).first(), QStringLiteral("New Answer"));
        // The dropped load must not leave the page marked as loading.
        QVERIFY(!screen->isLoading());
    }

    // Items of the answer that are not objects are counted aloud; the rows and stats are the
    // objects'. A failed reload after it keeps those rows, their count and stats on show.
    void partialAnswerCountsWhatItSkipped()
    {
        m_backend = employees_test::backendWith({"hrms_employees_edit"});
        const QString path = hrms("/employees/");
        // Four items, two of them objects: 5 and "junk" are skipped, which gives the 2 rows and
        // the skipped count of 2 below.
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{row(1, "Asha Rao", "a@x.in", "ACTIVE"), 5,
                                                                      "junk", row(2, "Ravi Menon", "r@x.in", "ACTIVE")}));
        m_fx = employees_test::window(QSize(1400, 900));
        auto *screen = m_fx->push<EmployeeListScreen>(employees_routes::employees());
        QVERIFY(screen && waitUntil([&] { return !screen->isLoading(); }));
        auto *state = child<LoadedStateView>(screen, "employeeState");
        QCOMPARE(screen->rows().size(), 2);
        QCOMPARE(state->skipped(), 2);
        QVERIFY(waitForText(screen, LoadedStateView::skippedText(2)));
        QVERIFY(waitUntil([&] { return screen->cardView()->count() == 2; }));
        // The count covers the rows that could be read, not the four items sent.
        QVERIFY(waitForText(screen, "2 PEOPLE"));
        QVERIFY(showsText(screen, "ON RECORD"));
        // Suggestions follow the same readable rows.
        QCOMPARE(screen->searchSuggestionCount(), 2);
        // Replaced after the first load has ended, so there are rows to fall back on and the phase
        // becomes Stale.
        m_backend->on("GET", path, FakeBackend::json(502, QJsonObject{{"detail", "Gateway down"}}));
        QSignalSpy finished(screen, &EmployeeListScreen::loadFinished);
        detach(screen->load());
        QVERIFY(finished.wait(10000));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->error(), std::optional<QString>("Gateway down"));
        QCOMPARE(screen->rows().size(), 2);
        QVERIFY(waitForText(screen, "ON RECORD"));
        // The note on skipped items describes the rows still shown, so it stays with them through
        // the failed reload.
        QVERIFY(showsText(screen, LoadedStateView::skippedText(2)));
        QCOMPARE(child<QLabel>(screen, "loadedStateStaleMessage")->text(), QStringLiteral("Gateway down"));
        QCOMPARE(screen->cardView()->count(), 2);
    }

    // With no earlier rows to keep, a failed load shows the full error panel instead of the stale
    // notice, and hides cards and stats.
    void firstFailureShowsTheErrorPanel()
    {
        m_backend = employees_test::backendWith({"hrms_employees_edit"});
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(403, QJsonObject{{"detail", "Not allowed"}}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<EmployeeListScreen>(employees_routes::employees());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] {
            return child<LoadedStateView>(screen, "employeeState")->phase() ==
                   LoadedStateView::Phase::Failed;
        }));
        QVERIFY(waitForText(screen, "Not allowed"));
        // The reader gets the server's own detail, without the name of an error type.
        QVERIFY(!showsText(screen, "Exception"));
        QVERIFY(showsText(screen, "Try again"));
        QVERIFY(!screen->cardView()->isVisible());
        QVERIFY(!findChildWidget(screen, "loadedStateStale")); // never made: nothing not current
        QVERIFY(!showsText(screen, "ON RECORD"));
    }

    void emptyFilterOffersShowEveryone()
    {
        m_backend = employees_test::backendWith({"hrms_employees_edit"});
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{row(1, "Asha", "a@x", "ACTIVE")}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<EmployeeListScreen>(employees_routes::employees());
        QVERIFY(screen);
        // The only person is active with no last day, so the slice is empty although the roster is
        // not. That is the case which offers the way back to everyone.
        screen->setSlice(Slice::OnNotice);
        QVERIFY(waitForText(screen, "Nobody on the roster is in this group right now."));
        click(screen, "employeeShowEveryone");
        QVERIFY(waitUntil([&] { return screen->slice() == Slice::All; }));
        QVERIFY(waitForText(screen, "1 PERSON"));
    }

    // A painted card looks as the card built of the workforce controls it stands for: the same
    // height, and nearly every pixel alike (text edges may fall a pixel apart).
    void paintedCardMatchesTheControls()
    {
        AppLookScope look;
        // There is no last working day, so the painted pill reads ACTIVE like the one built by
        // hand below.
        const QJsonObject r{{"id", 7}, {"full_name", "Asha Rao"}, {"username", "asha@norvane.test"},
                            {"employee_code", "KC-00007"}, {"department_name", "Operations"},
                            {"designation_name", "Team Lead"}, {"status", "ACTIVE"}};
        const int width = 560;
        // The controls, laid out as a directory card of an editor that opens.
        auto *content = new QWidget;
        auto *col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto *top = new QHBoxLayout;
        top->setSpacing(12);
        // The sizes, gaps and colours here are what the painted card is measured against. A change
        // to the look of the card has to be made on both sides.
        top->addWidget(new WfAvatar(r, 42), 0, Qt::AlignTop);
        top->addWidget(new WfIdentity(r, 14), 1);
        top->addWidget(new WfPill("ACTIVE", QColor(0x0E9F6E), {}, true), 0, Qt::AlignTop);
        top->addWidget(employee_ui::iconLabel("chevron_right", 20, QColor(0x64748B)), 0, Qt::AlignVCenter);
        col->addLayout(top);
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->addWidget(new WfMetaChip("KC-00007", "badge"));
        flow->addWidget(new WfMetaChip("Operations", "apartment"));
        flow->addWidget(new WfMetaChip("Team Lead", "work"));
        col->addWidget(chips);
        WfCard::Options o;
        o.padding = QMargins(14, 14, 14, 14);
        WfCard built(content, o);
        built.setFixedWidth(width);
        // heightForWidth() is not positive when the widget has no height that depends on its
        // width; the size hint is used then.
        built.resize(width, built.heightForWidth(width) > 0 ? built.heightForWidth(width) : built.sizeHint().height());
        built.show();
        // Layout and styling are settled only once the widget is shown, so the picture is taken
        // after that.
        QVERIFY(QTest::qWaitForWindowExposed(&built));
        QCoreApplication::processEvents();
        // Both pictures are brought to the same format before their pixels are compared.
        const QImage want = built.grab().toImage().convertToFormat(QImage::Format_ARGB32);

        EmployeeCardView view;
        EmployeeCardView::Looks looks;
        looks.editor = true;
        // Given to the view directly. With no last day in the record the date does not change the
        // pill.
        looks.today = QDate(2026, 6, 1);
        // The card must count as one that opens, to match the chevron put on the built card.
        looks.opens = [](const QJsonObject &) { return true; };
        view.setRows({r}, looks);
        view.resize(width, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Takes positions in the rows set above, so this shows the single card.
        view.setShown({0});
        QCoreApplication::processEvents();
        const QRect at = view.cardRect(0);
        QCOMPARE(at.width(), width);
        // Two pixels of difference in height are accepted, which is why the comparison below uses
        // the smaller of the two heights.
        QVERIFY2(std::abs(at.height() - want.height()) <= 2,
                 qPrintable(QStringLiteral("painted %1, built %2").arg(at.height()).arg(want.height())));
        // Only the card's own rectangle is taken, since the view is taller than the card.
        const QImage got = view.viewport()->grab(at).toImage().convertToFormat(QImage::Format_ARGB32);
        const int h = std::min(got.height(), want.height());
        int apart = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < std::min(got.width(), want.width()); ++x) {
                const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
                // Adds up the differences in red, green and blue, from 0 to 765. Differences of 40
                // in each make 120 and still pass as alike; 41 in each make 123 and count as
                // apart.
                if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 120)
                    ++apart;
            }
        // The share is taken of the pixels compared. On an area of 560 by 100, which is 56,000
        // pixels, fewer than 1,400 may be apart.
        const double share = double(apart) / (double(h) * std::min(got.width(), want.width()));
        QVERIFY2(share < 0.025, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100, 0, 'f', 2)));
    }

private:
    // Gives one entry per card in view order, so a test can compare the whole list at once.
    static QList<bool> opening(EmployeeCardView *view)
    {
        QList<bool> out;
        for (int i = 0; i < view->count(); ++i)
            out << view->opensAt(i);
        return out;
    }

    // Declared before the window so that it is destroyed after it.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstEmployeeList)
#include "tst_employee_list.moc"
