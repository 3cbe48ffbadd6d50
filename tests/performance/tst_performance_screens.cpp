/*
 * Opens the performance pages by their routes against a scripted server and checks what they show
 * while a load runs, after it fails and once Try again succeeds. answerEverything() gives the
 * requests a good answer; a test then replaces the one it wants to fail or change, opens the
 * window and later calls answerEverything() again to let the server recover. Pages redraw
 * themselves and may leave old widgets behind for a moment, so the helpers look for what is
 * visible and the tests look widgets up again after a load. Holding a request freezes a page in
 * mid-load, and the counts of recorded requests show what was asked for again.
 */
#include "performance/performance_test_support.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "features/performance/models/kra_format.h"
#include "features/performance/screens/perf_page.h"
#include "features/performance/models/pip_ui.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/screens/perf_screens.h"
#include "features/performance/screens/my_reviews_screen.h"
#include "features/performance/screens/team_performance_screen.h"
#include "features/shell/models/notification_targets.h"

#include <QAbstractButton>
#include <QDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using perf_test::hrms;

namespace {

// The cycle that the tests share. Its dates are given as offsets of 30 days either way instead of
// fixed days, so the data does not age.
const QJsonArray kScreenCycles{QJsonObject{{"id", 4}, {"name", "FY 2025"}, {"status", "ACTIVE"},
                                     {"start_date", perf_test::day(-30)},
                                     {"end_date", perf_test::day(30)}}};

// Makes one plan as the server sends it. The title holds the name, so "Plan Fetched" on the page
// tells which version of a plan is on show. Left out, daysLeft is a JSON null and end an empty
// text, which is how the tests get a plan without an end date.
QJsonObject planOf(int id, const QString &status, const QString &name, QJsonValue daysLeft = {},
                 const QString &end = {})
{
    return {{"id", id}, {"status", status}, {"employee_name", name}, {"title", "Plan " + name},
            {"days_left", daysLeft}, {"end_date", end}, {"start_date", "2025-01-01"}};
}

// The loaded-state block on show (a redraw leaves the one before until it is deleted).
LoadedStateView *shownState(QWidget *page)
{
    for (LoadedStateView *state : page->findChildren<LoadedStateView *>(QStringLiteral("perfPageState")))
        if (state->isVisible())
            return state;
    // Null while no block is visible, which can happen between two draws; callers that poll have
    // to test for it first.
    return nullptr;
}

// The header figures on show, as "3 active".
QStringList statTexts(QWidget *page)
{
    // Gives the visible pills in the order findChildren() returns them, so two lists taken from
    // the same page can be compared as a whole.
    QStringList out;
    for (const WfStatPill *p : page->findChildren<WfStatPill *>())
        if (p->isVisible())
            out << p->value() + QLatin1Char(' ') + p->caption().toLower();
    return out;
}

// The texts of the tab strip objectName on show; none without one.
QStringList tabTexts(QWidget *page, const QString &objectName)
{
    // isVisibleTo() asks whether the strip would show if the page did, so the answer does not
    // depend on the window itself being on screen.
    for (WfTabs *tabs : page->findChildren<WfTabs *>(objectName))
        if (tabs->isVisibleTo(page))
            return visibleTexts(tabs);
    return {};
}

} // namespace

// Most slots come with a _data slot that lists pages, so a rule the pages share is written once
// and run for each of them.
class TstPerformanceScreens : public QObject
{
    Q_OBJECT

private slots:
    // Run by Qt Test after each test function and each table row, so a row starts without the
    // window and the answers of the one before.
    void cleanup()
    {
        // The window goes first, as a page in it may still be waiting for the server. For a test
        // that made neither, both calls do nothing.
        m_fx.reset();
        m_backend.reset();
    }

    // Checks the plain functions that turn server values into text, with no server and no window.
    void formatters()
    {
        // A missing value gives a dash pair, not a currency sign with nothing behind it.
        QCOMPARE(kra_format::kraValueLabel(QJsonValue(), "AMOUNT"), QStringLiteral("--"));
        QCOMPARE(kra_format::kraValueLabel(1500, "AMOUNT"), QStringLiteral("₹1500"));
        // The value comes as text and is still read as a number. With a fraction it gets two
        // decimals, 12.5 to "12.50%", while the whole 1500 above has none.
        QCOMPARE(kra_format::kraValueLabel("12.5", "PERCENT"), QStringLiteral("12.50%"));
        QCOMPARE(kra_format::kraValueLabel(3, "DAYS"), QStringLiteral("3 d"));
        // A text that is no number is shown as it came, without the unit.
        QCOMPARE(kra_format::kraValueLabel("abc", "HOURS"), QStringLiteral("abc"));
        QCOMPARE(kra_format::kraDirectionLabel("LOWER"), QStringLiteral("Lower is better"));
        // An unknown direction falls back to "Higher is better".
        QCOMPARE(kra_format::kraDirectionLabel("x"), QStringLiteral("Higher is better"));

        // The line depends on the sign of days_left: 1 gives the singular, 0 the last day, and -3
        // is told as 3 days past the end.
        QCOMPARE(pip_ui::pipDaysLine(planOf(1, "ACTIVE", "a", 1)), QStringLiteral("1 day left"));
        QCOMPARE(pip_ui::pipDaysLine(planOf(1, "ACTIVE", "a", 0)), QStringLiteral("Ends today"));
        QCOMPARE(pip_ui::pipDaysLine(planOf(1, "ACTIVE", "a", -3)), QStringLiteral("3 days past the end date"));
        // A draft has no running clock, so it gets an empty line even with 4 days left.
        QCOMPARE(pip_ui::pipDaysLine(planOf(1, "DRAFT", "a", 4)), QString());
        // Overdue is not a status the server sends: it is worked out from an ACTIVE plan with
        // days_left below 0.
        QCOMPARE(pip_ui::pipState(planOf(1, "ACTIVE", "a", -1)).label, QStringLiteral("Overdue"));
        QCOMPARE(pip_ui::pipState(planOf(1, "ACTIVE", "a", 2)).label, QStringLiteral("Active"));
        // For a closed plan the label comes from the outcome, not from the status, so the same
        // CLOSED plan reads "Completed" or "Withdrawn".
        QJsonObject closed = planOf(1, "CLOSED", "a");
        closed["outcome"] = "SUCCESSFUL";
        QCOMPARE(pip_ui::pipState(closed).label, QStringLiteral("Completed"));
        closed["outcome"] = "WITHDRAWN";
        QCOMPARE(pip_ui::pipState(closed).label, QStringLiteral("Withdrawn"));
        QJsonObject withCheckIns = planOf(1, "ACTIVE", "a");
        withCheckIns["check_ins"] = QJsonArray{QJsonObject{{"kind", "NOTE"}, {"progress", "x"}},
                                               QJsonObject{{"kind", "REVIEW"}, {"progress", ""}},
                                               QJsonObject{{"kind", "REVIEW"}, {"progress", "Halfway"}}};
        // Of the three check-ins one is of kind REVIEW and has a text; neither the note's "x" nor
        // the blank review may be given instead.
        QCOMPARE(pip_ui::pipLastProgress(withCheckIns), std::optional<QString>("Halfway"));
    }

    // A row names the route, the GET its page has to send and a text that can show up only once
    // the page has drawn its answer or its opening state.
    void everyRouteOpensAndLoads_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("shows");
        QTest::newRow("cycles") << performance_routes::performanceCycles() << "/performance-cycles/" << "FY 2025";
        QTest::newRow("team") << performance_routes::teamPerformance() << "/employees/team/" << "Pick a team member";
        QTest::newRow("my goals") << performance_routes::myGoals() << "/goals/me/" << "Hit the target";
        QTest::newRow("my kra") << performance_routes::myKra() << "/kra/me/" << "Sales";
        QTest::newRow("templates") << performance_routes::kraTemplates() << "/kra-templates/" << "Sales template";
        QTest::newRow("assign") << performance_routes::assignKra() << "/kra/assign/status/" << "Ravi Kumar";
        // The answer for this page is an empty list, so the text to wait for is that of the empty
        // view.
        QTest::newRow("my reviews") << performance_routes::myReviews() << "/performance-reviews/me/" << "No reviews yet";
        QTest::newRow("my pip") << performance_routes::myPip() << "/pips/me/" << "Performance Improvement Plan";
        QTest::newRow("manage pip") << performance_routes::managePip() << "/pips/" << "Asha";
    }
    void everyRouteOpensAndLoads()
    {
        QFETCH(QString, route);
        QFETCH(QString, request);
        QFETCH(QString, shows);
        m_backend = perf_test::backend();
        // Set before the page is pushed, because its first load goes out as soon as it opens.
        answerEverything();
        m_fx = perf_test::window();
        m_fx->pushRoute(route);
        QVERIFY(m_backend->waitForRequests("GET", hrms(request), 1));
        // On failure the message lists the texts that are on show, which tells a page that is
        // stuck from one that shows an error.
        QVERIFY2(waitForText(m_fx->window.get(), shows), qPrintable(visibleTexts(m_fx->window.get()).join(" | ")));
        QVERIFY(!showsText(m_fx->window.get(), "Exception: "));
    }

    // A reload of the view on show keeps its content while it runs; a failed one keeps the
    // content and the header figures under the notice that they are not current, with Try
    // again, which brings the answer and takes the notice away.
    void failedReloadKeepsTheContent_data()
    {
        // Lists the pages that are found as a PerfPage below. The reviews page is tested for the
        // same rules in tst_my_reviews.cpp.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("shows");
        QTest::newRow("cycles") << performance_routes::performanceCycles() << "/performance-cycles/" << "FY 2025";
        QTest::newRow("my goals") << performance_routes::myGoals() << "/goals/me/" << "Hit the target";
        // The same page as the row above, but here the list of cycles fails and not the goals; the
        // goals have to stay on show all the same.
        QTest::newRow("my goals, cycles") << performance_routes::myGoals() << "/performance-cycles/" << "Hit the target";
        QTest::newRow("my kra") << performance_routes::myKra() << "/kra/me/" << "Sales";
        QTest::newRow("templates") << performance_routes::kraTemplates() << "/kra-templates/" << "Sales template";
        QTest::newRow("assign") << performance_routes::assignKra() << "/kra/assign/status/" << "Ravi Kumar";
        QTest::newRow("my pip") << performance_routes::myPip() << "/pips/me/" << "Performance Improvement Plan";
        QTest::newRow("manage pip") << performance_routes::managePip() << "/pips/" << "Asha";
    }
    void failedReloadKeepsTheContent()
    {
        QFETCH(QString, route);
        QFETCH(QString, request);
        QFETCH(QString, shows);
        m_backend = perf_test::backend();
        answerEverything();
        m_fx = perf_test::window();
        m_fx->pushRoute(route);
        QVERIFY(waitForText(m_fx->window.get(), shows));
        auto *page = m_fx->window->findChild<PerfPage *>();
        QVERIFY(page);
        // The text can be on show before the whole load is over, and the figures taken next have
        // to be the final ones.
        QTRY_VERIFY(!page->isLoading());
        // Taken before the failure, to be compared with the header after it.
        const QStringList figures = statTexts(page);
        // An answer set again for the same request takes the place of the earlier one, so the next
        // load of this page fails.
        m_backend->on("GET", hrms(request),
                      FakeBackend::json(500, QJsonObject{{"detail", "Performance is offline."}}));
        m_backend->hold("GET", hrms(request));
        // Counted after the opening load, which may have asked more than once; the sum at the end
        // is reckoned from here.
        const int asked = int(m_backend->requests("GET", hrms(request)).size());
        // Detached, not awaited: the answer is held, so waiting for the load here would stop the
        // test before it could look at the page.
        detach(page->load());
        QVERIFY(m_backend->waitForHeld("GET", hrms(request), 1));
        // The server's thread may hold the request before the redrawn rows' queued show has run.
        QTRY_VERIFY(showsText(page, shows));
        // Lets the 500 through; up to here the page could not know that the reload would fail.
        m_backend->release("GET", hrms(request));
        QVERIFY(waitForText(page, "Performance is offline."));
        LoadedStateView *state = shownState(page);
        QVERIFY(state);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(showsText(page, "Not current: the last load failed"));
        QVERIFY(showsText(page, shows));
        // The figures must be the very ones from before, neither emptied nor set to zero by the
        // failure.
        QCOMPARE(statTexts(page), figures);
        QVERIFY(!showsText(page, "Could not load this"));
        // The page keeps the server's words as its error even though the old content is still on
        // show.
        QCOMPARE(page->error(), std::optional<QString>(QStringLiteral("Performance is offline.")));

        // Puts the good answers back, so that the Try again clicked next succeeds.
        answerEverything();
        // The button is looked for inside the visible block, as a block from an earlier draw may
        // still hold one of the same name.
        click(child<QPushButton>(state, "loadedStateStaleRetry"));
        QTRY_VERIFY(!showsText(page, "Not current: the last load failed"));
        QVERIFY(waitUntil([&] { return !page->isLoading() && showsText(page, shows); }));
        QVERIFY(!showsText(page, "Performance is offline."));
        QCOMPARE(shownState(page)->phase(), LoadedStateView::Phase::Rows);
        // Two more requests than before: the reload that failed and Try again. A third would mean
        // that something loads twice.
        QCOMPARE(int(m_backend->requests("GET", hrms(request)).size()), asked + 2);
    }

    // An empty answer is an answer of the view too: Try again that fails keeps its empty view
    // under the notice that it is not current, never the failure alone.
    void failedRetryKeepsAnEmptyAnswer_data()
    {
        // The empty answer is a column because its shape differs: the goals come as a bare list,
        // the plans as an object with two lists.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QJsonValue>("empty");
        QTest::addColumn<QString>("emptyText");
        QTest::addColumn<QString>("shows");
        QTest::newRow("my goals") << performance_routes::myGoals() << "/goals/me/"
                                  << QJsonValue(QJsonArray{}) << "No goals yet"
                                  << "Hit the target";
        QTest::newRow("my pip") << performance_routes::myPip() << "/pips/me/"
                                << QJsonValue(QJsonObject{{"mine", QJsonArray{}},
                                                          {"reviewing", QJsonArray{}}})
                                << "No improvement plans"
                                << "Performance Improvement Plan";
    }
    void failedRetryKeepsAnEmptyAnswer()
    {
        QFETCH(QString, route);
        QFETCH(QString, request);
        QFETCH(QJsonValue, empty);
        QFETCH(QString, emptyText);
        QFETCH(QString, shows);
        m_backend = perf_test::backend();
        answerEverything();
        // Has to come after answerEverything(), which would otherwise put the filled answer back.
        m_backend->on("GET", hrms(request), FakeBackend::json(200, empty));
        m_fx = perf_test::window();
        m_fx->pushRoute(route);
        QVERIFY(waitForText(m_fx->window.get(), emptyText));
        auto *page = m_fx->window->findChild<PerfPage *>();
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading());
        // Waits for the block to be drawn as well as for its phase; the null test comes first
        // because no block may be visible yet.
        QTRY_VERIFY(shownState(page) && shownState(page)->phase() == LoadedStateView::Phase::Rows);
        m_backend->on("GET", hrms(request),
                      FakeBackend::json(500, QJsonObject{{"detail", "Performance is offline."}}));
        // Asks for a reload through the block's own signal, since an empty view that loaded well
        // has no notice with a button.
        emit shownState(page)->retryRequested();
        QVERIFY(waitForText(page, "Performance is offline."));
        QTRY_VERIFY(!page->isLoading());
        // The phase must not fall to Failed: the empty list was an answer, and it now counts as an
        // old one.
        QCOMPARE(shownState(page)->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(showsText(page, LoadedStateView::staleText()));
        QVERIFY(showsText(page, emptyText));
        QVERIFY(!showsText(page, "Could not load this"));

        answerEverything();
        click(child<QPushButton>(shownState(page), "loadedStateStaleRetry"));
        // Checks the end of loading and the new text together, as each alone could be met by a
        // state in between.
        QVERIFY(waitUntil([&] { return !page->isLoading() && showsText(page, shows); }));
        QVERIFY(!showsText(page, LoadedStateView::staleText()));
        QCOMPARE(shownState(page)->phase(), LoadedStateView::Phase::Rows);
    }

    // A pick of another cycle or department loads another view: placeholders while it runs,
    // never the rows of the one before, and when it fails the failure alone (tabs without the
    // earlier rows' counts), also after Try again fails once more; the pick's answer shows
    // once it comes.
    void otherViewFailureShowsTheFailureAlone_data()
    {
        // The picker column holds the object name of the drop-down to use; the test chooses the id
        // to pick by that name.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("shows");
        QTest::newRow("my goals, cycle") << performance_routes::myGoals() << "/goals/me/" << "perfCyclePicker" << "Hit the target";
        QTest::newRow("my kra, cycle") << performance_routes::myKra() << "/kra/me/" << "perfCyclePicker" << "Sales";
        QTest::newRow("assign, cycle") << performance_routes::assignKra() << "/kra/assign/status/" << "perfCyclePicker" << "Ravi Kumar";
        QTest::newRow("assign, department") << performance_routes::assignKra() << "/kra/assign/status/" << "assignDepartmentPicker" << "Ravi Kumar";
    }
    void otherViewFailureShowsTheFailureAlone()
    {
        QFETCH(QString, route);
        QFETCH(QString, request);
        QFETCH(QString, picker);
        QFETCH(QString, shows);
        m_backend = perf_test::backend();
        // Adds a second cycle and a department, so that there is something else to pick. It is
        // used again for the recovery: answerEverything() alone would take cycle 5 off the list,
        // and with it the pick that is being tested.
        const auto answerTwoCycles = [this] {
            answerEverything();
            m_backend->on("GET", hrms("/performance-cycles/"),
                          FakeBackend::json(200, QJsonArray{kScreenCycles.first(),
                                                            QJsonObject{{"id", 5}, {"name", "FY 2024"}, {"status", "CLOSED"}}}));
            m_backend->on("GET", hrms("/departments/"),
                          FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "Sales"}}}));
        };
        answerTwoCycles();
        m_fx = perf_test::window();
        m_fx->pushRoute(route);
        QVERIFY(waitForText(m_fx->window.get(), shows));
        auto *page = m_fx->window->findChild<PerfPage *>();
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading());
        const QString offline = QStringLiteral("Performance is offline.");
        // Only the request for the rows fails. Cycles and departments still answer, so the pickers
        // stay filled.
        m_backend->on("GET", hrms(request), FakeBackend::json(500, QJsonObject{{"detail", offline}}));
        m_backend->hold("GET", hrms(request));
        // Sends the picker's signal directly instead of opening its list. The value is the id as a
        // qlonglong: cycle 5 or department 1, neither of which the page has open.
        emit child<SearchableDropdown>(page, picker)->changed(QVariant(qlonglong(picker == u"perfCyclePicker" ? 5 : 1)));
        QVERIFY(m_backend->waitForHeld("GET", hrms(request), 1));
        // Lets queued redraws run, because the next check is that something is gone and would
        // otherwise judge the page before it had drawn.
        QTest::qWait(20);
        // The old rows are gone while the answer is still held: they belong to another cycle or
        // department and would be read as those of the pick.
        QVERIFY(!showsText(page, shows));
        m_backend->release("GET", hrms(request));
        QVERIFY(waitForText(page, offline));
        // Failure alone means the Failed phase with no old rows, no notice about old content and
        // no header figures. The tab strip is checked on the assign page only; for other routes
        // the last part is true at once.
        const auto failedAlone = [&] {
            LoadedStateView *state = shownState(page);
            return state && state->phase() == LoadedStateView::Phase::Failed &&
                   !showsText(page, shows) &&
                   !showsText(page, "Not current: the last load failed") &&
                   statTexts(page).isEmpty() &&
                   (route != performance_routes::assignKra() ||
                    tabTexts(page, "assignFilter") == QStringList{"All", "Missing", "Assigned"});
        };
        // The same check is made again after a second failure, which must not bring the first
        // view's rows back.
        QVERIFY(failedAlone());
        // Try again is a reload of the picked view: it failing again still shows nothing of
        // the view before.
        const int asked = int(m_backend->requests("GET", hrms(request)).size());
        click(child<QPushButton>(shownState(page), "errorRetryButton"));
        // Waits for a reply beyond those counted before the click. The page looks the same before
        // and after, so its look alone cannot tell that the second failure has arrived.
        QVERIFY(m_backend->waitForReplies("GET", hrms(request), asked + 1));
        QVERIFY(waitUntil([&] { return !page->isLoading(); }));
        QTRY_VERIFY(failedAlone());
        // Goes through the lambda and not through answerEverything(), to keep the picked cycle in
        // the list.
        answerTwoCycles();
        click(child<QPushButton>(shownState(page), "errorRetryButton"));
        QVERIFY(waitUntil([&] { return !page->isLoading() && showsText(page, shows); }));
        QCOMPARE(shownState(page)->phase(), LoadedStateView::Phase::Rows);
        // The last request shows that Try again still asked for the pick, not for the cycle or
        // department the page had opened with.
        const RecordedRequest last = m_backend->requests("GET", hrms(request)).last();
        if (picker == u"perfCyclePicker")
            QCOMPARE(last.query.queryItemValue("cycle"), QStringLiteral("5"));
        else
            QCOMPARE(last.query.queryItemValue("department"), QStringLiteral("1"));
    }

    // The list tabs over a failed first load read their names alone, never "(0)"; Try again
    // brings the answer's counts.
    void tabCountsOnlyWithAnAnswer_data()
    {
        // Two lists of the same tabs: the bare names for a failure, and the names with the counts
        // that follow from answerEverything().
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("tabs");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("counted");
        // The answer holds three ACTIVE plans and one DRAFT, so All is 3 + 1 = 4. Its counts have
        // no entry for closed plans, and that tab reads 0.
        QTest::newRow("manage pip")
            << performance_routes::managePip() << "/pips/"
            << "pipTabs" << QStringList{"Active", "Drafts", "Closed", "All"}
            << QStringList{"Active (3)", "Drafts (1)", "Closed (0)", "All (4)"};
        // The one employee in the answer has no "assigned" field, which counts as missing.
        QTest::newRow("assign") << performance_routes::assignKra() << "/kra/assign/status/"
                                << "assignFilter" << QStringList{"All", "Missing", "Assigned"}
                                << QStringList{"All (1)", "Missing (1)", "Assigned (0)"};
    }
    void tabCountsOnlyWithAnAnswer()
    {
        QFETCH(QString, route);
        QFETCH(QString, request);
        QFETCH(QString, tabs);
        QFETCH(QStringList, names);
        QFETCH(QStringList, counted);
        m_backend = perf_test::backend();
        answerEverything();
        // Replaces one answer after answerEverything(), so the lists that come with the page still
        // load and just the rows fail.
        m_backend->on("GET", hrms(request),
                      FakeBackend::json(500, QJsonObject{{"detail", "Performance is offline."}}));
        m_fx = perf_test::window();
        m_fx->pushRoute(route);
        QVERIFY(waitForText(m_fx->window.get(), "Performance is offline."));
        auto *page = m_fx->window->findChild<PerfPage *>();
        QVERIFY(page);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(shownState(page)->phase(), LoadedStateView::Phase::Failed);
        // A "(0)" here would claim that the list is known to be empty, while nothing is known yet.
        QCOMPARE(tabTexts(page, tabs), names);

        answerEverything();
        click(child<QPushButton>(shownState(page), "errorRetryButton"));
        QVERIFY(waitUntil([&] { return !page->isLoading(); }));
        // Polls the strip instead of reading it once, as the redraw with the counts may come after
        // loading has ended.
        QTRY_COMPARE(tabTexts(page, tabs), counted);
    }

    // Over a failed first load of the cycles (or of the departments that come with them)
    // Assign KRA's pickers are disabled and say the lists could not be loaded, never "No
    // cycle" or "All departments"; Try again brings the lists and a cycle to pick.
    void assignKraPickersOverAFailedFirstLoad_data()
    {
        // The second column says whether the cycles arrive. It decides what their picker has to
        // show and whether Try again has to read them anew.
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("cyclesCame");
        QTest::newRow("cycles") << "/performance-cycles/" << false;
        QTest::newRow("departments") << "/departments/" << true;
    }
    // Two lists come before the rows, and either can fail. The departments count as not loaded in
    // both rows of the table, even when it is the cycles that failed.
    void assignKraPickersOverAFailedFirstLoad()
    {
        QFETCH(QString, request);
        QFETCH(bool, cyclesCame);
        m_backend = perf_test::backend();
        answerEverything();
        m_backend->on("GET", hrms(request),
                      FakeBackend::json(500, QJsonObject{{"detail", "Performance is offline."}}));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<AssignKraScreen>(performance_routes::assignKra());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Performance is offline."));
        QTRY_VERIFY(!screen->isLoading());
        // These pointers are good for the checks up to Try again; the redraw after it may replace
        // the pickers, so they are fetched again there.
        auto *cycles = child<SearchableDropdown>(screen, "perfCyclePicker");
        auto *departments = child<SearchableDropdown>(screen, "assignDepartmentPicker");
        // Cycles that came are on show in their picker, never said to have failed.
        QCOMPARE(cycles->isEnabled(), cyclesCame);
        // The three comparisons turn on one flag: a picker with cycles is enabled, names the cycle
        // and has no failure text, and one without is the reverse.
        QCOMPARE(showsText(screen, "Cycles could not be loaded"), !cyclesCame);
        QCOMPARE(showsText(screen, "FY 2025"), cyclesCame);
        QVERIFY(!departments->isEnabled());
        QVERIFY(showsText(screen, "Departments could not be loaded"));
        // "No cycle" would read as an answer of the server, when in truth the list did not come.
        QVERIFY(!showsText(screen, "No cycle"));
        QVERIFY(!showsText(screen, "All departments"));

        answerEverything();
        // Taken before the click, to see afterwards whether the cycles were read once more.
        const qsizetype cycleReads = m_backend->requests("GET", hrms("/performance-cycles/")).size();
        click(child<QPushButton>(shownState(screen), "errorRetryButton"));
        QVERIFY(waitUntil([&] { return !screen->isLoading() && showsText(screen, "Ravi Kumar"); }));
        // Fetched again, since the page may have built new pickers with the lists.
        cycles = child<SearchableDropdown>(screen, "perfCyclePicker");
        departments = child<SearchableDropdown>(screen, "assignDepartmentPicker");
        QVERIFY(cycles->isEnabled());
        QVERIFY(departments->isEnabled());
        QVERIFY(showsText(screen, "FY 2025"));
        QVERIFY(showsText(screen, "All departments"));
        QVERIFY(!showsText(screen, "could not be loaded"));
        // Retry asks again only for what had not come.
        QCOMPARE(m_backend->requests("GET", hrms("/performance-cycles/")).size() > cycleReads,
                 !cyclesCame);
    }

    // The new template button stays off over a failed first load of the departments or
    // designations (the editor picks from them), rather than opening an editor with nothing
    // to pick; Try again brings them and turns it on.
    void newTemplateWaitsForItsLists_data()
    {
        // The first two are the lists the editor picks from; the last is the page's own list, and
        // its failure keeps the button off as well.
        QTest::addColumn<QString>("request");
        QTest::newRow("departments") << "/departments/";
        QTest::newRow("designations") << "/designations/";
        QTest::newRow("templates") << "/kra-templates/";
    }
    void newTemplateWaitsForItsLists()
    {
        QFETCH(QString, request);
        m_backend = perf_test::backend();
        answerEverything();
        m_backend->on("GET", hrms(request),
                      FakeBackend::json(500, QJsonObject{{"detail", "Performance is offline."}}));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<KraTemplateScreen>(performance_routes::kraTemplates());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Performance is offline."));
        QTRY_VERIFY(!screen->isLoading());
        // The page draws anew on each change: the button on show.
        const auto addButton = [screen]() -> QAbstractButton * {
            for (QAbstractButton *b : screen->findChildren<QAbstractButton *>("newKraTemplate"))
                if (b->isVisible())
                    return b;
            // Null while no button is on show, so the waits below test the pointer before they ask
            // whether it is enabled.
            return nullptr;
        };
        QTRY_VERIFY(addButton() && !addButton()->isEnabled());

        answerEverything();
        click(child<QPushButton>(shownState(screen), "errorRetryButton"));
        QVERIFY(
            waitUntil([&] { return !screen->isLoading() && showsText(screen, "Sales template"); }));
        // Both lists now come back empty and the button is on all the same: what counts is that
        // they were answered, not that they hold entries.
        QTRY_VERIFY(addButton() && addButton()->isEnabled());
    }

    // The newest load wins: an older answer arriving last changes nothing.
    void newestLoadWins()
    {
        m_backend = perf_test::backend();
        answerEverything();
        m_fx = perf_test::window();
        m_fx->pushRoute(performance_routes::performanceCycles());
        QVERIFY(waitForText(m_fx->window.get(), "FY 2025"));
        auto *page = m_fx->window->findChild<PerfPage *>();
        QVERIFY(page);
        // Both answers carry the same id, status and dates, so the name is the one thing that
        // shows whose answer is on the page.
        const auto cycle = [](const QString &name) {
            return FakeBackend::json(
                200, QJsonArray{QJsonObject{{"id", 4}, {"name", name}, {"status", "ACTIVE"},
                                            {"start_date", perf_test::day(-30)},
                                            {"end_date", perf_test::day(30)}}});
        };
        // The helper takes the older answer first, then the newer, a way to start a load and the
        // state that has to hold when both have arrived.
        const QString failure = olderAnswerLoses(
            *m_backend, {"GET", hrms("/performance-cycles/"), cycle("FY Older"), cycle("FY Newer"),
                         [&] { detach(page->load()); },
                         [&] {
                             // The older name must be gone as well; a page that showed both would
                             // satisfy the first half.
                             return !page->isLoading() && showsText(page, "FY Newer") &&
                                    !showsText(page, "FY Older");
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A new cycle goes through the screen's send guard: "New cycle" is locked while it runs,
    // the create carries an idempotency key, and a time-out is told as not confirmed and the
    // cycles read again.
    void newCycleTimeOutIsNotConfirmed()
    {
        m_backend = perf_test::backend();
        // A super user's login is stored before the window is made; further down the test waits
        // for mayEdit() before it starts a new cycle.
        LoginRecord login;
        login.accessToken = makeJwt(3600);
        login.isSuperUser = true;
        await(TokenStorage::saveLogin(login));
        answerEverything();
        const QString cycles = hrms("/performance-cycles/");
        m_backend->on("POST", cycles, FakeBackend::json(201, QJsonObject{{"id", 9}}));
        // The create would succeed with a 201, but it is held past the limit, so the screen cannot
        // know whether the cycle exists.
        m_backend->hold("POST", cycles);
        m_fx = perf_test::window();
        auto *screen = m_fx->push<PerformanceCycleScreen>(performance_routes::performanceCycles());
        QVERIFY(waitUntil([&] { return screen->mayEdit() && !screen->isLoading(); }));
        // The opening reads are counted so that the check after the time-out can be told from
        // them.
        const int loads = m_backend->requests("GET", cycles).size();
        // Shortened once the opening load is in, as the create is the one request meant to run out
        // of time.
        net::setIdleLimit(std::chrono::milliseconds(200));
        // Puts the limit back on each way out, as a failing check returns early and the limit
        // outlives the window.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        // Detached because newCycle() goes on while its dialog is open; waiting for it here would
        // keep the test from filling the dialog in.
        detach(screen->newCycle());
        QDialog *dialog = waitForDialog("perfDialog");
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "cycleName")->setText("FY 2026");
        child<QLineEdit>(dialog, "cycleStart")->setText("2026-04-01");
        child<QLineEdit>(dialog, "cycleEnd")->setText("2027-03-31");
        // The dialog is found by its object name and the cast is unchecked, so whatever carries
        // the name "perfDialog" here has to be a WfFormDialog.
        click(static_cast<WfFormDialog *>(dialog)->submitButton());
        QVERIFY(m_backend->waitForHeld("POST", cycles, 1));
        // The held create keeps its 200 ms limit; the check that follows it has the whole one, so
        // that a loaded machine does not time the check out too.
        net::setIdleLimit(net::defaultTimeout);
        // The test for an empty list is needed because none_of() is true for an empty range, and a
        // page without the button would pass as locked.
        QVERIFY(waitUntil([&] {
            const auto buttons = screen->findChildren<QPushButton *>("newCycle");
            return !buttons.isEmpty() && std::none_of(buttons.begin(), buttons.end(),
                                                      [](QPushButton *b) { return b->isEnabled(); });
        }));
        // The wording leaves the outcome open: calling it a failure could lead the user to create
        // the cycle twice.
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the cycle may or may not "
                                   "have been created."));
        // One read more than before the create is the check that shows whether the cycle is there.
        QVERIFY(m_backend->waitForRequests("GET", cycles, loads + 1));
        m_backend->releaseAll();
        const QList<RecordedRequest> posts = m_backend->requests("POST", cycles);
        // A second POST would mean that the time-out had been met by sending again.
        QCOMPARE(posts.size(), 1);
        // The key lets a server recognise the same create if it comes once more.
        QVERIFY(!posts.first().header("Idempotency-Key").isEmpty());
        // The object is compared as a whole, so an extra field fails as much as a missing one.
        QCOMPARE(posts.first().json().toObject(),
                 (QJsonObject{{"name", "FY 2026"}, {"start_date", "2026-04-01"}, {"end_date", "2027-03-31"}}));
        QVERIFY(!showsText(m_fx->window.get(), "Exception: "));
    }

    // Goes from the notice's type to the open page: the target names a route for one plan, with
    // the argument that holds its id, and a route for the list.
    void pipNoticeOpensThePlan()
    {
        const NotificationTarget *t = notification_targets::find("HRMS_PIP_ISSUED");
        QVERIFY(t);
        QCOMPARE(t->objectRoute, performance_routes::pipDetail());
        QCOMPARE(t->objectArg, QString::fromLatin1(performance_routes::argPlanId));
        QCOMPARE(t->route, performance_routes::myPip());
        QCOMPARE(notification_targets::find("HRMS_KRA_ASSIGNED")->route, performance_routes::myKra());
        m_backend = perf_test::backend();
        // The plan exists in two versions with the same id. "Handed" travels with the route and
        // "Fetched" comes from the server, so the title tells which one the page draws.
        m_backend->on("GET", hrms("/pips/5/"), FakeBackend::json(200, planOf(5, "ACTIVE", "Fetched", 3)));
        m_backend->hold("GET", hrms("/pips/5/"));
        m_fx = perf_test::window();
        m_fx->pushRoute(t->objectRoute,
                        {{t->objectArg, 5},
                         {QLatin1String(performance_routes::argPlan), planOf(5, "ACTIVE", "Handed", 3).toVariantMap()}});
        PipDetailScreen *screen = nullptr;
        // The page may not be current right after the push, so this polls. The cast gives null for
        // any other page, which makes the assignment serve as the condition too.
        QVERIFY(waitUntil([&] { return (screen = qobject_cast<PipDetailScreen *>(m_fx->nav->currentPage())); }));
        QVERIFY(m_backend->waitForHeld("GET", hrms("/pips/5/"), 1));
        // With the GET still held, this title can come only from the plan handed over: the page
        // shows it at once and does not wait.
        QVERIFY(waitForText(screen, "Plan Handed"));
        m_backend->release("GET", hrms("/pips/5/"));
        QVERIFY(waitForText(screen, "Plan Fetched"));
        // Worked out from days_left 3 of an ACTIVE plan, as in formatters().
        QVERIFY(waitForText(screen, "3 days left"));
    }

    // A failed reload of one plan shows the failure with Try again, never the plan it was
    // opened with; Try again loads it again.
    void pipDetailFailureHidesThePlan()
    {
        // The same opening as in pipNoticeOpensThePlan(), but with the GET failing, so the handed
        // plan must give way to the error.
        m_backend = perf_test::backend();
        m_backend->on("GET", hrms("/pips/5/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Plans are offline."}}));
        m_fx = perf_test::window();
        m_fx->pushRoute(performance_routes::pipDetail(),
                        {{QLatin1String(performance_routes::argPlanId), 5},
                         {QLatin1String(performance_routes::argPlan),
                          planOf(5, "ACTIVE", "Handed", 3).toVariantMap()}});
        PipDetailScreen *screen = nullptr;
        QVERIFY(waitUntil([&] { return (screen = qobject_cast<PipDetailScreen *>(m_fx->nav->currentPage())); }));
        QVERIFY(waitForText(screen, "Plans are offline."));
        // The phase is Failed and not Stale: the plan handed over is not an answer to a load, so
        // it is not kept as old content.
        QCOMPARE(child<LoadedStateView>(screen, "perfPageState")->phase(),
                 LoadedStateView::Phase::Failed);
        QVERIFY(!showsText(screen, "Plan Handed"));
        m_backend->on("GET", hrms("/pips/5/"), FakeBackend::json(200, planOf(5, "ACTIVE", "Fetched", 3)));
        const int before = int(m_backend->requests("GET", hrms("/pips/5/")).size());
        click(screen, "errorRetryButton");
        QVERIFY(waitForText(screen, "Plan Fetched"));
        // One click gives one request.
        QCOMPARE(int(m_backend->requests("GET", hrms("/pips/5/")).size()), before + 1);
        QVERIFY(!showsText(screen, "Plans are offline."));
    }

    // Works on the plans of answerEverything(): three active ones and a draft, sent out of order.
    void managePipTabsAndSearch()
    {
        m_backend = perf_test::backend();
        answerEverything();
        m_fx = perf_test::window();
        auto *screen = m_fx->push<ManagePipScreen>(performance_routes::managePip());
        QVERIFY(screen);
        QList<QJsonObject> shown = screen->shown();
        // The page opens on the active plans, so the draft is left out: 3 of 4.
        QCOMPARE(shown.size(), 3);
        // Active plans by end date, undated last.
        QCOMPARE(shown[0].value("employee_name").toString(), QStringLiteral("Asha"));
        // The server sends Undated, Ben, Asha. By end date Asha (2025-05-01) comes before Ben
        // (2025-06-30), and the plan with an empty end date goes last instead of first.
        QCOMPARE(shown[2].value("employee_name").toString(), QStringLiteral("Undated"));
        // The search trims the blanks and ignores case, so "  BEN " finds Ben.
        screen->setSearch("  BEN ");
        QCOMPARE(screen->shown().size(), 1);
        // Tab and search narrow the list together; with the tab on ALL and the search cleared the
        // draft appears as well, which makes 4.
        screen->setTab("ALL");
        screen->setSearch("");
        QCOMPARE(screen->shown().size(), 4);
    }

    void assignKraPickersFilterAndSearch()
    {
        m_backend = perf_test::backend();
        // Cycle 4 is ACTIVE and 5 is CLOSED, so the page has a cycle to open with and another to
        // pick.
        const QJsonArray cycles{kScreenCycles.first(),
                                QJsonObject{{"id", 5}, {"name", "FY 2024"}, {"status", "CLOSED"}}};
        m_backend->on("GET", hrms("/performance-cycles/"), FakeBackend::json(200, cycles));
        m_backend->on("GET", hrms("/departments/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "Sales"}}}));
        // One row is marked as assigned; the other two lack the field and count as missing. Only
        // Asha has a code, which the search further down looks for.
        m_backend->on("GET", hrms("/kra/assign/status/"),
                      FakeBackend::json(200, QJsonObject{{"rows", QJsonArray{
                                                              QJsonObject{{"employee", 9}, {"full_name", "Ravi Kumar"}, {"assigned", true}},
                                                              QJsonObject{{"employee", 10}, {"full_name", "Asha Nair"}, {"employee_code", "NV-7"}},
                                                              QJsonObject{{"employee", 11}, {"full_name", "Ben Roy"}}}},
                                                         {"assigned_count", 1}}));
        // For the second half of the test, which opens the goals page against the same server.
        m_backend->on("GET", hrms("/goals/me/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<AssignKraScreen>(performance_routes::assignKra());
        QVERIFY(screen);
        QVERIFY(m_backend->waitForRequests("GET", hrms("/kra/assign/status/"), 1));
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        // The page opens with the active cycle chosen, without a pick.
        QCOMPARE(screen->chosenCycle(), std::optional<qint64>(4));
        // A filter or a keystroke draws the cards again, not the page, its pickers or tabs.
        const QPointer<WorkforceScaffold> page = screen->findChild<WorkforceScaffold *>();
        // A QPointer turns null once its widget is deleted, so testing the three again later shows
        // whether the page was rebuilt in the meantime.
        const QPointer<SearchableDropdown> picker = child<SearchableDropdown>(screen, "assignDepartmentPicker");
        const QPointer<WfTabs> tabs = child<WfTabs>(screen, "assignFilter");
        QVERIFY(page && picker && tabs);
        screen->setFilter("MISSING");
        // Asha and Ben; Ravi is assigned.
        QCOMPARE(screen->shown().size(), 2);
        QVERIFY(page && picker && tabs);
        QCOMPARE(tabs->selectedKey(), QStringLiteral("MISSING"));
        auto *search = child<QLineEdit>(screen, "assignSearch");
        search->setFocus();
        // Typed as a user would, key by key, so a redraw on a keystroke would show. The text
        // matches the code "NV-7" after trimming and without regard to case.
        QTest::keyClicks(search, " nv-7 ");
        QCoreApplication::processEvents();
        QCOMPARE(screen->shown().size(), 1);
        QCOMPARE(AssignKraScreen::rowName(screen->shown().first()), QStringLiteral("Asha Nair"));
        QVERIFY(page && picker && tabs);
        // The scaffold found now is the very one from before, not a new one beside it.
        QCOMPARE(screen->findChild<WorkforceScaffold *>(), page.data());
        // A field that had been rebuilt while typing would have lost the focus and the keys after
        // it.
        QVERIFY(search->hasFocus());
        QTRY_VERIFY(showsText(screen, "Asha Nair"));
        QVERIFY(!showsText(screen, "Ben Roy"));
        // The pickers ask again for the chosen cycle and department.
        auto *department = child<SearchableDropdown>(screen, "assignDepartmentPicker");
        // The pick goes out as the picker's signal, with the id of the department.
        emit department->changed(QVariant(qlonglong(1)));
        QVERIFY(m_backend->waitForRequests("GET", hrms("/kra/assign/status/"), 2));
        RecordedRequest last = m_backend->requests("GET", hrms("/kra/assign/status/")).last();
        QCOMPARE(last.query.queryItemValue("department"), QStringLiteral("1"));
        // A pick of a department keeps the cycle in the request; the next pick checks the reverse.
        QCOMPARE(last.query.queryItemValue("cycle"), QStringLiteral("4"));
        // Lets this load end first, so that the next pick starts from a settled page.
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        emit child<SearchableDropdown>(screen, "perfCyclePicker")->changed(QVariant(qlonglong(5)));
        QVERIFY(m_backend->waitForRequests("GET", hrms("/kra/assign/status/"), 3));
        last = m_backend->requests("GET", hrms("/kra/assign/status/")).last();
        QCOMPARE(last.query.queryItemValue("cycle"), QStringLiteral("5"));
        // The department picked earlier is still sent with the new cycle.
        QCOMPARE(last.query.queryItemValue("department"), QStringLiteral("1"));

        // My goals: a picked cycle is asked for and kept.
        m_fx.reset();
        // A new window on the same server: the recorded requests and their counts go on, but the
        // goals have not been asked for until now.
        m_fx = perf_test::window();
        auto *goals = m_fx->push<MyGoalsScreen>(performance_routes::myGoals());
        QVERIFY(goals);
        QVERIFY(m_backend->waitForRequests("GET", hrms("/goals/me/"), 1));
        QVERIFY(waitUntil([&] { return !goals->isLoading(); }));
        // Gives the redraw after the load time to put the final picker in place before it is
        // looked up.
        QTest::qWait(20);
        emit child<SearchableDropdown>(goals, "perfCyclePicker")->changed(QVariant(qlonglong(5)));
        QVERIFY(m_backend->waitForRequests("GET", hrms("/goals/me/"), 2));
        QCOMPARE(m_backend->requests("GET", hrms("/goals/me/")).last().query.queryItemValue("cycle"), QStringLiteral("5"));
        QVERIFY(waitUntil([&] { return !goals->isLoading(); }));
        // The pick outlasts the load it started.
        QCOMPARE(goals->chosenCycle(), std::optional<qint64>(5));
    }

    // My KRA keeps a picked cycle while the list still has it and falls back to the opening
    // choice once it is gone; the empty views name the cycle, or say there is none.
    void cyclePagesKeepThePickWhileListed()
    {
        m_backend = perf_test::backend();
        // Listed at first and taken off the list later, which is what makes the pick fall back.
        const QJsonObject closed{{"id", 5}, {"name", "FY 2024"}, {"status", "CLOSED"}};
        m_backend->on("GET", hrms("/performance-cycles/"),
                      FakeBackend::json(200, QJsonArray{kScreenCycles.first(), closed}));
        // The rows stay empty throughout, because the texts of the empty views are a part of what
        // is checked.
        m_backend->on("GET", hrms("/kra/me/"), FakeBackend::json(200, QJsonObject{{"kras", QJsonArray{}}}));
        m_backend->on("GET", hrms("/goals/me/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = perf_test::window();
        auto *kra = m_fx->push<MyKraScreen>(performance_routes::myKra());
        QVERIFY(kra);
        QVERIFY(m_backend->waitForRequests("GET", hrms("/kra/me/"), 1));
        QVERIFY(waitUntil([&] { return !kra->isLoading(); }));
        QCOMPARE(kra->chosenCycle(), std::optional<qint64>(4));
        QTRY_VERIFY(showsText(kra, "Your KRA scorecard appears here once HR assigns it."));
        emit child<SearchableDropdown>(kra, "perfCyclePicker")->changed(QVariant(qlonglong(5)));
        QVERIFY(m_backend->waitForRequests("GET", hrms("/kra/me/"), 2));
        QCOMPARE(m_backend->requests("GET", hrms("/kra/me/")).last().query.queryItemValue("cycle"),
                 QStringLiteral("5"));
        QVERIFY(waitUntil([&] { return !kra->isLoading(); }));
        QCOMPARE(kra->chosenCycle(), std::optional<qint64>(5));
        // Picking the cycle shown asks nothing.
        emit child<SearchableDropdown>(kra, "perfCyclePicker")->changed(QVariant(qlonglong(5)));
        // That no request is sent cannot be waited for, so the test gives one 50 ms to show up
        // before it counts.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("GET", hrms("/kra/me/")).size(), 2);
        // From now on the list lacks cycle 5, the one that is picked.
        m_backend->on("GET", hrms("/performance-cycles/"), FakeBackend::json(200, QJsonArray{kScreenCycles.first()}));
        detach(kra->load());
        QVERIFY(m_backend->waitForRequests("GET", hrms("/kra/me/"), 3));
        QVERIFY(waitUntil([&] { return !kra->isLoading(); }));
        QCOMPARE(kra->chosenCycle(), std::optional<qint64>(4));
        // The request already asks for cycle 4, so the fallback is made from the new list before
        // the rows are asked for.
        QCOMPARE(m_backend->requests("GET", hrms("/kra/me/")).last().query.queryItemValue("cycle"),
                 QStringLiteral("4"));

        // The window goes before a new one is made; the server stays, and its counts with it.
        m_fx.reset();
        m_fx = perf_test::window();
        auto *goals = m_fx->push<MyGoalsScreen>(performance_routes::myGoals());
        QVERIFY(goals);
        QVERIFY(m_backend->waitForRequests("GET", hrms("/goals/me/"), 1));
        QVERIFY(waitUntil([&] { return !goals->isLoading(); }));
        // The cycle's name in the text comes from the list, so it has to match the cycle the page
        // opened with.
        QTRY_VERIFY(showsText(goals, "Goals your manager sets for FY 2025 appear here."));
        // The empty text takes the width it has: one line here, never a narrow column.
        QLabel *emptyText = nullptr;
        // Hidden labels from an earlier draw are passed over; the last visible one is used.
        for (QLabel *l : goals->findChildren<QLabel *>("wfEmptyText"))
            if (l->isVisible())
                emptyText = l;
        QVERIFY(emptyText);
        // Less than two line spacings high means one line; the width alone would not rule out a
        // wrapped text.
        QTRY_VERIFY2(emptyText->width() > 300 &&
                         emptyText->height() < 2 * emptyText->fontMetrics().lineSpacing(),
                     qPrintable(QStringLiteral("%1 x %2").arg(emptyText->width()).arg(emptyText->height())));

        // No cycles: no picker, nothing asked for a cycle, the empty views say so.
        m_fx.reset();
        // Stands in for a server without cycles and holds for both pages opened below.
        m_backend->on("GET", hrms("/performance-cycles/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = perf_test::window();
        goals = m_fx->push<MyGoalsScreen>(performance_routes::myGoals());
        QVERIFY(goals);
        QVERIFY(waitUntil([&] { return !goals->isLoading(); }));
        QTRY_VERIFY(showsText(goals, "No performance cycle is open yet."));
        QVERIFY(!goals->findChild<SearchableDropdown *>("perfCyclePicker"));
        QCOMPARE(goals->chosenCycle(), std::nullopt);
        // The one request is from the window before. With no cycle to ask for, this page sent
        // none.
        QCOMPARE(m_backend->requests("GET", hrms("/goals/me/")).size(), 1);
        m_fx.reset();
        m_fx = perf_test::window();
        auto *assign = m_fx->push<AssignKraScreen>(performance_routes::assignKra());
        QVERIFY(assign);
        QVERIFY(waitUntil([&] { return !assign->isLoading(); }));
        QTRY_VERIFY(showsText(assign, "No performance cycle exists yet."));
        // The assign page was not opened earlier in this test, so 0 means that it did not ask at
        // all.
        QCOMPARE(m_backend->requests("GET", hrms("/kra/assign/status/")).size(), 0);
    }

    // Uses far more plans than fit on a page, to see that the cards are built as needed and that
    // typing stays possible.
    void managePipHeaderTypingAndALargeList()
    {
        m_backend = perf_test::backend();
        QJsonArray plans;
        // The plans differ in id and name only, so a search by name is what tells them apart.
        for (int i = 1; i <= 3000; ++i)
            plans.append(planOf(i, "ACTIVE", QStringLiteral("Person %1").arg(i), 10, "2025-06-30"));
        // The counts disagree with the list on purpose: it holds no draft, and with 10 days left
        // no plan is overdue. Figures added up from the rows would therefore not match the ones
        // checked below.
        m_backend->on("GET", hrms("/pips/"),
                      FakeBackend::json(200, QJsonObject{{"results", plans},
                                                         {"counts", QJsonObject{{"ACTIVE", 3000}, {"DRAFT", 1}, {"overdue", 2}}},
                                                         {"can_edit", true}}));
        m_fx = perf_test::window();
        auto *screen = m_fx->push<ManagePipScreen>(performance_routes::managePip());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        // Lets the redraw after the load run, so that the header on show is the final one.
        QTest::qWait(30);
        // Header figures from the server's counts.
        QStringList tiles;
        for (const WfStatPill *p : screen->findChildren<WfStatPill *>())
            if (p->isVisible())
                tiles << p->value() + " " + p->caption().toLower();
        QCOMPARE(tiles, (QStringList{"3000 active", "2 past end date", "1 draft"}));
        // The answer says can_edit, so the button for a new plan is on show.
        QVERIFY(child<QWidget>(screen, "newPip")->isVisible());
        // Only the cards in view are built.
        auto *grid = child<WfCardGrid>(screen, "pipGrid");
        QVERIFY(grid->builtLineCount() < 40);
        // 3000 plans in at least 1000 lines means no more than three cards to a line on average;
        // fewer than 40 of these lines are built.
        QVERIFY(grid->lineCount() >= 1000);
        // Typing filters as it goes and the field keeps the focus.
        auto *search = child<QLineEdit>(screen, "pipSearch");
        search->setFocus();
        QTest::keyClicks(search, "person 2999");
        // Among the names up to "Person 3000" the number 2999 occurs once, so one plan is left.
        QCOMPARE(screen->shown().size(), 1);
        // Looked up again, so that the focus and the text are checked on the field that is in the
        // page now.
        search = child<QLineEdit>(screen, "pipSearch");
        QVERIFY(search->hasFocus());
        QCOMPARE(search->text(), QStringLiteral("person 2999"));
        // One more key makes "person 2999x", which fits no name and brings up the view for a
        // search without a match.
        QTest::keyClicks(search, "x");
        QVERIFY(waitForText(screen, "No plans match"));
        QVERIFY(showsText(screen, "Start one with New PIP."));
    }

private:
    // Gives a good answer to the requests these pages send. It can be called again in mid-test and
    // then replaces failing answers, which is how the tests let the server recover. A test that
    // wants one answer changed has to set it after this call, not before.
    void answerEverything()
    {
        m_backend->on("GET", hrms("/performance-cycles/"), FakeBackend::json(200, kScreenCycles));
        m_backend->on("GET", hrms("/employees/team/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"full_name", "Arjun"}}}));
        m_backend->on("GET", hrms("/goals/me/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"title", "Hit the target"}, {"weight", 100}}}));
        m_backend->on("GET", hrms("/kra/me/"),
                      FakeBackend::json(200, QJsonObject{{"kras", QJsonArray{QJsonObject{{"title", "Sales"}, {"weight", 100}}}}, {"score", 3.5}}));
        // Empty but successful: pages that need the departments or designations count them as
        // loaded.
        m_backend->on("GET", hrms("/departments/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/designations/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/kra-templates/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "Sales template"}, {"scope", "DEPARTMENT"}}}));
        // The row has no "assigned" field, so the employee counts as missing on the assign page.
        m_backend->on("GET", hrms("/kra/assign/status/"),
                      FakeBackend::json(200, QJsonObject{{"rows", QJsonArray{QJsonObject{{"employee", 9}, {"full_name", "Ravi Kumar"}}}}, {"assigned_count", 0}}));
        m_backend->on("GET", hrms("/performance-reviews/me/"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", hrms("/pips/me/"),
                      FakeBackend::json(200, QJsonObject{{"mine", QJsonArray{planOf(2, "ACTIVE", "Mine", 5)}}, {"reviewing", QJsonArray{}}}));
        // Sent out of date order and with one plan lacking an end date, so that the sorting can be
        // seen. The counts fit the rows, three active and one draft, and leave out closed and
        // overdue plans.
        m_backend->on("GET", hrms("/pips/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{planOf(3, "ACTIVE", "Undated", 1),
                                                                                planOf(4, "ACTIVE", "Ben", 9, "2025-06-30"),
                                                                                planOf(5, "ACTIVE", "Asha", 2, "2025-05-01"),
                                                                                planOf(6, "DRAFT", "Drafty")}},
                                                         {"counts", QJsonObject{{"ACTIVE", 3}, {"DRAFT", 1}}},
                                                         {"can_edit", true}}));
    }

    // Has to stay above the window member: members are destroyed in reverse order, so the window
    // goes before the server it talks to.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstPerformanceScreens)
#include "tst_performance_screens.moc"
