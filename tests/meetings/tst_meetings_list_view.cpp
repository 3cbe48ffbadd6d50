/*
 * Runs the meetings list view, the overview page around it and the filter pickers as real widgets
 * over a fake backend, from clicks and signals through the controller to the texts and rows on
 * show. Widgets are found by object name, so those names are part of what is tested. Answers are
 * set or swapped before the action that asks for them, and checks wait for the load to end. The
 * hooks for row actions are shared by the whole process, so they are cleared around each test.
 */
#include "core/utils/date_utils.h"
#include "support/crm_service_fixture.h"
#include "support/fake_platform.h"
#include "support/fake_url_launcher.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "tst_meetings_service_support.h"

#include "core/async.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/leads/models/product_options.h"
#include "features/meetings/meetings_routes.h"
#include "features/meetings/models/meeting_list_controller.h"
#include "features/meetings/screens/meetings_overview_header.h"
#include "features/meetings/screens/meetings_overview_pickers.h"
#include "features/meetings/screens/meetings_overview_screen.h"
#include "features/meetings/widgets/meetings_filter_employee.h"
#include "features/meetings/widgets/meetings_filter_product.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_list_hooks.h"
#include "features/meetings/widgets/meetings_list_model.h"
#include "features/meetings/widgets/meetings_list_view.h"

#include <QCalendarWidget>
#include <QAbstractItemModelTester>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QTimeZone>
#include <QToolButton>

using namespace crm_test;
using namespace norvane::test;

namespace {

// Prefix of the employee options path below; the tests set, hold and count requests for each path
// separately.
const QString kMeetingsPath = QStringLiteral("/api/crm/meetings/");
const QString kCampaignsPath = QStringLiteral("/api/crm/meeting-campaigns/");
const QString kOptionsPath = QStringLiteral("/api/crm/meetings/employee-options/");

QJsonObject viewMeeting(int id, const QJsonObject &extra = {})
{
    // Tomorrow at noon in India, so it is neither overdue nor today.
    const QDateTime at(date_utils::todayIst().addDays(1), QTime(12, 0),
                       QTimeZone(date_utils::kIstOffsetSeconds));
    // The day is taken from today's date in India and not from the machine's zone. "extra" adds or
    // replaces single fields, such as a status.
    return meetings_test::meetingJson(id, at, extra);
}

FakeBackend::Response viewPage(const QJsonArray &results, const QJsonObject &counts = {})
{
    // "counts" feeds the tiles and is given apart from the meetings. Left empty, the tiles have no
    // number to show and read "–".
    return FakeBackend::json(200, QJsonObject{{"results", results},
                                              {"count", static_cast<int>(results.size())},
                                              {"counts", counts}});
}

CrmEmployeeFilter *employeeFilterOf(QWidget *root)
{
    // Null when the filter isn't under this root; callers use the result at once.
    return root->findChild<CrmEmployeeFilter *>(QStringLiteral("employeeFilter"));
}

} // namespace

class TstMeetingsListView : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init()
    {
        // Done before any widget or controller exists, so a link opened by a test goes to the
        // recording launcher and not to the system.
        installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
        // Empty but valid answers for the two filter lists. A test about those lists replaces
        // them; the others aren't disturbed by failures there.
        m_backend->on("GET", kCampaignsPath, FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", kOptionsPath, FakeBackend::json(200, QJsonObject{}));
        // An empty set of actions means no Start or Complete button, which is the state a test
        // begins with unless it sets its own.
        meetings_list_hooks::setRowActions({});
    }

    void cleanup()
    {
        // The actions set by a test can capture its local counters by reference, so they must not
        // outlive it.
        meetings_list_hooks::setRowActions({});
        // Held replies go out first, while the session and the backend still exist.
        m_backend->releaseAll();
        endSession();
        m_backend.reset();
    }

    // Try again over the meetings on show is the same view again: they stay on show while it
    // runs and under the not-current notice when it fails; a load of another view (a tile)
    // that fails shows the failure alone, and its Try again asks for that view.
    void failedReloadKeepsTheMeetingsAnotherViewShowsTheFailure()
    {
        const auto meetings = viewPage({viewMeeting(1), viewMeeting(2)}, {{"upcoming", 2}});
        // Set before the page is opened, because opening it starts the first load.
        m_backend->on("GET", kMeetingsPath, meetings);
        WindowFixture fx;
        QVERIFY(fx.open(QSize(1200, 800), [](Navigator &n) { registerMeetingsListRoutes(n); }));
        auto *screen = fx.push<MeetingsOverviewScreen>(meetings_routes::overview());
        QVERIFY(screen);
        // The screen starts its load by itself, so the test waits for the end of it before reading
        // the state.
        QVERIFY(waitUntil([&] { return !screen->controller()->loading(); }));
        auto *state = child<LoadedStateView>(screen, "meetingsState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        CrmMeetingsListController *c = screen->controller();
        // The helper gets the failing answer, the good one, the way to ask again, and a check to
        // run. That check wants stale() and both meetings, so it belongs to the moment after the
        // failure.
        heldReloadKeepsRows(
            *m_backend, "GET", kMeetingsPath, state,
            [screen] { return child<QWidget>(screen, "meetingsList"); },
            FakeBackend::json(500, QJsonObject{{"detail", "Meetings are down"}}), meetings,
            [state] { emit state->retryRequested(); },
            [c] {
                QVERIFY(c->stale());
                QCOMPARE(c->meetings().size(), 2);
            });
        // The helper leaves the list after a good load, so the mark is gone again.
        QVERIFY(!c->stale());

        m_backend->on("GET", kMeetingsPath,
                      FakeBackend::json(500, QJsonObject{{"detail", "Meetings are down"}}));
        // A tile asks for another view. The two "upcoming" meetings may not stand under "today",
        // so the failure clears them, unlike the failed reload above.
        click(screen, "kpi_today");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!c->loading());
        QVERIFY(c->meetings().isEmpty());
        QVERIFY(!child<QWidget>(screen, "meetingsList")->isVisible());
        // The stale notice and the failure block exclude each other: the notice needs rows beneath
        // it, and there are none.
        QVERIFY(!child<QWidget>(state, "loadedStateStale")->isVisible());
        QVERIFY(child<QWidget>(state, "loadedStateError")->isVisible());
        // Try again of that view fails again: still the failure alone.
        emit state->retryRequested();
        // The number counts from the start of the test, so it takes in the first load and the
        // helper's reloads as well as the tile and this retry.
        QVERIFY(m_backend->waitForRequests("GET", kMeetingsPath, 5));
        QTRY_VERIFY(!c->loading());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // Swapped before the click, so the next request for the list finds the good answer.
        m_backend->on("GET", kMeetingsPath, viewPage({viewMeeting(3)}, {{"today", 1}}));
        // Clicks the real button in the block, where the steps above sent the signal by hand; this
        // covers the way from the button to the controller.
        click(child<QWidget>(state, "loadedStateError"), QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Try again has to ask for the view that failed, not for the one that loaded last.
        QCOMPARE(m_backend->requests("GET", kMeetingsPath).last().query.queryItemValue("when"),
                 QStringLiteral("today"));
        QCOMPARE(c->meetings().size(), 1);
    }

    // The heading's total and the tiles' counts are an answer's: a failed first load tells
    // none (never "0"), a failed reload keeps them with the meetings, another view's failure
    // drops them.
    void totalsNeverZeroUnderAFailure()
    {
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Meetings are down"}});
        // Failing from the start means there has never been an answer, the one case where no
        // earlier numbers exist to fall back on.
        m_backend->on("GET", kMeetingsPath, down);
        WindowFixture fx;
        QVERIFY(fx.open(QSize(1200, 800), [](Navigator &n) { registerMeetingsListRoutes(n); }));
        auto *screen = fx.push<MeetingsOverviewScreen>(meetings_routes::overview());
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "meetingsState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        auto *badge = child<QLabel>(screen, "meetingsCount");
        auto *upcoming = child<MtgKpiTile>(screen, "kpi_upcoming");
        // A dash says "not known"; a 0 here would tell the user there are no meetings.
        QCOMPARE(badge->text(), QStringLiteral("–"));
        QCOMPARE(upcoming->valueText(), QStringLiteral("–"));

        m_backend->on("GET", kMeetingsPath,
                      viewPage({viewMeeting(1), viewMeeting(2)}, {{"upcoming", 2}, {"today", 1}}));
        // The first good answer replaces the dash with its own numbers, 2 upcoming meetings.
        emit state->retryRequested();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(badge->text(), QStringLiteral("2"));
        QCOMPARE(upcoming->valueText(), QStringLiteral("2"));

        m_backend->on("GET", kMeetingsPath, down);
        // The same view fails again, so the numbers stay together with the meetings they belong
        // to.
        emit state->retryRequested();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(badge->text(), QStringLiteral("2"));
        QCOMPARE(upcoming->valueText(), QStringLiteral("2"));

        // Changing the view drops the whole earlier answer, counts included.
        click(screen, "kpi_today");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QTRY_VERIFY(!screen->controller()->loading());
        QCOMPARE(badge->text(), QStringLiteral("–"));
        QCOMPARE(upcoming->valueText(), QStringLiteral("–"));
        // The earlier answer did have a 1 for today, but it goes with the rest, so the tile that
        // was clicked has no number either.
        QCOMPARE(child<MtgKpiTile>(screen, "kpi_today")->valueText(), QStringLiteral("–"));
    }

    // Rows take the list's width: when the list scrolls, its bar narrows them and no
    // sideways bar comes (the cards' right ends were cut under it), with the not-current
    // notice over them too.
    void rowsFitBesideTheScrollBar()
    {
        // Twelve rows are more than a host 520 pixels high can hold, so the list has to scroll.
        QJsonArray many;
        for (int i = 1; i <= 12; ++i)
            many.append(viewMeeting(i));
        m_backend->on("GET", kMeetingsPath, viewPage(many, {{"upcoming", 12}}));
        QWidget host;
        host.resize(460, 520);
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        CrmMeetingsListController controller;
        // Here the view stands alone in a layout, without the page's scroll area around it, so the
        // list keeps its own scroll bar.
        column->addWidget(new CrmMeetingsListView(&controller, false, &host));
        host.show();
        // Geometry means nothing until the window is up and laid out, so the load starts after
        // this.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        controller.onInit();
        auto *state = child<LoadedStateView>(&host, "meetingsState");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        auto *list = child<QListView>(&host, "meetingsList");
        // Runs pending events first, so the layout has settled when it is measured. Row 0 is a
        // group's heading, so row 1, the first meeting, is the one measured: its right edge must
        // lie inside the viewport that is left beside the bar.
        const auto fits = [list] {
            QCoreApplication::processEvents();
            return list->verticalScrollBar()->isVisible() &&
                   list->horizontalScrollBar()->maximum() == 0 &&
                   list->visualRect(list->model()->index(1, 0)).right() <
                       list->viewport()->width();
        };
        QTRY_VERIFY2(fits(), qPrintable(QStringLiteral("sideways %1, row right %2 of %3")
                                            .arg(list->horizontalScrollBar()->maximum())
                                            .arg(list->visualRect(list->model()->index(1, 0)).right())
                                            .arg(list->viewport()->width())));
        // A failed reload puts the notice above the rows and takes height from them; the same
        // three conditions must hold in the smaller space.
        m_backend->on("GET", kMeetingsPath, FakeBackend::json(500, QJsonObject{}));
        emit state->retryRequested();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QTRY_VERIFY(fits());
    }

    // The page as the menu opens it: heading, KPI tiles, grouped rows; a tile switches view.
    void overviewPageShowsAndSwitches()
    {
        m_backend->on("GET", kMeetingsPath,
                      viewPage({viewMeeting(1), viewMeeting(2, {{"status", "COMPLETED"}})},
                               {{"upcoming", 2}, {"today", 0}}));
        WindowFixture fx;
        QVERIFY(fx.open(QSize(1200, 800), [](Navigator &n) { registerMeetingsListRoutes(n); }));
        auto *screen = fx.push<MeetingsOverviewScreen>(meetings_routes::overview());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return !screen->controller()->loading(); }));
        QCOMPARE(child<QLabel>(screen, "meetingsHeading")->text(),
                 QStringLiteral("Upcoming meetings"));
        QCOMPARE(child<QLabel>(screen, "meetingsCount")->text(), QStringLiteral("2"));
        QCOMPARE(child<QLabel>(screen, "overviewTitle")->text(), QStringLiteral("My Meetings"));
        QVERIFY(child<MtgKpiTile>(screen, "kpi_upcoming")->isSelected());
        QCOMPARE(child<MtgKpiTile>(screen, "kpi_upcoming")->valueText(), QStringLiteral("2"));
        // The answer has no "overdue" count, so the tile shows a dash. A count that is there is
        // shown as a number.
        QCOMPARE(child<MtgKpiTile>(screen, "kpi_overdue")->valueText(), QStringLiteral("–"));
        // The wide tiles carry their captions on the tile; the type toggle reads its words.
        QVERIFY(showsText(screen, "Scheduled, still to hold"));
        QCOMPARE(child<QAbstractButton>(screen, "typeOnline")->text(), QStringLiteral("Online"));
        QCOMPARE(child<QAbstractButton>(screen, "typeOffline")->text(), QStringLiteral("Offline"));
        QVERIFY(child<QWidget>(screen, "overviewFilters")->isVisible());
        // The header scrolls with the list: the page scrolls, the list does not.
        QVERIFY(child<QWidget>(screen, "crmMeetingsOverview")
                    ->isAncestorOf(child<QWidget>(screen, "meetingsList")) == false);
        // One scroll area holds both header and list, so they move as one; the list's own bar is
        // switched off to avoid one scroll inside another.
        auto *page = child<QScrollArea>(screen, "meetingsScroll");
        QVERIFY(page->widget()->isAncestorOf(child<QWidget>(screen, "crmMeetingsOverview")));
        QVERIFY(page->widget()->isAncestorOf(child<QWidget>(screen, "meetingsList")));
        QCOMPARE(child<QListView>(screen, "meetingsList")->verticalScrollBarPolicy(),
                 Qt::ScrollBarAlwaysOff);
        // The options answer is an empty object, which doesn't grant the right to filter, so the
        // employee filter stays hidden while the campaign filter is there.
        QVERIFY(!employeeFilterOf(screen)->isVisibleTo(screen));
        QVERIFY(!screen->findChild<QWidget *>("campaignFilter")->isHidden());
        const CrmMeetingsListModel *model = screen->listView()->model();
        // One heading for Tomorrow and two meetings under it make three rows.
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->item(0).label, QStringLiteral("Tomorrow"));
        // The heading counts the completed meeting too, since the group is formed by day here.
        QCOMPARE(model->item(0).count, 2);

        click(screen, "kpi_today");
        // The first request was the opening load, so the second is the tile's.
        QVERIFY(m_backend->waitForRequests("GET", kMeetingsPath, 2));
        QCOMPARE(m_backend->requests("GET", kMeetingsPath).last().query.queryItemValue("when"),
                 QStringLiteral("today"));
        // The heading changes with the view and doesn't wait for the answer to be shown.
        QCOMPARE(child<QLabel>(screen, "meetingsHeading")->text(),
                 QStringLiteral("Today meetings"));
    }

    void emptyStatesSayWhy()
    {
        m_backend->on("GET", kMeetingsPath, viewPage({}));
        CrmMeetingsListController c;
        CrmMeetingsListView view(&c, false);
        // Setting a period starts the load itself, so no separate refresh is needed.
        c.setPeriod(CrmMeetingPeriod::month(2026, 3));
        QVERIFY(waitUntil([&] { return !c.loading(); }));
        QCOMPARE(child<QLabel>(&view, "meetingsEmptyTitle")->text(),
                 QStringLiteral("No upcoming meetings"));
        // With a period set, the empty text names it, since the period is the likeliest reason for
        // finding nothing.
        QCOMPARE(child<QLabel>(&view, "meetingsEmptyMessage")->text(),
                 QStringLiteral("Nothing in Mar 2026. Try another period."));
        c.setPeriod(std::nullopt);
        // The count of requests is checked along with loading(), so the idle state before the
        // second load can't satisfy the wait.
        QVERIFY(waitUntil(
            [&] { return m_backend->requests("GET", kMeetingsPath).size() == 2 && !c.loading(); }));
        QCOMPARE(child<QLabel>(&view, "meetingsEmptyMessage")->text(),
                 QStringLiteral("Try another filter, or schedule a meeting."));

        // A controller made for campaign 12 gets texts of its own: an empty campaign is a matter
        // of adding meetings, not of changing a filter.
        CrmMeetingsListController campaign(12);
        CrmMeetingsListView campaignView(&campaign, false);
        campaign.onInit();
        QVERIFY(waitUntil([&] { return !campaign.loading(); }));
        QCOMPARE(child<QLabel>(&campaignView, "meetingsEmptyTitle")->text(),
                 QStringLiteral("No meetings in this campaign yet"));
        QCOMPARE(child<QLabel>(&campaignView, "meetingsEmptyMessage")->text(),
                 QStringLiteral("Add meetings to this campaign, or schedule one."));
    }

    // During a reload the old rows stay with the thin bar; the badge reads "Loading…".
    void reloadKeepsRowsWithTheBar()
    {
        m_backend->on("GET", kMeetingsPath, viewPage({viewMeeting(1)}));
        CrmMeetingsListController c;
        CrmMeetingsListView view(&c, false);
        // isVisible() is false for a child of a window that isn't shown, so the view is shown
        // before its parts are checked.
        view.show();
        await(c.refreshList());
        m_backend->hold("GET", kMeetingsPath);
        // Started without waiting, so the checks below see the list in the middle of a reload.
        detach(c.refreshList());
        QCOMPARE(child<QLabel>(&view, "meetingsCount")->text(), QStringLiteral("Loading…"));
        QVERIFY(child<QWidget>(&view, "meetingsReloadBar")->isVisible());
        // The old row is still in the model while the request is out.
        QCOMPARE(view.model()->meetingCount(), 1);
        // The request is still unanswered when the answer is changed, so the reload comes back
        // empty once it is released.
        m_backend->on("GET", kMeetingsPath, viewPage({}));
        m_backend->release("GET", kMeetingsPath);
        QVERIFY(waitUntil([&] { return !c.loading(); }));
        QVERIFY(!child<QWidget>(&view, "meetingsReloadBar")->isVisible());
        QCOMPARE(view.model()->meetingCount(), 0);
        QVERIFY(child<QLabel>(&view, "meetingsEmptyTitle")->isVisible());
    }

    // An older load answering after a newer one leaves the newer meetings.
    void newestLoadWins()
    {
        m_backend->on("GET", kMeetingsPath, viewPage({viewMeeting(1)}));
        CrmMeetingsListController c;
        CrmMeetingsListView view(&c, false);
        view.show();
        await(c.refreshList());
        const auto ids = [&c] {
            QList<qint64> out;
            for (const CrmMeeting &m : c.meetings())
                out << m.id;
            return out;
        };
        // The helper returns a text that is empty when all went well. The older answer has two
        // meetings and the newer one has one, so the number of rows already tells which was taken.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kMeetingsPath, viewPage({viewMeeting(2), viewMeeting(4)}),
             viewPage({viewMeeting(3)}), [&] { detach(c.refreshList()); },
             [&] {
                 // The controller and the view's model are both checked, as a late answer could be
                 // kept out of one and still reach the other.
                 return !c.loading() && ids() == QList<qint64>{3}
                        && view.model()->meetingCount() == 1;
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A failed load shows the failure with Retry and none of the earlier rows; Retry loads
    // again. Unreadable meetings are counted under the rows.
    void failureHidesEarlierRowsAndSkippedAreShown()
    {
        m_backend->on("GET", kMeetingsPath, viewPage({viewMeeting(1)}));
        CrmMeetingsListController c;
        CrmMeetingsListView view(&c, false);
        view.resize(700, 600);
        view.show();
        await(c.refreshList());
        auto *state = child<LoadedStateView>(&view, "meetingsState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(child<QListView>(&view, "meetingsList")->isVisible());

        m_backend->on("GET", kMeetingsPath,
                      FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        // The view is changed on purpose: a failed reload of the same view would keep meeting 1 on
        // show under the notice.
        c.setWhen(QStringLiteral("today"));
        QVERIFY(waitUntil([&] { return !c.loading(); }));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), QStringLiteral("Server down"));
        QVERIFY(!child<QListView>(&view, "meetingsList")->isVisible());
        // The rows are gone from the model, not just hidden with the list.
        QCOMPARE(view.model()->meetingCount(), 0);

        // A proper meeting except for its id, which is text and can't be read as a number.
        QJsonObject unreadable = viewMeeting(3);
        unreadable.insert("id", "abc");
        m_backend->on("GET", kMeetingsPath, viewPage({viewMeeting(2), unreadable}));
        // Remembered before the retry, so the wait below asks for exactly one request more than
        // now.
        const qsizetype asked = m_backend->requests("GET", kMeetingsPath).size();
        emit state->retryRequested();
        QVERIFY(waitUntil([&] {
            return m_backend->requests("GET", kMeetingsPath).size() == asked + 1 && !c.loading();
        }));
        // One bad entry doesn't fail the page; the readable meeting is shown and the other is
        // counted in the note.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(view.model()->meetingCount(), 1);
        QCOMPARE(state->skipped(), 1);
        auto *note = child<QLabel>(&view, "loadedStateSkipped");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), LoadedStateView::skippedText(1));
    }

    void modelIsSound()
    {
        CrmMeetingsListModel model;
        // Attached before any data, so it follows the model from its empty state through each
        // later change and reports a broken rule as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        CrmMeeting a;
        a.id = 1;
        a.scheduledDatetime = QDateTime::currentDateTime().addDays(-3);
        CrmMeeting b = a;
        b.id = 2;
        b.scheduledDatetime = QDateTime::currentDateTime().addDays(2);
        model.setMeetings({a, b}, false, false, false);
        // Each of the two meetings has a group of its own, so the rows are heading, a, heading, b.
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.item(0).label, QStringLiteral("Overdue"));
        // The first argument is the selected meeting and the second the busy ones, both by id and
        // not by row: id 1 stands in row 1 and id 2 in row 3, after the second heading.
        model.setHighlight(2, {1});
        QVERIFY(model.item(1).busy);
        QVERIFY(model.item(3).selected);
    }

    // Start and Complete run the detail side's actions, once per meeting at a time, then the
    // list reloads and the embedder hears of it; without those actions no button shows.
    void rowActionsRunThroughTheHook()
    {
        m_backend->on("GET", kMeetingsPath, viewPage({viewMeeting(1, {{"can_manage", true}})}));
        CrmMeetingsListController c;
        CrmMeetingsListView view(&c, false);
        await(c.refreshList());
        // The user may manage this meeting, yet there is no button, because no action has been set
        // to run.
        QCOMPARE(view.model()->item(1).facts.action, QString());

        int started = 0;
        meetings_list_hooks::RowActions hooks;
        // The meeting is taken by value because a coroutine may go on after its caller has
        // returned, when a reference could point at nothing. The result tells the view whether
        // anything changed.
        hooks.start = [&started](QWidget *, CrmMeeting m) -> QCoro::Task<bool> {
            ++started;
            co_return m.id == 1;
        };
        hooks.complete = [](QWidget *, CrmMeeting) -> QCoro::Task<bool> { co_return false; };
        meetings_list_hooks::setRowActions(hooks);
        // Loading again builds the rows anew, now with the actions in place, and the scheduled
        // meeting gets its Start.
        await(c.refreshList());
        QCOMPARE(view.model()->item(1).facts.action, QStringLiteral("Start"));

        int changed = 0;
        // Counts how often the embedder is told of a change; it is itself a coroutine, so the view
        // can wait for it.
        view.setOnChanged([&changed]() -> QCoro::Task<> {
            ++changed;
            co_return;
        });
        const int before = static_cast<int>(m_backend->requests("GET", kMeetingsPath).size());
        // A copy, because the reload after the action replaces the rows that the model's item
        // belongs to.
        const CrmMeeting meeting = view.model()->item(1).meeting;
        await(view.runStart(meeting));
        QCOMPARE(started, 1);
        QCOMPARE(changed, 1);
        // The action returned true for id 1, so one reload follows and the callback runs once.
        QCOMPARE(m_backend->requests("GET", kMeetingsPath).size(), before + 1);

        // Nothing changed: no reload, no callback.
        await(view.runComplete(meeting));
        // Complete returned false, and then neither the callback nor a request may follow.
        QCOMPARE(changed, 1);
        QCOMPARE(m_backend->requests("GET", kMeetingsPath).size(), before + 1);
    }

    // A click on a row opens it; a click on its Start runs the action instead.
    void rowClicksReachTheirTargets()
    {
        m_backend->on("GET", kMeetingsPath, viewPage({viewMeeting(1, {{"can_manage", true}})}));
        int started = 0;
        meetings_list_hooks::RowActions hooks;
        // Counts the call but returns false, so no reload comes between the click and the checks.
        hooks.start = [&started](QWidget *, CrmMeeting) -> QCoro::Task<bool> {
            ++started;
            co_return false;
        };
        hooks.complete = hooks.start;
        meetings_list_hooks::setRowActions(hooks);
        CrmMeetingsListController c;
        CrmMeetingsListView view(&c, false);
        // Clicks are aimed by position, so the view needs a fixed size and must be shown before
        // its rows have a place.
        view.resize(700, 500);
        view.show();
        await(c.refreshList());
        QSignalSpy opened(&view, &CrmMeetingsListView::openRequested);
        QListView *list = view.listView();
        // Row 0 is the heading of the day; the meeting itself is row 1.
        const QRect row = list->visualRect(view.model()->index(1));
        // Near the card's top left corner, far from the buttons, so the click counts as one on the
        // row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(30, 30));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().value<CrmMeeting>().id, 1);
        // Start sits at the right of the meta line.
        const QPoint start(row.right() - 12 - 47, row.top() + 10 + 44 + 13);
        // Mouse events go to the viewport, whose coordinates visualRect() uses as well.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, start);
        // The click sets off a coroutine, so the test waits for the count instead of reading it at
        // once.
        QVERIFY(waitUntil([&] { return started == 1; }));
        // Still 1 from the first click: the button takes the click and the row doesn't open as
        // well.
        QCOMPARE(opened.size(), 1);
    }

    void menuAndRemoveFromCampaign()
    {
        m_backend->on("GET", kMeetingsPath, viewPage({viewMeeting(1)}));
        m_backend->on("POST", "/api/crm/meetings/move-campaign/",
                      FakeBackend::json(200, QJsonObject{{"moved", 1}}));
        // Declared before the window, and so destroyed after it. The view belongs to the window
        // and points at this controller, so it is gone before the controller is.
        CrmMeetingsListController c;
        WindowFixture fx;
        QVERIFY(fx.open());
        // A child of the window, which deletes it; the window is also where the test then looks
        // for the snack bar.
        auto *view = new CrmMeetingsListView(&c, false, fx.window.get());
        CrmMeeting m;
        m.id = 1;
        m.canManage = true;
        QCOMPARE(view->menuEntries(m), QStringList{"Open details"});
        // The entry for leaving a campaign appears once the meeting is in one.
        m.campaign = 4;
        QCOMPARE(view->menuEntries(m), QStringList({"Open details", "Remove from campaign"}));
        // Without the right to manage there are no entries at all, not even Open details, although
        // the campaign is still set.
        m.canManage = false;
        QVERIFY(view->menuEntries(m).isEmpty());

        int changed = 0;
        view->setOnChanged([&changed]() -> QCoro::Task<> {
            ++changed;
            co_return;
        });
        await(view->removeFromCampaign(m));
        const auto moves = m_backend->requests("POST", "/api/crm/meetings/move-campaign/");
        QCOMPARE(moves.size(), 1);
        // Taking a meeting out is sent as a move to the campaign null; the field has to be there
        // with that value.
        QCOMPARE(moves.first().json()["campaign"], QJsonValue(QJsonValue::Null));
        QVERIFY(fx.waitForSnack("Taken out of the campaign"));
        // Exactly one load each of the meetings and the campaigns follows the move, as both can
        // show the campaign's content.
        QCOMPARE(m_backend->requests("GET", kMeetingsPath).size(), 1);
        QCOMPARE(m_backend->requests("GET", kCampaignsPath).size(), 1);
        QCOMPARE(changed, 1);

        m_backend->on("POST", "/api/crm/meetings/move-campaign/",
                      FakeBackend::json(403, QJsonObject{{"detail", "Exception: Not yours"}}));
        // The server refuses this time. The user sees its text without the technical word in
        // front, and the embedder isn't told of a change that never happened.
        await(view->removeFromCampaign(m));
        QVERIFY(fx.waitForSnack("Not yours"));
        QVERIFY(!fx.snackText().contains("Exception"));
        QCOMPARE(changed, 1);
    }

    // Join hands only web links to the system.
    void joinOpensOnlyWebLinks()
    {
        CrmMeetingsListController c;
        WindowFixture fx;
        QVERIFY(fx.open());
        // Made after the window, so it is destroyed first and takes itself off its parent; the
        // window never deletes an object that lives on the stack.
        CrmMeetingsListView view(&c, false, fx.window.get());
        CrmMeeting m;
        m.meetingLink = QStringLiteral("https://meet.example/abc");
        view.join(m);
        // The same call with a link to a local file. The launcher's record must still hold just
        // the web link from the call before.
        m.meetingLink = QStringLiteral("file:///etc/passwd");
        view.join(m);
        QCOMPARE(fakeUrlLauncher().opened, QList<QUrl>{QUrl("https://meet.example/abc")});
    }

    void employeeFilterTexts()
    {
        QList<CrmMeetingEmployee> people;
        CrmMeetingEmployee me{1, "Asha", QStringLiteral("Manager"), 0, true, 3};
        CrmMeetingEmployee lead{2, "Ravi", QStringLiteral("Team Lead"), 1, false, 2};
        CrmMeetingEmployee exec{3, "Meena", QStringLiteral("Executive"), 2, false, 0};
        people << me << lead << exec;
        // The first flag stands for the whole organisation and turns "My team" into "All
        // employees".
        QCOMPARE(crmEmployeeFilterText(people, true, true, std::nullopt),
                 QStringLiteral("All employees"));
        // 99 is nobody in the list, so the text is the one for everyone instead of an empty or
        // broken name.
        QCOMPARE(crmEmployeeFilterText(people, false, true, 99),
                 QStringLiteral("My team (everyone)"));
        QCOMPARE(crmEmployeeFilterText(people, false, true, 1), QStringLiteral("Asha (me)"));
        QCOMPARE(crmEmployeeFilterText(people, false, true, 2), QStringLiteral("Ravi + team"));
        // With the second flag off, the same person is named without "+ team".
        QCOMPARE(crmEmployeeFilterText(people, false, false, 2), QStringLiteral("Ravi"));
        // The result holds positions, not ids. The search is trimmed, ignores case and reads the
        // job title too, so " team " finds "Team Lead" at position 1.
        QCOMPARE(crmEmployeeMatches(people, " team "), QList<int>{1});

        CrmEmployeeFilter filter;
        // An unknown person counts as no choice, so there is nothing to clear; the known id 3
        // below brings the button back.
        filter.setState(people, false, true, 99);
        QVERIFY(child<QWidget>(&filter, "employeeFilterClear")->isHidden());
        filter.setState(people, false, true, 3);
        QVERIFY(!child<QWidget>(&filter, "employeeFilterClear")->isHidden());

        CrmEmployeePickerDialog dialog(people, crmEmployeeScopeLabel(false), 3);
        QCOMPARE(dialog.rowTexts().first(), QStringLiteral("My team (everyone)"));
        // Three people and the row for everyone in front of them.
        QCOMPARE(dialog.rowTexts().size(), 4);
        // Searching leaves out the row for everyone and finds Meena by her job title, as her name
        // doesn't contain the word.
        child<QLineEdit>(&dialog, "employeeSearch")->setText("executive");
        QCOMPARE(dialog.rowTexts().size(), 1);
        QVERIFY(dialog.rowTexts().first().startsWith("Meena"));
        child<QLineEdit>(&dialog, "employeeSearch")->setText("zz");
        QVERIFY(dialog.rowTexts().isEmpty());
        QVERIFY(!child<QWidget>(&dialog, "employeeNoMatch")->isHidden());
        // Emptying the search brings back the full list, so row 0 is the one for everyone again.
        child<QLineEdit>(&dialog, "employeeSearch")->clear();
        dialog.pickRow(0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Choosing everyone is accepted but carries no person, so a caller must look at result()
        // first to tell it from a cancelled dialog.
        QVERIFY(!dialog.choice().has_value());
    }

    void productFilter()
    {
        QCOMPARE(CrmProductFilter::labelOf({}), QStringLiteral("All products"));
        // A code that isn't in the catalogue is made readable from its own letters: "abc_def"
        // becomes "Abc Def".
        QCOMPARE(CrmProductFilter::labelOf({"abc_def"}), QStringLiteral("Abc Def"));
        const QList<ProductCategoryGroup> categories = ProductOptions::categories();
        QVERIFY(!categories.isEmpty());
        const ProductCategoryGroup &category = categories.first();
        QCOMPARE(CrmProductFilter::labelOf({category.code}),
                 category.label + QStringLiteral(" (all)"));

        // The products of the first category, flattened in catalogue order, platform by platform;
        // the order is what the picks are compared with below.
        QStringList products;
        for (const ProductPlatformGroup &p : category.platforms)
            for (const ProductOption &o : p.options)
                products.append(o.code);
        QVERIFY(products.size() >= 2);
        // Starts with a code that the catalogue doesn't have. It must survive each step below, so
        // that an old choice isn't lost without notice.
        CrmProductPicks picks({"RETIRED_X"});
        // The second product is picked before the first, to show that ordered() follows the
        // catalogue and not the clicks. The unknown code comes last.
        picks.toggleProduct(products.at(1));
        picks.toggleProduct(products.at(0));
        QCOMPARE(picks.ordered(), QStringList({products.at(0), products.at(1), "RETIRED_X"}));
        // Picking the whole category replaces the single products in it with the category's own
        // code.
        picks.toggleCategory(category.code);
        QCOMPARE(picks.ordered(), QStringList({category.code, "RETIRED_X"}));
        // Picking it again takes the category out and doesn't bring back the two products chosen
        // earlier.
        picks.toggleCategory(category.code);
        QCOMPARE(picks.ordered(), QStringList{"RETIRED_X"});
        CrmProductPickerDialog dialog({});
        // With nothing picked, applying means no filter, and the button says so.
        QCOMPARE(child<QPushButton>(&dialog, "productApply")->text(), QStringLiteral("Show all"));
        QVERIFY(dialog.result().isEmpty());
    }

    void campaignAndPeriodMenus()
    {
        CrmCampaign q4;
        q4.id = 4;
        q4.name = QStringLiteral("Q4 push");
        // No value means no filter, while "none" is a filter of its own, for meetings outside any
        // campaign.
        QCOMPARE(crmCampaignFilterText({q4}, std::nullopt), QStringLiteral("All campaigns"));
        QCOMPARE(crmCampaignFilterText({q4}, QStringLiteral("none")),
                 QStringLiteral("Not in a campaign"));
        QCOMPARE(crmCampaignFilterText({q4}, QStringLiteral("4")), QStringLiteral("Q4 push"));
        // Campaign 9 isn't loaded, so a general word stands in for its name.
        QCOMPARE(crmCampaignFilterText({q4}, QStringLiteral("9")), QStringLiteral("Campaign"));

        // A day in January, so that last month has to reach back into December of the year before.
        const QDate january(2026, 1, 20);
        const auto last = crmPeriodOfChoice("last_month", january);
        QCOMPARE(last->from(), QDate(2025, 12, 1));
        QVERIFY(crmPeriodChoiceChecked("last_month", last, january));
        // December is checked under "last_month" and must not also be checked under "month"; June
        // 2025, on the next line, is neither this month nor the last and so belongs to "month".
        QVERIFY(!crmPeriodChoiceChecked("month", last, january));
        QVERIFY(crmPeriodChoiceChecked("month", CrmMeetingPeriod::month(2025, 6), january));
        QVERIFY(crmPeriodChoiceChecked("__any__", std::nullopt, january));
        QVERIFY(!crmPeriodOfChoice("__any__", january));

        // Opens on 2024, the year of the earliest month allowed, so there is no way back but there
        // is one forward.
        CrmMeetingsMonthPicker picker(QDate(2024, 3, 1), QDate(2024, 1, 1), QDate(2027, 12, 1));
        QVERIFY(!child<QToolButton>(&picker, "previousYear")->isEnabled());
        QVERIFY(child<QToolButton>(&picker, "nextYear")->isEnabled());
        picker.setYear(2027);
        QVERIFY(!child<QToolButton>(&picker, "nextYear")->isEnabled());
        QVERIFY(picker.isPickable(12));
        // The picker takes a year outside its limits but offers no month in it: December 2023 lies
        // before January 2024.
        picker.setYear(2023);
        QVERIFY(!picker.isPickable(12));
        picker.setYear(2025);
        // A picked month is handed back as its first day.
        picker.pick(7);
        QCOMPARE(picker.picked(), QDate(2025, 7, 1));
        // A month's tap picks; its one button is the pickers' plain Cancel, not the style's
        // stock one with its icon, and it dismisses.
        QVERIFY(picker.findChildren<QDialogButtonBox *>().isEmpty());
        QVERIFY(!picker.findChild<QPushButton *>("datePickerOk"));
        auto *cancel = child<QPushButton>(&picker, "datePickerCancel");
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(cancel->icon().isNull());
        // A second picker, since the first one has already been answered by its pick.
        CrmMeetingsMonthPicker dismissed(QDate(2024, 3, 1), QDate(2024, 1, 1), QDate(2027, 12, 1));
        // Has to be on show, as the last check is that Cancel closes it.
        dismissed.show();
        click(child<QPushButton>(&dismissed, "datePickerCancel"));
        QCOMPARE(dismissed.result(), int(QDialog::Rejected));
        QVERIFY(!dismissed.isVisible());
    }

    // The people or the campaigns fail on the first load: each filter shows its failure with
    // Retry, never a hidden people filter or a campaign menu of none; Retry fills them.
    void failedFilterListsOfferRetry()
    {
        // The list of meetings answers normally; just the two lists that fill the filters fail.
        m_backend->on("GET", kMeetingsPath, viewPage({}));
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Lists are down"}});
        m_backend->on("GET", kOptionsPath, down);
        m_backend->on("GET", kCampaignsPath, down);
        CrmMeetingsListController c;
        CrmMeetingsOverview overview(&c, false);
        // Shown first, because the checks read isVisible(), which needs a visible window above.
        overview.show();
        c.onInit();
        // Three loads run side by side after onInit(); all must have ended before the filters are
        // read.
        QVERIFY(waitUntil([&] {
            return !c.loading() && !c.employeesFailure().isEmpty() &&
                   !c.campaignsFailure().isEmpty();
        }));
        CrmEmployeeFilter *people = employeeFilterOf(&overview);
        QVERIFY(people->isVisible());
        auto *peopleFailure = child<ErrorRetryBlock>(people, "employeeFilterFailure");
        QVERIFY(peopleFailure->isVisible());
        QVERIFY(peopleFailure->message().contains(QStringLiteral("Lists are down")));
        // The failure takes the place of the field, so there is no empty filter that looks as
        // though nobody could be chosen.
        QVERIFY(!child<QWidget>(people, "employeeFilterField")->isVisible());
        auto *campaignFailure = child<ErrorRetryBlock>(&overview, "campaignFilterFailure");
        QVERIFY(campaignFailure->isVisible());
        QVERIFY(campaignFailure->message().contains(QStringLiteral("Lists are down")));

        // Both good answers are in place before either button is clicked.
        m_backend->on(
            "GET", kOptionsPath,
            FakeBackend::json(
                200,
                QJsonObject{{"can_filter", true},
                            {"employees", QJsonArray{QJsonObject{{"id", 5}, {"name", "Ravi"}}}}}));
        m_backend->on("GET", kCampaignsPath,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"name", "Q4"}}}));
        // Each block asks again for its own list, so both have to be clicked.
        click(peopleFailure, "errorRetryButton");
        click(campaignFailure, "errorRetryButton");
        QVERIFY(waitUntil([&] { return c.canFilterEmployees() && c.campaigns().size() == 1; }));
        QVERIFY(!peopleFailure->isVisible());
        QVERIFY(child<QWidget>(people, "employeeFilterField")->isVisible());
        QVERIFY(!campaignFailure->isVisible());
        QVERIFY(c.employeesFailure().isEmpty() && c.campaignsFailure().isEmpty());
    }

    // Until the people answer (while they load, and after they fail) the heading keeps the
    // scope the user's right gives (an administrator's is everyone's), never "My Meetings" for
    // want of the list; the people line tells the failure with Retry, and the answer of Retry
    // decides from then on.
    void failedPeopleKeepTheScopeOfTheRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("heading");
        QTest::newRow("administrator") << "ADMIN" << "Everyone's Meetings";
        QTest::newRow("member") << "EMPLOYEE" << "My Meetings";
    }
    void failedPeopleKeepTheScopeOfTheRights()
    {
        QFETCH(QString, role);
        QFETCH(QString, heading);
        // The role is stored before the page is built, so the first heading can already follow it.
        await(TokenStorage::updateActiveCrmRole(role, {}));
        m_backend->on("GET", kMeetingsPath, viewPage({viewMeeting(1)}, {{"upcoming", 1}}));
        m_backend->on("GET", kOptionsPath,
                      FakeBackend::json(500, QJsonObject{{"detail", "People are down"}}));
        // Held so that the state while the people load can be seen apart from the state after they
        // fail.
        m_backend->hold("GET", kOptionsPath);
        WindowFixture fx;
        QVERIFY(fx.open(QSize(1200, 800), [](Navigator &n) { registerMeetingsListRoutes(n); }));
        auto *screen = fx.push<MeetingsOverviewScreen>(meetings_routes::overview());
        QVERIFY(screen);
        CrmMeetingsListController *c = screen->controller();
        QVERIFY(m_backend->waitForHeld("GET", kOptionsPath, 1));
        // The meetings are loaded by now and the people are still out, so the heading can't have
        // taken its scope from their answer.
        QVERIFY(waitUntil([&] { return !c->loading(); }));
        auto *title = child<QLabel>(screen, "overviewTitle");
        QTRY_COMPARE(title->text(), heading);
        // Lets the failure through; the heading must be the same after it as before.
        m_backend->release("GET", kOptionsPath);
        QVERIFY(waitUntil([&] { return !c->employeesFailure().isEmpty(); }));
        QCOMPARE(title->text(), heading);
        // The failure is a line under the filter row, as wide as the filters' card: the row's
        // people column (at most 250 pixels) squeezed it into a narrow stack of words.
        CrmEmployeeFilter *people = employeeFilterOf(screen);
        // The filter gives up its place in the row, and the failure stands on a line of its own
        // instead.
        QVERIFY(!people->isVisibleTo(screen));
        auto *failure = child<ErrorRetryBlock>(screen, "employeeFilterFailure");
        QVERIFY(failure->isVisibleTo(screen));
        QVERIFY(failure->message().contains(QStringLiteral("People are down")));
        auto *filters = child<QWidget>(screen, "overviewFilters");
        // Waits, as the layout gives the block its width some events later; 20 pixels of
        // difference are allowed.
        QVERIFY(waitUntil([&] { return failure->width() >= filters->width() - 20; }));
        // Both positions are mapped to the screen widget, as they lie under different parents and
        // their own y values can't be compared. The block must begin at or below the lower edge of
        // the filters.
        QVERIFY(failure->mapTo(screen, QPoint()).y() >= filters->mapTo(screen, QPoint()).y() +
                                                            filters->height());

        // May filter, but not for the whole organisation. This holds for both roles, so the
        // administrator's heading changes from "Everyone's" to "Team" as well.
        m_backend->on("GET", kOptionsPath,
                      FakeBackend::json(200, QJsonObject{{"can_filter", true},
                                                         {"whole_org", false},
                                                         {"employees", QJsonArray{}}}));
        click(failure, "errorRetryButton");
        // An empty failure text is the sign that the people have answered; the list of people
        // itself is empty here.
        QVERIFY(waitUntil([&] { return c->employeesFailure().isEmpty(); }));
        QCOMPARE(title->text(), QStringLiteral("Team Meetings"));
        QVERIFY(!failure->isVisibleTo(screen));
        QVERIFY(people->isVisibleTo(screen));
    }

    // The campaign menu holds every active campaign: with more than a short menu holds, each
    // one is still reached by the arrow keys and shown whole, inside the window, and chosen
    // with Enter.
    void campaignMenuReachesEveryCampaign()
    {
        const int count = 18;
        m_backend->on("GET", kMeetingsPath, viewPage({}));
        QJsonArray campaigns;
        // Ids run from 101 to 118, so an id can't be mixed up with a position in the menu.
        for (int i = 1; i <= count; ++i)
            campaigns.append(QJsonObject{{"id", 100 + i},
                                         {"name", QStringLiteral("Drive %1").arg(i)},
                                         {"priority", "MEDIUM"},
                                         {"status", "ACTIVE"}});
        m_backend->on("GET", kCampaignsPath, FakeBackend::json(200, campaigns));
        CrmMeetingsListController c;
        CrmMeetingsOverview overview(&c, true);
        // A height of 720 limits the menu, which has to stay inside the window even with all its
        // entries.
        overview.setGeometry(QRect(0, 20, 1280, 720));
        overview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overview));
        c.onInit();
        QVERIFY(waitUntil([&] { return c.campaigns().size() == count && !c.loading(); }));
        click(&overview, "campaignFilter");
        QMenu *menu = nullptr;
        // The menu is looked up inside the wait, as it need not exist before the click.
        QVERIFY(waitUntil([&] {
            menu = overview.findChild<QMenu *>("campaignMenu");
            return menu && menu->isVisible();
        }));
        // A menu's geometry is in global coordinates, so the window's corner is mapped to them
        // too.
        const QRect window(overview.mapToGlobal(QPoint()), overview.size());
        QVERIFY(window.contains(menu->geometry()));
        QList<QAction *> entries;
        // Separators and hidden actions can't be reached with the arrow keys and would put the
        // count out of step.
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && a->isVisible())
                entries << a;
        // The 18 campaigns and two entries that aren't campaigns.
        QCOMPARE(entries.size(), count + 2);
        for (QAction *a : std::as_const(entries)) {
            // One press of Down must move exactly one entry on; a skipped or unreachable entry
            // shows up at once as the wrong active action.
            QTest::keyClick(menu, Qt::Key_Down);
            QCOMPARE(menu->activeAction(), a);
            // The active entry must lie wholly inside the menu's own rectangle, not cut off at an
            // edge.
            QVERIFY2(menu->rect().contains(menu->actionGeometry(a)), qPrintable(a->text()));
        }
        QTest::keyClick(menu, Qt::Key_Return);
        // The loop ended on the last entry, so Enter picks campaign 100 + 18 = 118, kept as text
        // like the other values of this filter.
        QCOMPARE(c.campaign(), std::optional<QString>(QString::number(100 + count)));
    }

    // A campaign filter naming a campaign no longer loaded still filters.
    void overviewFiltersDriveTheQuery()
    {
        m_backend->on("GET", kMeetingsPath, viewPage({}));
        m_backend->on(
            "GET", kOptionsPath,
            FakeBackend::json(
                200,
                QJsonObject{{"can_filter", true},
                            {"employees", QJsonArray{QJsonObject{{"id", 5}, {"name", "Ravi"}}}}}));
        CrmMeetingsListController c;
        CrmMeetingsOverview overview(&c, false);
        overview.show();
        c.onInit();
        QVERIFY(waitUntil([&] { return c.canFilterEmployees() && !c.loading(); }));
        QVERIFY(!employeeFilterOf(&overview)->isHidden());
        // The campaigns answer is empty in this test, so 9 can't be looked up; the button shows
        // the general word and the query still carries the id.
        overview.chooseCampaign(QStringLiteral("9"));
        QCOMPARE(child<QToolButton>(&overview, "campaignFilter")->text(),
                 QStringLiteral("Campaign"));
        overview.choosePeriod(QStringLiteral("week"));
        click(&overview, "typeOffline");
        click(&overview, "partyClients");
        // Five answers: the first load and one each for the campaign, the period, the meeting type
        // and the party type.
        QVERIFY(m_backend->waitForReplies("GET", kMeetingsPath, 5));
        // The choices are made without waiting between them, so the last recorded request need not
        // be the last choice. The party type is set last, so a request that carries it carries the
        // other filters too.
        QUrlQuery q;
        for (const RecordedRequest &r : m_backend->requests("GET", kMeetingsPath))
            if (r.query.queryItemValue("party_type") == "client")
                q = r.query;
        QCOMPARE(q.queryItemValue("campaign"), QStringLiteral("9"));
        QCOMPARE(q.queryItemValue("meeting_type"), QStringLiteral("OFFLINE"));
        QCOMPARE(q.queryItemValue("party_type"), QStringLiteral("client"));
        QVERIFY(q.hasQueryItem("date_from"));
        QVERIFY(!child<QToolButton>(&overview, "periodFilterClear")->isHidden());

        // "Range" opens the one range picker on the current period; a picked range is the query.
        const QDate weekFrom = QDate::fromString(q.queryItemValue("date_from"), Qt::ISODate);
        overview.choosePeriod(QStringLiteral("range"));
        auto *picker = qobject_cast<DateRangePickDialog *>(waitForDialog("dateRangePickDialog"));
        QVERIFY(picker);
        QCOMPARE(child<QLabel>(picker, "dateRangeHelp")->text(), QStringLiteral("Meetings between"));
        QCOMPARE(picker->start(), weekFrom);
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2024, 1, 1));
        // The last day of the second year from now, counted by India's date like the rest of the
        // page.
        QCOMPARE(picker->calendar()->maximumDate(), QDate(date_utils::todayIst().year() + 2, 12, 31));
        // The first pick sets the start and the second the end; nothing is sent until Save is
        // clicked.
        picker->choose(QDate(2025, 2, 3));
        picker->choose(QDate(2025, 2, 9));
        // Counted just before the click, so the wait can ask for one answer more.
        const int sent = m_backend->requests("GET", kMeetingsPath).size();
        click(picker, "dateRangeSave");
        QVERIFY(m_backend->waitForReplies("GET", kMeetingsPath, sent + 1));
        const QUrlQuery ranged = m_backend->requests("GET", kMeetingsPath).last().query;
        QCOMPARE(ranged.queryItemValue("date_from"), QStringLiteral("2025-02-03"));
        QCOMPARE(ranged.queryItemValue("date_to"), QStringLiteral("2025-02-09"));
    }
};

NORVANE_TEST(TstMeetingsListView)

#include "tst_meetings_list_view.moc"
