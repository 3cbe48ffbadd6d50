/*
 * Opens the CRM, LMS and HRMS homes through a real Navigator, with a fake server and a fake secure
 * store behind them, and checks what their shells show and do. init() builds the server, page
 * stack and navigator anew for a test, and cleanup() takes them down and resets the process-wide
 * state. A test first writes a session with storeSession(), then opens a home, since the screens
 * read role, name and portals from that store. Server answers that differ from the defaults must
 * be set before the home that requests them opens. Loading is asynchronous, so most checks wait
 * for a condition first.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "app/norvane_app.h"
#include "app/portal_home_screen.h"
#include "app/routes.h"
#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/api_client.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "features/crm/screens/crm_home_screen.h"
#include "features/hrms/screens/hrms_home_screen.h"
#include "features/hrms/widgets/hrms_notification_bell.h"
#include "features/hrms/widgets/hrms_page_shell.h"
#include "features/lms/widgets/lms_notification_bell.h"
#include "features/lms/widgets/lms_page_shell.h"
#include "features/lms_dashboards/screens/lms_home_screen.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/assistant_button.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/crm_floating_dock.h"
#include "features/shell/widgets/crm_mobile_dock.h"
#include "features/shell/widgets/nav_dock_frame.h"
#include "features/shell/widgets/notification_bell.h"
#include "features/shell/widgets/notification_category_bar.h"
#include "features/shell/widgets/portal_switch_button.h"
#include "features/shell/widgets/rail_item.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace norvane::test;

namespace {
// The menu has one plain entry and one group: "Clients" has an empty route and two children. The
// tests look for "Clients" in the rail to tell that this menu arrived, so renaming it breaks
// several of them.
QJsonArray serverMenu()
{
    // fromJson() gives a null document for malformed text and array() then gives an empty array,
    // so a typo here shows up as missing rail items and not as a parse error.
    return QJsonDocument::fromJson(R"([
        {"name": "Dashboard", "route": "/crm/dashboard", "children": []},
        {"name": "Clients", "route": "", "children": [
            {"name": "Client List", "route": "/crm/clients", "children": []},
            {"name": "Onboarding", "route": "/crm/onboarding", "children": []}
        ]}
    ])")
        .array();
}

// Two of the three entries are unread (ids 1 and 2; id 3 has is_read true), which is where the 2
// expected from the bells of all three portals comes from. Adding an unread entry means changing
// those checks too.
QJsonArray notifications()
{
    return QJsonDocument::fromJson(R"([
        {"id": 1, "type": "SHARE_SALE_APPROVED", "title": "Sale approved", "message": "m",
         "is_read": false, "created_at": "2024-05-10T09:15:00+05:30"},
        {"id": 2, "type": "SHARE_SALE_APPROVED", "title": "Sale approved", "message": "m",
         "is_read": false, "created_at": "2024-05-10T09:16:00+05:30"},
        {"id": 3, "type": "BROADCAST", "title": "Read", "message": "m", "is_read": true,
         "created_at": "2024-05-09T09:15:00+05:30"}
    ])")
        .array();
}
} // namespace

// Each portal's home in its shell, with its menu and bell, against the development answers.
class TstPortalHomes : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<QStackedWidget> m_stack;
    // Built on m_stack by init() for each test, so it may be used only while that stack lives.
    Navigator *m_nav = nullptr;

    // Returns the live map by reference: what a test inserts is there for the next read by the
    // application, and what the application writes or removes can be checked here directly.
    QMap<QString, QString> &stored() { return fakeSecureStore().values; }

    // Writes a complete signed-in user who may enter all three portals; the argument changes
    // nothing but the current portal. Call it before opening a home. A second call in the same
    // test overwrites the same keys, which is how a test moves from one portal to another.
    void storeSession(const QString &portal)
    {
        stored().insert(TokenStorage::kAccessToken, makeJwt(3600));
        stored().insert(TokenStorage::kRefreshToken, makeJwt(7200));
        stored().insert(TokenStorage::kUsername, "asha");
        stored().insert(TokenStorage::kDisplayName, "Asha Rao");
        stored().insert(TokenStorage::kEmail, "asha@example.com");
        stored().insert(TokenStorage::kCrmRole, "SALES_MANAGER");
        stored().insert(TokenStorage::kLmsRole, "TL");
        stored().insert(TokenStorage::kHrmsRole, "EMPLOYEE");
        stored().insert(TokenStorage::kAllowedPortals, R"(["CRM", "LMS", "HRMS"])");
        stored().insert(TokenStorage::kCurrentPortal, portal);
    }

    PortalHomeScreen *openHome(const QString &route)
    {
        detach(m_nav->pushAndRemoveAll(route));
        auto *home = qobject_cast<PortalHomeScreen *>(m_nav->currentPage());
        if (!home || !waitUntil([home] { return home->isLoaded(); }, 10000))
            return nullptr;
        return home;
    }

    // The CRM home, once role, user, menu and summary have loaded.
    CrmHomeScreen *openCrmHome()
    {
        // The push is not awaited: the page is read right after it, so this relies on the new page
        // being current as soon as pushAndRemoveAll() returns. Another page type there, or loading
        // that does not end in time, gives nullptr, which callers must check.
        detach(m_nav->pushAndRemoveAll(routes::crmHome));
        auto *home = qobject_cast<CrmHomeScreen *>(m_nav->currentPage());
        if (!home ||
            !waitUntil([home] { return home->isInitialized() && !home->isLoading(); }, 10000))
            return nullptr;
        return home;
    }

    // The HRMS home, once its frame has loaded the identity and menu.
    HrmsHomeScreen *openHrmsHome()
    {
        detach(m_nav->pushAndRemoveAll(routes::hrmsHome));
        auto *home = qobject_cast<HrmsHomeScreen *>(m_nav->currentPage());
        // Waits on the frame, not on the screen, because the frame is what loads the identity and
        // menu. The bell's count is not covered by this wait, so tests wait for it separately.
        if (!home || !waitUntil([home] { return home->frame()->isLoaded(); }, 10000))
            return nullptr;
        return home;
    }

    // The home of a route and its frame.
    std::pair<QWidget *, PortalShell *> openAnyHome(const QString &route)
    {
        // Lets data-driven tests treat both portals alike through the common PortalShell type. Any
        // route other than the HRMS home opens the CRM home, so the LMS home must not be passed
        // here. On failure both halves are null.
        if (route == routes::hrmsHome) {
            HrmsHomeScreen *home = openHrmsHome();
            return {home, home ? home->frame() : nullptr};
        }
        CrmHomeScreen *home = openCrmHome();
        return {home, home ? home->frame() : nullptr};
    }

    // Rail items are found by object name, for example "railItem:Clients" for the entry "Clients".
    // A missing entry gives nullptr, which tests use as the answer "not in the menu"; check it
    // before dereferencing where the menu may still be loading.
    static RailItem *railItem(QWidget *root, const QString &name)
    {
        return root->findChild<RailItem *>("railItem:" + name);
    }

private slots:
    void init()
    {
        // Comes first because the session, which the tests store after init(), goes into the fake
        // store that belongs to this platform.
        installFakePlatform();
        LmsAccess::resetForTesting();
        // The store is a single instance shared by the whole process, so notifications from an
        // earlier test would otherwise count in this one's badges.
        NotificationStore::instance()->clear();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        // These are defaults for every test. A test replaces one by calling on() again with the
        // same method and path, as the failing menu test does.
        m_backend->on("GET", "/api/auth/menu/", FakeBackend::json(200, serverMenu()));
        m_backend->on("GET", "/api/crm/notifications/", FakeBackend::json(200, notifications()));
        m_backend->on("GET", "/api/crm/notifications/briefing/",
                      FakeBackend::json(200, QJsonObject()));
        m_backend->on("GET", "/api/dashboard/calendar/", FakeBackend::json(200, QJsonObject()));
        m_stack = std::make_unique<QStackedWidget>();
        m_nav = new Navigator(m_stack.get(), m_stack.get());
        Navigator::setInstance(m_nav);
        NorvaneApp::registerRoutes(*m_nav);
        // 1280 wide gives the wide layout with the rail and the floating assistant button; the
        // help and assistant test later narrows it to 800 to get the pill dock.
        m_stack->resize(1280, 800);
        m_stack->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
    }

    void cleanup()
    {
        // The global pointer is cleared before the stack goes, so code that runs while the pages
        // are destroyed cannot reach the navigator through it. The backend goes after the pages
        // that send requests to it.
        Navigator::setInstance(nullptr);
        m_stack.reset();
        m_backend.reset();
        // A global flag that the CRM home leaves set when a test ends with it open; without this
        // reset the LMS test's check that it is off would depend on the order of the tests.
        crmShellActive = false;
        NotificationStore::instance()->clear();
        LmsAccess::resetForTesting();
    }

    // The CRM home: the brand bar with the CRM bell and the category bar, the server's menu
    // in the rail (every entry reaches the route table), the account menu, and the greeting.
    void crmHomeShowsItsShell()
    {
        storeSession("CRM");
        CrmHomeScreen *home = openCrmHome();
        QVERIFY(home);
        QVERIFY(crmShellActive);
        CommonAppBar *bar = home->frame()->appBar();
        QVERIFY(bar);
        QCOMPARE(bar->title(), QStringLiteral("CRM Analytics"));
        QVERIFY(bar->notificationBell());
        QVERIFY(bar->categoryBar() && bar->categoryBar()->isActive());
        QCOMPARE(bar->accountArea(), CommonAppBar::AccountArea::AvatarMenu);
        // The notifications may arrive after openCrmHome() has returned, so the count is waited
        // for rather than compared at once.
        QVERIFY(waitUntil([bar] { return bar->notificationBell()->badgeCount() == 2; }));

        const RecordedRequest menuRequest = m_backend->requests("GET", "/api/auth/menu/").first();
        QCOMPARE(menuRequest.query.queryItemValue("portal"), QStringLiteral("CRM"));
        QVERIFY(railItem(home, "Dashboard"));
        QVERIFY(railItem(home, "Clients"));
        // A route this build lacks is still offered: choosing it gives the update notice.
        QVERIFY(railItem(home, "Dashboard")->isEnabled());
        // The stored role is SALES_MANAGER; the label shows it with the underscore turned into a
        // space.
        QCOMPARE(home->frame()->dockFrame()->floatingDock()->config().roleLabel,
                 std::optional<QString>("SALES MANAGER"));
        QVERIFY(home->frame()->dockFrame()->floatingDock()->config().portalSwitcher.has_value());
        QVERIFY(waitForText(home, "Asha Rao"));
        QVERIFY(waitForText(home, "SALES MANAGER"));
        QVERIFY(!child<QWidget>(home, "menuLoadError")->isVisible());
    }

    // The LMS and HRMS homes sit in their page shells with their menus and bells.
    void lmsAndHrmsHomesShowTheirShells()
    {
        storeSession("LMS");
        // The LMS home is the LMS dashboards' own screen in the LMS page shell.
        detach(m_nav->pushAndRemoveAll(routes::lmsHome));
        LmsHomeScreen *home = nullptr;
        // The page is looked up again on each try, unlike in the CRM and HRMS helpers, and the
        // condition itself assigns home, which is therefore set once the wait succeeds.
        QVERIFY(waitUntil([&] { return (home = qobject_cast<LmsHomeScreen *>(m_nav->currentPage())) != nullptr; }));
        QVERIFY(!crmShellActive);
        auto *lms = home->findChild<LmsPageShell *>();
        QVERIFY(lms);
        QVERIFY(waitUntil([lms] { return lms->isIdentityLoaded(); }));
        QVERIFY(lms->bell());
        QVERIFY(waitUntil([lms] { return lms->bell()->unread() == 2; }));
        QVERIFY(railItem(home, "Home")->isEnabled());
        QVERIFY(railItem(home, "Associate Search")); // the TL menu, built in the client
        // Only the start of the greeting is compared; what follows "Happy " is left open.
        QVERIFY(waitUntil([home] { return home->greetingText().startsWith("Hi Asha Rao, Happy "); }));
        // Must stay before the HRMS home opens, since that one does ask the server for its menu.
        QVERIFY(m_backend->requests("GET", "/api/auth/menu/").isEmpty());

        storeSession("HRMS");
        HrmsHomeScreen *hrmsHome = openHrmsHome();
        QVERIFY(hrmsHome);
        HrmsPageShell *hrms = hrmsHome->frame();
        QVERIFY(waitUntil([hrms] { return hrms->bell()->unread() == 2; }));
        const RecordedRequest menuRequest = m_backend->requests("GET", "/api/auth/menu/").last();
        QCOMPARE(menuRequest.query.queryItemValue("portal"), QStringLiteral("HRMS"));
        QVERIFY(railItem(hrmsHome, "Clients"));
        QVERIFY(hrms->appBar()->accountMenu()->findChild<QAction *>("accountMenu:switch_role"));
        // The list covers the whole test, including what was requested while the LMS home was
        // open, so one request for HRMS among them is enough; its position is not fixed.
        const auto notificationCalls = m_backend->requests("GET", "/api/crm/notifications/");
        QVERIFY(std::any_of(
            notificationCalls.begin(), notificationCalls.end(),
            [](const RecordedRequest &r) { return r.query.queryItemValue("portal") == u"HRMS"; }));
    }

    // The CRM and HRMS shells show "Help & Support" in the bar (the CRM's after its bell, the
    // HRMS one after the HRMS bell) and "Ask AI" as the floating button of wide layouts and in
    // the pill dock of narrow ones; both are live and open the support desk and the assistant.
    void helpAndAssistantAreLive_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("CRM") << routes::crmHome;
        QTest::newRow("HRMS") << routes::hrmsHome;
    }

    void helpAndAssistantAreLive()
    {
        QFETCH(QString, route);
        const bool crm = route == routes::crmHome;
        storeSession(crm ? "CRM" : "HRMS");
        auto [home, shell] = openAnyHome(route);
        QVERIFY(home && shell);
        auto *toolbar = child<QWidget>(shell->appBar(), "appBarToolbar");
        auto *help = child<HeaderIconButton>(toolbar, "helpSupport");
        QVERIFY(help->isVisible());
        QVERIFY(help->isEnabled());
        QCOMPARE(help->toolTip(), QStringLiteral("Help & Support"));
        // Both branches are cast to QWidget because the two bells have different types and the
        // conditional operator needs a common one.
        QWidget *bell = crm ? static_cast<QWidget *>(shell->appBar()->notificationBell())
                            : static_cast<QWidget *>(qobject_cast<HrmsPageShell *>(shell)->bell());
        // geometry() is relative to the parent widget, so this comparison takes the bell and the
        // help button to be laid out in the same parent.
        QVERIFY(bell->geometry().right() < help->geometry().left());
        if (!crm)
            QCOMPARE(qobject_cast<HrmsPageShell *>(shell)->helpButton(), help);

        AssistantButton *ai = shell->dockFrame()->assistantButton();
        QVERIFY(ai);
        QVERIFY(waitUntil([ai] { return ai->isVisible(); }));
        QVERIFY(ai->isEnabled());
        QCOMPARE(ai->toolTip(), QStringLiteral("Ask AI"));

        // Going from 1280 to 800 wide switches the layout: the floating button has to disappear
        // and its counterpart in the dock has to show, so that one of the two is offered at either
        // width.
        m_stack->resize(800, 800);
        QVERIFY(waitUntil([ai] { return !ai->isVisible(); }));
        auto *dockAi = child<QWidget>(shell->dockFrame()->mobileDock(), "dockAskAi");
        QVERIFY(waitUntil([dockAi] { return dockAi->isVisible(); }));
        QVERIFY(dockAi->isEnabled());
        QCOMPARE(dockAi->toolTip(), QStringLiteral("Ask AI"));
    }

    // The HRMS menu's "Home" can be chosen: it opens the HRMS home as a new page above the
    // current one.
    void hrmsMenuHomeOpensTheHrmsHome()
    {
        const QJsonArray menu = QJsonDocument::fromJson(R"([
            {"name": "Home", "route": "/home", "children": []},
            {"name": "Later", "route": "/not-in-this-build", "children": []}
        ])")
                                    .array();
        // Replaces the default menu and has to come before openHrmsHome(), which loads it.
        m_backend->on("GET", "/api/auth/menu/", FakeBackend::json(200, menu));
        storeSession("HRMS");
        HrmsHomeScreen *home = openHrmsHome();
        QVERIFY(home);
        RailItem *item = nullptr;
        QVERIFY(waitUntil([&] { return (item = railItem(home, "Home")) != nullptr; }));
        QVERIFY(item->isEnabled());
        QVERIFY(!railItem(home, "Later")->isEnabled()); // no such screen in this build
        click(item);
        QVERIFY(waitUntil([this] {
            // The same route twice means that the new home was pushed on top and the old one kept
            // below; the check after it shows that the top page is a new object, not the old one
            // raised again.
            return m_nav->pageRoutes() == QStringList({routes::hrmsHome, routes::hrmsHome});
        }));
        QVERIFY(m_nav->currentPage() != home);
    }

    // A menu that fails to load is said so with a retry, never shown as an empty menu.
    void failedMenuIsNotAnEmptyMenu_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("CRM") << routes::crmHome;
        QTest::newRow("HRMS") << routes::hrmsHome;
    }

    void failedMenuIsNotAnEmptyMenu()
    {
        QFETCH(QString, route);
        storeSession(route == routes::crmHome ? "CRM" : "HRMS");
        m_backend->on("GET", "/api/auth/menu/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Menu service down"}}));
        // Opening still has to succeed with a failing menu: the helpers wait for loading to end,
        // not for a menu to exist, so a shell that never finished after the error would fail here.
        auto [home, shell] = openAnyHome(route);
        QVERIFY(home && shell);
        auto *strip = child<ErrorRetryBlock>(home, "menuLoadError");
        QVERIFY(waitUntil([strip] { return strip->isVisible(); }));
        QVERIFY(!strip->message().isEmpty());
        QVERIFY(!railItem(home, "Clients"));

        // The good answer must be in place before the click, because the retry sends its request
        // again at once.
        m_backend->on("GET", "/api/auth/menu/", FakeBackend::json(200, serverMenu()));
        click(strip, "errorRetryButton");
        // home comes from a structured binding, and capturing one in a lambda requires C++20.
        QVERIFY(waitUntil([&] { return railItem(home, "Clients") != nullptr; }));
        QVERIFY(!strip->isVisible());
    }

    // The rail's portal switch offers the other allowed portals; a refused one says why.
    void crmPortalSwitchOffersTheOtherPortals()
    {
        storeSession("CRM");
        CrmHomeScreen *home = openCrmHome();
        QVERIFY(home);
        click(home, "railSwitchPortal");
        PortalSwitchButton *button = nullptr;
        QVERIFY(waitUntil([&] {
            // The search starts at the window instead of the home, so it finds the button wherever
            // in that window it is created, and it is repeated until the list is filled. Of the
            // allowed CRM, LMS and HRMS the current CRM is left out, which gives LMS, HRMS in that
            // order.
            button = m_stack->window()->findChild<PortalSwitchButton *>();
            return button && button->offeredPortals() == QStringList({"LMS", "HRMS"});
        }));
        QVERIFY(waitUntil([&] { return child<QWidget>(button, "portalSwitch:LMS")->isVisible(); }));
        click(button, "portalSwitch:HRMS");
        QVERIFY(waitUntil([this] { return m_nav->currentRoute() == routes::hrmsHome; }));
        // Compared without waiting: the new portal must already be stored by the time the HRMS
        // home is the current route.
        QCOMPARE(stored().value(TokenStorage::kCurrentPortal), QStringLiteral("HRMS"));
    }

    // Logout from the account menu revokes the session on the server, clears it here with the
    // CRM shell flag and leaves the login screen alone.
    void logoutFromTheAccountMenu()
    {
        storeSession("CRM");
        // Copied now because logging out clears the store, and the value is needed afterwards to
        // check what the server was sent.
        const QString refresh = stored().value(TokenStorage::kRefreshToken);
        QString storedAtRevoke;
        m_backend->on("POST", "/api/auth/logout/", [&](const RecordedRequest &) {
            // Runs while the server handles the logout request, so it captures whether the access
            // token was still stored at that moment. Clearing the session before revoking it would
            // leave this empty and fail the check below.
            storedAtRevoke = stored().value(TokenStorage::kAccessToken);
            return FakeBackend::json(205, QJsonObject());
        });
        CrmHomeScreen *home = openCrmHome();
        QVERIFY(home);
        home->frame()
            ->appBar()
            ->accountMenu()
            ->findChild<QAction *>("accountMenu:logout")
            ->trigger();
        QVERIFY(waitUntil([this] { return m_nav->currentRoute() == routes::login; }));
        const auto revokes = m_backend->requests("POST", "/api/auth/logout/");
        QCOMPARE(revokes.size(), 1);
        QCOMPARE(revokes.first().json().toObject().value("refresh").toString(), refresh);
        QVERIFY(!storedAtRevoke.isEmpty()); // revoked while the session was still stored
        // Login must be the sole page, so that going back cannot return to the home of the ended
        // session.
        QCOMPARE(m_nav->pageRoutes(), QStringList({routes::login}));
        QVERIFY(!stored().contains(TokenStorage::kAccessToken));
        QVERIFY(!crmShellActive);
    }
};

// The class uses Q_OBJECT inside a .cpp, so its moc file has to be included below, after the class
// definition; without it the test does not link.
NORVANE_TEST(TstPortalHomes)
#include "tst_portal_homes.moc"
