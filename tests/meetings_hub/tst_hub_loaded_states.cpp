/*
 * Walks the hub's screens, sheets and lists through the phases of their loaded-state block:
 * loading, rows, a failed reload, and rows again after Retry. walkPhases is the common path; a
 * test puts a hold on a path, builds or pushes the widget, then hands over the block's name, a
 * good answer, a check for the rows and a way to reload. Several tests go on to change the
 * question (another search, status, party type or product set) while the backend fails, which must
 * show the failure without the earlier rows. Cases that start with a failure are stepped through
 * by hand. The backend, the window and the single-load flag are shared members, set afresh around
 * each test.
 */
#include "support/crm_service_fixture.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "tst_hub_support.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "features/meetings/meetings_routes.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/meetings_hub_routes.h"
#include "features/meetings_hub/models/hub_controller.h"
#include "features/meetings_hub/models/party_list_loader.h"
#include "features/meetings_hub/models/party_timeline_controller.h"
#include "features/meetings_hub/screens/campaign_screens.h"
#include "features/meetings_hub/screens/client_connect_screen.h"
#include "features/meetings_hub/screens/contact_view_report_screen.h"
#include "features/meetings_hub/screens/meetings_hub_screen.h"
#include "features/meetings_hub/screens/party_profile_pane.h"
#include "features/meetings_hub/screens/party_timeline_screen.h"
#include "features/meetings_hub/widgets/ai_sheets.h"
#include "features/meetings_hub/widgets/associate_clients.h"
#include "features/meetings_hub/widgets/campaign_sheets.h"
#include "features/meetings_hub/widgets/party_list_body.h"
#include "features/meetings_hub/widgets/party_rows.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace crm_test;
using namespace hub_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::FailedReload;
using norvane::test::findChildWidget;
using norvane::test::showsText;
using norvane::test::waitForText;
using norvane::test::waitUntil;
using norvane::test::WindowFixture;

// Every load of the hub's screens goes through the loaded-state block: loading while the
// answer is held, the rows after it, a failed reload shows Retry and never the earlier rows,
// and Retry brings them back.
class TstHubLoadedStates : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    // Stays null in the tests that show a bare widget and do not call open; resetting a null
    // pointer in cleanup does nothing.
    std::unique_ptr<WindowFixture> fx;
    // Set by a test whose screen does not run two loads at once; walkPhases then stops before the
    // race of two loads. Qt Test uses one object for all slots, so init has to clear it.
    bool m_oneLoadAtATime = false;

    // Opens the window and settles it on a blank route, so that the screen under test is pushed on
    // top of it. A QVERIFY that fails in here returns from this helper and not from the test, so
    // the tests check the pushed screen's pointer themselves before using it.
    void open(int width = 1200)
    {
        fx = std::make_unique<WindowFixture>();
        QVERIFY(fx->open(QSize(width, 800), [](Navigator &n) {
            registerMeetingsRoutes(n);
            registerMeetingsHubRoutes(n);
        }));
        fx->addBlankRoute("/home");
        fx->pushRoute("/home");
        QVERIFY(fx->waitForRoute("/home"));
    }

    static LoadedStateView *state(QWidget *root, const QString &name)
    {
        return findChildWidget<LoadedStateView>(root, name);
    }

    // A missing block counts as not being in the phase, so this can be polled before the widget
    // exists.
    static bool phaseIs(LoadedStateView *s, LoadedStateView::Phase p) { return s && s->phase() == p; }

    // path answers `good` once released; the reload meets a 500 (shown as the failure, or
    // over the rows kept not current), then Retry gets `good` again. rowText is a text only
    // the rows show.
    void walkPhases(QWidget *root, const QString &stateName, const QString &path,
                    const QJsonValue &good, const QString &rowText,
                    const std::function<void()> &reload,
                    FailedReload failedReload = FailedReload::ShowsFailure)
    {
        walkPhases(
            root, stateName, path, good, [root, rowText] { return showsText(root, rowText); },
            reload, failedReload);
    }
    // The walk for rows that are told by something other than a text, such as a row count. The
    // request for path has to be held before the widget asks for it, or Loading may pass unseen.
    // rowsShown must be false while loading or a full failure is on show, and true again whenever
    // good has been answered. Each later answer is scripted before the step that asks for it.
    void walkPhases(QWidget *root, const QString &stateName, const QString &path,
                    const QJsonValue &good, const std::function<bool()> &rowsShown,
                    const std::function<void()> &reload,
                    FailedReload failedReload = FailedReload::ShowsFailure)
    {
        LoadedStateView *s = nullptr;
        // The block may be built late, so it is looked up on each poll; the pointer found is kept
        // for the rest of the walk.
        QVERIFY(waitUntil([&] { return (s = state(root, stateName)) && s->phase() == LoadedStateView::Phase::Loading; }));
        // Visibility is polled apart from the phase, since the loading view may appear a moment
        // after the phase is set.
        QVERIFY(waitUntil([s] { return child<QWidget>(s, "loadedStateLoading")->isVisible(); }));
        QVERIFY(!rowsShown());
        // The held request gets the answer that is scripted by the time of the release, so good
        // has to be set first.
        m_backend->on("GET", path, FakeBackend::json(200, good));
        m_backend->release("GET", path);
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Rows); }));
        QVERIFY(waitUntil(rowsShown));

        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        reload();
        // The error block is part of the widget tree while hidden, so it can be fetched before the
        // failure arrives and checked for staying hidden in the KeepsRows case.
        auto *error = child<ErrorRetryBlock>(s, "loadedStateError");
        // Two outcomes for a reload that fails. KeepsRows: the phase is Stale, the rows stay under
        // a notice with a Retry of its own, and the error block stays hidden. ShowsFailure: the
        // phase is Failed and the error block takes the place of the rows.
        if (failedReload == FailedReload::KeepsRows) {
            QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Stale); }));
            QWidget *notice = child<QWidget>(s, "loadedStateStale");
            QVERIFY(waitUntil([&] { return notice->isVisible() && rowsShown(); }));
            QVERIFY(!error->isVisible());
            // Scripted before the click, because Retry sends its request at once and would
            // otherwise meet the 500 again.
            m_backend->on("GET", path, FakeBackend::json(200, good));
            click(child<QPushButton>(notice, "loadedStateStaleRetry"));
        } else {
            QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Failed); }));
            QVERIFY(error->isVisible());
            QVERIFY(!rowsShown());
            m_backend->on("GET", path, FakeBackend::json(200, good));
            click(child<QPushButton>(error, "errorRetryButton"));
        }
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Rows); }));
        QVERIFY(waitUntil(rowsShown));

        // The newest load wins: an older load failing after a newer one answered changes
        // nothing. (Screens that run one load at a time never have two to race.)
        if (m_oneLoadAtATime)
            return;
        // The older answer: the same answer with its lists emptied, else a failure.
        QJsonValue older = good.isArray() ? QJsonValue(QJsonArray{}) : good;
        // For example {"rows": [one row], "count": 1} turns into {"rows": [], "count": 1}; fields
        // that are not lists stay as they are. An object without a list at its top level, such as
        // the gap counts or a profile, comes out equal to good.
        if (older.isObject()) {
            QJsonObject o = older.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                if (it->isArray())
                    *it = QJsonArray{};
            older = o;
        }
        // If the older answer were the same as good, nothing on screen would tell whether it had
        // won, so in that case a failure is sent in its place.
        const FakeBackend::Response olderAnswer =
            older == good ? FakeBackend::json(500, QJsonObject{{"detail", "Older load failed"}})
                          : FakeBackend::json(200, older);
        // Gives back an empty text when the newer answer stood, otherwise a description of what
        // went wrong. The last entry is the state that has to hold: the Rows phase with good's
        // rows on show.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", path, olderAnswer, FakeBackend::json(200, good), reload,
             [&] { return phaseIs(s, LoadedStateView::Phase::Rows) && rowsShown(); }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private slots:
    void partyList()
    {
        // The loader asks for page 1 in its constructor, so the hold has to come first.
        m_backend->hold("GET", kDirectory);
        QWidget host;
        // Header and body show one shared loader. The three are children of host, which is a local
        // and deletes them when the test ends.
        auto *loader = new CrmPartyListLoader(CrmPartyListOptions{}, &host);
        auto *header = new CrmPartyListHeader(loader, false, &host);
        auto *body = new CrmPartyListBody(loader, &host);
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(header);
        layout->addWidget(body);
        host.resize(600, 600);
        host.show();
        // The body counts parties and leaves out the footer and the closing space, so the single
        // directory row gives 1.
        const auto rowsShown = [body] { return body->view()->isVisible() && body->rowCount() == 1; };
        walkPhases(&host, "partyListState", kDirectory, directoryPage({directoryRow(1, "Asha Rao")}), rowsShown,
                   [loader] { detach(loader->reload()); }, FailedReload::KeepsRows);
        // Another search that fails is another list: its failure, never the rows read before.
        auto *s = state(&host, "partyListState");
        // Nor the counts of that list on the type toggle, as if this search's, while it loads
        // or after it failed.
        auto *toggle = child<MtgToggle>(header, "partyTypeToggle");
        // The 40 is the count given in the page's answer, not the number of rows listed, which is
        // one.
        QCOMPARE(toggle->segment(0)->text(), QStringLiteral("Clients  40"));
        m_backend->on("GET", kDirectory, FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        // The walk released the earlier hold, so a new one is needed to look at the toggle while
        // the search is out.
        m_backend->hold("GET", kDirectory);
        loader->onSearchChanged("Meera");
        // Typing waits for the search delay before it asks, so the start of the load is waited for
        // before the label is read.
        QVERIFY(waitUntil([&] { return loader->loading(); }));
        QCOMPARE(toggle->segment(0)->text(), QStringLiteral("Clients"));
        m_backend->release("GET", kDirectory);
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Failed); }));
        QVERIFY(child<ErrorRetryBlock>(s, "loadedStateError")->isVisible());
        QVERIFY(!rowsShown());
        // The rows are gone from the loader itself, not just covered by the failure.
        QVERIFY(loader->rows().isEmpty());
        QCOMPARE(toggle->segment(0)->text(), QStringLiteral("Clients"));
        QCOMPARE(toggle->segment(1)->text(), QStringLiteral("Associates"));
        loader->dispose();
    }

    // Scripts plain answers for the requests that screens make besides the one under test, so that
    // a side request does not fail and blur the result. Tests put their own answers and holds on
    // top of these. The campaigns prefix and the parties pattern cover whole groups of paths,
    // whatever the id.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        m_oneLoadAtATime = false;
        startSession(*m_backend);
        m_backend->on("GET", kEmployees, FakeBackend::json(200, QJsonObject{{"can_filter", false}, {"whole_org", false}}));
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({})));
        m_backend->onPrefix("GET", "/api/crm/meetings-followups/directory/campaigns/", FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kMeetings, FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}, {"count", 0}}));
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/parties/.*$"), FakeBackend::json(200, QJsonArray{}));
    }

    // The window goes first, so its screens are gone before held replies are let out and the
    // session ends.
    void cleanup()
    {
        fx.reset();
        m_backend->releaseAll();
        endSession();
        m_backend.reset();
    }

    void hubDueList()
    {
        m_backend->on("GET", kGaps, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{}));
        // Answers the remaining requests under this prefix with an empty object; the paths
        // scripted by name keep their own answers.
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/meetings-followups/.*$"), FakeBackend::json(200, QJsonObject{}));
        m_backend->hold("GET", kDashboard);
        open();
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        QVERIFY(hub);
        // The due list is on tab 1, and the check for its rows asks whether it is visible.
        hub->setTab(1);
        // The model is asked here, and it also counts items that are not parties, so one party
        // gives 2. Passing true forces a new load instead of leaving it to the one that is out,
        // which the race at the end of the walk needs.
        walkPhases(hub, "hubDueState", kDashboard, dashboard({party("client", 42, "Asha Rao")}),
                   [hub] { return hub->dueList()->isVisible() && hub->dueList()->rows()->rowCount() == 2; },
                   [hub] { detach(hub->controller()->fetchDashboard(true)); }, FailedReload::KeepsRows);
    }

    // The buckets' counts come from the dashboard's answer: a failed first load tells no
    // count (never "All  0"), Retry brings them, a failed reload keeps them with the rows.
    void hubBucketCountsNeverZeroUnderAFailure()
    {
        m_backend->on("GET", kGaps, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{}));
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/meetings-followups/.*$"),
                           FakeBackend::json(200, QJsonObject{}));
        // No hold here: the very first load fails, a start that walkPhases does not cover because
        // it begins with a good answer.
        m_backend->on("GET", kDashboard,
                      FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        open();
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        QVERIFY(hub);
        hub->setTab(1);
        auto *buckets = findChildWidget<MtgToggle>(hub, "hubBuckets");
        LoadedStateView *s = state(hub, "hubDueState");
        QVERIFY(buckets && s);
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Failed); }));
        // The bare names are expected, since a zero would say that nothing is due when in truth
        // nothing has been read.
        const QStringList names{"All", "Overdue", "Today", "Upcoming"};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(buckets->segment(i)->text(), names.at(i));

        m_backend->on("GET", kDashboard,
                      FakeBackend::json(200, dashboard({party("client", 42, "Asha Rao")})));
        click(
            child<QPushButton>(child<ErrorRetryBlock>(s, "loadedStateError"), "errorRetryButton"));
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Rows); }));
        // The single overdue party is counted in Overdue and in All. Today now reads 0, and this
        // zero is a real one because it comes from an answer.
        QVERIFY(waitUntil([&] { return buckets->segment(1)->text() == "Overdue  1"; }));
        QCOMPARE(buckets->segment(0)->text(), QString("All  1"));
        QCOMPARE(buckets->segment(2)->text(), QString("Today  0"));

        m_backend->on("GET", kDashboard,
                      FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        detach(hub->controller()->fetchDashboard(true));
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Stale); }));
        QCOMPARE(buckets->segment(1)->text(), QString("Overdue  1"));
    }

    // The gap chips' counts come with the dashboard: its Retry asks for them again (a first
    // load that failed read the chips' names alone for good), and another person's failed
    // counts never read the last person's.
    void hubGapCountsComeBackWithRetry()
    {
        // One failure serves both the gap counts and the dashboard, so the screen starts with
        // neither.
        const auto gapsDown = FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}});
        m_backend->on("GET", kGaps, gapsDown);
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{}));
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/meetings-followups/.*$"),
                           FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kDashboard, gapsDown);
        open();
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        QVERIFY(hub);
        hub->setTab(1);
        auto *gaps = findChildWidget<MtgToggle>(hub, "hubGaps");
        LoadedStateView *s = state(hub, "hubDueState");
        QVERIFY(gaps && s);
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Failed); }));
        // Without this wait the bare chip names might just mean that the counts had not been asked
        // for yet.
        QVERIFY(m_backend->waitForRequests("GET", kGaps, 1));
        QCOMPARE(gaps->segment(0)->text(), QString("Never met"));
        QCOMPARE(gaps->segment(1)->text(), QString("No follow-up"));

        // Summed over the party types, never_met gives 2 + 1 = 3, and no_followup gives 4 with no
        // associate entry.
        m_backend->on("GET", kGaps,
                      FakeBackend::json(200, QJsonObject{{"never_met", QJsonObject{{"client", 2}, {"associate", 1}}},
                                                         {"no_followup", QJsonObject{{"client", 4}}}}));
        m_backend->on("GET", kDashboard,
                      FakeBackend::json(200, dashboard({party("client", 42, "Asha Rao")})));
        // This Retry belongs to the due list's block. The chips have to get their counts from the
        // same click, so it must ask for the gaps as well as the dashboard.
        click(
            child<QPushButton>(child<ErrorRetryBlock>(s, "loadedStateError"), "errorRetryButton"));
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Rows); }));
        QVERIFY(waitUntil([&] { return gaps->segment(0)->text() == "Never met  3"; }));
        QCOMPARE(gaps->segment(1)->text(), QString("No follow-up  4"));

        // From here on the gap counts fail while the dashboard still answers, so the chips cannot
        // lean on the due list's phase.
        m_backend->on("GET", kGaps, gapsDown);
        // Taken before the employee changes, so the wait below is for a new request and is not met
        // by the earlier ones.
        const int asked = int(m_backend->requests("GET", kGaps).size());
        hub->controller()->setEmployee(7);
        QVERIFY(m_backend->waitForRequests("GET", kGaps, asked + 1));
        // A request that is out has not failed yet, so the label is polled. The 3 and the 4 belong
        // to the earlier choice of employee and have to go.
        QVERIFY(waitUntil([&] { return gaps->segment(0)->text() == "Never met"; }));
        QCOMPARE(gaps->segment(1)->text(), QString("No follow-up"));
    }

    // The desk's campaign panel.
    void hubCampaignPanel()
    {
        const QJsonObject c{{"id", 3}, {"name", "Q3 reviews"}, {"priority", "HIGH"}, {"status", "ACTIVE"}, {"can_edit", true}};
        m_backend->on("GET", kGaps, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kDashboard, FakeBackend::json(200, dashboard({})));
        m_backend->hold("GET", kCampaigns);
        open();
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        QVERIFY(hub);
        // The answer is a bare list here, so the older answer in the race is an empty list. If it
        // won, the campaign's name would vanish.
        walkPhases(hub, "panelState", kCampaigns, QJsonArray{c}, "Q3 reviews",
                   [hub] { detach(hub->desk()->campaignsLoader()->reload()); }, FailedReload::KeepsRows);
        // Another status that fails shows its failure, never the campaigns read before.
        auto *s = state(hub, "panelState");
        m_backend->on("GET", kCampaigns, FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        // Stale is for a repeat of the same question. A new status is a new question, so this has
        // to land in Failed although the panel had rows a moment ago.
        hub->desk()->campaignsLoader()->setStatus(QStringLiteral("COMPLETED"));
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Failed); }));
        QVERIFY(!showsText(hub, "Q3 reviews"));
    }

    void contactViewReport()
    {
        const QString path = QStringLiteral("/api/crm/reports/contact-views/");
        const QJsonObject row{{"viewer_id", 2}, {"viewer", "Ravi"}, {"party_type", "client"}, {"party_id", 603},
                              {"party_name", "Meera Iyer"}, {"mobile", 1}, {"total", 1}, {"last_viewed_at", "2026-03-05T05:00:00Z"}};
        const QJsonObject report{{"totals", QJsonObject{{"views", 1}}}, {"rows", QJsonArray{row}}, {"count", 1}};
        m_backend->hold("GET", path);
        open();
        // Shown by itself rather than pushed as a route. As a local it is destroyed at the end of
        // the test, before cleanup ends the session.
        CrmContactViewReportScreen screen;
        screen.resize(1000, 700);
        screen.show();
        // In the race the older report has its rows emptied but keeps its count of 1, so the
        // table's own row count is what tells the two apart.
        walkPhases(&screen, "contactViewsState", path, report,
                   [&] { return screen.table()->isVisible() && screen.table()->model()->rowCount() == 1; },
                   [&] { detach(screen.load()); }, FailedReload::KeepsRows);
        // Another party type that fails is another report: its failure, and none of the
        // earlier rows or figures.
        auto *s = state(&screen, "contactViewsState");
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        screen.setPartyType(QStringLiteral("associate"));
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Failed); }));
        // The screen has to drop the rows themselves; hiding the table would leave the earlier
        // report's data in rows().
        QVERIFY(screen.rows().isEmpty());
        QVERIFY(!showsText(&screen, "Meera Iyer"));
    }

    void partyProfile()
    {
        const QString path = QStringLiteral("/api/crm/parties/client/5/profile/");
        m_backend->hold("GET", path);
        open();
        // The last argument is a coroutine that ends at once; the co_return is what makes the
        // lambda one.
        CrmPartyProfilePane pane("client", 5, "Asha Rao", {}, std::nullopt, [] () -> QCoro::Task<> { co_return; });
        pane.resize(500, 700);
        pane.show();
        // The pane is given the name "Asha Rao" when it is built, so that text could be on show
        // before an answer has come. The profileName widget is checked instead, and it is looked
        // up on each call because it may not exist yet.
        walkPhases(
            &pane, "profileState", path,
            QJsonObject{{"id", 5}, {"type", "client"}, {"name", "Asha Rao"}},
            [&] {
                return findChildWidget<QWidget>(&pane, "profileName") &&
                       findChildWidget<QWidget>(&pane, "profileName")->isVisible();
            },
            [&] { detach(pane.load()); }, FailedReload::KeepsRows);
    }

    void partyTimeline()
    {
        m_oneLoadAtATime = true; // a fetch asked during a fetch runs it again afterwards
        const QString path = QStringLiteral("/api/crm/parties/client/5/timeline/");
        const QJsonArray entries{QJsonObject{{"id", 1}, {"event_type", "NOTE"}, {"title", "Called about the renewal"},
                                             {"description", ""}, {"created_at", "2026-03-05T05:00:00Z"}}};
        m_backend->hold("GET", path);
        open(1000);
        auto *page = fx->push<CrmPartyTimelineScreen>(meetings_hub_routes::partyTimeline(),
                                                      {{"partyType", "client"}, {"partyId", 5}, {"partyName", "Asha Rao"}, {"mayWork", false}});
        QVERIFY(page);
        // fetchAll asks for the party's timeline and for the meetings. The meetings answer from
        // init keeps that half successful, so the phase follows the timeline path alone.
        walkPhases(page, "timelineState", path, entries, "Called about the renewal",
                   [page] { detach(page->controller()->fetchAll()); }, FailedReload::KeepsRows);
    }

    void briefingSheet()
    {
        m_oneLoadAtATime = true; // a load asked while one runs is dropped
        const QString path = QStringLiteral("/api/crm/meetings-followups/ai-briefing/");
        m_backend->hold("GET", path);
        open();
        auto *sheet = new CrmAiBriefingSheet({}, {});
        // The sheet's task is kept while the sheet is open. The last line of the test closes the
        // sheet through its host, so that it is not still up when the window goes.
        auto done = crm_meetings_ui::showMtgSheet(fx->window.get(), sheet);
        // No FailedReload is given, so the default applies: a failed reload must take the headline
        // away and show the failure.
        walkPhases(sheet, "briefingState", path, QJsonObject{{"headline", "Two calls today"}, {"source", "ai"}},
                   "Two calls today", [sheet] { detach(sheet->load(true)); });
        SheetHost::of(sheet)->done({});
    }

    void associateClients()
    {
        m_backend->hold("GET", kDirectory);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        // The associate has id 9 and a known count of 3, the figure the title has to fall back to
        // at the end of this test.
        auto *clients = new CrmAssociateClients(9, 3, &host);
        layout->addWidget(clients);
        host.resize(500, 500);
        host.show();
        // The row is built once the answer is in, so a missing widget has to count as not shown.
        walkPhases(&host, "associateClientsState", kDirectory, directoryPage({directoryRow(77, "Team client")}),
                   [clients] { auto *row = findChildWidget<QWidget>(clients, "associateClientRow");
                               return row && row->isVisible(); },
                   [clients] { detach(clients->loader()->reload()); }, FailedReload::KeepsRows);
        // A search that fails titles the associate's known count, never the last list's.
        auto *title = child<QLabel>(clients, "associateClientsTitle");
        // The loaded answer's count of 40 has taken the place of the 3 given at construction.
        QCOMPARE(title->text(), QStringLiteral("CLIENTS OF THIS ASSOCIATE  40"));
        m_backend->on("GET", kDirectory, FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        // The search goes out after the typing delay, so the failure is waited for. The title then
        // has to leave the 40, which belongs to the earlier list, and return to 3.
        clients->loader()->onSearchChanged("Meera");
        QVERIFY(waitUntil([&] { return phaseIs(state(&host, "associateClientsState"), LoadedStateView::Phase::Failed); }));
        QCOMPARE(title->text(), QStringLiteral("CLIENTS OF THIS ASSOCIATE  3"));
    }

    void campaignPicker()
    {
        const QJsonObject c{{"id", 3}, {"name", "Q3 reviews"}, {"priority", "HIGH"}, {"status", "ACTIVE"}};
        m_backend->hold("GET", kCampaigns);
        CrmCampaignPicker picker(std::nullopt);
        picker.resize(500, 600);
        picker.show();
        // Failure replaces the rows here, as in the briefing sheet. The picker's load can be asked
        // for while another is out, so the race is part of this walk.
        walkPhases(&picker, "pickerState", kCampaigns, QJsonArray{c}, "Q3 reviews", [&] { detach(picker.load()); });
    }

    void addMeetingsSheet()
    {
        m_oneLoadAtATime = true; // its reload types the same search again, which asks nothing
        m_backend->hold("GET", kMeetings);
        open();
        CrmCampaign campaign;
        campaign.id = 3;
        campaign.name = QStringLiteral("Q3 reviews");
        // The sheet runs as a task beside the test, which gets no pointer to the dialog and has to
        // wait for it by name.
        auto task = crm_campaign_sheets::addMeetingsToCampaign(fx->window.get(), campaign);
        QDialog *dialog = norvane::test::waitForDialog("campaignDialog");
        QVERIFY(dialog);
        // Typing is this sheet's way to reload. "Portfolio" differs from the empty text of the
        // first search, so a request is sent, and as it is another question its failure replaces
        // the rows.
        walkPhases(dialog, "addMeetingsState", kMeetings,
                   QJsonObject{{"results", QJsonArray{meeting(11, "SCHEDULED", "Portfolio review")}}, {"count", 1}},
                   "Portfolio review", [dialog] { child<QLineEdit>(dialog, "addMeetingsSearch")->setText("Portfolio"); });
        // Closes the dialog before the test returns, while the window it was opened over still
        // exists.
        dialog->reject();
    }

    // A row's log: loading while held, a failure with Retry, the taps after Retry.
    void contactViewLog()
    {
        const QString path = QStringLiteral("/api/crm/reports/contact-views/");
        // The log's path begins with the report's, yet the two need separate answers: the report
        // loads at once while its log is held and then fails.
        const QString logPath = QStringLiteral("/api/crm/reports/contact-views/log/");
        const QJsonObject row{{"viewer_id", 2}, {"viewer", "Ravi"}, {"party_type", "client"}, {"party_id", 603},
                              {"party_name", "Meera Iyer"}, {"mobile", 1}, {"total", 1}, {"last_viewed_at", "2026-03-05T05:00:00Z"}};
        m_backend->on("GET", path, FakeBackend::json(200, QJsonObject{{"totals", QJsonObject{{"views", 1}}}, {"rows", QJsonArray{row}}, {"count", 1}}));
        m_backend->on("GET", logPath, FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        m_backend->hold("GET", logPath);
        open();
        auto owned = std::make_unique<CrmContactViewReportScreen>();
        CrmContactViewReportScreen *screen = owned.get();
        screen->resize(1000, 700);
        screen->show();
        // openLog takes the index of a row, so the report has to be loaded before row 0 can be
        // opened.
        QVERIFY(waitUntil([&] { return screen->rows().size() == 1; }));
        // Detached and not awaited, since the log is open while the steps below run and waiting
        // for it here could keep the test from reaching them.
        detach(screen->openLog(0));
        LoadedStateView *s = nullptr;
        QVERIFY(waitUntil([&] {
            // The test has no pointer to the log's own window, so the top-level widgets are
            // searched on each poll. s keeps the block that was found and is used for the rest of
            // the test.
            for (QWidget *top : QApplication::topLevelWidgets())
                if ((s = findChildWidget<LoadedStateView>(top, "contactLogState")))
                    return s->isVisible() && s->phase() == LoadedStateView::Phase::Loading;
            return false;
        }));
        m_backend->release("GET", logPath);
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Failed); }));
        QVERIFY(!showsText(s, "Viewed mobile"));
        m_backend->on("GET", logPath, FakeBackend::json(200, QJsonObject{{"views", QJsonArray{QJsonObject{
                                                                 {"field", "mobile"}, {"viewed_at", "2026-03-05T05:00:00Z"}}}}}));
        click(child<QPushButton>(child<QWidget>(s, "loadedStateError"), "errorRetryButton"));
        QVERIFY(waitUntil([&] { return phaseIs(s, LoadedStateView::Phase::Rows); }));
        QVERIFY(waitForText(s, "Viewed mobile"));
        // Closes the log through its sheet host if it has one, before the screen that opened it is
        // destroyed.
        if (SheetHost *host = SheetHost::of(s))
            host->done({});
    }

    void clientConnectCounts()
    {
        // For clients, 40 in all less 10 not contacted leaves 30, and 30 / 40 is the 75% looked
        // for below. The associates' figures would give another share: 2 of 3.
        const QJsonObject gaps{{"total", QJsonObject{{"client", 40}, {"associate", 3}}},
                               {"not_contacted", QJsonObject{{"client", 10}, {"associate", 1}}}};
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({directoryRow(1, "Asha")})));
        // The directory answers at once and the counts alone are held, so the loading phase seen
        // in the walk is that of the counts.
        m_backend->hold("GET", kGaps);
        open();
        auto *screen = fx->push<CrmClientConnectScreen>(meetings_hub_routes::clientConnect());
        QVERIFY(screen);
        // The reload goes through the screen's own refresh button. The counts hold no list, so the
        // older answer in the race is a failure.
        walkPhases(
            screen, "connectState", kGaps, gaps, "75%", [&] { click(screen, "connectRefresh"); },
            FailedReload::KeepsRows);
        // Other products that fail to load never show the earlier counts as theirs.
        m_backend->on("GET", kGaps,
                      FakeBackend::json(500, QJsonObject{{"detail", "Server is down"}}));
        // Another set of products is another question, so the failure must show instead of a stale
        // 75%.
        screen->setProducts({QStringLiteral("ORBIT")});
        auto *counts = state(screen, "connectState");
        QVERIFY(waitUntil([&] { return phaseIs(counts, LoadedStateView::Phase::Failed); }));
        QVERIFY(!showsText(screen, "75%"));
        m_backend->on("GET", kGaps, FakeBackend::json(200, gaps));
        click(child<QPushButton>(child<ErrorRetryBlock>(counts, "loadedStateError"),
                                 "errorRetryButton"));
        QVERIFY(waitUntil([&] { return phaseIs(counts, LoadedStateView::Phase::Rows); }));
        // The wide screen's list of the chosen gap, built with the counts, reaches its rows.
        QVERIFY(waitUntil([&] {
            // The list may not exist until the counts are in, so it is looked up on each poll. Its
            // block is searched for inside the list, apart from the block of the counts.
            auto *list = findChildWidget<CrmPartyListBody>(screen, "connectList");
            return list && phaseIs(state(list, "partyListState"), LoadedStateView::Phase::Rows) && list->view()->isVisible();
        }));
    }

    // On a 1280x720 window the failed refresh's notices, over the counts and over the list,
    // leave the window its size: the wide layout scrolls instead.
    void clientConnectFitsAfterAFailedRefresh()
    {
        const QJsonObject gaps{{"total", QJsonObject{{"client", 40}, {"associate", 3}}},
                               {"not_contacted", QJsonObject{{"client", 10}, {"associate", 1}}}};
        m_backend->on("GET", kDirectory,
                      FakeBackend::json(200, directoryPage({directoryRow(1, "Asha")})));
        m_backend->on("GET", kGaps, FakeBackend::json(200, gaps));
        open(1280);
        // open gives the window a height of 800; the case to check is 720.
        fx->window->resize(1280, 720);
        auto *screen = fx->push<CrmClientConnectScreen>(meetings_hub_routes::clientConnect());
        QVERIFY(screen);
        CrmPartyListBody *list = nullptr;
        QVERIFY(waitUntil([&] {
            list = findChildWidget<CrmPartyListBody>(screen, "connectList");
            return list && phaseIs(state(list, "partyListState"), LoadedStateView::Phase::Rows);
        }));
        const QJsonObject down{{"detail", "Server is down"}};
        m_backend->on("GET", kGaps, FakeBackend::json(500, down));
        m_backend->on("GET", kDirectory, FakeBackend::json(500, down));
        click(screen, "connectRefresh");
        QVERIFY(waitUntil([&] {
            // The list is looked up again because the refresh may have rebuilt it. Both blocks
            // have to be Stale together, since the height is tightest with both notices on show.
            list = findChildWidget<CrmPartyListBody>(screen, "connectList");
            return phaseIs(state(screen, "connectState"), LoadedStateView::Phase::Stale) && list &&
                   phaseIs(state(list, "partyListState"), LoadedStateView::Phase::Stale);
        }));
        // Qt applies layout changes through posted events, so the event loop runs for a moment
        // before the size is read.
        QTest::qWait(50);
        QCOMPARE(fx->window->size(), QSize(1280, 720));
        // The size hint is checked besides the window, since it shows directly that the screen
        // asks for no more than 720 in height. The message gives the height found when it does.
        QVERIFY2(screen->minimumSizeHint().height() <= 720,
                 qPrintable(QString::number(screen->minimumSizeHint().height())));
    }

    void campaignDetail()
    {
        // The figures make up the text looked for: 6 meetings less 1 cancelled are 5, and 2 of
        // those are completed, hence "2 of 5 held".
        const QJsonObject c{{"id", 3}, {"name", "Q3 reviews"}, {"priority", "HIGH"}, {"status", "ACTIVE"},
                            {"meeting_count", 6}, {"cancelled_count", 1}, {"completed_count", 2}, {"can_edit", true}};
        const QString path = QStringLiteral("/api/crm/meeting-campaigns/3/");
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{c}));
        m_backend->hold("GET", path);
        open();
        auto *screen = fx->push<CrmCampaignDetailScreen>(meetings_hub_routes::campaignDetail(), {{"campaignId", 3}});
        QVERIFY(screen);
        // The reload is the screen's full refresh, and a failed one must take the figures away.
        // The campaign is an object without a list, so in the race the older load ends in a
        // failure, which must not replace the newer figures.
        walkPhases(screen, "campaignState", path, c, "2 of 5 held", [&] { detach(screen->refreshEverything()); });
    }
};

NORVANE_TEST(TstHubLoadedStates)

#include "tst_hub_loaded_states.moc"
