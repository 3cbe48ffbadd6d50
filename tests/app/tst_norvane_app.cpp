#include "support/fake_backend.h"
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/fake_window_manager.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "app/norvane_app.h"
#include "app/routes.h"
#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "features/crm/crm_route_table.h"
#include "features/hrms/hrms_route_table.h"
#include "features/lms/lms_menus.h"
#include "features/lms/lms_route_table.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/models/nav_route_table.h"
#include "platform/platform.h"
#include "platform/qt_window_manager.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStackedWidget>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

// The root component: first route, the repaint nudge after page changes.
class TstNorvaneApp : public QObject
{
    Q_OBJECT

    int nudges() const
    {
        return norvane::test::fakeWindowManager().calls.count(QStringLiteral("setBounds")) / 2;
    }

private slots:
    // Every route of the three portals' menus opens a screen that the application registers:
    // none leads to the update notice.
    void everyMenuRouteHasItsScreen()
    {
        Navigator *previous = Navigator::instance();
        QStackedWidget host;
        Navigator nav(&host);
        Navigator::setInstance(&nav);
        const auto restore = qScopeGuard([previous] { Navigator::setInstance(previous); });
        NorvaneApp::registerRoutes(nav);
        for (const crm_route_table::Row &row : crm_route_table::rows())
            for (const QString &text : row.texts)
                QVERIFY2(NavRouteTable::isAvailable(QStringLiteral("CRM"), text), qPrintable(text));
        // (The exits' desk is not built: its menu entry is offered disabled.)
        for (const QString &route : hrms_routes::menuRoutes())
            QVERIFY2(NavRouteTable::isAvailable(QStringLiteral("HRMS"), route) ==
                         (route != u"/offboarding"),
                     qPrintable(route));
        // Every LMS permission held, so that the menus offer every entry.
        norvane::test::installFakePlatform();
        QJsonArray codes;
        for (const char *module :
             {"leads", "lead_insights", "followups", "meetings", "campaigns", "targets",
              "whatsapp_inbox", "whatsapp_templates", "whatsapp_broadcasts", "whatsapp_control",
              "email_templates", "mailbox", "onboarding", "onboarding_clients", "onboarded_bas",
              "team", "pipeline", "calls", "ba_search"})
            codes << QStringLiteral("lms_%1_edit").arg(QLatin1String(module));
        norvane::test::fakeSecureStore().values.insert(
            TokenStorage::kPermissions, QString::fromUtf8(QJsonDocument(codes).toJson()));
        norvane::test::await(LmsAccess::load());
        const auto forget = qScopeGuard([] { LmsAccess::resetForTesting(); });
        for (const char *role : {"ADMIN", "TL", "OFFICER", "USER"}) {
            const QList<NavEntry> entries = crm_nav::flattenMenus(lmsMenusForRole(QLatin1String(role)));
            QCOMPARE(entries.size(), 23);
            for (const NavEntry &entry : entries)
                QVERIFY2(isLmsRouteAvailable(entry.route, QLatin1String(role)),
                         qPrintable(QLatin1String(role) + u' ' + entry.route));
        }
    }

    void startsAtLoginWithoutSessionAndNudgesOncePerBurst()
    {
        norvane::test::installFakePlatform();
        FakeBackend backend;
        ApiConfig::setBaseUrl(backend.baseUrl());
        auto app = std::make_unique<NorvaneApp>();
        app->resize(1280, 720);
        app->show();
        Navigator *nav = app->navigator();
        QCOMPARE(Navigator::instance(), nav);
        QVERIFY(norvane::test::waitUntil([nav] { return nav->currentRoute() == routes::login; }));
        // From here the pause ends once a burst's events have been handled.
        app->setWakeDelay(0);

        // The splash push and its replacement by the login screen: one nudge.
        QVERIFY(norvane::test::waitUntil([&] { return nudges() == 1 && !app->isWakePending(); }));
        const QRect before = norvane::test::fakeWindowManager().windowBounds;

        // Three page changes in a burst give one more nudge, once the burst is over; the
        // bounds end where they were.
        nav->registerRoute(QStringLiteral("/a"), [](const QVariantMap &) { return new QWidget; });
        detach(nav->push(QStringLiteral("/a")));
        detach(nav->push(QStringLiteral("/a")));
        nav->pop();
        QVERIFY(app->isWakePending());
        QCOMPARE(nudges(), 1);
        QVERIFY(norvane::test::waitUntil([&] { return !app->isWakePending(); }));
        QCOMPARE(nudges(), 2);
        QCOMPARE(norvane::test::fakeWindowManager().windowBounds, before);

        // A dialog is not a page: no nudge.
        auto *dialog = new QDialog;
        detach(nav->showDialog(dialog));
        QVERIFY(!app->isWakePending());
        QCOMPARE(nudges(), 2);
        dialog->reject();
        app.reset();
        QVERIFY(!Navigator::instance());
    }

    // A page needing more room than the window gives it scrolls inside the window, which keeps
    // its size; once the page is gone the next one has the whole view again.
    void pageTooLargeScrollsInTheWindow()
    {
        norvane::test::installFakePlatform();
        FakeBackend backend;
        ApiConfig::setBaseUrl(backend.baseUrl());
        auto app = std::make_unique<NorvaneApp>();
        app->resize(1280, 720);
        app->show();
        Navigator *nav = app->navigator();
        QVERIFY(norvane::test::waitUntil([nav] { return nav->currentRoute() == routes::login; }));
        nav->registerRoute(QStringLiteral("/large"), [](const QVariantMap &) {
            auto *page = new QWidget;
            page->setMinimumSize(1500, 1200);
            return page;
        });
        detach(nav->push(QStringLiteral("/large")));
        QStackedWidget *stack = nav->host();
        QTRY_COMPARE(stack->size(), QSize(1500, 1200));
        QCOMPARE(app->size(), QSize(1280, 720));
        auto *area = qobject_cast<QScrollArea *>(stack->parentWidget()->parentWidget());
        QVERIFY(area);
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        QVERIFY(area->horizontalScrollBar()->maximum() > 0);
        nav->pop();
        QTRY_COMPARE(stack->size(), area->viewport()->size());
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        app.reset();
    }

    // Start-up maximises, shows and focuses the window and nudges it once its first frame is
    // drawn, leaving it maximised; later frames do not nudge it again.
    void firstFrameNudgesOnce()
    {
        norvane::test::installFakePlatform();
        FakeBackend backend;
        ApiConfig::setBaseUrl(backend.baseUrl());
        QMainWindow window;
        window.resize(900, 600);
        auto *app = new NorvaneApp;
        app->setWakeDelay(3600 * 1000); // no nudge from page changes here
        window.setCentralWidget(app);
        platform::setWindowManager(std::make_unique<platform::QtWindowManager>(&window));
        QSignalSpy nudged(app, &NorvaneApp::windowNudged);
        app->showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(norvane::test::waitUntil([&] { return nudged.count() == 1; }));
        QCoreApplication::processEvents();
        platform::WindowManager &wm = platform::windowManager();
        QVERIFY(wm.isMaximized());
        QVERIFY(window.windowState().testFlag(Qt::WindowMaximized));

        window.repaint();
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(nudged.count(), 1);

        // A window that is not maximised is nudged by its bounds, which end where they were.
        norvane::test::installFakePlatform();
        norvane::test::FakeWindowManager &fake = norvane::test::fakeWindowManager();
        QMainWindow other;
        auto *second = new NorvaneApp;
        second->setWakeDelay(3600 * 1000);
        other.setCentralWidget(second);
        QSignalSpy secondNudged(second, &NorvaneApp::windowNudged);
        second->showWindow();
        QCOMPARE(fake.calls, QStringList({"maximize", "show", "focus"}));
        fake.maximized = false;
        const QRect before = fake.windowBounds;
        other.show(); // the fake shows nothing itself
        QVERIFY(norvane::test::waitUntil([&] { return secondNudged.count() == 1; }));
        QCOMPARE(fake.calls.mid(3), QStringList({"setBounds", "setBounds"}));
        QCOMPARE(fake.windowBounds, before);
    }

    // A maximised window stays maximised, at its size, through the nudge after page changes.
    void nudgeLeavesAMaximisedWindowMaximised()
    {
        norvane::test::installFakePlatform();
        FakeBackend backend;
        ApiConfig::setBaseUrl(backend.baseUrl());
        QMainWindow window;
        window.resize(900, 600);
        auto *app = new NorvaneApp;
        window.setCentralWidget(app);
        platform::setWindowManager(std::make_unique<platform::QtWindowManager>(&window));
        platform::WindowManager &wm = platform::windowManager();
        wm.maximize();
        wm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(wm.isMaximized());
        Navigator *nav = app->navigator();
        QVERIFY(norvane::test::waitUntil([nav] { return nav->currentRoute() == routes::login; }));
        app->setWakeDelay(0);
        QVERIFY(norvane::test::waitUntil([&] { return !app->isWakePending(); }));
        const QRect maximised = wm.bounds();

        nav->registerRoute(QStringLiteral("/a"), [](const QVariantMap &) { return new QWidget; });
        detach(nav->push(QStringLiteral("/a")));
        QVERIFY(app->isWakePending());
        QVERIFY(norvane::test::waitUntil([&] { return !app->isWakePending(); }));
        QCoreApplication::processEvents();
        QVERIFY(wm.isMaximized());
        QVERIFY(window.windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(wm.bounds(), maximised);

        // The same with the fake window: a maximised one gets no new bounds at all.
        norvane::test::installFakePlatform();
        norvane::test::FakeWindowManager &fake = norvane::test::fakeWindowManager();
        fake.maximize();
        fake.calls.clear();
        detach(nav->push(QStringLiteral("/a")));
        QVERIFY(norvane::test::waitUntil([&] { return !app->isWakePending(); }));
        QVERIFY(fake.maximized);
        QVERIFY(!fake.calls.contains(QStringLiteral("setBounds")));
    }
};

NORVANE_TEST(TstNorvaneApp)
#include "tst_norvane_app.moc"
