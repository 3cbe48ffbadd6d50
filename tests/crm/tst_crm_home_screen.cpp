/*
 * Runs the CRM home in a window against a fake backend and checks what it shows, which requests it
 * makes and which pages it opens. init() sets default answers and opens the window; a test then
 * writes a session into the fake secure store, changes or holds answers where it needs to, and
 * pushes the home route. Session and answers must be in place before that push, because opening
 * the page starts its loads. Widgets are looked up by object name in the home's current content,
 * and cleanup() closes the window before the backend goes.
 */
#include "features/lms_dashboards/widgets/broadcast_banner.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/newest_load.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/session/api_client.h"
#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/route_gate.h"
#include "features/auth/account_routes.h"
#include "features/crm/crm_home_routes.h"
#include "features/crm/crm_route_table.h"
#include "features/crm/screens/crm_home_screen.h"
#include "features/crm/widgets/crm_home_tiles.h"
#include "features/sales/sales_routes.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/assistant_button.h"
#include "features/shell/widgets/crm_floating_dock.h"
#include "features/shell/widgets/nav_dock_frame.h"
#include "features/shell/widgets/portal_shell.h"
#include "features/shell/widgets/rail_item.h"

#include <QDialog>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace norvane::test;

namespace {

const QString kHomeRoute = QStringLiteral("/crm/home-test");
const QString kStats = QStringLiteral("/api/crm/stats/");
const QString kReceivable = QStringLiteral("/api/crm/reports/pending-receivable/total/");
const QString kPayable = QStringLiteral("/api/crm/reports/pending-payable/total/");
const QString kClients = QStringLiteral("/api/crm/clients/");
const QString kAssociateClients = QStringLiteral("/api/crm/associate-clients/");
const QString kVendors = QStringLiteral("/api/crm/crm-vendors/");

// Two entries for two outcomes: one test registers a page for the sales list, while no page is
// registered for "/future-desk", so that entry leads to the notice.
QJsonArray homeMenu()
{
    return QJsonDocument::fromJson(R"([
        {"name": "Sale Shares", "route": "/sales-list", "children": []},
        {"name": "Future Desk", "route": "/future-desk", "children": []}
    ])")
        .array();
}

// The requests behind the four cards. There are five paths because the clients card adds up two of
// them; the statistics path is not among them.
QStringList summaryPaths()
{
    return {kReceivable, kPayable, kClients, kAssociateClients, kVendors};
}

} // namespace

// The CRM home against the fake backend: who sees which figures, what a failure shows, the
// reload after a role switch, and the menu, cards and actions opening their screens.
class TstCrmHomeScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;

    // Returns a reference into the fake store, so an insert is seen by the next read of the
    // session.
    QMap<QString, QString> &stored() { return fakeSecureStore().values; }

    // Writes a signed-in session with access to both portals. An empty optional writes no role key
    // at all, which is a different case from an empty role. No LMS role is stored; the test of the
    // portal switch adds its own.
    void storeSession(const std::optional<QString> &role, const QStringList &codes)
    {
        stored().insert(TokenStorage::kAccessToken, makeJwt(3600));
        stored().insert(TokenStorage::kRefreshToken, makeJwt(7200));
        stored().insert(TokenStorage::kUsername, "asha");
        stored().insert(TokenStorage::kDisplayName, "Asha Rao");
        stored().insert(TokenStorage::kEmail, "asha@example.com");
        if (role)
            stored().insert(TokenStorage::kCrmRole, *role);
        // The codes are stored as the text of a JSON array, for example ["view_customers"], and an
        // empty list as [].
        stored().insert(
            TokenStorage::kPermissions,
            QString::fromUtf8(
                QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact)));
        stored().insert(TokenStorage::kAllowedPortals, R"(["CRM", "LMS"])");
        stored().insert(TokenStorage::kCurrentPortal, "CRM");
    }

    // Opens the home and waits until it is initialized and no longer loading. It returns null if
    // the page does not appear or does not settle in time, so callers check the result before they
    // use it. It cannot be used while a request that the load depends on is held back.
    CrmHomeScreen *openHome()
    {
        m_fx.pushRoute(kHomeRoute);
        auto *home = m_fx.waitForPage<CrmHomeScreen>();
        if (!home ||
            !waitUntil([home] { return home->isInitialized() && !home->isLoading(); }, 10000))
            return nullptr;
        return home;
    }

    // Searches the content the home has at this moment and returns null if there is none. Content
    // can be built anew, for instance after a resize, so look a widget up again instead of keeping
    // the pointer. A result proves that the widget exists, not that it is visible.
    template <typename T = QWidget> T *shown(CrmHomeScreen *home, const QString &name)
    {
        return home->content() ? home->content()->findChild<T *>(name) : nullptr;
    }

    // Counts the GET requests so far on the five card paths. A request for the statistics does not
    // change the number.
    int summaryRequestCount() const
    {
        int n = 0;
        for (const QString &path : summaryPaths())
            n += int(m_backend->requests("GET", path).size());
        return n;
    }

private slots:
    // Qt Test calls this before each test function and each data row, so every run starts with a
    // new backend and a new window.
    void init()
    {
        installFakePlatform();
        // These handlers and the notification store live outside the test object, so they are
        // reset here to keep one test from reaching into the next.
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        NotificationStore::instance()->clear();
        m_backend = std::make_unique<FakeBackend>();
        // The address comes from the backend just created, so this must follow its creation and
        // precede the opening of a page that sends requests.
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        m_backend->on("GET", "/api/auth/menu/", FakeBackend::json(200, homeMenu()));
        m_backend->on("GET", "/api/crm/notifications/", FakeBackend::json(200, QJsonArray()));
        // The approvals give the "2 pending approvals" pill, and sales and payments are both above
        // 0, so the bar that splits them has something to show.
        m_backend->on("GET", kStats,
                      FakeBackend::json(200, QJsonObject{{"allocated_products", 12},
                                                         {"available_stock", 40},
                                                         {"sales_count", 5},
                                                         {"sales_amount", 300},
                                                         {"payment_count", 2},
                                                         {"payment_amount", 100},
                                                         {"approval_pending", 2}}));
        m_backend->on("GET", kReceivable,
                      FakeBackend::json(200, QJsonObject{{"total", 1234567.5}}));
        // Payables fail by default, so a full ADMIN page has one failed card next to three good
        // ones. adminSeesEveryFigure() relies on this.
        m_backend->on("GET", kPayable,
                      FakeBackend::json(500, QJsonObject{{"detail", "Totals are down"}}));
        // The ADMIN clients card adds this count to the one from the associate clients: 10 + 5 =
        // 15.
        m_backend->on("GET", kClients, FakeBackend::json(200, QJsonObject{{"count", 10}}));
        m_backend->on("GET", kAssociateClients, FakeBackend::json(200, QJsonObject{{"count", 5}}));
        // Vendors come as a list without a count, so the card's 3 is the number of entries.
        m_backend->on(
            "GET", kVendors,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}},
                                              QJsonObject{{"id", 3}}}));
        // The list of roles fails by default, and the home must still open. The role switch test
        // puts a real list in its place.
        m_backend->on("GET", "/api/auth/my-crm-roles/",
                      FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        const auto routes = [](Navigator &nav) {
            nav.registerRoute(kHomeRoute, [](const QVariantMap &) { return new CrmHomeScreen; });
            registerAccountRoutes(nav);
            // The CRM table of the application; no other CRM screen is registered here.
            QStackedWidget host;
            // A separate navigator takes the application's CRM table, so nav itself gets none of
            // those routes. It is declared after its host and is therefore destroyed before it.
            Navigator scratch(&host);
            registerCrmRoutes(scratch);
        };
        QVERIFY(m_fx.open(QSize(1280, 860), routes));
    }

    void cleanup()
    {
        // The window closes first, so that no page is left to send requests to a backend that is
        // gone.
        m_fx.close();
        m_backend.reset();
        // A global flag that outlives the window; it is cleared so that the next test starts
        // without it.
        crmShellActive = false;
        NotificationStore::instance()->clear();
    }

    // ADMIN: the overview from the statistics, the four cards from their own requests; a
    // failed figure reads "—", not ₹0.00.
    // The company announcement takes its slot on the home.
    void announcementBannerShows()
    {
        // Must be set before the home opens. init() gives no answer for this path, so other tests
        // run without an announcement.
        m_backend->on("GET", "/api/crm/broadcast/active/",
                      FakeBackend::json(200, QJsonObject{{"broadcast", QJsonObject{{"id", 7}, {"title", "Office closed"},
                                                                                   {"message", "Friday"}, {"priority", "HIGH"}}}}));
        storeSession(QStringLiteral("ADMIN"), {});
        CrmHomeScreen *home = openHome();
        QVERIFY(home);
        // Polled, because openHome() waits for the home's own flags and not for the banner.
        QVERIFY(waitUntil([&] {
            auto *banner = shown<BroadcastBanner>(home, "broadcastBanner");
            return banner && banner->active() && banner->isVisible();
        }));
        // A narrower window builds the content anew: the banner comes again.
        m_fx.window->resize(700, 800);
        // The lookup runs again on each poll, since a pointer from the first check may belong to
        // content that has been replaced.
        QVERIFY(waitUntil([&] {
            auto *banner = shown<BroadcastBanner>(home, "broadcastBanner");
            return banner && banner->active() && banner->isVisible();
        }));
    }

    // At 1280x720 the floating "Ask AI" covers no quick tile, at the top of the page or at
    // its end.
    void askAiLeavesTheQuickTilesClear()
    {
        storeSession(QStringLiteral("ADMIN"), {});
        m_fx.window->resize(1280, 720);
        CrmHomeScreen *home = openHome();
        QVERIFY(home);
        NavDockFrame *frame = home->frame()->dockFrame();
        QVERIFY(frame);
        QWidget *ai = frame->assistantButton();
        QVERIFY(ai);
        // Positions mean something only once the frame has its width and the button is on show, so
        // both are awaited before anything is measured.
        QVERIFY(waitUntil([&] { return frame->width() >= 1200 && ai->isVisible(); }));
        auto *grid = shown(home, "quickActions");
        QVERIFY(grid);
        // Takes the tiles themselves: the pattern matches names that begin with the tile prefix,
        // and the direct-children option keeps out anything nested in a tile.
        const QList<QWidget *> tiles = grid->findChildren<QWidget *>(
            QRegularExpression(QStringLiteral("^quickAction:")), Qt::FindDirectChildrenOnly);
        QVERIFY(!tiles.isEmpty());
        // Names the tiles that the button overlaps. Only the part of a tile that is really on show
        // counts, so one scrolled out of the viewport is no hit. The part is mapped to the frame
        // because the button's geometry is relative to its parent, which has to be the frame for
        // the two to compare.
        const auto covered = [&] {
            QStringList names;
            for (QWidget *tile : tiles) {
                const QRect shown = tile->visibleRegion().boundingRect();
                if (tile->isVisible() && !shown.isEmpty() &&
                    QRect(tile->mapTo(frame, shown.topLeft()), shown.size())
                        .intersects(ai->geometry()))
                    names.append(tile->objectName());
            }
            return names;
        };
        QCOMPARE(covered(), QStringList());
        auto *scroll = home->findChild<QScrollArea *>(QStringLiteral("crmHomeScroll"));
        QVERIFY(scroll);
        // The end of the page brings other tiles under the button's corner, so the same check is
        // made again there, after pending events have been handled.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QCOMPARE(covered(), QStringList());
    }

    void adminSeesEveryFigure()
    {
        // No codes are stored, so everything that shows here comes from the role.
        storeSession(QStringLiteral("ADMIN"), {});
        CrmHomeScreen *home = openHome();
        QVERIFY(home);
        QVERIFY(shown(home, "businessOverview"));
        QVERIFY(shown(home, "overviewMetric:stocks"));
        QVERIFY(shown(home, "overviewPill:approvals"));
        QVERIFY(showsText(home, "2 pending approvals"));
        QVERIFY(showsText(home, "40 available"));
        QVERIFY(shown(home, "salesDueSplit"));

        QCOMPARE(shown<MiniStatCard>(home, "miniCard:receivables")->value(),
                 QStringLiteral("₹12,34,567.50"));
        QCOMPARE(shown<MiniStatCard>(home, "miniCard:payables")->value(), QStringLiteral("—"));
        auto *clients = shown<MiniStatCard>(home, "miniCard:clients");
        QCOMPARE(clients->title(), QStringLiteral("Total Clients"));
        QCOMPARE(clients->value(), QStringLiteral("15"));
        QCOMPARE(shown<MiniStatCard>(home, "miniCard:vendors")->value(), QStringLiteral("3"));
        // Exactly one request for each path: the failed payables request is not repeated either.
        for (const QString &path : summaryPaths())
            QCOMPARE(m_backend->requests("GET", path).size(), 1);
        QVERIFY(shown(home, "quickAction:notificationSettings"));
    }

    // Failed statistics of a first load show as a failure with Retry in place of the overview,
    // never dashes that read as an answer; a failed refresh keeps the last figures under the
    // notice that they are not current, with Try again.
    void failedStatisticsShowRetry_data()
    {
        QTest::addColumn<bool>("loadedBefore");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("first load") << false << QByteArray(R"({"detail":"Stats are down"})");
        QTest::newRow("refresh after a load") << true << QByteArray(R"({"detail":"Stats are down"})");
        QTest::newRow("a list, not figures") << true << QByteArray("[1,2,3]");
    }
    void failedStatisticsShowRetry()
    {
        QFETCH(bool, loadedBefore);
        QFETCH(QByteArray, answer);
        storeSession(QStringLiteral("ADMIN"), {});
        // The list is sent with status 200: a successful answer of the wrong shape must count as a
        // failure, just like the 500 of the other rows.
        const int status = answer.startsWith('[') ? 200 : 500;
        // For a first load the failing answer must be in place before the home opens; otherwise
        // the default figures would arrive.
        if (!loadedBefore)
            m_backend->on("GET", kStats, FakeBackend::bytes(status, answer, "application/json"));
        CrmHomeScreen *home = openHome();
        QVERIFY(home);
        if (loadedBefore) {
            QVERIFY(showsText(home, "40 available"));
            m_backend->on("GET", kStats, FakeBackend::bytes(status, answer, "application/json"));
            // Holding the answer keeps the refresh under way for as long as the checks on the
            // half-finished state need.
            m_backend->hold("GET", kStats);
            // Created before the load starts, so that the signal cannot be missed.
            QSignalSpy finished(home, &CrmHomeScreen::loadFinished);
            // Started without waiting for it; waiting here would block, because the answer is
            // released further down.
            detach(home->load());
            QVERIFY(m_backend->waitForHeld("GET", kStats, 1));
            // While the refresh runs the page and its figures stay on show.
            QVERIFY(showsText(home, "40 available"));
            QVERIFY(!shown(home, "loadedStateLoading"));
            m_backend->release("GET", kStats);
            QVERIFY(finished.wait(5000));
        }
        auto *state = shown<LoadedStateView>(home, "overviewState");
        QVERIFY(state);
        // The same failure has two faces. With earlier figures the phase is Stale and the overview
        // stays; without them it is Failed, and there are neither figures nor an overview.
        if (loadedBefore) {
            QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
            QVERIFY(shown(home, "businessOverview"));
            QVERIFY(showsText(home, "40 available"));
            QVERIFY(state->findChild<QWidget *>("loadedStateStale")->isVisible());
        } else {
            QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
            QVERIFY(!home->stats());
            QVERIFY(!shown(home, "businessOverview"));
            QVERIFY(!showsText(home, "40 available"));
        }
        // The detail text comes from the server's error body, which the row with the list does not
        // have.
        if (status == 500)
            QVERIFY(state->message().contains("Stats are down"));
        // The rest of the page stands.
        QVERIFY(shown(home, "quickAction:notificationSettings"));
        QVERIFY(shown(home, "miniCards"));

        // The stock is 7 instead of 40, so the text proves that the retry fetched new figures
        // rather than showing the kept ones.
        m_backend->on("GET", kStats,
                      FakeBackend::json(200, QJsonObject{{"allocated_products", 3},
                                                         {"available_stock", 7}}));
        // Each phase has its own way to retry. The stale notice is clicked; for the error block
        // its signal is emitted directly, which tests the connection to the home and not the
        // button.
        if (loadedBefore)
            click(state, QStringLiteral("loadedStateStaleRetry"));
        else
            emit state->findChild<ErrorRetryBlock *>("loadedStateError")->retryRequested();
        QTRY_VERIFY(showsText(home, "7 available"));
        QVERIFY(shown(home, "overviewMetric:stocks"));
        // After a good load the state view is gone altogether, not merely in another phase.
        QVERIFY(!shown(home, "overviewState"));
    }

    // A late answer to an older load of the figures is dropped: the newer figures stand.
    void newestFiguresWin()
    {
        storeSession(QStringLiteral("ADMIN"), {});
        CrmHomeScreen *home = openHome();
        QVERIFY(home);
        QTRY_VERIFY(!home->isLoading());
        // The stock of 1 belongs to the older load and the 9 to the newer one. The last function
        // accepts only the 9 with the load ended. An empty result means success; otherwise it
        // holds the text to print.
        const QString failure = norvane::test::olderAnswerLoses(*m_backend, {
            "GET", kStats, FakeBackend::json(200, QJsonObject{{"available_stock", 1}}),
            FakeBackend::json(200, QJsonObject{{"available_stock", 9}}),
            [home] { detach(home->load()); },
            [home] {
                return !home->isLoading() && home->stats() &&
                       home->stats()->value("available_stock").toInt() == 9;
            },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The figures show once they are in, while the bell's refresh is still under way.
    void figuresDoNotWaitForTheBell()
    {
        storeSession(QStringLiteral("ADMIN"), {});
        // Set before the page opens, with a condition that accepts every request, so that each
        // refresh of the bell stays unanswered until the end of the test.
        m_backend->hold("GET", "/api/crm/notifications/",
                        [](const RecordedRequest &) { return true; });
        m_fx.pushRoute(kHomeRoute);
        auto *home = m_fx.waitForPage<CrmHomeScreen>();
        QVERIFY(home);
        // Proves that the bell's request is really pending; without this the checks below could
        // pass because it had already been answered.
        QVERIFY(m_backend->waitForHeld("GET", "/api/crm/notifications/", 1));
        QTRY_VERIFY(shown(home, "overviewMetric:stocks"));
        QVERIFY(!home->isLoading());
        QVERIFY(showsText(home, "40 available"));
        // Lets the held requests finish, so that none is left waiting when the window closes.
        m_backend->releaseAll();
    }

    // Without a stored CRM role the home grants nothing: no figure is requested or shown, and
    // the card says why.
    void noStoredRoleHasNoRights()
    {
        storeSession(std::nullopt, {});
        CrmHomeScreen *home = openHome();
        QVERIFY(home);
        QVERIFY(!home->hasPermission("view_stock"));
        QVERIFY(shown(home, "nothingToShowCard"));
        QVERIFY(!shown(home, "businessOverview"));
        QVERIFY(showsText(home, "Welcome back, Asha Rao", TextMatch::Exact));
        QVERIFY(showsText(home, "No summary figures are enabled for your role.", TextMatch::Exact));
        // The label shown in place of a role when none is stored.
        QVERIFY(showsText(home, "MEMBER", TextMatch::Exact));
        // Covers the five card paths only; requests for the statistics are not part of this count.
        QCOMPARE(summaryRequestCount(), 0);
        // The tasks tile needs neither a role nor a code, so it remains as the one entry that is
        // checked here.
        QVERIFY(shown(home, "quickAction:tasks"));
        QVERIFY(!shown(home, "quickAction:notificationSettings"));
    }

    // A role switch reloads role, codes and the summary: the new role's cards with its own
    // requests, and the statistics again.
    void roleSwitchReloadsTheSummary()
    {
        storeSession(QStringLiteral("RELATIONSHIP_OFFICER"), {"view_customers"});
        // Replaces the failing default. Two roles make the switch possible, and the id of ADMIN,
        // 1, is the number in the name of the tile clicked below.
        m_backend->on("GET", "/api/auth/my-crm-roles/",
                      FakeBackend::json(200, QJsonDocument::fromJson(R"({
                          "multiple_roles": true,
                          "available_roles": [{"id": 1, "name": "ADMIN"},
                                              {"id": 3, "name": "RELATIONSHIP_OFFICER"}]})")
                                                 .object()));
        // The new role comes with an empty list of codes, so the cards after the switch follow
        // from ADMIN alone and view_customers no longer plays a part.
        m_backend->on("POST", "/api/auth/set-active-role/",
                      FakeBackend::json(
                          200, QJsonObject{{"crm_role", "ADMIN"}, {"permissions", QJsonArray()}}));
        CrmHomeScreen *home = openHome();
        QVERIFY(home);
        QVERIFY(home->hasMultipleRoles());
        QCOMPARE(shown<MiniStatCard>(home, "miniCard:clients")->title(),
                 QStringLiteral("My Clients"));
        QVERIFY(!shown(home, "miniCard:vendors"));
        QCOMPARE(m_backend->requests("GET", kVendors).size(), 0);
        // Taken as a starting point, so that the check at the end asks for more requests than
        // before instead of a fixed number.
        const qsizetype statsBefore = m_backend->requests("GET", kStats).size();

        // Created after the first load and before the switch, so the signal it catches belongs to
        // the reload.
        QSignalSpy reloaded(home, &CrmHomeScreen::initialized);
        // Not awaited, because the switch cannot end until the dialog has been answered a few
        // lines below.
        detach(home->switchRole());
        QWidget *dialog = waitForDialog(QStringLiteral("roleSelectionScreen"));
        QVERIFY(dialog);
        click(dialog, QStringLiteral("roleTile_1"));
        QVERIFY(reloaded.wait(10000));
        QVERIFY(waitUntil([home] { return !home->isLoading(); }));
        QCOMPARE(home->access().role, QStringLiteral("ADMIN"));
        QCOMPARE(home->roleLabel(), QStringLiteral("ADMIN"));
        QCOMPARE(shown<MiniStatCard>(home, "miniCard:clients")->title(),
                 QStringLiteral("Total Clients"));
        QCOMPARE(shown<MiniStatCard>(home, "miniCard:vendors")->value(), QStringLiteral("3"));
        // One request from the first load and one after the switch. Vendors have just one, because
        // the first role never asked for them.
        QCOMPARE(m_backend->requests("GET", kClients).size(), 2);
        QCOMPARE(m_backend->requests("GET", kVendors).size(), 1);
        QVERIFY(m_backend->requests("GET", kStats).size() > statsBefore);
    }

    // Menu entries reach the route table: a known route opens over the home, an unknown one
    // gives the notice. Cards and quick actions open by route name the same way.
    void menuCardsAndActionsOpenTheirScreens()
    {
        // Blank pages stand in for the two targets. They must be registered before the home opens,
        // because a card or tile without a route is disabled.
        m_fx.addBlankRoute(sales_routes::salesList());
        m_fx.addBlankRoute(crm_home_routes::customerSearch);
        storeSession(QStringLiteral("ADMIN"), {});
        CrmHomeScreen *home = openHome();
        QVERIFY(home);
        RailItem *future = nullptr;
        RailItem *sales = nullptr;
        // The menu has a request of its own, so the two items are awaited instead of being
        // expected as soon as the home has loaded.
        QVERIFY(waitUntil([&] {
            future = home->findChild<RailItem *>("railItem:Future Desk");
            sales = home->findChild<RailItem *>("railItem:Sale Shares");
            return future && sales;
        }));
        // Unlike a tile, a menu entry without a screen stays enabled and explains itself when it
        // is clicked.
        QVERIFY(future->isEnabled());
        click(future);
        QVERIFY(m_fx.waitForSnack(routeNeedsUpdateText("/future-desk")));

        click(sales);
        QVERIFY(m_fx.waitForRoute(sales_routes::salesList()));
        // The stack holds the home and the sales list and nothing else, so the click on the
        // unknown entry pushed no page.
        QCOMPARE(m_fx.nav->pageRoutes(), QStringList({kHomeRoute, sales_routes::salesList()}));
        m_fx.nav->pop();
        QVERIFY(m_fx.waitForRoute(kHomeRoute));

        click(shown(home, "miniCard:clients"));
        QVERIFY(m_fx.waitForRoute(crm_home_routes::customerSearch));
        m_fx.nav->pop();
        QVERIFY(m_fx.waitForRoute(kHomeRoute));

        // A tile whose screen is not in this build is disabled and says why.
        auto *tasks = shown<QAbstractButton>(home, "quickAction:tasks");
        // No page was registered for the tasks, whereas the clients card has its blank page; this
        // is why one is disabled and the other is not.
        QVERIFY(!tasks->isEnabled());
        QCOMPARE(tasks->toolTip(), route_gate::defaultReason());
        QVERIFY(shown<QAbstractButton>(home, "miniCard:clients")->isEnabled());
        QCOMPARE(m_fx.nav->pageRoutes(), QStringList({kHomeRoute}));
    }

    // A page opened over the home before its figures arrive does not leave the home on its
    // loader: the figures show when the page closes.
    void loadEndsBehindAnOpenedPage()
    {
        m_fx.addBlankRoute(sales_routes::salesList());
        storeSession(QStringLiteral("ADMIN"), {});
        // Held before the page opens, so that the first load cannot end before the second page
        // covers the home.
        m_backend->hold("GET", kStats);
        m_fx.pushRoute(kHomeRoute);
        CrmHomeScreen *home = nullptr;
        // openHome() would wait for the load to end, which cannot happen while the statistics are
        // held, so the page is picked up from the navigator instead.
        QVERIFY(waitUntil([&] {
            return (home = qobject_cast<CrmHomeScreen *>(m_fx.nav->currentPage())) != nullptr;
        }));
        QVERIFY(m_backend->waitForHeld("GET", kStats, 1));
        // Initialization ends while the statistics are still pending: the two flags are separate
        // stages.
        QVERIFY(waitUntil([home] { return home->isInitialized(); }));
        m_fx.pushRoute(sales_routes::salesList());
        QVERIFY(m_fx.waitForRoute(sales_routes::salesList()));
        // The answer arrives while the home is hidden behind the other page, and the load must end
        // there too.
        m_backend->release("GET", kStats);
        QVERIFY(waitUntil([home] { return !home->isLoading(); }));
        m_fx.nav->pop();
        QVERIFY(m_fx.waitForRoute(kHomeRoute));
        QVERIFY(shown(home, "overviewMetric:stocks"));
        // The lookup also finds hidden widgets, so visibility is checked separately.
        QVERIFY(shown(home, "overviewMetric:stocks")->isVisible());
        QCOMPARE(shown<MiniStatCard>(home, "miniCard:clients")->value(), QStringLiteral("15"));
    }

    // The LMS target of the portal switch: the four known roles in any case, else why not.
    void lmsSwitchChecksTheRole_data()
    {
        QTest::addColumn<QString>("portals");
        QTest::addColumn<QString>("lmsRole"); // "-" for none stored
        QTest::addColumn<QString>("refusal"); // empty: a screen is given
        QTest::newRow("tl in lower case") << R"(["CRM","LMS"])"
                                          << "tl"
                                          << "";
        // The role is not trimmed, so the space makes it unknown. The message repeats it as
        // stored, hence the two spaces in front of TL.
        QTest::newRow("leading space is unknown") << R"(["CRM","LMS"])"
                                                  << " TL"
                                                  << "Unknown LMS role:  TL";
        QTest::newRow("no role") << R"(["CRM","LMS"])"
                                 << "-"
                                 << "No LMS role assigned";
        // The role is one that could be accepted, so the refusal comes from the list of portals.
        QTest::newRow("no access") << R"(["CRM"])"
                                   << "ADMIN"
                                   << "You don't have LMS access";
    }

    void lmsSwitchChecksTheRole()
    {
        QFETCH(QString, portals);
        QFETCH(QString, lmsRole);
        QFETCH(QString, refusal);
        storeSession(QStringLiteral("ADMIN"), {});
        CrmHomeScreen *home = openHome();
        QVERIFY(home);
        // Written after the home has opened with both portals, so that the switcher is there. The
        // builder below has to read the store when it runs, not what the page loaded earlier.
        stored().insert(TokenStorage::kAllowedPortals, portals);
        if (lmsRole != u"-")
            stored().insert(TokenStorage::kLmsRole, lmsRole);
        const auto &switcher = home->frame()->dockFrame()->floatingDock()->config().portalSwitcher;
        QVERIFY(switcher);
        QCOMPARE(switcher->targets.first().portal, QStringLiteral("LMS"));
        // Yields a value when a screen can be opened and nothing when the switch is refused; the
        // reason for a refusal appears as a snack.
        const std::optional<QString> target = await(switcher->targets.first().homeBuilder(home));
        QCOMPARE(target.has_value(), refusal.isEmpty());
        if (!refusal.isEmpty())
            QVERIFY(m_fx.waitForSnack(refusal));
    }
};

NORVANE_TEST(TstCrmHomeScreen)
#include "tst_crm_home_screen.moc"
