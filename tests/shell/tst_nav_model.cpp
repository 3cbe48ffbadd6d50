/*
 * Checks the shell's navigation code along its whole path, from the menu JSON of the server to an
 * opened page: flattening, icons, route search, the list model with its filter, the route table
 * and the menu request. Several tests share nav_test::sampleMenu(), so the rows, indexes and
 * counts expected here depend on its contents and order. ActiveNav, NavRouteTable, ApiConfig and
 * TokenStorage are reached through static calls, so a test sets the values it relies on before it
 * uses them. The request tests run against a FakeBackend local to the test and wait for the
 * coroutines with await().
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_nav_support.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/async.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"
#include "features/shell/models/active_nav.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/models/nav_entry_model.h"
#include "features/shell/models/nav_route_table.h"
#include "features/shell/services/menu_service.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

// Lets an optional string be a column type in a Qt Test data table; routeSearch_data() adds such a
// column and routeSearch() fetches it.
Q_DECLARE_METATYPE(std::optional<QString>)

class TstNavModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row runs
    // without the fake platform installed.
    void init() { norvane::test::installFakePlatform(); }

    // Groups give their children (never themselves), leaves give themselves, empty routes and
    // grandchildren give nothing, and the order is the server's.
    void flattenKeepsNavigableEntriesInMenuOrder()
    {
        const QList<NavEntry> entries = crm_nav::flattenMenus(nav_test::sampleMenu());
        QStringList seen;
        // Four fields are joined into one string per entry, so one comparison covers labels,
        // routes, groups, icons and order. A missing group prints as "-", which keeps it apart
        // from a group whose name is empty.
        for (const NavEntry &e : entries)
            seen << e.label + "|" + e.route + "|" + e.group.value_or("-") + "|" + e.icon;
        // entryModelAndFilter() addresses these same six entries by row number, for example Leads
        // as 1 and Buy Shares as 3, so a change in the sample menu affects both tests.
        QCOMPARE(seen, QStringList({
                           "Dashboard|/dashboard|-|space_dashboard_rounded",
                           "Leads|/leads|-|leaderboard_rounded",
                           "Sale List|/sales|Sales|trending_up_rounded",
                           "Buy Shares|/buy|Sales|trending_up_rounded",
                           "Ledger|/ledger|Reports|menu_book_rounded",
                           "Tasks|/tasks|-|checklist_rounded",
                       }));
        QVERIFY(crm_nav::flattenMenus(QJsonArray()).isEmpty());
    }

    // Five top-level elements give four entries. Numbers become text, a null name leaves an empty
    // label but keeps the entry, and the element 5 inside G is skipped. The last group gives
    // nothing: its only child has a null route, and its own "/own" is not used because it has
    // children.
    void flattenReadsValuesAsText()
    {
        const QJsonArray menu = QJsonDocument::fromJson(R"([
            {"name": 12, "route": 7},
            {"name": null, "route": "/x"},
            {"name": "Odd", "route": "/odd", "children": "not a list"},
            {"name": "G", "children": [5, {"name": "Only", "route": "/only"}]},
            {"name": "Empty group", "route": "/own", "children": [{"name": "N", "route": null}]}
        ])")
                                    .array();
        const QList<NavEntry> entries = crm_nav::flattenMenus(menu);
        // The size is compared first because a failed QCOMPARE leaves the test, so the indexing
        // below cannot run past the end of a shorter list.
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[0].label, QStringLiteral("12"));
        QCOMPARE(entries[0].route, QStringLiteral("7"));
        QCOMPARE(entries[1].label, QString());
        QCOMPARE(entries[2].route, QStringLiteral("/odd")); // a non-list "children" is none
        QCOMPARE(entries[3].route, QStringLiteral("/only"));
        QCOMPARE(entries[3].group, std::optional<QString>("G"));
    }

    void iconForName_data()
    {
        // The icon column leaves out the "_rounded" ending, which iconForName() appends before
        // comparing. Several rows come in pairs of similar names, to fix which rule wins when more
        // than one could apply.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("home") << "Home"
                              << "home";
        QTest::newRow("home is whole") << "Home Loans"
                                       << "folder";
        QTest::newRow("dashboard") << "Dashboard"
                                   << "space_dashboard";
        // Holding the word "Dashboard" is not enough for the dashboard icon: this name falls back
        // to folder, while "Connect Dashboard" below does get it.
        QTest::newRow("crm dashboard") << "CRM Dashboard"
                                       << "folder";
        QTest::newRow("connect dashboard") << "Connect Dashboard"
                                           << "space_dashboard";
        // This name also contains "User", yet it must keep its own icon and not get people_alt
        // like "Users". A general rule placed ahead of the specific one would break this row.
        QTest::newRow("create user") << "Create User"
                                     << "person_add_alt_1";
        QTest::newRow("user") << "Users"
                              << "people_alt";
        QTest::newRow("pipeline") << "Pipeline"
                                  << "filter_alt";
        QTest::newRow("pip") << "My PIP"
                             << "trending_up";
        QTest::newRow("campaign management") << "Campaign Management"
                                             << "settings_suggest";
        QTest::newRow("campaign") << "Campaigns"
                                  << "campaign";
        QTest::newRow("email management") << "Email Management"
                                          << "mark_email_read";
        QTest::newRow("mail") << "Mailbox"
                              << "mail";
        QTest::newRow("performance cycle") << "Performance Cycle"
                                           << "insights";
        // The name contains both "Lead" and "Meetings"; the lead icon has to win over groups_2,
        // which plain "Meetings" gets.
        QTest::newRow("meeting") << "Lead Meetings"
                                 << "leaderboard";
        QTest::newRow("meetings") << "Meetings"
                                  << "groups_2";
        QTest::newRow("workforce") << "Workforce"
                                   << "badge";
        QTest::newRow("my space") << "My Space"
                                  << "now_widgets";
        QTest::newRow("employee docs") << "Employee Documents"
                                       << "folder_shared";
        // folder is what a name without a match gets. The leading blank and the lower case make
        // this differ from "Home", which is matched as a whole name.
        QTest::newRow("case kept, not trimmed") << " home"
                                                << "folder";
    }

    void iconForName()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QCOMPARE(crm_nav::navIconForName(name), icon + "_rounded");
    }

    void routeSearch_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<std::optional<QString>>("group");
        QTest::addColumn<int>("holdingItem"); // the top-level item that holds it, or -1
        QTest::newRow("child") << "/buy" << std::optional<QString>("Sales") << 2;
        // A grandchild is reported under its top-level group, although flattenMenus() leaves it
        // out of the entry list.
        QTest::newRow("grandchild") << "/deep" << std::optional<QString>("Reports") << 3;
        QTest::newRow("leaf") << "/leads" << std::optional<QString>() << 1;
        // A group's own route counts as held by its item, but gives no group name, since the group
        // is not its own child.
        QTest::newRow("group's own route") << "/sales-home" << std::optional<QString>() << 2;
        QTest::newRow("unknown") << "/nowhere" << std::optional<QString>() << -1;
    }

    void routeSearch()
    {
        QFETCH(QString, route);
        QFETCH(std::optional<QString>, group);
        QFETCH(int, holdingItem);
        const QJsonArray menu = nav_test::sampleMenu();
        QCOMPARE(crm_nav::groupHoldingRoute(menu, route), group);
        // Each top-level item is asked, so a false hit fails as well as a missed one. For "/buy"
        // only index 2 may answer true; with -1 no index matches and all must answer false.
        for (int i = 0; i < menu.size(); ++i)
            QCOMPARE(crm_nav::menuHoldsRoute(menu.at(i), route), i == holdingItem);
    }

    // An empty group name is reported as no group at all, not as an optional holding an empty
    // string.
    void groupWithoutNameGivesNone()
    {
        const QJsonArray menu =
            QJsonDocument::fromJson(R"([{"name": "", "children": [{"name": "A", "route": "/a"}]}])")
                .array();
        QCOMPARE(crm_nav::groupHoldingRoute(menu, "/a"), std::optional<QString>());
    }

    void claimFollowsTheOfferOnce()
    {
        QWidget from, page, other;
        // The time is passed in as a number, so both sides of the claim window can be tested
        // exactly and without waiting.
        const qint64 t0 = 1'000'000'000;
        ActiveNav::offer("/a", &from, t0);
        // A claim by the offering widget or by null returns nothing and also leaves the offer in
        // place; otherwise the claim by page below would find nothing.
        QCOMPARE(ActiveNav::claim(&from, t0), std::optional<QString>()); // its own page: kept
        QCOMPARE(ActiveNav::claim(nullptr, t0), std::optional<QString>());
        // The end of the window is inclusive: a claim exactly claimWindowUs after the offer
        // succeeds, and the one made a single unit later, for "/b", fails.
        QCOMPARE(ActiveNav::claim(&page, t0 + ActiveNav::claimWindowUs),
                 std::optional<QString>("/a"));
        QCOMPARE(ActiveNav::claim(&other, t0), std::optional<QString>()); // used up

        ActiveNav::offer("/b", &from, t0);
        QCOMPARE(ActiveNav::claim(&page, t0 + ActiveNav::claimWindowUs + 1),
                 std::optional<QString>());
        QCOMPARE(ActiveNav::claim(&other, t0), std::optional<QString>()); // a late claim used it up
    }

    void entryModelAndFilter()
    {
        NavEntryModel model;
        // The tester is attached while the model is still empty, so it also watches the signals
        // sent by the setters that follow.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setEntries(crm_nav::flattenMenus(nav_test::sampleMenu()));
        // Availability is decided by route through this callback. Only "/buy" is refused, which is
        // row 3, and that row must also lose its enabled flag.
        model.setRouteAvailable([](const QString &route) { return route != "/buy"; });
        model.setPinnedRoutes({"/leads"});
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(model.index(1).data(NavEntryModel::PinnedRole).toBool(), true);
        QCOMPARE(model.index(3).data(NavEntryModel::AvailableRole).toBool(), false);
        QVERIFY(!(model.flags(model.index(3)) & Qt::ItemIsEnabled));
        // Dashboard stands outside any group, so the role gives a null value.
        QVERIFY(model.index(0).data(NavEntryModel::GroupRole).isNull());

        NavEntryFilterModel filter;
        QAbstractItemModelTester filterTester(
            &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&model);
        // Reads the filter afresh on each call, so the result follows the query set last.
        const auto labels = [&] {
            QStringList out;
            for (int r = 0; r < filter.rowCount(); ++r)
                out << filter.index(r, 0).data().toString();
            return out;
        };
        filter.setQuery("   ");
        QCOMPARE(filter.rowCount(), 6);
        // The query is trimmed and compared without regard to case. Neither label contains
        // "sales"; both rows match through their group.
        filter.setQuery("  SALES ");
        QCOMPARE(labels(), QStringList({"Sale List", "Buy Shares"})); // the group's name matches
        // Leads, Sale List and Ledger match by label, Buy Shares only through its group. The rows
        // keep the order of the source model.
        filter.setQuery("le");                                        // "Sales" holds it too
        QCOMPARE(labels(), QStringList({"Leads", "Sale List", "Buy Shares", "Ledger"}));
        filter.setQuery("zzz");
        QCOMPARE(filter.rowCount(), 0);
    }

    void routeNeedsUpdateMessage()
    {
        const QString sentence = "This screen is not available in your app version. Please update "
                                 "the app from the login screen.";
        QCOMPARE(::routeNeedsUpdateText(QString()), sentence);
        QCOMPARE(::routeNeedsUpdateText("/x"), sentence + "  (/x)");
        showRouteNeedsUpdate(nullptr, "/x"); // no context: nothing, no crash
    }

    // The route table opens the mapped page with the transition; an unknown route, or one whose
    // screen is not registered, shows the message instead and opens nothing.
    void routeTableNavigates()
    {
        nav_test::NavWindow w;
        w.registerPage("home");
        w.registerPage("leadsPage");
        // home stays open to the end of the test, so its push is detached and not awaited.
        detach(w.nav->push("home"));
        NavRouteTable::clear("CRM");
        // The portal is added as "crm" and found as " crm " and "CRM", so case and outer blanks do
        // not matter.
        NavRouteTable::add("crm", "/leads", "leadsPage");
        // A mapping alone does not make a route available; its page must be registered too, which
        // is why "/later" is refused below.
        NavRouteTable::add("CRM", "/later", "notRegistered");
        QVERIFY(NavRouteTable::isAvailable(" crm ", "/leads"));
        QVERIFY(!NavRouteTable::isAvailable("CRM", "/later"));
        QVERIFY(!NavRouteTable::isAvailable("LMS", "/leads"));

        bool done = false;
        // Awaiting here would block, because the task ends only when the page closes. The callback
        // records the end while the test goes on to inspect the open page.
        QCoro::connect(NavRouteTable::navigate(w.host, "CRM", "/leads"), w.window.get(),
                       [&] { done = true; });
        QCOMPARE(w.nav->currentRoute(), QStringLiteral("leadsPage"));
        QVERIFY(!done); // completes when the page closes
        w.nav->pop();
        QVERIFY(norvane::test::waitUntil([&] { return done; }));

        // The first route is mapped to an unregistered page and the second is not mapped at all.
        // No page opens, so both calls can be awaited. The message contains the route, so a snack
        // bar left from the first pass cannot satisfy the second.
        for (const QString &route : {QStringLiteral("/later"), QStringLiteral("/unknown")}) {
            await(NavRouteTable::navigate(w.host, "CRM", route));
            QCOMPARE(w.nav->currentRoute(), QStringLiteral("home"));
            SnackBar *snack = SnackBar::current(w.window.get());
            QVERIFY(snack);
            QCOMPARE(snack->text(), ::routeNeedsUpdateText(route));
        }
        // The table is static, so the entries are removed to keep them from later tests.
        NavRouteTable::clear("CRM");
    }

    void fetchMenuSendsThePortalAndReadsTheList()
    {
        FakeBackend backend;
        ApiConfig::setBaseUrl(backend.baseUrl());
        const QString token = norvane::test::makeJwt(3600);
        await(TokenStorage::saveAccessToken(token));
        // The portal is stored before the fetch because the service takes it from storage:
        // fetchMenu() has no argument, yet "HRMS" must appear in the query.
        await(TokenStorage::saveCurrentPortal("HRMS"));
        backend.on("GET", "/api/auth/menu/", FakeBackend::json(200, nav_test::sampleMenu()));
        const QJsonArray menu = await(MenuService::fetchMenu());
        QCOMPARE(menu, nav_test::sampleMenu());
        const auto requests = backend.requests("GET", "/api/auth/menu/");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().query.queryItemValue("portal"), QStringLiteral("HRMS"));
        QCOMPARE(requests.first().header("Authorization"), QByteArray("Bearer " + token.toUtf8()));
    }

    // The rows cover an error status with JSON, a success status with the wrong shape, and a body
    // that is not JSON. The second shows that status 200 alone is not enough.
    void fetchMenuRejectsAnswersThatAreNotLists_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("error object") << 403 << QByteArray(R"({"detail": "Forbidden"})");
        QTest::newRow("object with 200") << 200 << QByteArray(R"({"menus": []})");
        QTest::newRow("garbage") << 500 << QByteArray("<html>oops</html>");
    }

    void fetchMenuRejectsAnswersThatAreNotLists()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        FakeBackend backend;
        ApiConfig::setBaseUrl(backend.baseUrl());
        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        await(TokenStorage::saveCurrentPortal("CRM"));
        // Raw bytes are sent so that the HTML body can be served too, announced as JSON like the
        // others.
        backend.on("GET", "/api/auth/menu/", FakeBackend::bytes(status, body, "application/json"));
        // The exception has to travel out of the coroutine through await() for the macro to see
        // it, and it must be an AppError or derived from it.
        QVERIFY_THROWS_EXCEPTION(AppError, await(MenuService::fetchMenu()));
    }
};

NORVANE_TEST(TstNavModel)
#include "tst_nav_model.moc"
