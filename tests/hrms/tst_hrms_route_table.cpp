/*
 * Checks two things the HRMS frame is built on: the table that turns a menu route into a screen
 * with its arguments, and the function that shapes the server's menu. Table tests begin with the
 * menu routes filled in but no HRMS screens registered, which lets them see the difference between
 * a listed route and an available one. Navigation tests then follow a route up to the opened page
 * or the notice, and count the runs of the return callback. The shaping tests are pure input and
 * output and need no window.
 */
#include "shell/tst_nav_support.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/dev_menus.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "features/auth/auth_routes.h"
#include "features/hrms/hrms_menus.h"
#include "features/hrms/hrms_route_table.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/models/nav_route_table.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

const QString kPortal = QStringLiteral("HRMS");
// For a route that is not empty, the snack adds two spaces and the route in parentheses to this
// text.
const QString kNotice = QStringLiteral(
    "This screen is not available in your app version. Please update the app from the login "
    "screen.");

// Malformed text gives an empty array and no error, so a typo in a row's JSON shows up as an
// unexpectedly empty menu.
QJsonArray parse(const char *json)
{
    return QJsonDocument::fromJson(json).array();
}

} // namespace

// The HRMS route table: menu routes to screens, unavailable routes, and the return callback.
class TstHrmsRouteTable : public QObject
{
    Q_OBJECT

    std::unique_ptr<nav_test::NavWindow> m_w;

private slots:
    void init()
    {
        installFakePlatform();
        // The table is shared by the whole process. Clearing it before filling keeps entries left
        // by other tests out of the lookups below.
        NavRouteTable::clear(kPortal);
        registerHrmsMenuRoutes();
        m_w = std::make_unique<nav_test::NavWindow>();
        m_w->registerPage("/start");
        // Tests that open nothing are expected to end on this page, and the others return to it.
        detach(m_w->nav->push("/start"));
    }

    void cleanup()
    {
        m_w.reset();
        NavRouteTable::clear(kPortal);
    }

    void menuRouteOpensItsScreen_data()
    {
        QTest::addColumn<QString>("menuRoute");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("args");
        QTest::newRow("home") << "/home" << auth_routes::hrmsHome() << QVariantMap();
        QTest::newRow("my profile") << "/my-profile" << hrms_routes::myProfile << QVariantMap();
        QTest::newRow("leave") << "/leave"
                               << "/hrms/leave" << QVariantMap();
        // The whole argument map is compared, so the false has to be present as an entry; leaving
        // the key out would not match.
        QTest::newRow("interviews on upcoming")
            << "/interviews"
            << "/hrms/interviews" << QVariantMap{{hrms_routes::argStartOnPendingScorecards, false}};
        QTest::newRow("forms tab") << "/forms"
                                   << "/hrms/forms" << QVariantMap{{hrms_routes::argInitialTab, 0}};
        // The roles are compared as a list, so their order counts as well as their names.
        QTest::newRow("create user roles")
            << "/create-user"
            << "/hrms/create-user"
            << QVariantMap{{hrms_routes::argRoles, QStringList{"ADMIN", "TL", "OFFICER", "USER"}}};
        QTest::newRow("role management")
            << "/role-management"
            << "/hrms/role-management" << QVariantMap{{hrms_routes::argPortal, "HRMS"}};
        QTest::newRow("super-user extra") << "/email-management"
                                          << "/hrms/email-management" << QVariantMap();
    }

    void menuRouteOpensItsScreen()
    {
        QFETCH(QString, menuRoute);
        QFETCH(QString, screen);
        QFETCH(QVariantMap, args);
        // A lookup in the table alone: it succeeds although no screen has been registered, and
        // nothing is opened.
        const auto target = NavRouteTable::find(kPortal, menuRoute);
        QVERIFY(target);
        QCOMPARE(target->route, screen);
        QCOMPARE(target->args, args);
    }

    // The table holds every menu route once; only exact paths match, and a route whose screen
    // the navigator lacks is unavailable.
    void exactPathsAndAvailability()
    {
        const QStringList routes = hrms_routes::menuRoutes();
        QCOMPARE(routes.size(), 52);
        // A set drops duplicates, so the same size for list and set proves that no route occurs
        // twice. Adding or removing a menu route means changing both numbers.
        QCOMPARE(QSet<QString>(routes.begin(), routes.end()).size(), 52);
        // Each of these is one step away from a listed route: other case, no leading slash, a
        // trailing slash, nothing at all and an added query. None is normalised into a match.
        for (const char *near : {"/Leave", "leave", "/leave/", "", "/leave?x=1"})
            QVERIFY2(!NavRouteTable::find(kPortal, near), near);

        // The same route is asked for before and after the screens are registered. Its table entry
        // does not change in between, so the answer depends on what the navigator can open.
        QVERIFY(!NavRouteTable::isAvailable(kPortal, "/my-profile"));
        registerHrmsRoutes(*m_w->nav);
        QVERIFY(NavRouteTable::isAvailable(kPortal, "/my-profile"));
        QVERIFY(NavRouteTable::isAvailable(kPortal, "/leave"));
        QVERIFY(NavRouteTable::isAvailable(kPortal, "/payroll"));
        QVERIFY(NavRouteTable::isAvailable(kPortal, "/email-management"));
        QVERIFY(NavRouteTable::isAvailable(kPortal, "/login-as-user"));
        QVERIFY(!NavRouteTable::isAvailable(kPortal, "/activity-monitor")); // not built yet
    }

    // Every entry of the development backend's HRMS menus is a route of the table.
    void devBackendMenusAreRoutesOfTheTable()
    {
        const QStringList routes = hrms_routes::menuRoutes();
        const QList<DevMenu> menus = devMenus(kPortal);
        // The lower bounds here and on the entries keep the test from passing without checking
        // anything: with no menus or an empty tree, the loops would have nothing to compare.
        QVERIFY(menus.size() >= 2);
        for (const DevMenu &menu : menus) {
            QVERIFY2(menu.readable, qPrintable(menu.file));
            // Turns the menu tree into a plain list of entries, so nested ones are checked along
            // with the top level.
            const QList<NavEntry> entries = crm_nav::flattenMenus(menu.tree);
            QVERIFY(entries.size() > 10);
            for (const NavEntry &entry : entries)
                QVERIFY2(routes.contains(entry.route), qPrintable(menu.file + u' ' + entry.route));
        }
    }

    // Closing an opened page runs the return callback once; without one nothing runs.
    void returnCallbackAfterClose()
    {
        // A plain page under the route that "/leave" maps to, so navigation works without the real
        // leave screen.
        m_w->registerPage("/hrms/leave");
        int returns = 0;
        // Detached and not awaited, because the callback is due only after the page closes, and
        // the test itself closes it further down.
        detach(navigateHrmsRoute(m_w->nav->currentPage(), "/leave", [&] { ++returns; }));
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == "/hrms/leave"; }));
        // The page is open at this point, so a callback that ran on opening would be caught here.
        QCOMPARE(returns, 0);
        m_w->nav->pop();
        QVERIFY(waitUntil([&] { return returns == 1; }));

        // With no callback given, a full open and close must leave the counter at the 1 from the
        // first round.
        detach(navigateHrmsRoute(m_w->nav->currentPage(), "/leave"));
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == "/hrms/leave"; }));
        m_w->nav->pop();
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == "/start"; }));
        QCOMPARE(returns, 1);
    }

    // An unlisted or unbuilt route shows the update notice, pushes nothing and never runs the
    // callback; an empty route shows the notice alone.
    void unavailableShowsNotice_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("snack");
        QTest::newRow("unbuilt") << "/activity-monitor" << kNotice + "  (/activity-monitor)";
        // Differs from the listed "/my-profile" in case only, so it counts as unlisted.
        QTest::newRow("other case") << "/My-Profile" << kNotice + "  (/My-Profile)";
        QTest::newRow("empty") << "" << kNotice;
    }

    void unavailableShowsNotice()
    {
        QFETCH(QString, route);
        QFETCH(QString, snack);
        // With the real screens registered, a notice has to come from the route itself and not
        // from an empty navigator.
        registerHrmsRoutes(*m_w->nav);
        int returns = 0;
        // Can be awaited, unlike a call that opens a page: nothing is pushed, so there is no page
        // whose closing it would have to wait for.
        await(navigateHrmsRoute(m_w->nav->currentPage(), route, [&] { ++returns; }));
        QCOMPARE(m_w->snackText(), snack);
        QCOMPARE(m_w->nav->currentRoute(), QStringLiteral("/start"));
        QCOMPARE(returns, 0);
    }
};

// How the frame shapes the server's menu.
class TstHrmsMenus : public QObject
{
    Q_OBJECT

private slots:
    void shapeMenu_data()
    {
        QTest::addColumn<QJsonArray>("menu");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<QJsonArray>("shaped");

        const QJsonArray plain = parse(R"([{"name": "Home", "route": "/home", "children": []}])");
        QTest::newRow("not a super user: unchanged") << plain << false << plain;
        // Without a Performance group, Email Management goes to the end, and then Administration
        // is created after it with its two entries.
        QTest::newRow("super user without groups") << plain << true << parse(R"([
            {"name": "Home", "route": "/home", "children": []},
            {"name": "Email Management", "route": "/email-management", "children": []},
            {"name": "Administration", "children": [
                {"name": "Login as User", "route": "/login-as-user", "children": []},
                {"name": "Activity Monitor", "route": "/activity-monitor", "children": []}]}])");
        // Here Performance has an empty route and counts as a group, so Email Management goes
        // right before it. The existing Administration keeps Users first and gets the two entries
        // behind it; no second Administration is made.
        QTest::newRow("before Performance, into Administration") << parse(R"([
            {"name": "Home", "route": "/home"},
            {"name": "Performance", "route": "", "children": []},
            {"name": "Administration", "children": [{"name": "Users", "route": "/manage-users"}]}])")
                                                                 << true << parse(R"([
            {"name": "Home", "route": "/home"},
            {"name": "Email Management", "route": "/email-management", "children": []},
            {"name": "Performance", "route": "", "children": []},
            {"name": "Administration", "children": [
                {"name": "Users", "route": "/manage-users"},
                {"name": "Login as User", "route": "/login-as-user", "children": []},
                {"name": "Activity Monitor", "route": "/activity-monitor", "children": []}]}])");
        // A Performance entry with its own route does not mark the place, so Email Management goes
        // to the very end, after the existing Administration. Administration had no children at
        // all and is given a list with the two entries.
        QTest::newRow("Performance with a route is no group") << parse(R"([
            {"name": "Performance", "route": "/perf"},
            {"name": "Administration", "route": ""}])") << true
                                                              << parse(R"([
            {"name": "Performance", "route": "/perf"},
            {"name": "Administration", "route": "", "children": [
                {"name": "Login as User", "route": "/login-as-user", "children": []},
                {"name": "Activity Monitor", "route": "/activity-monitor", "children": []}]},
            {"name": "Email Management", "route": "/email-management", "children": []}])");
        // Job postings are found two levels down, and that is enough to drop the top-level entry
        // for open positions. The one inside Hiring stays, since only the top level is thinned
        // out. The flag is false, so this step does not depend on being a super user.
        QTest::newRow("nested job postings drop top-level open positions") << parse(R"([
            {"name": "Open", "route": "/open-positions"},
            {"name": "Hiring", "children": [
                {"name": "Open", "route": "/open-positions"},
                {"name": "Posts", "children": [{"name": "Jobs", "route": "/job-postings"}]}]}])")
                                                                           << false << parse(R"([
            {"name": "Hiring", "children": [
                {"name": "Open", "route": "/open-positions"},
                {"name": "Posts", "children": [{"name": "Jobs", "route": "/job-postings"}]}]}])");
        const QJsonArray open = parse(R"([{"name": "Open", "route": "/open-positions"}])");
        QTest::newRow("open positions stay without job postings") << open << false << open;
    }

    void shapeMenu()
    {
        QFETCH(QJsonArray, menu);
        QFETCH(bool, superUser);
        QFETCH(QJsonArray, shaped);
        // Entries must match in order, because arrays are compared position by position. The order
        // of keys inside an object makes no difference.
        QCOMPARE(hrms_menus::shapeMenu(menu, superUser), shaped);
    }
};

NORVANE_TEST(TstHrmsRouteTable)
NORVANE_TEST(TstHrmsMenus)
#include "tst_hrms_route_table.moc"
