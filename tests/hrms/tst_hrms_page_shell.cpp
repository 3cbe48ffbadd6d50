/*
 * Opens the HRMS page frame in a test window and checks the menu it builds, how it reports a
 * failed menu load and what happens when a page opened from its rail is closed. The frame reads
 * its user from the fake secure store and its menu from the fake backend, so both must be filled
 * before it opens. The store and the HRMS route table outlive a single test and are emptied after
 * each one.
 */
#include "shell/tst_nav_support.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "features/hrms/hrms_route_table.h"
#include "features/hrms/widgets/hrms_page_shell.h"
#include "features/shell/models/nav_route_table.h"
#include "features/shell/widgets/rail_item.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {
const QString kMenu = QStringLiteral("/api/auth/menu/");

// Performance has an empty route and a child, which makes it a group. The extras of a super user
// are placed in relation to it.
QJsonArray serverMenu()
{
    return QJsonDocument::fromJson(R"([
        {"name": "Home", "route": "/home", "children": []},
        {"name": "My Profile", "route": "/my-profile", "children": []},
        {"name": "Performance", "route": "", "children": [{"name": "My Goals", "route": "/my-goals"}]}
    ])")
        .array();
}

// Looks at the top level only, so children such as My Goals do not appear in the result.
QStringList topNames(const QJsonArray &menu)
{
    QStringList out;
    for (const QJsonValue &v : menu)
        out << v.toObject().value("name").toString();
    return out;
}
} // namespace

// The HRMS page frame: the shaped server menu, a failed menu load and the menu's navigation.
class TstHrmsPageShell : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<nav_test::NavWindow> m_w;
    int m_returns = 0;

    // Returns a reference, so inserting here changes the store the session is read from.
    QMap<QString, QString> &stored() { return fakeSecureStore().values; }

    // Pushes a new frame on each call, so a second call stacks another one on top and returns
    // that. The result is null if the page on top is not the frame or the load does not end in
    // time. A failed menu load also counts as loaded, which the retry test relies on.
    HrmsPageShell *openShell()
    {
        m_w->nav->registerRoute("/shell", [this](const QVariantMap &) {
            HrmsPageShell::Options o;
            o.title = "HRMS";
            o.builder = [](bool) { return new QLabel("home body"); };
            o.onReturn = [this] { ++m_returns; };
            o.activeRoute = QStringLiteral("/home");
            return new HrmsPageShell(o);
        });
        detach(m_w->nav->push("/shell"));
        auto *shell = qobject_cast<HrmsPageShell *>(m_w->nav->currentPage());
        if (!shell || !waitUntil([shell] { return shell->isLoaded(); }))
            return nullptr;
        return shell;
    }

private slots:
    void init()
    {
        installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        // Must come before any request, since each test has a new backend with its own address.
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        m_backend->on("GET", "/api/crm/notifications/", FakeBackend::json(200, QJsonArray()));
        m_backend->on("GET", kMenu, FakeBackend::json(200, serverMenu()));
        stored().insert(TokenStorage::kAccessToken, makeJwt(3600));
        stored().insert(TokenStorage::kDisplayName, "Meera Iyer");
        stored().insert(TokenStorage::kHrmsRole, "EMPLOYEE");
        stored().insert(TokenStorage::kAllowedPortals, R"(["HRMS"])");
        stored().insert(TokenStorage::kCurrentPortal, "HRMS");
        NavRouteTable::clear("HRMS");
        registerHrmsMenuRoutes();
        m_w = std::make_unique<nav_test::NavWindow>(QSize(1200, 800));
        registerHrmsRoutes(*m_w->nav);
        m_w->registerPage("/start");
        // The plain page lies at the bottom of the stack, below each frame that a test opens.
        detach(m_w->nav->push("/start"));
        // Qt Test runs all test functions on one object, so the counter would otherwise carry over
        // from the test before.
        m_returns = 0;
    }

    void cleanup()
    {
        m_w.reset();
        m_backend.reset();
        stored().clear();
        NavRouteTable::clear("HRMS");
    }

    // A super user's menu carries the extras; anyone else's is the server's.
    void superUserExtras()
    {
        HrmsPageShell *shell = openShell();
        QVERIFY(shell);
        QCOMPARE(topNames(shell->menus()), (QStringList{"Home", "My Profile", "Performance"}));
        QCOMPARE(shell->hrmsRole(), QStringLiteral("EMPLOYEE"));

        // The flag is set between two openings because the first frame has its menu already; only
        // a new frame is expected to show the extras. Email Management goes in front of the
        // Performance group, and Administration, which the server's menu lacks, is added at the
        // end.
        stored().insert(TokenStorage::kIsSuperuser, "true");
        shell = openShell();
        QVERIFY(shell);
        QVERIFY(shell->isSuperUser());
        QCOMPARE(topNames(shell->menus()), (QStringList{"Home", "My Profile", "Email Management",
                                                        "Performance", "Administration"}));
    }

    // A failed menu load is said with a retry, not shown as an empty menu; the docks' search
    // (the palette over the menu) is off with the failure as its tooltip until the retry
    // loads it.
    void failedMenuShowsRetry()
    {
        // The first request, made by opening the frame, gets the failure, and the one made by
        // Retry gets the menu.
        m_backend->onSequence("GET", kMenu,
                              {FakeBackend::json(500, QJsonObject{{"detail", "Menu down"}}),
                               FakeBackend::json(200, serverMenu())});
        HrmsPageShell *shell = openShell();
        QVERIFY(shell);
        auto *strip = child<ErrorRetryBlock>(shell, "menuLoadError");
        QVERIFY(waitUntil([strip] { return strip->isVisible(); }));
        // A fixed text of the frame, not the "Menu down" that the server sent.
        QCOMPARE(strip->message(), QStringLiteral("The menu could not be loaded."));
        QVERIFY(shell->menus().isEmpty());
        auto *railSearch = child<QWidget>(shell, "railSearch");
        auto *dockPalette = child<QWidget>(shell, "dockPalette");
        for (QWidget *search : {railSearch, dockPalette}) {
            QVERIFY2(!search->isEnabled(), qPrintable(search->objectName()));
            QCOMPARE(search->toolTip(), strip->message());
        }
        click(strip, "errorRetryButton");
        QVERIFY(waitUntil([shell] { return shell->menus().size() == 3; }));
        QVERIFY(!strip->isVisible());
        // The earlier pointer belongs to the dock from before the rebuild and must not be used any
        // more, so the widget is looked up again. The rail's search widget stays the same, and its
        // pointer remains in use.
        dockPalette = child<QWidget>(shell, "dockPalette"); // the pill dock is built again
        for (QWidget *search : {railSearch, dockPalette})
            QVERIFY2(search->isEnabled(), qPrintable(search->objectName()));
        QCOMPARE(dockPalette->toolTip(), QStringLiteral("Search & menu"));
    }

    // A page opened from the side rail runs the frame's return callback once it is closed.
    void menuChoiceReturns()
    {
        HrmsPageShell *shell = openShell();
        QVERIFY(shell);
        // Registered before the click, so that the real profile page has an answer waiting when it
        // opens.
        m_backend->on("GET", "/api/hrms/employees/me/", FakeBackend::json(200, QJsonObject()));
        auto *item = shell->findChild<RailItem *>("railItem:My Profile");
        QVERIFY(item);
        QVERIFY(item->isEnabled());
        click(item);
        QVERIFY(waitUntil([this] { return m_w->nav->currentRoute() == hrms_routes::myProfile; }));
        m_w->nav->pop();
        // The callback runs after the pop has been processed, so it is waited for. The counter
        // started at 0, so 1 means a single run.
        QVERIFY(waitUntil([this] { return m_returns == 1; }));
    }
};

NORVANE_TEST(TstHrmsPageShell)
#include "tst_hrms_page_shell.moc"
