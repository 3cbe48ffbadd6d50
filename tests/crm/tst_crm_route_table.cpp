/*
 * Checks how a CRM menu text becomes a screen, both as a plain table lookup and through a real
 * window. A registration made once before the first test fills the table, and later lookups rely
 * on it staying filled. Around each test a fixture window with its own navigator is opened on
 * /home-test and closed again, so that pages and notices do not carry over. Some tests ask
 * NavRouteTable directly; others hand a text to handleRoute and then watch the navigator's pages
 * and the snack bar.
 */
#include "support/dev_menus.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/navigator.h"
#include "features/crm/crm_route_table.h"
#include "features/lms_dashboards/lms_dashboards_routes.h"
#include "features/meetings/meetings_routes.h"
#include "features/meetings_hub/meetings_hub_routes.h"
#include "features/sales/sales_routes.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/models/nav_route_table.h"
#include "features/meetings/meetings_routes.h"
#include "features/shell/models/notification_routes.h"

#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace norvane::test;

namespace {
const QString kCrm = QStringLiteral("CRM");
}

// The CRM menu's route texts: exact matching, aliases, and the notice for anything else.
class TstCrmRouteTable : public QObject
{
    Q_OBJECT

    WindowFixture m_fx;

private slots:
    // Runs once, before the first init(), so textsMapToTheirScreens can look texts up without
    // registering anything itself.
    void initTestCase()
    {
        // Fills the CRM table the way the application does (the screens go to a throwaway
        // navigator; the window below has blank pages for the names a test opens).
        QStackedWidget host;
        // Declared after host and therefore destroyed before it. Both are gone when this function
        // returns, so the later lookups have to work without them.
        Navigator scratch(&host);
        registerCrmRoutes(scratch);
    }

    // Qt Test calls this before each test function and each data row. If a check here fails, that
    // test is skipped rather than run without a window.
    void init()
    {
        const auto addHome = [](Navigator &nav) {
            nav.registerRoute(QStringLiteral("/home-test"),
                              [](const QVariantMap &) { return new QWidget; });
        };
        QVERIFY(m_fx.open(QSize(1100, 700), addHome, QStringLiteral("/home-test")));
        QVERIFY(m_fx.waitForRoute(QStringLiteral("/home-test")));
    }

    void cleanup() { m_fx.close(); }

    void tableHoldsEveryTextOnce()
    {
        // One set serves all rows, so a text repeated inside a row fails just like a text shared
        // by two rows, and the failing text is printed.
        QSet<QString> seen;
        int texts = 0;
        for (const crm_route_table::Row &row : crm_route_table::rows()) {
            QVERIFY(row.texts.size() == 1 || row.texts.size() == 2);
            QVERIFY(!row.route.isEmpty());
            for (const QString &text : row.texts) {
                QVERIFY2(!seen.contains(text), qPrintable(text));
                seen.insert(text);
                ++texts;
            }
        }
        // With one or two texts per row, 59 rows and 66 texts mean that seven rows carry an alias:
        // 52 + 7 * 2 = 66. A row or alias added to the table changes these numbers too.
        QCOMPARE(crm_route_table::rows().size(), 59);
        QCOMPARE(texts, 66);
        // Only the table's texts are known: earlier ad-hoc texts are gone.
        QVERIFY(!NavRouteTable::find(kCrm, "/crm/payment-approval"));
        QVERIFY(!NavRouteTable::find(kCrm, "/crm/notification-settings"));
    }

    void textsMapToTheirScreens_data()
    {
        namespace nr = notification_routes;
        // The values streamed into a row must follow the order and the types of these columns,
        // which is why rows without arguments still end with an empty QVariantMap.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariantMap>("args");
        QTest::newRow("sale") << "/sale" << sales_routes::saleForm() << QVariantMap();
        QTest::newRow("create-sale alias")
            << "/create-sale" << sales_routes::saleForm() << QVariantMap();
        QTest::newRow("payment-list alias") << "/payment-list"
                                            << "/payments-list" << QVariantMap();
        QTest::newRow("sales list, not the margin report")
            << "/sales-list" << sales_routes::salesList() << QVariantMap();
        QTest::newRow("margin report")
            << "/reports/margin" << sales_routes::marginReport() << QVariantMap();
        QTest::newRow("stock") << "/stock" << crm_desk_routes::stockDesk << QVariantMap();
        QTest::newRow("client approval")
            << "/client-approval" << nr::onboardingApproval << QVariantMap();
        QTest::newRow("associate approval, same screen")
            << "/associate-approval" << nr::onboardingApproval << QVariantMap();
        QTest::newRow("credentials, spelt creditial")
            << "/associate-creditial" << crm_desk_routes::associateCredentials << QVariantMap();
        // Three texts lead to the same onboarding hub and differ in two flags: /onboarding sets
        // neither, /direct-onboarding the first and /edit-customer the second. Both keys are
        // expected even when false.
        QTest::newRow("onboarding hub")
            << "/onboarding" << nr::onboardingHub
            << QVariantMap{{nr::argDirectOnboarding, false}, {nr::argEditCustomer, false}};
        QTest::newRow("direct onboarding")
            << "/direct-onboarding" << nr::onboardingHub
            << QVariantMap{{nr::argDirectOnboarding, true}, {nr::argEditCustomer, false}};
        QTest::newRow("edit customer")
            << "/edit-customer" << nr::onboardingHub
            << QVariantMap{{nr::argDirectOnboarding, false}, {nr::argEditCustomer, true}};
        // Shared by the next two rows, since both texts must open the hub in the same state: tab
        // 0, bucket ALL and the upcoming meetings.
        const QVariantMap hubArgs{{nr::argInitialTab, 0},
                                  {QStringLiteral("bucket"), QStringLiteral("ALL")},
                                  {QStringLiteral("meetingsView"), QStringLiteral("upcoming")}};
        QTest::newRow("meetings menu opens the meetings hub")
            << "/meetings-followups" << meetings_hub_routes::hub() << hubArgs;
        QTest::newRow("campaign desk is the meetings hub")
            << "/campaign-desk" << meetings_hub_routes::hub() << hubArgs;
        QTest::newRow("mailbox of the CRM") << "/mailbox"
                                            << "/mailbox" << QVariantMap{{nr::argPortal, "CRM"}};
        QTest::newRow("users, the users' hierarchy")
            << "/users" << lms_dashboards_routes::hierarchy << QVariantMap();
        QTest::newRow("account statement alias") << "/account-statement"
                                                 << "/statement" << QVariantMap();
    }

    void textsMapToTheirScreens()
    {
        QFETCH(QString, text);
        QFETCH(QString, route);
        QFETCH(QVariantMap, args);
        const auto target = NavRouteTable::find(kCrm, text);
        // The result tests false for a text that is not in the table, so this check has to come
        // before target is dereferenced; a failed QVERIFY leaves the function.
        QVERIFY(target);
        QCOMPARE(target->route, route);
        // Whole maps are compared, so one argument too many fails just like a missing or different
        // one.
        QCOMPARE(target->args, args);
    }

    // A known text opens its page over the current one with the row's arguments.
    void knownTextOpensItsPage()
    {
        // Filled by the page builder below when the navigator builds the page, which shows the
        // arguments as the screen itself would get them.
        QVariantMap received;
        m_fx.nav->registerRoute(notification_routes::onboardingHub,
                                [&received](const QVariantMap &args) {
                                    received = args;
                                    return new QWidget;
                                });
        QWidget *home = m_fx.nav->currentPage();
        QVERIFY(home);
        // The task is not awaited; the test follows its effect through the navigator instead.
        // Waiting for the route first makes sure the builder has run before received is read.
        detach(crm_route_table::handleRoute(home, QStringLiteral("/direct-onboarding")));
        QVERIFY(m_fx.waitForRoute(notification_routes::onboardingHub));
        QCOMPARE(received.value(notification_routes::argDirectOnboarding), QVariant(true));
        QVERIFY(m_fx.snackText().isEmpty());
    }

    void otherTextsGiveTheUpdateNotice_data()
    {
        QTest::addColumn<QString>("text");
        // The first four rows are near misses of the known text /stock, which must not be trimmed,
        // lower-cased or cut at the question mark. /associate-credential fails because the table's
        // own spelling is /associate-creditial.
        QTest::newRow("trailing slash") << "/stock/";
        QTest::newRow("capitals") << "/STOCK";
        QTest::newRow("leading space") << " /stock";
        QTest::newRow("query") << "/stock?tab=1";
        QTest::newRow("credential spelt right") << "/associate-credential";
        QTest::newRow("unknown") << "/crm/dashboard";
        QTest::newRow("row whose screen is not built") << "/ledger";
    }

    void otherTextsGiveTheUpdateNotice()
    {
        QFETCH(QString, text);
        // Gives the stock desk a page, so that a lookup too generous with "/STOCK" or "/stock/"
        // would really open it and change the page list compared at the end.
        m_fx.addBlankRoute(crm_desk_routes::stockDesk);
        QWidget *home = m_fx.nav->currentPage();
        const QStringList before = m_fx.nav->pageRoutes();
        detach(crm_route_table::handleRoute(home, text));
        const QString notice = routeNeedsUpdateText(text);
        // The notice ends with two spaces and the untouched text in brackets, for example "
        // (/stock/)", so a leading space or a capital stays visible in it.
        QVERIFY(notice.endsWith(QStringLiteral("  (") + text + QLatin1Char(')')));
        QVERIFY(m_fx.waitForSnack(notice));
        QCOMPARE(m_fx.nav->pageRoutes(), before);
    }

    // Every text of the table opens a screen that the CRM's registration gives the navigator.
    void everyTextHasItsScreen()
    {
        // The first registration went to a navigator that no longer exists, so this window's
        // navigator needs the CRM screens registered again before availability can be asked.
        registerCrmRoutes(*m_fx.nav);
        // The mailbox is the LMS's screen, registered with the LMS routes in the application.
        m_fx.addBlankRoute(QStringLiteral("/mailbox"));
        for (const crm_route_table::Row &row : crm_route_table::rows())
            for (const QString &text : row.texts)
                QVERIFY2(NavRouteTable::isAvailable(kCrm, text), qPrintable(text));
    }

    // Every entry of the development backend's CRM menus opens a screen of this build: none
    // leads to the update notice.
    void devBackendMenusOpenScreens()
    {
        registerCrmRoutes(*m_fx.nav);
        const QList<DevMenu> menus = devMenus(kCrm);
        QCOMPARE(menus.size(), 2);
        for (const DevMenu &menu : menus) {
            QVERIFY2(menu.readable, qPrintable(menu.file));
            const QList<NavEntry> entries = crm_nav::flattenMenus(menu.tree);
            // Guards the loop below: a menu tree that flattened to nothing would otherwise pass
            // without a single entry being checked.
            QVERIFY(entries.size() > 10);
            for (const NavEntry &entry : entries)
                QVERIFY2(NavRouteTable::isAvailable(kCrm, entry.route),
                         qPrintable(menu.file + u' ' + entry.route));
        }
    }

    void emptyTextDoesNothing()
    {
        // Both results are read straight after the call, without waiting, so they show what
        // handleRoute has done by the time detach returns.
        QWidget *home = m_fx.nav->currentPage();
        const QStringList before = m_fx.nav->pageRoutes();
        // An empty text ends at once, before any page or notice could show.
        detach(crm_route_table::handleRoute(home, QString()));
        QVERIFY(m_fx.snackText().isEmpty());
        QCOMPARE(m_fx.nav->pageRoutes(), before);
    }
};

NORVANE_TEST(TstCrmRouteTable)
#include "tst_crm_route_table.moc"
