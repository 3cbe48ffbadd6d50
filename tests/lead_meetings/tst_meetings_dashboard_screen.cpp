/*
 * Exercises the meetings dashboard page and the smaller summary card against a fake backend, with
 * the clock pinned where the month matters. A test registers an answer for kApi, opens the page or
 * card, acts on it, then checks the query sent and what is visible. hold() keeps a request in
 * flight so the look in between can be checked until releaseAll(), and a second on() for the path
 * changes how later loads end. The recurring rule is that figures may outlive a failed load only
 * if they belong to the month asked for. The KPI grid and the day bars are also measured as bare
 * widgets.
 */
#include "meetings_fixture.h"
#include "support/kept_place.h"
#include "support/norvane_test.h"
#include "support/loaded_state_phases.h"

#include "core/async.h"
#include "features/lead_meetings/screens/meetings_dashboard_screen.h"
#include "features/lead_meetings/widgets/meetings_dashboard_figures.h"
#include "features/lead_meetings/widgets/meetings_dashboard_widgets.h"
#include "features/lead_meetings/widgets/meetings_summary_card.h"

#include "features/shell/widgets/portal_page_shell.h"

#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QImage>
#include <QTest>
#include <QToolButton>

using namespace meetings_test;
using namespace norvane::test;

namespace {

// The page and the summary card load from the same endpoint, so tests of either one count, hold
// and answer requests on this path.
const QString kApi = QStringLiteral("/api/lms/meetings-dashboard/");

// Gives the text of the first label of that name not hidden within its window, or else of the last
// one found, or an empty string if there is none. A matching text therefore does not prove that
// the label is on show; visibleChild does that.
QString label(const QWidget *root, const QString &name)
{
    const QList<QLabel *> all = root->findChildren<QLabel *>(name);
    // isVisibleTo asks whether the label would be visible if the window were, so this also works
    // before the window itself is shown.
    for (QLabel *l : all)
        if (l->isVisibleTo(root->window()))
            return l->text();
    return all.isEmpty() ? QString() : all.last()->text();
}

// Stricter than label(): isVisible needs the widget and its ancestors up to the window to be
// shown, and there is no fallback. Null thus means "not on show", even if a hidden widget of that
// name exists.
QWidget *visibleChild(const QWidget *root, const QString &name)
{
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// The outcome of the wait is not passed on; after a timeout the last look has left found null, and
// that is what the caller gets.
QWidget *waitVisible(const QWidget *root, const QString &name)
{
    QWidget *found = nullptr;
    waitUntil([&] { return (found = visibleChild(root, name)) != nullptr; });
    return found;
}

// Gives each month a total of its own, so the header reveals whose answer is shown: 2 for 2025-02,
// 1 for 2025-01 and 9 for another month such as 2024-12. The two meetings are the same in each
// month: one in progress that can be completed, and one already completed.
FakeBackend::Response answerFor(const RecordedRequest &r)
{
    const QString month = r.query.queryItemValue("month");
    const int total = month == "2025-02" ? 2 : month == "2025-01" ? 1 : 9;
    return FakeBackend::json(
        200,
        dashboardAnswer({{"total", total}, {"upcoming", 5}, {"completed", 1}},
                        {dashboardMeeting(1, {{"can_complete", true}, {"bucket", "in_progress"}})},
                        {dashboardMeeting(2, {{"bucket", "completed"}})}));
}

} // namespace

// Except for kpiTileColumns, which needs no backend, the tests open the page through the fixture's
// window, so its first load has already been asked for when a test starts to act.
class TstMeetingsDashboardScreen : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheIndiaMonthAndGroupsByDay()
    {
        MeetingsFixture fx;
        // 19:00 UTC plus 5:30 is 00:30 on the next day. A month taken from the UTC date would ask
        // for 2025-01 and fail the query check below.
        fixClock(QDateTime(QDate(2025, 1, 31), QTime(19, 0), QTimeZone::utc())); // 1 Feb in India
        fx.backend->on("GET", kApi, [](const RecordedRequest &r) { return answerFor(r); });
        auto *screen = fx.window.push<MeetingsDashboardScreen>(lead_meetings_routes::dashboard);
        QVERIFY(screen);
        QCOMPARE(fx.backend->requests("GET", kApi).first().query.toString(),
                 QStringLiteral("month=2025-02"));
        QVERIFY(waitUntil([&] { return label(screen, "meetingsHeaderTitle") == "My Meetings"; }));
        // The 2 is the total that answerFor gives for 2025-02; the answer itself lists only one
        // upcoming meeting and one completed.
        QCOMPARE(label(screen, "meetingsHeaderSubtitle"),
                 QStringLiteral("February 2025 · 2 meetings · who it's with, why and where"));
        // Searched with findChild, so on the current month the button must not exist at all, not
        // even hidden.
        QVERIFY(!screen->findChild<QWidget *>("thisMonthButton"));
        // The static helper takes the day and today as arguments, so its cases need no clock: the
        // same day, the day before across a month's end, and no date.
        QCOMPARE(MeetingsDashboardScreen::dayLabel(QDate(2025, 2, 1), QDate(2025, 2, 1)),
                 QStringLiteral("Today · Saturday, 1 Feb"));
        QCOMPARE(MeetingsDashboardScreen::dayLabel(QDate(2025, 1, 31), QDate(2025, 2, 1)),
                 QStringLiteral("Yesterday · Friday, 31 Jan"));
        QCOMPARE(MeetingsDashboardScreen::dayLabel(std::nullopt, QDate(2025, 2, 1)),
                 QStringLiteral("No date"));
        // The cards' own day, 20 January, is neither today nor yesterday, so the heading has no
        // prefix.
        QCOMPARE(label(screen, "dayHeading"), QStringLiteral("Monday, 20 Jan"));
    }

    // Two quick "Next month": only the second month's answer shows, even when the first
    // answer comes last.
    void onlyTheNewestLoadIsShown()
    {
        MeetingsFixture fx;
        // Starting in December makes the two clicks ask for January and then February, across the
        // turn of the year.
        fixClock(ist(2024, 12, 15, 12, 0));
        fx.backend->on("GET", kApi, [](const RecordedRequest &r) { return answerFor(r); });
        auto *screen = fx.window.push<MeetingsDashboardScreen>(lead_meetings_routes::dashboard);
        QVERIFY(screen);
        // Set after the first load and only for January: that answer waits while February's comes
        // straight back, which puts the two out of order.
        fx.backend->hold("GET", kApi, [](const RecordedRequest &r) {
            return r.query.queryItemValue("month") == "2025-01";
        });
        click(waitVisible(screen, "nextMonthButton"));
        // The January request has to be in flight before the second click, or the two loads would
        // not overlap.
        QVERIFY(fx.backend->waitForHeld("GET", kApi, 1));
        click(waitVisible(screen, "nextMonthButton"));
        QVERIFY(waitUntil([&] { return !screen->isLoading() && screen->month() == 2; }));
        QVERIFY(waitUntil([&] {
            return label(screen, "meetingsHeaderSubtitle").startsWith("February 2025 · 2 meetings");
        }));
        // January's answer arrives only now, after February's is on show.
        fx.backend->releaseAll();
        // Three replies in all: December from opening the page, then February and the late
        // January.
        QVERIFY(fx.backend->waitForReplies("GET", kApi, 3));
        // Gives the page time to act on the late reply. If it did, the header would change to
        // January's total of 1.
        QTest::qWait(50);
        QVERIFY(label(screen, "meetingsHeaderSubtitle").startsWith("February 2025 · 2 meetings"));
    }

    // From January 2025 "Previous month" asks for 2024-12; a failed reload shows the failure
    // with Retry, names the month asked for and never January's rows; Retry loads December.
    void previousMonthAndAFailedReload()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 1, 15, 12, 0));
        bool down = true;
        // The handler reads the flag at each request, so clearing it later mends December without
        // registering a new answer. January loads normally, which puts figures on the page that
        // must then disappear.
        fx.backend->on("GET", kApi, [&down](const RecordedRequest &r) {
            if (down && r.query.queryItemValue("month") == "2024-12")
                return FakeBackend::json(500, QJsonObject{{"error", "Report server down"}});
            return answerFor(r);
        });
        auto *screen = fx.window.push<MeetingsDashboardScreen>(lead_meetings_routes::dashboard);
        QVERIFY(screen);
        QVERIFY(visibleChild(screen, "kpiTile_upcoming") || waitVisible(screen, "kpiTile_upcoming"));
        click(waitVisible(screen, "prevMonthButton"));
        QVERIFY(waitUntil([&] { return !screen->isLoading() && screen->month() == 12; }));
        // Going back from month 1 has to give month 12 of the year before, in the query as well as
        // in month() and year().
        QCOMPARE(fx.backend->requests("GET", kApi).last().query.toString(),
                 QStringLiteral("month=2024-12"));
        QCOMPARE(screen->year(), 2024);
        // Failed and not Stale, because the figures on hand are January's and cannot stand in for
        // December.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(waitVisible(screen, "loadedStateError"));
        QVERIFY(showsText(screen, "Report server down"));
        QVERIFY(!visibleChild(screen, "kpiTile_upcoming"));
        QCOMPARE(label(screen, "monthLabel"), QStringLiteral("Dec 2024"));
        // With no answer for the month there is no count to give, so the header ends after the
        // month's name.
        QCOMPARE(label(screen, "meetingsHeaderSubtitle"), QStringLiteral("December 2024"));
        // The pinned clock says January, so December is not the current month and the way back is
        // offered.
        QVERIFY(visibleChild(screen, "thisMonthButton"));

        down = false;
        click(waitVisible(screen, "errorRetryButton"));
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitVisible(screen, "kpiTile_upcoming"));
        // The separator after the year shows that the count is back.
        QVERIFY(label(screen, "meetingsHeaderSubtitle").startsWith("December 2024 ·"));
    }

    // A refresh of the month on show keeps its figures under the progress line; another month
    // shows the block's loading instead of the old month's figures.
    void aRefreshKeepsTheFiguresUnderAProgressLine()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 1, 15, 12, 0));
        fx.backend->on("GET", kApi, [](const RecordedRequest &r) { return answerFor(r); });
        auto *screen = fx.window.push<MeetingsDashboardScreen>(lead_meetings_routes::dashboard);
        QVERIFY(screen);
        QVERIFY(waitVisible(screen, "kpiTile_upcoming"));
        QVERIFY(!visibleChild(screen, "meetingsProgressLine"));
        const QString loaded = label(screen, "meetingsHeaderSubtitle");
        QVERIFY(loaded.startsWith("January 2025 · "));

        fx.backend->hold("GET", kApi);
        // The load is started without waiting for it, and the next line waits until its request is
        // held. Without that, the checks could look before the refresh has begun.
        detach(screen->load());
        QVERIFY(fx.backend->waitForHeld("GET", kApi, 1));
        QVERIFY(waitVisible(screen, "meetingsProgressLine"));
        QCOMPARE(findChildWidget(screen, "meetingsProgressLine")->height(), 2);
        QVERIFY(visibleChild(screen, "kpiTile_upcoming"));
        QVERIFY(!visibleChild(screen, "loadedStateLoading"));
        // The header keeps its count too, since the month asked for is the one already shown.
        QCOMPARE(label(screen, "meetingsHeaderSubtitle"), loaded);
        fx.backend->releaseAll();
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        QVERIFY(waitUntil([&] { return !visibleChild(screen, "meetingsProgressLine"); }));
        QVERIFY(waitVisible(screen, "kpiTile_upcoming"));

        // The same hold, now with a change of month, so the two ways of showing a load in flight
        // can be compared.
        fx.backend->hold("GET", kApi);
        click(waitVisible(screen, "nextMonthButton"));
        QVERIFY(fx.backend->waitForHeld("GET", kApi, 1));
        QVERIFY(waitVisible(screen, "loadedStateLoading"));
        QVERIFY(!visibleChild(screen, "kpiTile_upcoming"));
        QVERIFY(!visibleChild(screen, "meetingsProgressLine"));
        // Only the month's name is known until its answer arrives, so January's count must be
        // gone.
        QCOMPARE(label(screen, "meetingsHeaderSubtitle"), QStringLiteral("February 2025"));
        fx.backend->releaseAll();
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
    }

    // A failed refresh of the month on show keeps its figures and counts under the notice
    // that they are not current; its Try again brings the answer and takes the notice away.
    void aFailedRefreshKeepsTheFigures()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 1, 15, 12, 0));
        fx.backend->on("GET", kApi, [](const RecordedRequest &r) { return answerFor(r); });
        auto *screen = fx.window.push<MeetingsDashboardScreen>(lead_meetings_routes::dashboard);
        QVERIFY(screen);
        QVERIFY(waitVisible(screen, "kpiTile_upcoming"));
        const QString loaded = label(screen, "meetingsHeaderSubtitle");
        QVERIFY(loaded.startsWith("January 2025 · "));

        // Replaces the working handler, so the next load of the same month fails.
        fx.backend->on("GET", kApi, FakeBackend::json(500, QJsonObject{{"error", "Report server down"}}));
        detach(screen->load());
        // The same 500 that gives Failed after a change of month gives Stale here, because the
        // figures on show are for the month that was asked for.
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(waitVisible(screen, "loadedStateStale"));
        QVERIFY(visibleChild(screen, "kpiTile_upcoming"));
        // This button belongs to the full error block. The notice has a retry of its own, so
        // finding this one would mean that both are shown.
        QVERIFY(!visibleChild(screen, "errorRetryButton"));
        QVERIFY(!visibleChild(screen, "meetingsProgressLine"));
        QVERIFY(showsText(screen, "Not current: the last load failed"));
        QVERIFY(showsText(screen, "Report server down"));
        QCOMPARE(label(screen, "meetingsHeaderSubtitle"), loaded);

        fx.backend->on("GET", kApi, [](const RecordedRequest &r) { return answerFor(r); });
        // Counted just before the click, so the comparison after it proves that Try again sends
        // exactly one request.
        const qsizetype asked = fx.backend->requests("GET", kApi).size();
        click(waitVisible(screen, "loadedStateStaleRetry"));
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Rows; }));
        QCOMPARE(fx.backend->requests("GET", kApi).size(), asked + 1);
        QVERIFY(waitUntil([&] { return !visibleChild(screen, "loadedStateStale"); }));
        QVERIFY(waitVisible(screen, "kpiTile_upcoming"));

        // Not current, then another month that fails: the failure alone.
        fx.backend->on("GET", kApi, FakeBackend::json(500, QJsonObject{{"error", "Report server down"}}));
        detach(screen->load());
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Stale; }));
        // The failing answer is still registered, so February fails as well. The page holds
        // nothing of February's to keep, and January's figures and their notice must both go.
        click(waitVisible(screen, "nextMonthButton"));
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(waitUntil([&] { return !visibleChild(screen, "kpiTile_upcoming"); }));
        QVERIFY(!visibleChild(screen, "loadedStateStale"));
        QCOMPARE(label(screen, "meetingsHeaderSubtitle"), QStringLiteral("February 2025"));
    }

    // A failure for one chosen person offers "Show everyone", which loads the whole scope.
    void aFailureForOnePersonOffersEveryone()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 1, 15, 12, 0));
        // Fails exactly when the query names a user, so the same month loads again once the person
        // is dropped.
        fx.backend->on("GET", kApi, [](const RecordedRequest &r) {
            if (r.query.hasQueryItem("user"))
                return FakeBackend::json(500, QJsonObject{{"error", "Person not found"}});
            return answerFor(r);
        });
        auto *screen = fx.window.push<MeetingsDashboardScreen>(lead_meetings_routes::dashboard);
        QVERIFY(screen);
        QVERIFY(waitVisible(screen, "kpiTile_upcoming"));
        // Checked before and after the failure as well, so the button is tied to a failure with a
        // person chosen.
        QVERIFY(!visibleChild(screen, "showEveryoneButton"));
        // Chosen by a direct call, since the answer used here lists no members to pick from.
        screen->selectUser(42, QStringLiteral("Ravi"));
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Failed; }));
        // Compared as a whole string, so the order counts as well: the month first, then the user.
        QCOMPARE(fx.backend->requests("GET", kApi).last().query.toString(),
                 QStringLiteral("month=2025-01&user=42"));
        QVERIFY(waitVisible(screen, "errorRetryButton"));
        click(waitVisible(screen, "showEveryoneButton"));
        QVERIFY(waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Rows; }));
        // The user parameter has to be left out, not sent empty.
        QCOMPARE(fx.backend->requests("GET", kApi).last().query.toString(),
                 QStringLiteral("month=2025-01"));
        QVERIFY(waitVisible(screen, "kpiTile_upcoming"));
        QVERIFY(!visibleChild(screen, "showEveryoneButton"));
    }

    void loadsGoThroughTheLoadedStateBlock()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 1, 15, 12, 0));
        fx.backend->on("GET", kApi, [](const RecordedRequest &r) { return answerFor(r); });
        // In place before the route is pushed, so the first load stays open and its loading view
        // can be seen.
        fx.backend->hold("GET", kApi);
        fx.window.pushRoute(lead_meetings_routes::dashboard);
        MeetingsDashboardScreen *screen = nullptr;
        QVERIFY(waitUntil([&] {
            // The cast gives null while another page is current, so the wait ends only when the
            // dashboard is there.
            return (screen = qobject_cast<MeetingsDashboardScreen *>(fx.window.nav->currentPage()));
        }));
        QVERIFY(fx.backend->waitForHeld("GET", kApi, 1));
        QVERIFY(waitVisible(screen, "loadedStateLoading"));
        // KeepsRows tells the shared walk to expect the rows to stay after a failed reload,
        // because each load here asks for the same month.
        walkLoadedStatePhases(*fx.backend, "GET", kApi, screen->state(), screen->state()->content(),
                              FakeBackend::Handler(answerFor), [screen] { detach(screen->load()); },
                              FailedReload::KeepsRows);
    }

    // The frame's add-lead panel closing (its return hook) reloads the month shown.
    void theFramesReturnReloads()
    {
        PortalPageShell::Options captured;
        // Swaps the portal frame for a bare widget that holds the page's content and keeps a copy
        // of the options, so the test can call the return hook itself. It has to be set before the
        // page is pushed, as the frame is made then.
        PortalPageShell::setFrameFactory(PortalPageShell::Frame::Lms,
                                         [&captured](const PortalPageShell::Options &o, QWidget *parent) -> QWidget * {
                                             captured = o;
                                             auto *frame = new QWidget(parent);
                                             auto *v = new QVBoxLayout(frame);
                                             v->addWidget(o.builder(true));
                                             return frame;
                                         });
        // The factory is shared state and refers to a local of this test, so it must be cleared on
        // each way out, including a failed check. Being declared before fx, the guard runs after
        // the fixture is gone and while captured still exists.
        auto restore = qScopeGuard([] { PortalPageShell::setFrameFactory(PortalPageShell::Frame::Lms, {}); });
        MeetingsFixture fx;
        fixClock(ist(2025, 1, 20, 11, 0));
        fx.backend->on("GET", kApi, [](const RecordedRequest &r) { return answerFor(r); });
        auto *screen = fx.window.push<MeetingsDashboardScreen>(lead_meetings_routes::dashboard);
        QVERIFY(screen);
        // The first load must be over before the hook is called, so that the second request can
        // only come from the hook.
        QVERIFY(waitUntil([&] { return fx.backend->requests("GET", kApi).size() == 1 && !screen->isLoading(); }));
        QVERIFY(captured.onReturn);
        captured.onReturn();
        QVERIFY(waitUntil([&] { return fx.backend->requests("GET", kApi).size() == 2 && !screen->isLoading(); }));
        // The reload repeats the month on show, without a person or any other filter.
        QCOMPARE(fx.backend->requests("GET", kApi).last().query.toString(), QStringLiteral("month=2025-01"));
    }

    // Completing from a card shows Previous with "Completed" chosen and reloads.
    void completingFromACardShowsPreviousCompleted()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 1, 20, 11, 0));
        // With the location service off, completing leads to the dialog about a missing fix, which
        // the test answers with the choice to go on without one.
        fakeLocation().serviceEnabled = false;
        fx.backend->on("GET", kApi, [](const RecordedRequest &r) { return answerFor(r); });
        fx.backend->on("POST", "/api/meetings/1/complete/", FakeBackend::json(200, QJsonObject{}));
        auto *screen = fx.window.push<MeetingsDashboardScreen>(lead_meetings_routes::dashboard);
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return visibleChild(screen, "meetingCardAction") != nullptr; }));
        click(waitVisible(screen, "meetingCardAction"));
        QDialog *outcome = waitForDialog("meetingOutcomeDialog");
        QVERIFY(outcome);
        typeText(outcome, "meetingOutcomeField", "Signed");
        click(outcome, "outcomeComplete");
        click(waitForDialog("meetingNoFixDialog"), "noFixWithout");
        // One request from opening the page and one more after the meeting was completed.
        QVERIFY(waitUntil(
            [&] { return fx.backend->requests("GET", kApi).size() == 2 && !screen->isLoading(); }));
        QCOMPARE(screen->tab(), MeetingsDashboardScreen::Tab::Previous);
        QCOMPARE(screen->outcome().value_or(""), QStringLiteral("completed"));
        // The chip is looked up afresh on each try, because the change of tab and the reload can
        // rebuild it in between.
        QVERIFY(waitUntil([&] {
            auto *chip = qobject_cast<QPushButton *>(visibleChild(screen, "outcomeChip_completed"));
            return chip && chip->property("selected").toBool();
        }));
    }

    // A long month shows its first cards at once and the rest as the page is scrolled; the
    // search narrows every meeting, not only those built.
    void aLongMonthIsBuiltAsItIsScrolled()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 1, 10, 9, 0));
        QJsonArray upcoming;
        for (int i = 1; i <= 100; ++i)
            upcoming.append(dashboardMeeting(i, {{"title", QStringLiteral("Review %1").arg(i)}}));
        fx.backend->on("GET", kApi,
                       FakeBackend::json(200, dashboardAnswer({{"total", 100}}, upcoming)));
        auto *screen = fx.window.push<MeetingsDashboardScreen>(lead_meetings_routes::dashboard);
        QVERIFY(screen);
        QVERIFY(
            waitUntil([&] { return !screen->findChildren<DashboardMeetingCard *>().isEmpty(); }));
        // Lets the first batch finish before the cards are counted.
        QTest::qWait(50);
        const int built = int(screen->findChildren<DashboardMeetingCard *>().size());
        QVERIFY(built < 100);
        // Each meeting is either built or pending, so the two must add up to 100 whatever the size
        // of the first batch.
        QCOMPARE(built + screen->pendingCards(), 100);
        auto *scroll = screen->findChild<QScrollArea *>("meetingsScroll");
        QVERIFY(scroll);
        // Each jump to the bottom should bring in more cards and make the page longer, so the
        // maximum is read again every round. The limit of 20 rounds ends the loop if nothing more
        // is built, and the check after it then fails.
        for (int i = 0; i < 20 && screen->pendingCards() > 0; ++i) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QTest::qWait(20);
        }
        QCOMPARE(screen->pendingCards(), 0);
        QCOMPARE(screen->findChildren<DashboardMeetingCard *>().size(), 100);
        // Only the last title contains the whole text; "Review 10" does not. The lower case shows
        // that the search ignores case.
        screen->setSearch("review 100");
        QVERIFY(
            waitUntil([&] { return screen->findChildren<DashboardMeetingCard *>().size() == 1; }));
        QCOMPARE(screen->findChild<DashboardMeetingCard *>()->meeting().id, 100);
    }

    // A person chosen with the page scrolled down reloads it and leaves it where it was.
    void aPersonChosenKeepsTheScrollPlace()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 1, 10, 9, 0));
        QJsonArray upcoming;
        for (int i = 1; i <= 30; ++i)
            upcoming.append(dashboardMeeting(i, {{"title", QStringLiteral("Review %1").arg(i)}}));
        // Two members and the right to filter by user give the page its person picker.
        const QJsonObject extra{{"can_filter_users", true},
                                {"members", QJsonArray{QJsonObject{{"id", 4}, {"name", "Asha Rao"}},
                                                       QJsonObject{{"id", 5}, {"name", "Ravi Menon"}}}}};
        fx.backend->on("GET", kApi, FakeBackend::json(200, dashboardAnswer({{"total", 30}}, upcoming, {}, extra)));
        // A fixed window size makes the 30 cards overflow far enough for a scroll position of 250.
        fx.window.window->resize(1200, 700);
        auto *screen = fx.window.push<MeetingsDashboardScreen>(lead_meetings_routes::dashboard);
        QVERIFY(screen);
        auto *picker = qobject_cast<QComboBox *>(waitVisible(screen, "personPicker"));
        QVERIFY(picker);
        auto *scroll = screen->findChild<QScrollArea *>("meetingsScroll");
        // A scroll bar cuts a value down to its current maximum, so setting 250 before the cards
        // are laid out would land short of it.
        QVERIFY(waitUntil([&] { return scroll->verticalScrollBar()->maximum() > 300; }));
        scroll->verticalScrollBar()->setValue(250);
        QVERIFY(chooseAnother(picker));
        QVERIFY(waitUntil([&] { return fx.backend->requests("GET", kApi).size() == 2; }));
        // Time for the page to show the new answer and to put the scroll position back.
        QTest::qWait(150);
        // Looked up again, because the reload may have replaced the scroll area found earlier.
        auto *now = screen->findChild<QScrollArea *>("meetingsScroll");
        QVERIFY(now);
        QCOMPARE(now->verticalScrollBar()->value(), 250);
    }

    // Qt Test feeds these rows to kpiTileColumns by the _data suffix. The widths lie on both sides
    // of each switch: 559 to 560 goes from 2 to 3 columns, 999 to 1000 from 3 to 6.
    void kpiTileColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("559") << 559 << 2;
        QTest::newRow("560") << 560 << 3;
        QTest::newRow("999") << 999 << 3;
        QTest::newRow("1000") << 1000 << 6;
    }
    void kpiTileColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        MeetingKpiGrid grid;
        QList<QWidget *> tiles;
        for (int i = 0; i < 6; ++i) {
            auto *t = new QWidget;
            grid.addTile(t);
            tiles << t;
        }
        grid.resize(width, grid.heightForWidth(width));
        grid.show();
        QVERIFY(waitUntil([&] { return tiles.at(0)->width() < width; }));
        QCOMPARE(grid.columns(), columns);
        // The gaps of 12 come off first and the rest is shared in whole pixels: at 560 that is
        // (560 - 24) / 3 = 178, at 1000 it is (1000 - 60) / 6 = 156.
        QCOMPARE(tiles.at(0)->width(), (width - (columns - 1) * 12) / columns);
        QCOMPARE(tiles.at(columns - 1)->y(), 0);
        // With 6 columns the six tiles fill one row, so there is no tile at that index. Otherwise
        // the second row starts at 108, one tile height of 96 plus a gap of 12.
        if (columns < 6)
            QCOMPARE(tiles.at(columns)->y(), 96 + 12);
    }

    // The tiles and filters work on the answer already loaded, so one request has to serve the
    // whole test. The second half checks the day bars on their own: first the numbers, then the
    // pixels drawn.
    void todayTileAndFilters()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 1, 20, 9, 0));
        fx.backend->on("GET", kApi, [](const RecordedRequest &r) { return answerFor(r); });
        auto *screen = fx.window.push<MeetingsDashboardScreen>(lead_meetings_routes::dashboard);
        QVERIFY(screen);
        click(waitVisible(screen, "kpiTile_today"));
        QVERIFY(screen->todayOnly());
        QVERIFY(waitUntil([&] { return visibleChild(screen, "activeFilterChip") != nullptr; }));
        // The answer's only previous meeting is a completed one, so choosing "missed" leaves the
        // list empty and brings up the text about filters.
        click(waitVisible(screen, "kpiTile_missed"));
        QCOMPARE(screen->tab(), MeetingsDashboardScreen::Tab::Previous);
        QCOMPARE(screen->outcome().value_or(""), QStringLiteral("missed"));
        QVERIFY(waitUntil([&] {
            return label(screen, "emptyListText") ==
                   "Nothing matches these filters. Clear them to see more.";
        }));
        QCOMPARE(fx.backend->requests("GET", kApi).size(), 1); // nothing reloads
        MeetingDayBars bars({{"2025-01-19", 0}, {"2025-01-20", 4}, {"2025-01-21", 2}}, 90);
        // Heights are scaled to the busiest day: 4 of 4 gives 86, 2 of 4 gives 43, and a day with
        // none still gets a stub of 3.
        QCOMPARE(bars.barHeights(), (QList<qreal>{3.0, 86.0, 43.0}));
        // The colour depends on the day passed in as today; index 1 is 20 January, the day given
        // here.
        QCOMPARE(bars.barColors(QDate(2025, 1, 20)).at(1), QColor::fromRgba(0xFF00B853));
        QCOMPARE(MeetingDayBars::barTip({"2025-03-03", 1}), QStringLiteral("3 Mar: 1 meeting"));
        // For 31 days only the first, the middle and the last are labelled.
        QCOMPARE(MeetingDayBars::axisLabels(31), (QStringList{"1", "16", "31"}));
        bars.resize(300, bars.sizeHint().height());
        bars.show();
        // The bars grow to their height after being shown, so the picture may be taken only when
        // the growth has reached 1.
        QVERIFY(waitUntil([&] { return bars.growth() == 1.0; }, 2000));
        // The busiest bar is filled down to its baseline, not only its rounded top.
        const QImage drawn = bars.grab().toImage();
        // Today comes from the pinned clock, which is 20 January, so this is again the busiest
        // bar.
        const QColor want = bars.barColors(date_utils::todayIst()).at(1);
        const int x = 150; // the middle of the second of three bars
        // The baseline is at y = 90 and the bar is 86 high, so the three points lie near its top,
        // at its middle and just above its foot.
        for (const int y : {90 - 80, 90 - 43, 90 - 4}) {
            // The grabbed image is in device pixels, so the logical coordinates are scaled by its
            // pixel ratio.
            const QColor got = drawn.pixelColor(x * drawn.devicePixelRatio(), y * drawn.devicePixelRatio());
            QVERIFY2(std::abs(got.red() - want.red()) < 24 && std::abs(got.green() - want.green()) < 24 &&
                         std::abs(got.blue() - want.blue()) < 24,
                     qPrintable(QStringLiteral("at y=%1: %2, not the bar's %3").arg(y).arg(got.name(), want.name())));
        }
    }
};

NORVANE_TEST(TstMeetingsDashboardScreen)

class TstMeetingsSummaryCard : public QObject
{
    Q_OBJECT

private slots:
    // Follows one card through a first load, a reload during which the month changes, and a failed
    // reload in the new month. The month a load was asked for decides the label and whether the
    // old figures may stay.
    void showsThreeOfFiveUpcomingUnderTheLoadedMonth()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 3, 10, 9, 0));
        QJsonArray upcoming;
        for (int i = 1; i <= 5; ++i)
            upcoming.append(dashboardMeeting(i));
        fx.backend->on(
            "GET", kApi,
            FakeBackend::json(200, dashboardAnswer({{"total", 12}, {"upcoming", 5}, {"today", 2}},
                                                   upcoming, {}, {{"can_filter_users", true}})));
        auto *card = fx.show(new MeetingsSummaryCard);
        QVERIFY(waitUntil([&] { return !card->isLoading(); }));
        QCOMPARE(fx.backend->requests("GET", kApi).first().query.toString(),
                 QStringLiteral("month=2025-03"));
        QVERIFY(
            waitUntil([&] { return card->findChildren<DashboardMeetingCard *>().size() == 3; }));
        // The answer lists five meetings with ids 1 to 5, and the card must take the first three
        // in that order.
        const auto cards = card->findChildren<DashboardMeetingCard *>();
        QCOMPARE(cards.at(0)->meeting().id, 1);
        QCOMPARE(cards.at(2)->meeting().id, 3);
        // The 12 is the total of the month, not the 5 upcoming meetings or the 3 cards.
        QCOMPARE(label(card, "summaryScope"),
                 QStringLiteral("Your team's meetings in March · 12 in all"));
        // A reload keeps the figures on show without a spinner; the month turns before the
        // answer: the figures name the month they were asked for.
        fx.backend->hold("GET", kApi);
        QCoro::connect(card->load(), card, [] {});
        QVERIFY(fx.backend->waitForHeld("GET", kApi, 1));
        // The phase says Loading although the cards stay, so the phase alone does not tell what is
        // on show. The short wait after it gives a spinner the chance to appear.
        QCOMPARE(card->state()->phase(), LoadedStateView::Phase::Loading);
        QTest::qWait(20);
        QVERIFY(!visibleChild(card, "loadedStateLoading"));
        QVERIFY(visibleChild(card, "summaryScope"));
        QCOMPARE(card->findChildren<DashboardMeetingCard *>().size(), 3);
        QVERIFY(card->findChildren<DashboardMeetingCard *>().first()->isVisible());
        // The clock moves to April while March's request is still held. A label taken from the
        // clock when the answer arrives would say April.
        fixClock(ist(2025, 4, 1, 9, 0));
        fx.backend->releaseAll();
        QVERIFY(waitUntil([&] { return !card->isLoading(); }));
        QVERIFY(waitUntil([&] { return label(card, "summaryScope").contains("in March"); }));
        // A failed reload never shows March's figures as its own.
        fx.backend->on("GET", kApi, FakeBackend::json(500, QJsonObject{}));
        // This load asks for April, and the figures on hand are March's, so the failure ends in
        // Failed and the cards are removed.
        QCoro::connect(card->load(), card, [] {});
        QVERIFY(waitUntil([&] { return card->state()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(waitVisible(card, "loadedStateError"));
        QVERIFY(!visibleChild(card, "summaryScope"));
        QVERIFY(card->findChildren<DashboardMeetingCard *>().isEmpty());
    }

    // A failed reload in the month on show keeps its figures under the not-current notice;
    // Try again brings the answer and takes the notice away.
    void aFailedReloadOfTheMonthKeepsTheFigures()
    {
        MeetingsFixture fx;
        fixClock(ist(2025, 3, 10, 9, 0));
        fx.backend->on("GET", kApi,
                       FakeBackend::json(200, dashboardAnswer({{"total", 12}, {"upcoming", 1}},
                                                              QJsonArray{dashboardMeeting(1)})));
        auto *card = fx.show(new MeetingsSummaryCard);
        QVERIFY(waitUntil([&] { return !card->isLoading(); }));
        QVERIFY(waitUntil([&] { return label(card, "summaryScope").contains("12 in all"); }));
        // The clock has not moved, so the failing load is for the same month and the card may keep
        // its figures.
        fx.backend->on("GET", kApi, FakeBackend::json(500, QJsonObject{{"error", "down"}}));
        QCoro::connect(card->load(), card, [] {});
        QVERIFY(waitUntil([&] { return card->state()->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(waitVisible(card, "loadedStateStale"));
        QVERIFY(visibleChild(card, "summaryScope"));
        // Total and card are those of the first answer, as the failed load brought none.
        QVERIFY(label(card, "summaryScope").contains("12 in all"));
        QCOMPARE(card->findChildren<DashboardMeetingCard *>().size(), 1);
        QVERIFY(!visibleChild(card, "loadedStateError"));
        QVERIFY(showsText(card, "Not current: the last load failed"));
        // The total changes from 12 to 14, so the text waited for below can only come from the new
        // answer.
        fx.backend->on("GET", kApi,
                       FakeBackend::json(200, dashboardAnswer({{"total", 14}, {"upcoming", 0}})));
        click(waitVisible(card, "loadedStateStaleRetry"));
        QVERIFY(waitUntil([&] { return label(card, "summaryScope").contains("14 in all"); }));
        QCOMPARE(card->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(waitUntil([&] { return !visibleChild(card, "loadedStateStale"); }));
    }

    // Nothing was loaded before, so there are no figures to keep and the card shows the full error
    // with its retry.
    void aFailedFirstLoadOffersRetry()
    {
        MeetingsFixture fx;
        fx.backend->on("GET", kApi, FakeBackend::json(500, QJsonObject{{"error", "down"}}));
        auto *card = fx.show(new MeetingsSummaryCard);
        QVERIFY(waitUntil(
            [&] { return !card->isLoading() && visibleChild(card, "errorRetryButton"); }));
        QVERIFY(showsText(card, "Could not load meetings"));
        // A good answer without meetings is not a failure: after the retry the card says in words
        // that there are none.
        fx.backend->on("GET", kApi, FakeBackend::json(200, dashboardAnswer({{"total", 0}})));
        click(waitVisible(card, "errorRetryButton"));
        QVERIFY(waitUntil([&] {
            return label(card, "summaryNoUpcoming") == "No upcoming meetings this month.";
        }));
    }
};

NORVANE_TEST(TstMeetingsSummaryCard)

#include "tst_meetings_dashboard_screen.moc"
