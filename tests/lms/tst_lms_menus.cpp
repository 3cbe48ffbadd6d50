/*
 * Checks the LMS menu built for a role and its permissions, the table that turns a menu route into
 * a screen, and the opening of that screen. The role and permissions go into the fake secure
 * store, LmsAccess::load() brings them into memory, and lmsMenusForRole() builds the menu from
 * there, so the store must be filled before the load. init() registers just the home and leads
 * screens plus a start page, and the tests on availability and navigation rest on that. LmsAccess
 * and the Navigator instance are shared state, reset around each test.
 */
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"
#include "features/lms/lms_menus.h"
#include "features/lms/lms_route_table.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QStackedWidget>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

// "Name" for a leaf, "Name[Child, Child]" for a group.
QStringList describe(const QJsonArray &menus)
{
    // The menu becomes a flat list of strings, so one QCOMPARE covers names, order and grouping,
    // and a failure prints readable text.
    QStringList out;
    for (const QJsonValue &value : menus) {
        const QJsonObject item = value.toObject();
        const QJsonArray children = item.value("children").toArray();
        // A missing "children" key gives an empty array as well, so a plain entry and a group
        // without entries are both treated as a leaf.
        if (children.isEmpty()) {
            out << item.value("name").toString();
            continue;
        }
        QStringList names;
        for (const QJsonValue &child : children)
            names << child.toObject().value("name").toString();
        out << item.value("name").toString() + "[" + names.join(", ") + "]";
    }
    return out;
}

// The menu that both USER and OFFICER get by default; the two rows share it, so they cannot drift
// apart.
const QStringList kOwnView = {"Home",          "Dashboard",      "My Leads",
                              "Lead Insights", "My Follow-ups",  "My Meetings",
                              "Campaigns",     "WhatsApp Inbox", "Mail"};

} // namespace

// The LMS menu for a role and the permission set in memory, and the route table behind it.
class TstLmsMenus : public QObject
{
    Q_OBJECT

    std::unique_ptr<QStackedWidget> m_host;
    // Built on the host widget, so it is declared after it and destroyed before it.
    std::unique_ptr<Navigator> m_nav;

private slots:
    void init()
    {
        installFakePlatform();
        LmsAccess::resetForTesting();
        m_host = std::make_unique<QStackedWidget>();
        m_nav = std::make_unique<Navigator>(m_host.get());
        Navigator::setInstance(m_nav.get());
        // Just these two LMS screens exist for the navigator. Registering another one here changes
        // the result of availabilityFollowsTheNavigator().
        for (const QString &route : {lms_routes::home(), lms_routes::leads}) {
            // The route is captured by value because the factory runs later, after the loop
            // variable is gone.
            m_nav->registerRoute(route, [route](const QVariantMap &) {
                auto *page = new QLabel(route);
                page->setObjectName(route);
                return page;
            });
        }
        m_nav->registerRoute("/start", [](const QVariantMap &) { return new QLabel("start"); });
        m_host->resize(900, 700);
        m_host->show();
        // Not awaited: the start page stays open for the whole test, and the pages opened later
        // lie on top of it.
        detach(m_nav->push("/start"));
    }

    void cleanup()
    {
        SnackBar::hideAll();
        // The shared pointer is cleared before the navigator is deleted, so nothing can reach a
        // dead object through it.
        Navigator::setInstance(nullptr);
        m_nav.reset();
        m_host.reset();
        LmsAccess::resetForTesting();
    }

    // Each row gives the role, the stored permission JSON, whether it is loaded, and the menu
    // expected in the form that describe() writes.
    void menuFollowsRoleAndPermissions_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("permissions"); // stored JSON; null: none stored
        QTest::addColumn<bool>("load");
        QTest::addColumn<QStringList>("menu");

        // Without a load even ADMIN gets just the two entries that need no permission, so an
        // unloaded set grants nothing.
        QTest::newRow("no set loaded")
            << "ADMIN" << QString() << false << QStringList({"Home", "Dashboard"});
        // With no permissions stored, the load falls back on defaults for the role.
        QTest::newRow("ADMIN defaults")
            << "ADMIN" << QString() << true
            << QStringList({"Home", "Dashboard", "Leads", "Lead Insights", "Follow-ups", "Meetings",
                            "Campaigns[Campaigns, Campaign Management]", "Targets",
                            "WhatsApp API[WhatsApp Inbox, WhatsApp Templates, WhatsApp Control]",
                            "Email[Email Templates, Mail]", "LMS Onboarding List",
                            "Team[Pipeline, Calls]"});
        // Against ADMIN, TL has no WhatsApp Control, gets the onboarding entries as a group, and
        // has My Team and Associate Search in place of the Team group.
        QTest::newRow("TL defaults")
            << "TL" << QString() << true
            << QStringList({"Home", "Dashboard", "Leads", "Lead Insights", "Follow-ups", "Meetings",
                            "Campaigns[Campaigns, Campaign Management]", "Targets",
                            "WhatsApp API[WhatsApp Inbox, WhatsApp Templates]",
                            "Email[Email Templates, Mail]",
                            "Onboarding[LMS Onboarding List, Pending, Approved, Onboarded BAs]",
                            "My Team", "Associate Search"});
        QTest::newRow("USER defaults") << "USER" << QString() << true << kOwnView;
        QTest::newRow("OFFICER defaults") << "OFFICER" << QString() << true << kOwnView;
        // The edit code alone opens both the list and its management entry; crm_view adds nothing
        // to this menu.
        QTest::newRow("edit grants view")
            << "ADMIN"
            << R"(["lms_campaigns_edit", "crm_view"])" << true
            << QStringList({"Home", "Dashboard", "Campaigns[Campaigns, Campaign Management]"});
        // With one entry left, the group folds into a plain leaf, so the result is "Campaigns" and
        // not "Campaigns[Campaigns]".
        QTest::newRow("view does not grant edit")
            << "ADMIN"
            << R"(["lms_campaigns_view"])" << true
            << QStringList({"Home", "Dashboard", "Campaigns"});
        // One code opens two entries, Pending and Approved, while the other two of the TL group
        // stay out.
        QTest::newRow("shared onboarding code")
            << "TL"
            << R"(["lms_onboarding_clients_view"])" << true
            << QStringList({"Home", "Dashboard", "Onboarding[Pending, Approved]"});
        QTest::newRow("one team code")
            << "TL"
            << R"(["lms_team_view"])" << true << QStringList({"Home", "Dashboard", "My Team"});
        // This row and the next store the same codes; only the wording differs, "Leads" for TL and
        // "My Leads" for OFFICER. An edit code shows Meetings here too.
        QTest::newRow("role picks labels only: TL")
            << "TL"
            << R"(["lms_leads_view", "lms_meetings_edit"])" << true
            << QStringList({"Home", "Dashboard", "Leads", "Meetings"});
        QTest::newRow("role picks labels only: OFFICER")
            << "OFFICER"
            << R"(["lms_leads_view", "lms_meetings_edit"])" << true
            << QStringList({"Home", "Dashboard", "My Leads", "My Meetings"});
    }

    void menuFollowsRoleAndPermissions()
    {
        QFETCH(QString, role);
        QFETCH(QString, permissions);
        QFETCH(bool, load);
        QFETCH(QStringList, menu);
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, role);
        // Null means that nothing is stored, which is not the same as storing an empty set, so the
        // test is isNull() and not isEmpty().
        if (!permissions.isNull())
            fakeSecureStore().values.insert(TokenStorage::kPermissions, permissions);
        if (load)
            await(LmsAccess::load());
        const QJsonArray menus = lmsMenusForRole(role);
        QCOMPARE(describe(menus), menu);
        // Leaves carry their route and code; groups only their name and entries.
        for (const QJsonValue &value : menus) {
            // keys() returns the names in sorted order, hence "children" before "name". A group
            // that also carried a route would fail here.
            const QJsonObject item = value.toObject();
            if (item.value("children").toArray().isEmpty())
                QVERIFY(item.value("route").toString().startsWith('/'));
            else
                QCOMPARE(item.keys(), QStringList({"children", "name"}));
        }
    }

    // The role matters for /dashboard, which has three targets. The other rows show fixed targets,
    // added arguments and routes that must not be found.
    void routeTargets_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("target"); // empty: not in the table
        QTest::addColumn<QVariantMap>("args");

        QTest::newRow("admin dashboard") << "/dashboard"
                                         << "ADMIN" << lms_routes::adminDashboard << QVariantMap();
        QTest::newRow("tl dashboard") << "/dashboard"
                                      << "TL" << lms_routes::tlDashboard << QVariantMap();
        QTest::newRow("officer dashboard")
            << "/dashboard"
            << "OFFICER" << lms_routes::userDashboard << QVariantMap();
        QTest::newRow("user dashboard") << "/dashboard"
                                        << "USER" << lms_routes::userDashboard << QVariantMap();
        // A role that is not known gets the user dashboard, the same as USER; it is neither
        // refused nor given a higher role's page.
        QTest::newRow("unknown role") << "/dashboard"
                                      << "manager" << lms_routes::userDashboard << QVariantMap();
        QTest::newRow("role compared exactly")
            << "/dashboard"
            << "admin" << lms_routes::userDashboard << QVariantMap();
        QTest::newRow("home") << "/home"
                              << "USER" << lms_routes::home() << QVariantMap();
        // The mailbox target carries the portal as an argument, so the screen knows which one it
        // was opened for.
        QTest::newRow("mailbox for LMS")
            << "/mailbox"
            << "USER" << lms_routes::mailbox << QVariantMap({{lms_routes::argPortal, "LMS"}});
        QTest::newRow("follow-ups without range")
            << "/followups"
            << "USER" << lms_routes::followUps << QVariantMap();
        // The table is wider than the menu: a route can have a target without any entry leading to
        // it.
        QTest::newRow("hierarchy without menu entry")
            << "/hierarchy"
            << "ADMIN" << lms_routes::hierarchy << QVariantMap();
        QTest::newRow("case matters") << "/Home"
                                      << "USER" << QString() << QVariantMap();
        QTest::newRow("unknown") << "/reports"
                                 << "ADMIN" << QString() << QVariantMap();
    }

    void routeTargets()
    {
        QFETCH(QString, route);
        QFETCH(QString, role);
        QFETCH(QString, target);
        QFETCH(QVariantMap, args);
        const std::optional<LmsRouteTarget> found = lmsRouteTarget(route, role);
        // A route outside the table must give an empty optional. Returning here keeps the code
        // below from reading a target that is not there.
        if (target.isEmpty()) {
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        QCOMPARE(found->route, target);
        QCOMPARE(found->args, args);
    }

    // Every leaf of the fullest menu has a table entry; only those whose screen is registered
    // are available.
    void availabilityFollowsTheNavigator()
    {
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "TL");
        await(LmsAccess::load());
        QStringList available;
        const QJsonArray menus = lmsMenusForRole("TL");
        // A top-level leaf is put into a list of its own, so leaves and the entries of groups go
        // through the same loop.
        for (const QJsonValue &value : menus) {
            QJsonArray leaves = value.toObject().value("children").toArray();
            if (leaves.isEmpty())
                leaves.append(value);
            for (const QJsonValue &leaf : std::as_const(leaves)) {
                const QString route = leaf.toObject().value("route").toString();
                QVERIFY2(lmsRouteTarget(route, "TL"), qPrintable(route));
                // Being in the table is not enough. /dashboard has a target for TL, for example,
                // but no screen is registered for it here, so it is left out.
                if (isLmsRouteAvailable(route, "TL"))
                    available << route;
            }
        }
        QCOMPARE(available, QStringList({"/home", "/leads"}));
    }

    // A registered screen opens over the current page; onReturn runs once it has closed.
    void navigateOpensAndReportsTheReturn()
    {
        QWidget *start = m_nav->currentPage();
        // Captured by reference below, so the callback has to run before this function returns;
        // the waitUntil() after pop() sees to that.
        int returns = 0;
        // Detached and not awaited, because the callback is due only after the pop() further down.
        detach(navigateLmsRoute(start, "/leads", "USER", [&returns] { ++returns; }));
        QCOMPARE(m_nav->currentRoute(), lms_routes::leads);
        QCOMPARE(m_nav->pageRoutes().size(), 2);
        QCOMPARE(returns, 0);
        m_nav->pop();
        QVERIFY(waitUntil([&] { return returns == 1; }));
        QCOMPARE(m_nav->currentRoute(), QStringLiteral("/start"));
    }

    // A route without a screen in this build, or not in the table at all, shows the update
    // notice with the route and opens nothing.
    void missingScreenShowsTheUpdateNotice_data()
    {
        // The two rows fail at different points: /campaigns is in the table but its screen is not
        // registered, while /reports has no entry at all.
        QTest::addColumn<QString>("route");
        QTest::newRow("screen of a later area") << "/campaigns";
        QTest::newRow("not in the table") << "/reports";
    }

    void missingScreenShowsTheUpdateNotice()
    {
        QFETCH(QString, route);
        QWidget *start = m_nav->currentPage();
        bool returned = false;
        // Nothing opens, so there is no return to wait for and the call can be awaited directly.
        await(navigateLmsRoute(start, route, "ADMIN", [&returned] { returned = true; }));
        QCOMPARE(m_nav->pageRoutes(), QStringList({"/start"}));
        // The callback reports the closing of a page, so it must stay silent when none was opened.
        QVERIFY(!returned);
        SnackBar *snack = SnackBar::current(start);
        QVERIFY(snack);
        // Start and end are checked separately, which leaves the wording between them free; the
        // route in brackets tells which screen was asked for.
        QVERIFY(snack->text().startsWith("This screen is not available in your app version."));
        QVERIFY(snack->text().endsWith("  (" + route + ")"));
    }
};

NORVANE_TEST(TstLmsMenus)
#include "tst_lms_menus.moc"
