/*
 * Pushes the meetings hub, party timeline and party profile screens as routes in a test window and
 * checks what they show and which requests they send to a fake backend. init() sets up the
 * backend, the session and mostly empty default answers; a test then replaces the answers it cares
 * about, calls openAt() with a window width and pushes a screen. Answers for a screen's first load
 * have to be registered before the push, and a later registration is relied on to win over the
 * default. Loading, layout and page removal finish later in the event loop, so most checks wait
 * for a state. Widgets are found by object name, which makes those names part of what is tested.
 */
#include "support/crm_service_fixture.h"
#include "core/utils/date_utils.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "tst_hub_support.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/service_locator.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/sheet_host.h"
#include "features/meetings/meetings_routes.h"
#include "features/meetings/models/meeting_list_controller.h"
#include "features/meetings/widgets/meetings_filter_employee.h"
#include "features/meetings_hub/meetings_hub_routes.h"
#include "features/meetings_hub/models/hub_controller.h"
#include "features/meetings_hub/models/party_timeline_controller.h"
#include "features/meetings_hub/screens/meetings_hub_screen.h"
#include "features/meetings_hub/screens/party_profile_pane.h"
#include "features/meetings_hub/screens/party_timeline_screen.h"
#include "features/meetings_hub/widgets/ai_sheets.h"
#include "features/meetings_hub/widgets/clamped_text.h"
#include "features/meetings_hub/widgets/hub_sheet.h"
#include "features/meetings_hub/widgets/party_activity.h"
#include "features/meetings_hub/widgets/party_list_body.h"
#include "features/meetings_hub/widgets/party_rows.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTimeZone>
#include <QToolButton>

using namespace crm_test;
using namespace hub_test;
using norvane::test::WindowFixture;
using norvane::test::child;
using norvane::test::click;
using norvane::test::findChildWidget;
using norvane::test::showsText;
using norvane::test::waitForText;
using norvane::test::waitUntil;

namespace {

// Builds one timeline event as the server would send it. The moment is converted to UTC first, so
// the ISO text ends in Z and names an exact instant whatever zone `at` came in. An invalid
// QDateTime gives an empty created_at, which a caller can then overwrite.
QJsonObject entry(int id, const QDateTime &at, const QString &type = QStringLiteral("NOTE"))
{
    return QJsonObject{{"id", id}, {"event_type", type}, {"title", QStringLiteral("Entry %1").arg(id)},
                       {"description", ""}, {"created_at", at.toUTC().toString(Qt::ISODate)}};
}

// False both for a widget that does not exist and for one that is hidden itself or through a
// parent below the window. A negative check therefore accepts either way of not showing something,
// and it also passes for a name that no widget has.
bool visible(const QWidget *root, const QString &name)
{
    const QWidget *w = findChildWidget<QWidget>(root, name);
    return w && w->isVisibleTo(root->window());
}

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each data row, so no
// backend answer, session or window carries over from one case to the next.
class TstHubScreens : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    // Made by openAt() rather than init(), because the width differs from test to test and the
    // answers have to be in place before a screen loads.
    std::unique_ptr<WindowFixture> fx;

    // Opens a window of the given width, 800 px high, with the meetings and hub routes registered.
    // The sheet tests count on that height. A failed QVERIFY in here leaves this helper but not
    // the calling test, which still runs on.
    void openAt(int width)
    {
        fx = std::make_unique<WindowFixture>();
        QVERIFY(fx->open(QSize(width, 800), [](Navigator &n) {
            registerMeetingsRoutes(n);
            registerMeetingsHubRoutes(n);
        }));
        // A blank page lies under whatever the test pushes, so popping the tested screen has a
        // page to return to.
        fx->addBlankRoute("/home");
        fx->pushRoute("/home");
        QVERIFY(fx->waitForRoute("/home"));
    }

private slots:
    void init()
    {
        // The backend comes first because the session is started on it. The answers that follow
        // are the quiet defaults: no meetings, campaigns or directory rows, and no right to filter
        // by employee.
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
        m_backend->on("GET", kGaps, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kEmployees, FakeBackend::json(200, QJsonObject{{"can_filter", false}, {"whole_org", false}}));
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({})));
        m_backend->onPrefix("GET", "/api/crm/meetings-followups/directory/campaigns/", FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", kMeetings, FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}, {"count", 0}}));
        // Matches the timeline of any party. Tests that need entries register a narrower pattern
        // for client 42 afterwards and expect that one to answer.
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/parties/.*/timeline/$"), FakeBackend::json(200, QJsonArray{}));
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/parties/.*/ai-insight/$"), FakeBackend::json(200, QJsonObject{}));
        // One client and one associate whose can_work is false. In the follow-up list these two
        // parties make three rows, the client at index 1 and the associate at index 2.
        m_backend->on("GET", kDashboard,
                      FakeBackend::json(200, dashboard({party("client", 42, "Asha Rao"),
                                                        QJsonObject{{"party_type", "associate"}, {"party_id", 9},
                                                                    {"party_name", "Team BA"}, {"can_work", false}}})));
    }

    void cleanup()
    {
        // The window goes first, so its screens are destroyed while the session and the backend
        // still exist. Replies a test left held are released before the session ends, and the
        // backend goes last.
        fx.reset();
        m_backend->releaseAll();
        endSession();
        m_backend.reset();
    }

    // 839 px: the AI menu and a floating button; 840: the header buttons and none.
    void headerFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("839") << 839 << false;
        QTest::newRow("840") << 840 << true;
    }
    void headerFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        // The limit is inclusive on the wide side: 840 itself already counts as wide. Both rows of
        // the table together pin the exact pixel at which the layout changes.
        openAt(width);
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        QVERIFY(hub);
        QCOMPARE(hub->currentTab(), 0);
        QCOMPARE(hub->isWide(), wide);
        QCOMPARE(visible(hub, "hubAiMenu"), !wide);
        QCOMPARE(visible(hub, "hubFab"), !wide);
        QCOMPARE(visible(hub, "hubYourDay"), wide);
        QCOMPARE(visible(hub, "hubAsk"), wide);
        QCOMPARE(visible(hub, "hubTypeIt"), wide);
        QCOMPARE(visible(hub, "hubMainAction"), wide);
        if (wide)
            QCOMPARE(child<QPushButton>(hub, "hubMainAction")->text(), QStringLiteral("New campaign"));
        // The Excel download shows only once the options report whole-organisation sight.
        QVERIFY(!visible(hub, "hubExcel"));
        // The hub's controller is registered in the locator while the screen is open and has to be
        // gone after it closes. The removal is waited for, as it need not be complete when pop()
        // returns.
        QVERIFY(ServiceLocator::find<CrmMeetingsHubController>());
        fx->nav->pop();
        QVERIFY(waitUntil([] { return !ServiceLocator::find<CrmMeetingsHubController>(); }));
    }

    // A second open hub takes the locator; closing it hands it back to the first.
    void secondHubHandsTheLocatorBack()
    {
        // Both hubs are pushed on the same route and each has its own controller, so the
        // comparisons below are by address: finding just some controller would not show whose it
        // is.
        openAt(1200);
        auto *first = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        QVERIFY(first);
        auto *second = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        QVERIFY(second && second != first);
        QCOMPARE(ServiceLocator::find<CrmMeetingsHubController>().get(), second->controller());
        fx->nav->pop();
        QVERIFY(waitUntil([&] { return ServiceLocator::find<CrmMeetingsHubController>().get() == first->controller(); }));
        // The meetings list controller is registered along with the hub's. Closing the second hub
        // must not take it away from the first; it goes with the last hub.
        QVERIFY(ServiceLocator::find<CrmMeetingsListController>());
        fx->nav->pop();
        QVERIFY(waitUntil([] { return !ServiceLocator::find<CrmMeetingsHubController>(); }));
        QVERIFY(!ServiceLocator::find<CrmMeetingsListController>());
    }

    // The briefing and ask sheets take 85 % of the window, 320 to 760 px, also after a resize;
    // the compose and message sheets fit their content up to 90 %.
    void sheetsTakeTheirOwnHeights()
    {
        // The share is taken first, then the limits, then the window itself. 0.85 of 800 is 680
        // and fits; of 1000 it is 850, cut to 760; of 360 it is 306, raised to 320. At 300 the
        // minimum of 320 would be taller than the window, so the window's 300 wins.
        QCOMPARE(hub_sheet::sizedHeight(800, 0.85, 320, 760), 680);
        QCOMPARE(hub_sheet::sizedHeight(1000, 0.85, 320, 760), 760);
        QCOMPARE(hub_sheet::sizedHeight(360, 0.85, 320, 760), 320);
        QCOMPARE(hub_sheet::sizedHeight(300, 0.85, 320, 760), 300);
        m_backend->on("GET", "/api/crm/meetings-followups/ai-briefing/", FakeBackend::json(200, QJsonObject{{"headline", "Two calls"}}));
        openAt(1200);
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        QVERIFY(hub);
        // Looks the sheet up again on each poll until one is visible. It takes the first SheetHost
        // found under the window, so an earlier sheet has to be destroyed before the next is
        // opened.
        const auto openSheet = [&]() -> SheetHost * {
            SheetHost *s = nullptr;
            waitUntil([&] { return (s = fx->window->findChild<SheetHost *>()) && s->isVisible(); });
            return s;
        };
        // The QPointer turns null when the sheet is really deleted. Waiting for that, not just for
        // the sheet to hide, keeps openSheet() from returning the old sheet next time.
        const auto closeSheet = [&](SheetHost *s) {
            QPointer<SheetHost> guard(s);
            s->done({});
            QVERIFY(waitUntil([&] { return !guard; }));
        };
        hub->showBriefing();
        SheetHost *sheet = openSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->panel()->height(), 680);
        // The sheet is open during this resize, so its height has to be worked out again: 0.85 of
        // 1000 is 850, which the upper limit cuts to 760.
        fx->window->resize(1200, 1000);
        QVERIFY(waitUntil([&] { return sheet->panel()->height() == 760; }));
        closeSheet(sheet);
        // Back to 800 before the ask sheet opens, so that 680 is again the expected height.
        fx->window->resize(1200, 800);
        QVERIFY(waitUntil([&] { return fx->window->height() == 800; }));
        hub->showAsk();
        QVERIFY((sheet = openSheet()));
        QCOMPARE(sheet->panel()->height(), 680);
        closeSheet(sheet);
        hub->setTab(1);
        hub->typeIt();
        QVERIFY((sheet = openSheet()));
        QVERIFY(sheet->findChild<CrmAiComposeSheet *>());
        QCOMPARE(sheet->options().maxHeightFactor, 0.9);
        // 0.9 of the 800 px window is 720. These sheets follow their content, so there is an upper
        // bound to check but no exact height.
        QVERIFY(sheet->panel()->height() <= 720);
        closeSheet(sheet);
        // Detached rather than awaited, because the test itself has to find the open sheet, look
        // at it and close it.
        detach(crm_ai::openMessageSheet(hub, "client", 42, "Asha Rao", std::nullopt, {}, {}));
        QVERIFY((sheet = openSheet()));
        QVERIFY(sheet->findChild<CrmAiMessageSheet *>());
        QCOMPARE(sheet->options().maxHeightFactor, 0.9);
        QVERIFY(sheet->panel()->height() <= 720);
        closeSheet(sheet);
    }

    void excelNeedsTheWholeOrganisation()
    {
        // Replaces the default from init(), in which whole_org is false and the button stays
        // hidden. The button can appear only after this answer has been read, hence the wait.
        m_backend->on("GET", kEmployees, FakeBackend::json(200, QJsonObject{{"can_filter", true}, {"whole_org", true}}));
        openAt(1200);
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        QVERIFY(waitUntil([&] { return visible(hub, "hubExcel"); }));
    }

    // The people filter's options fail: each tab of the hub (desk, follow-ups, meetings) shows
    // their failure with Retry, never a silently missing filter; Retry brings the filter.
    void failedPeopleFilterOffersRetry()
    {
        // The detail text has to reach the user: each tab's error block is checked for it below,
        // not just for being there.
        m_backend->on("GET", kEmployees,
                      FakeBackend::json(500, QJsonObject{{"detail", "People are down"}}));
        openAt(1200);
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        QVERIFY(waitUntil([&] { return !hub->controller()->employeesFailure().isEmpty(); }));
        auto *tabs = child<QTabBar>(hub, "hubTabs");
        // Several tabs can hold a filter under the same object name, so a lookup by name alone
        // could return one on a hidden tab. This picks the one that is showing, or null while
        // there is none.
        const auto shownFilter = [&]() -> CrmEmployeeFilter * {
            for (auto *f : hub->findChildren<CrmEmployeeFilter *>(QStringLiteral("employeeFilter")))
                if (f->isVisibleTo(hub->window()))
                    return f;
            return nullptr;
        };
        // The failure stands in the filter's place, or on a line of its own under a filter row
        // too narrow to hold it (the meetings tab).
        const auto shownFailure = [&]() -> ErrorRetryBlock * {
            for (auto *f : hub->findChildren<ErrorRetryBlock *>(QStringLiteral("employeeFilterFailure")))
                if (f->isVisibleTo(hub->window()))
                    return f;
            return nullptr;
        };
        for (int tab = 0; tab < 3; ++tab) {
            tabs->setCurrentIndex(tab);
            ErrorRetryBlock *failure = nullptr;
            // The tab index is the failure message, since the same line runs for all three tabs.
            QVERIFY2(waitUntil([&] { return (failure = shownFailure()) != nullptr; }),
                     qPrintable(QString::number(tab)));
            QVERIFY(failure->message().contains(QStringLiteral("People are down")));
        }

        // The good answer is set only after all three tabs have shown the failure. Nothing reloads
        // by itself: each tab is expected to keep its error until its own Retry is pressed.
        m_backend->on(
            "GET", kEmployees,
            FakeBackend::json(200, QJsonObject{{"can_filter", true}, {"whole_org", true}}));
        // The second pass waits for the error block on each tab again before clicking, so a Retry
        // on one tab is not expected to clear the next one's error. After the click the block has
        // to go and the filter with its field has to take over.
        for (int tab = 0; tab < 3; ++tab) {
            tabs->setCurrentIndex(tab);
            ErrorRetryBlock *failure = nullptr;
            QVERIFY(waitUntil([&] { return (failure = shownFailure()) != nullptr; }));
            click(failure, "errorRetryButton");
            QVERIFY2(waitUntil([&] { return !failure->isVisibleTo(hub->window()); }),
                     qPrintable(QString::number(tab)));
            CrmEmployeeFilter *filter = nullptr;
            QVERIFY(waitUntil([&] { return (filter = shownFilter()) != nullptr; }));
            QVERIFY(child<QWidget>(filter, "employeeFilterField")->isVisibleTo(hub->window()));
        }
        // The hub's own controller must have learned the right to filter too, not just the widgets
        // on the tabs.
        QVERIFY(hub->controller()->canFilter());
    }

    // A team party's row opens its timeline without work buttons; the client's with them.
    void rowsPassTheirOwnRightToWork()
    {
        openAt(1200);
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        hub->setTab(1);
        // The rows exist only once the dashboard has been read; tapping an index before that would
        // hit nothing.
        QVERIFY(waitUntil([&] { return hub->dueList()->rows()->rowCount() == 3; }));
        hub->dueList()->rowTapped(2); // the team BA
        auto *pane = findChildWidget<CrmPartyTimelineScreen>(hub, "hubTimeline");
        // The pane is created after the tap, so it is searched for again on each poll.
        QVERIFY(waitUntil([&] { return (pane = findChildWidget<CrmPartyTimelineScreen>(hub, "hubTimeline")); }));
        QVERIFY(!pane->mayWork());
        QVERIFY(!findChildWidget<QPushButton>(pane, "timelineFollowUp"));
        QVERIFY(findChildWidget<CrmTeamPartyNotice>(pane, "crmTeamPartyNotice"));
        // Now the client's row. The pane is looked up afresh inside the wait, because the one for
        // the associate may be replaced, and the old pointer must not be used for the new party.
        hub->dueList()->rowTapped(1);
        QVERIFY(waitUntil([&] {
            auto *p = findChildWidget<CrmPartyTimelineScreen>(hub, "hubTimeline");
            return p && p->mayWork() && findChildWidget<QPushButton>(p, "timelineFollowUp");
        }));
    }

    // Closing the hub's pane of client 42 leaves a pushed timeline of client 42 working.
    void closingThePaneKeepsAPushedTimeline()
    {
        openAt(1200);
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        hub->setTab(1);
        QVERIFY(waitUntil([&] { return hub->dueList()->rows()->rowCount() == 3; }));
        // The hub's pane and the page pushed below show the same party on purpose: if controllers
        // were told apart by party alone, closing one would take the other's away.
        hub->openParty(true, "client", 42, "Asha Rao");
        CrmPartyTimelineScreen *pane = nullptr;
        QVERIFY(waitUntil([&] { return (pane = findChildWidget<CrmPartyTimelineScreen>(hub, "hubTimeline")); }));
        auto *page = fx->push<CrmPartyTimelineScreen>(meetings_hub_routes::partyTimeline(),
                                                      {{"partyType", "client"}, {"partyId", 42}, {"partyName", "Asha Rao"}, {"mayWork", true}});
        QVERIFY(page);
        // The tag is what keeps two open timelines of one party apart. It is copied here to look
        // the page's controller up after the pane has closed.
        QVERIFY(page->tag() != pane->tag());
        const QString pageTag = page->tag();
        hub->controller()->clearSelection();
        QVERIFY(waitUntil([&] { return !findChildWidget<CrmPartyTimelineScreen>(hub, "hubTimeline"); }));
        // Leaves time for delayed clean-up after the pane, so that a removal under the wrong tag
        // would have happened before the lookup.
        QTest::qWait(20);
        QCOMPARE(CrmPartyTimelineController::find(pageTag).get(), page->controller());
        // Empties the request log so that the count covers just the refresh. One request means
        // that the page's controller read the timeline again and that the closed pane's no longer
        // did.
        m_backend->clear();
        await(CrmPartyTimelineController::refreshOpen(QStringLiteral("client"), 42));
        QCOMPARE(m_backend->requests("GET", "/api/crm/parties/client/42/timeline/").size(), 1);
    }

    // A client of an associate, opened from the associate's timeline, gets its own row's right.
    void associateClientGetsItsRowsRight()
    {
        // The client's row says can_work false while the associate's page is opened with mayWork
        // true. The two differ so that a right inherited from the page would show up as a failure.
        m_backend->on("GET", kDirectory,
                      FakeBackend::json(200, directoryPage({directoryRow(77, "Team client", {{"can_work", false}})})));
        openAt(1000);
        auto *page = fx->push<CrmPartyTimelineScreen>(meetings_hub_routes::partyTimeline(),
                                                      {{"partyType", "associate"}, {"partyId", 9}, {"partyName", "BA"}, {"mayWork", true}});
        QVERIFY(page);
        QWidget *row = nullptr;
        QVERIFY(waitUntil([&] { return (row = findChildWidget<QWidget>(page, "associateClientRow")) && row->isVisible(); }));
        // The page asks the directory for this associate's clients, not for the whole directory.
        QCOMPARE(m_backend->requests("GET", kDirectory).first().query.queryItemValue("associate"), QStringLiteral("9"));
        click(row);
        CrmPartyTimelineScreen *client = nullptr;
        // The client opens as a page of the same class, so the type alone is not enough: the
        // current page must also be a different object from the one it was opened from.
        QVERIFY(waitUntil([&] {
            client = qobject_cast<CrmPartyTimelineScreen *>(fx->nav->currentPage());
            return client && client != page;
        }));
        QVERIFY(!client->mayWork());
    }

    void nothingDueForAnEmptyBucket()
    {
        openAt(1200);
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        hub->setTab(1);
        // Waits out the first load, so that the empty text belongs to the chosen bucket and not to
        // a dashboard that has not arrived yet.
        QVERIFY(waitUntil([&] { return !hub->controller()->loading(); }));
        hub->controller()->setActiveBucket("TODAY");
        QVERIFY(waitForText(hub, "Nothing due"));
    }

    // Entries of today, yesterday and 5 March 2025, in the order they came.
    void timelineGroupsByDayInArrivalOrder()
    {
        // Taken once, so that the first two entries are exactly one day apart.
        const QDateTime now = QDateTime::currentDateTime();
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/parties/client/42/timeline/$"),
                           FakeBackend::json(200, QJsonArray{entry(1, now), entry(2, now.addDays(-1)),
                                                             entry(3, QDateTime(QDate(2025, 3, 5), QTime(12, 0)))}));
        openAt(1000);
        auto *page = fx->push<CrmPartyTimelineScreen>(meetings_hub_routes::partyTimeline(),
                                                      {{"partyType", "client"}, {"partyId", 42}, {"partyName", "Asha Rao"}, {"mayWork", true}});
        QVERIFY(page);
        CrmPartyActivity *activity = nullptr;
        QVERIFY(waitUntil([&] {
            activity = findChildWidget<CrmPartyActivity>(page, "crmPartyActivity");
            return activity && activity->groupLabels().size() == 3;
        }));
        QCOMPARE(activity->groupLabels(), (QStringList{"Today", "Yesterday", "Mar 5, 2025"}));
        // The day is India's whatever the machine's zone: 19:00 UTC on 9 March is 10 March there.
        const QDate tenth(2026, 3, 10);
        // India is 5:30 ahead of UTC. 19:00 on the 9th becomes 00:30 on the 10th, which is the
        // reference day passed in; 18:00 becomes 23:30, still the 9th and so yesterday.
        QCOMPARE(crmDateGroupLabel(QDateTime(QDate(2026, 3, 9), QTime(19, 0), Qt::UTC), tenth), QStringLiteral("Today"));
        QCOMPARE(crmDateGroupLabel(QDateTime(QDate(2026, 3, 9), QTime(18, 0), Qt::UTC), tenth), QStringLiteral("Yesterday"));
    }

    // Meeting and entry times are India's on a machine far from India, written as every list
    // writes them: 05:00 UTC is 10:30 AM.
    void timesShowInIndiaTime()
    {
        // Changes the machine's zone for the rest of this test. It stands before the window opens
        // so that the screens do all their formatting under it.
        norvane::test::MachineZone zone;
        QJsonObject running = meeting(7, "IN_PROGRESS");
        running.insert("started_at", "2026-03-05T05:10:00Z");
        m_backend->on("GET", kMeetings,
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{meeting(6, "SCHEDULED"), running}},
                                                         {"count", 2}}));
        // A zone-less time is India's wall clock too.
        QJsonObject local = entry(2, QDateTime());
        local.insert("created_at", "2026-03-05T22:15:00");
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/parties/client/42/timeline/$"),
                           FakeBackend::json(200, QJsonArray{entry(1, QDateTime(QDate(2026, 3, 5), QTime(5, 0), QTimeZone::utc())),
                                                             local}));
        openAt(1000);
        auto *page = fx->push<CrmPartyTimelineScreen>(meetings_hub_routes::partyTimeline(),
                                                      {{"partyType", "client"}, {"partyId", 42}, {"partyName", "Asha Rao"}, {"mayWork", true}});
        QVERIFY(page);
        QList<QLabel *> whens;
        QVERIFY(waitUntil([&] {
            whens = page->findChildren<QLabel *>("meetingWhen");
            return whens.size() == 2;
        }));
        QStringList texts;
        for (const QLabel *l : std::as_const(whens))
            texts << l->text();
        // Sorted because the order of the labels is not what is tested. The running meeting has
        // the shorter date plus its start, 05:10 UTC being 10:40 AM; the scheduled one has weekday
        // and year.
        texts.sort();
        QCOMPARE(texts, (QStringList{"5 Mar, 10:30 AM · started 10:40 AM", "Thu, 5 Mar 2026, 10:30 AM"}));
        QVERIFY(showsText(page, "5 Mar 2026, 10:30 AM"));
        QVERIFY(showsText(page, "5 Mar 2026, 10:15 PM"));
    }

    // A directory row's date is the India day of the moment; a zone-less time is India's.
    void partyDatesAreIndiaDays()
    {
        norvane::test::MachineZone zone(norvane::test::MachineZone::tokyo);
        // The date text leaves out the year when it is the current one, so today is pinned to 1
        // June 2026. The clock is shared by the whole process, so the guard restores it even when
        // a comparison fails and returns early.
        date_utils::setClockForTesting(
            [] { return QDateTime(QDate(2026, 6, 1), QTime(6, 0), QTimeZone::utc()); });
        const auto restore = qScopeGuard([] { date_utils::setClockForTesting({}); });
        // 20:00 UTC is 01:30 on the 6th in India. The next time has no zone: read as Tokyo time it
        // would be 22:30 on the 4th in India, so "5 Mar" shows that the machine's zone plays no
        // part.
        QCOMPARE(crmPartyDate(QJsonValue("2026-03-05T20:00:00Z")), QStringLiteral("6 Mar"));
        QCOMPARE(crmPartyDate(QJsonValue("2026-03-05T02:00:00")), QStringLiteral("5 Mar"));
        // Last year's date carries its year. Read as UTC, 23:30 would be 05:00 on 1 January in
        // India, so the result also shows that the time was not shifted.
        QCOMPARE(crmPartyDate(QJsonValue("2025-12-31T23:30:00")), QStringLiteral("31 Dec 2025"));
        QCOMPARE(crmPartyDate(QJsonValue("2026-03-05")), QStringLiteral("5 Mar"));
        // Text that is no date gives an empty string, not the raw text.
        QCOMPARE(crmPartyDate(QJsonValue("soon")), QString());
    }

    // Deleting a note: a second delete while one runs sends nothing; a time-out is told as
    // not confirmed and the timeline read again.
    void noteDeleteRunsOnce()
    {
        const QDateTime now = QDateTime::currentDateTime();
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/parties/client/42/timeline/$"),
                           FakeBackend::json(200, QJsonArray{entry(5, now)}));
        const QString note = QStringLiteral("/api/crm/parties/client/42/timeline/5/");
        m_backend->on("DELETE", note, FakeBackend::empty(204));
        // The DELETE reaches the backend but gets no answer until releaseAll(), which keeps the
        // first delete running while the second is tried.
        m_backend->hold("DELETE", note);
        openAt(1000);
        auto *page = fx->push<CrmPartyTimelineScreen>(meetings_hub_routes::partyTimeline(),
                                                      {{"partyType", "client"}, {"partyId", 42}, {"partyName", "Asha Rao"}, {"mayWork", true}});
        QVERIFY(page);
        CrmPartyActivity *activity = nullptr;
        QVERIFY(waitUntil([&] {
            activity = findChildWidget<CrmPartyActivity>(page, "crmPartyActivity");
            return activity && !page->controller()->entries().isEmpty();
        }));
        // A copy, since the list it comes from is read again once the delete has timed out.
        const CrmTimelineEntry first = page->controller()->entries().first();
        const int reads = int(m_backend->requests().size());
        // Shortens the wait for a silent server from the default to 300 ms, so the held DELETE
        // times out quickly. The limit is global, hence the guard that puts it back.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        // Both presses go through the confirmation dialog, and deleteNote() is detached because
        // the test has to answer that dialog itself. The second press has to fall while the first
        // DELETE is still unanswered; the number held must stay at one.
        for (int press = 0; press < 2; ++press) {
            detach(activity->deleteNote(first));
            click(norvane::test::waitForDialog("deleteNoteDialog"), "confirmDeleteNote");
            QVERIFY(m_backend->waitForHeld("DELETE", note, 1));
        }
        QVERIFY(fx->waitForSnack("No answer from the server in time: the note may or may not have been deleted."));
        // More than one request beyond the earlier count: the first is the DELETE, so a further
        // one is the new read of the timeline.
        QVERIFY(waitUntil([&] { return int(m_backend->requests().size()) > reads + 1; }));
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests("DELETE", note).size(), 1);
    }

    // A long description shows two lines, the second ending in an ellipsis; a tap shows it whole.
    void longDescriptionIsCutAtTwoLines()
    {
        QString longText;
        for (int i = 0; i < 40; ++i)
            longText += QStringLiteral("word%1 ").arg(i);
        QJsonObject e = entry(7, QDateTime::currentDateTime());
        e["description"] = longText.trimmed();
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/parties/client/42/timeline/$"),
                           FakeBackend::json(200, QJsonArray{e}));
        openAt(1000);
        auto *page = fx->push<CrmPartyTimelineScreen>(meetings_hub_routes::partyTimeline(),
                                                      {{"partyType", "client"}, {"partyId", 42}, {"partyName", "Asha Rao"}, {"mayWork", true}});
        QVERIFY(page);
        ClampedText *text = nullptr;
        QVERIFY(waitUntil([&] { return (text = findChildWidget<ClampedText>(page, "entryDescription")) && text->isVisible(); }));
        // Where the lines break depends on the width, so the text is examined only after the
        // layout has given the label a plausible one.
        QVERIFY(waitUntil([&] { return text->width() > 100 && text->width() < 900; }));
        QStringList lines = text->shownLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        QVERIFY(text->isCut());
        QCOMPARE(text->height(), text->fontMetrics().lineSpacing() * 2);
        QTest::mouseClick(text, Qt::LeftButton);
        // The tap is expected to bring a new widget in place of the cut one, so it is searched for
        // by name and the old pointer serves just for comparison.
        QVERIFY(waitUntil([&] {
            auto *open = findChildWidget<ClampedText>(page, "entryDescription");
            return open && open != text && open->width() > 100 && !open->isCut() && open->shownLines().size() > 2;
        }));
        // Joining the shown lines must give back the whole text; simplified() evens out the spaces
        // lost or added at line breaks.
        QCOMPARE(findChildWidget<ClampedText>(page, "entryDescription")->shownLines().join(" ").simplified(),
                 longText.simplified());
        // Short text stays whole; hard breaks count as lines.
        QFont f;
        f.setPixelSize(12);
        QCOMPARE(clampedLines("Short", f, 300, 2), QStringList{"Short"});
        // Three hard lines with room for two: "a" stays as it is, and the second line keeps "b"
        // but ends in an ellipsis because "c" was dropped.
        const QStringList three = clampedLines("a\nb\nc", f, 300, 2);
        QCOMPARE(three.size(), 2);
        QCOMPARE(three.first(), QStringLiteral("a"));
        QVERIFY(three.last().startsWith("b") && three.last().endsWith(QChar(0x2026)));
    }

    void mapLinkOnlyForWebAddresses()
    {
        // Surrounding spaces are trimmed. A bare test for a leading "http" would let the next two
        // through: one has another scheme, the other has no host. Plain text gives an empty link
        // as well.
        QCOMPARE(crmMapLink("  https://maps.example.com/?q=1 "), QStringLiteral("https://maps.example.com/?q=1"));
        QVERIFY(crmMapLink("httpfoo://evil").isEmpty());
        QVERIFY(crmMapLink("http:/no-host").isEmpty());
        QVERIFY(crmMapLink("Met at the office").isEmpty());
        CrmTimelineEntry e;
        // For a follow-up the icon depends on the title, not just on the event type; a title that
        // is not recognised gets the general icon.
        e.eventType = "FOLLOW_UP";
        e.title = "WhatsApp sent";
        QCOMPARE(crmEntryLook(e).icon, QStringLiteral("chat"));
        e.title = "Called twice";
        QCOMPARE(crmEntryLook(e).icon, QStringLiteral("more_horiz"));
    }

    // A refused reveal stays masked and shows the server's text; a granted one shows the value.
    void refusedRevealStaysMasked()
    {
        m_backend->on("GET", "/api/crm/parties/client/42/profile/",
                      FakeBackend::json(200, QJsonObject{{"type", "client"}, {"id", 42}, {"name", "Asha Rao"}, {"has_mobile", true},
                                                         {"has_email", true}, {"can_work", true}}));
        // Answers by the field asked for, so one profile has both a refused and a granted reveal.
        // The prefix in the refusal and the spaces around the address are there to be stripped.
        m_backend->onHandler("GET", "/api/crm/parties/client/42/contact/", [](const RecordedRequest &r) {
            if (r.query.queryItemValue("field") == "mobile")
                return FakeBackend::json(403, QJsonObject{{"detail", "Exception: Not in your book"}});
            return FakeBackend::json(200, QJsonObject{{"email", " asha@example.com "}});
        });
        openAt(1000);
        auto *screen = fx->push<CrmPartyProfileScreen>(meetings_hub_routes::partyProfile(),
                                                       {{"partyType", "client"}, {"partyId", 42}, {"partyName", "Asha Rao"}});
        QVERIFY(screen);
        CrmPartyProfilePane *pane = screen->pane();
        QVERIFY(waitUntil([&] { return pane->profile().has_value(); }));
        await(pane->reveal("mobile"));
        QVERIFY(!pane->isRevealed("mobile"));
        // The first cell is the mobile number. A refusal must leave the mask and not an empty
        // cell.
        QCOMPARE(pane->cells().first().second, QStringLiteral("••••••••"));
        QVERIFY(fx->waitForSnack("Not in your book"));
        QVERIFY(!fx->snackText().contains("Exception: "));
        await(pane->reveal("email"));
        QCOMPARE(pane->revealed("email"), QStringLiteral("asha@example.com"));
        // Two reveals, two requests: each asks for its own field when pressed, and the refused one
        // is not tried again.
        QCOMPARE(m_backend->requests("GET", "/api/crm/parties/client/42/contact/").size(), 2);
        // Hiding puts the mask back over a value that was already fetched.
        pane->hide("email");
        QCOMPARE(pane->cells().at(1).second, QStringLiteral("••••••••"));
        QCOMPARE(pane->cells().size(), 12);
        QCOMPARE(pane->cells().last().first, QStringLiteral("RIDAV code"));
    }

    // A party of the user's team: masked dots without buttons and nothing sent.
    void teamPartyCannotReveal()
    {
        // has_mobile is true, so there is a number to reveal; what stops it is can_work being
        // false.
        m_backend->on("GET", "/api/crm/parties/associate/9/profile/",
                      FakeBackend::json(200, QJsonObject{{"type", "associate"}, {"id", 9}, {"name", "Team BA"}, {"has_mobile", true},
                                                         {"can_work", false}, {"client_count", 3}}));
        openAt(1000);
        auto *screen = fx->push<CrmPartyProfileScreen>(meetings_hub_routes::partyProfile(),
                                                       {{"partyType", "associate"}, {"partyId", 9}, {"partyName", "Team BA"}});
        CrmPartyProfilePane *pane = screen->pane();
        QVERIFY(waitUntil([&] { return pane->profile().has_value(); }));
        QVERIFY(!findChildWidget<QPushButton>(pane, "reveal_mobile"));
        // Called directly although there is no button, to show that reveal() itself refuses. No
        // request may go out, so the refusal does not depend on the server.
        await(pane->reveal("mobile"));
        QVERIFY(m_backend->requests("GET", "/api/crm/parties/associate/9/contact/").isEmpty());
        QVERIFY(findChildWidget<CrmTeamPartyNotice>(pane, "crmTeamPartyNotice"));
        // An associate has one cell fewer than the twelve of a client.
        QCOMPARE(pane->cells().size(), 11);
    }
};

NORVANE_TEST(TstHubScreens)

#include "tst_hub_screens.moc"
