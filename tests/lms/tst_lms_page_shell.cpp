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
#include "core/session/api_client.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/header_badge.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/auth/auth_routes.h"
#include "features/lms/lms_route_table.h"
#include "features/lms/widgets/lms_notification_bell.h"
#include "features/lms/widgets/lms_page_shell.h"
#include "features/shell/widgets/assistant_button.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/crm_floating_dock.h"
#include "features/shell/widgets/crm_mobile_dock.h"
#include "features/shell/widgets/nav_dock_frame.h"
#include "features/shell/widgets/rail_item.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotimer.h>

using namespace norvane::test;

// The LMS page frame: identity, menu, quick actions, refresh, logout and the wide flag.
class TstLmsPageShell : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<nav_test::NavWindow> m_w;
    LmsPageShell::Options m_options;
    QList<bool> m_builtWide;

    QMap<QString, QString> &stored() { return fakeSecureStore().values; }

    void storeSession(const QString &role, const QString &portals, const QString &permissions = {})
    {
        stored().insert(TokenStorage::kAccessToken, makeJwt(3600));
        stored().insert(TokenStorage::kDisplayName, "Rahul Menon");
        stored().insert(TokenStorage::kEmail, "rahul@example.com");
        stored().insert(TokenStorage::kLmsRole, role);
        stored().insert(TokenStorage::kAllowedPortals, portals);
        stored().insert(TokenStorage::kCurrentPortal, "LMS");
        if (!permissions.isEmpty())
            stored().insert(TokenStorage::kPermissions, permissions);
    }

    // Opens the shell as a page and waits for its identity load.
    LmsPageShell *openShell()
    {
        m_w->nav->registerRoute(
            "/shell", [this](const QVariantMap &) { return new LmsPageShell(m_options); });
        detach(m_w->nav->push("/shell"));
        auto *shell = qobject_cast<LmsPageShell *>(m_w->nav->currentPage());
        if (!shell || !waitUntil([shell] { return shell->isIdentityLoaded(); }))
            return nullptr;
        return shell;
    }

    // A calendar of 3 follow-ups and 2 meetings today.
    void commonCalendar()
    {
        m_backend->on(
            "GET", "/api/dashboard/calendar/",
            FakeBackend::json(
                200,
                QJsonObject{{"summary", QJsonObject{{"followups", QJsonObject{{"today", 3}}},
                                                    {"meetings", QJsonObject{{"today", 2}}}}}}));
    }

    static RailItem *railItem(QWidget *root, const QString &name)
    {
        return root->findChild<RailItem *>("railItem:" + name);
    }

private slots:
    void init()
    {
        installFakePlatform();
        LmsAccess::resetForTesting();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        m_backend->on("GET", "/api/crm/notifications/", FakeBackend::json(200, QJsonArray()));
        commonCalendar();
        m_w = std::make_unique<nav_test::NavWindow>(QSize(1200, 800));
        m_w->registerPage("/start");
        m_w->registerPage(lms_routes::home());
        m_w->registerPage(lms_routes::followUps);
        detach(m_w->nav->push("/start"));
        m_builtWide.clear();
        m_options = {};
        m_options.title = "Leads";
        m_options.builder = [this](bool wide) {
            m_builtWide << wide;
            return new QLabel(wide ? "wide body" : "narrow body");
        };
    }

    void cleanup()
    {
        SnackBar::hideAll();
        m_w.reset();
        m_backend.reset();
        LmsAccess::resetForTesting();
        ApiClient::runSessionClearers(); // the badges' counts go with the session
    }

    // After the identity load: the role's menu, the account menu with the user, and the
    // portal switch only for a user of several portals (in the docks and the menu alike).
    void identityGivesMenuAccountAndSwitch_data()
    {
        QTest::addColumn<QString>("portals");
        QTest::addColumn<bool>("offered");
        QTest::newRow("two portals") << R"(["LMS", "CRM"])" << true;
        QTest::newRow("one portal") << R"(["LMS"])" << false;
    }

    void identityGivesMenuAccountAndSwitch()
    {
        QFETCH(QString, portals);
        QFETCH(bool, offered);
        storeSession("TL", portals);
        LmsPageShell *shell = openShell();
        QVERIFY(shell);
        QCOMPARE(shell->lmsRole(), QStringLiteral("TL"));
        QCOMPARE(shell->appBar()->title(), QStringLiteral("Leads"));
        QCOMPARE(shell->appBar()->accountArea(), CommonAppBar::AccountArea::AvatarMenu);
        QCOMPARE(shell->appBar()->avatarLabel(), QStringLiteral("Rahul Menon"));
        QCOMPARE(
            bool(shell->appBar()->accountMenu()->findChild<QAction *>("accountMenu:switch_role")),
            offered);
        QCOMPARE(shell->dockFrame()->floatingDock()->config().portalSwitcher.has_value(), offered);
        QVERIFY(railItem(shell, "Associate Search")); // a TL entry
        QVERIFY(railItem(shell, "Leads"));
        QVERIFY(!railItem(shell, "My Leads"));
        QCOMPARE(shell->dockFrame()->floatingDock()->config().roleLabel,
                 std::optional<QString>("TL"));
        QVERIFY(shell->bell());
        QVERIFY(!shell->appBar()->notificationBell()); // no CRM bell in the LMS bar
    }

    // Entries whose screens this build lacks are offered disabled, never as empty pages; an
    // available one opens its page over the shell.
    void unavailableEntriesAreDisabled()
    {
        storeSession("ADMIN", R"(["LMS"])");
        LmsPageShell *shell = openShell();
        QVERIFY(shell);
        RailItem *home = railItem(shell, "Home");
        RailItem *dashboard = railItem(shell, "Dashboard");
        QVERIFY(home && dashboard);
        QVERIFY(home->isEnabled());
        QVERIFY(!dashboard->isEnabled());
        QVERIFY(!railItem(shell, "Targets")->isEnabled());
        click(home);
        QVERIFY(waitUntil([this] { return m_w->nav->currentRoute() == lms_routes::home(); }));
        QCOMPARE(m_w->nav->pageRoutes().size(), 3);
    }

    // Today's follow-ups and meetings from the calendar make the badge; a failed calendar of a
    // day never counted shows a "!" badge with the reason (never no badge, which reads as
    // none), and the count is asked again when the follow-ups page closes.
    void todayCountFromTheCalendar_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("answer") << 200;
        QTest::newRow("failure") << 500;
    }

    void todayCountFromTheCalendar()
    {
        QFETCH(int, status);
        if (status != 200)
            m_backend->on("GET", "/api/dashboard/calendar/",
                          FakeBackend::json(status, QJsonObject{{"detail", "Calendar is down"}}));
        storeSession("USER", R"(["LMS"])");
        LmsPageShell *shell = openShell();
        QVERIFY(shell);
        QVERIFY(m_backend->waitForRequests("GET", "/api/dashboard/calendar/", 1));
        const QString month = date_utils::todayIst().toString("yyyy-MM");
        QCOMPARE(m_backend->requests("GET", "/api/dashboard/calendar/")
                     .first()
                     .query.queryItemValue("month"),
                 month);
        QVERIFY(m_backend->waitForReplies("GET", "/api/dashboard/calendar/", 1));
        HeaderIconButton *today = shell->todayButton();
        QVERIFY(!SnackBar::current(shell));
        if (status == 200) {
            QVERIFY(waitUntil([shell] { return shell->todayCount() == 5; }));
            QCOMPARE(today->badgeCount(), 5);
            QVERIFY(!today->isBadgeUnknown());
            return;
        }
        QVERIFY(waitUntil([today] { return today->isBadgeUnknown(); }));
        QVERIFY(!shell->todayCount());
        QVERIFY(today->isBadgeShown());
        QCOMPARE(today->badge()->text(), QStringLiteral("!"));
        QVERIFY(today->toolTip().contains(QStringLiteral("could not be counted")));
        QVERIFY(today->toolTip().contains(QStringLiteral("Calendar is down")));

        // Back from the follow-ups page: counted again.
        commonCalendar();
        click(today);
        QVERIFY(waitUntil([this] { return m_w->nav->currentRoute() == lms_routes::followUps; }));
        QVERIFY(m_w->nav->pop());
        QVERIFY(m_backend->waitForReplies("GET", "/api/dashboard/calendar/", 2));
        QVERIFY(waitUntil([shell] { return shell->todayCount() == 5; }));
        QVERIFY(!today->isBadgeUnknown());
        QCOMPARE(today->badgeCount(), 5);
        QCOMPARE(today->toolTip(), QStringLiteral("Today's follow-ups"));
    }

    // The badges of a page opened later: the day's count and the unread count that the page
    // before read show at once, and stay when the new page's own reads fail; a new session
    // forgets them.
    void laterPageKeepsTheBadgesWhenItsReadsFail()
    {
        m_backend->on(
            "GET", "/api/crm/notifications/",
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"is_read", false}},
                                              QJsonObject{{"id", 2}, {"is_read", false}},
                                              QJsonObject{{"id", 3}, {"is_read", true}}}));
        storeSession("USER", R"(["LMS"])");
        LmsPageShell *first = openShell();
        QVERIFY(first);
        QVERIFY(waitUntil([first] { return first->todayCount() == 5; }));
        QVERIFY(waitUntil([first] { return first->bell()->badgeCount() == 2; }));

        const QJsonObject down{{"detail", "Server is down"}};
        m_backend->on("GET", "/api/dashboard/calendar/", FakeBackend::json(503, down));
        m_backend->on("GET", "/api/crm/notifications/", FakeBackend::json(503, down));
        m_backend->hold("GET", "/api/dashboard/calendar/");
        m_backend->hold("GET", "/api/crm/notifications/");
        LmsPageShell *later = openShell();
        QVERIFY(later && later != first);
        // While its own reads run.
        QCOMPARE(later->todayCount(), std::optional<int>(5));
        QCOMPARE(later->todayButton()->badgeCount(), 5);
        QVERIFY(later->todayButton()->isBadgeShown());
        QCOMPARE(later->bell()->badgeCount(), 2);
        QVERIFY(later->bell()->isBadgeShown());
        // After they failed.
        m_backend->release("GET", "/api/dashboard/calendar/");
        m_backend->release("GET", "/api/crm/notifications/");
        QVERIFY(waitUntil([later] { return !later->bell()->lastError().isEmpty(); }));
        QVERIFY(waitUntil(
            [later] { return later->todayButton()->toolTip().contains("could not be counted"); }));
        QVERIFY(later->todayButton()->toolTip().contains("Server is down"));
        QCOMPARE(later->todayCount(), std::optional<int>(5));
        QCOMPARE(later->todayButton()->badgeCount(), 5);
        QVERIFY(later->todayButton()->isBadgeShown());
        QCOMPARE(later->bell()->badgeCount(), 2);
        QVERIFY(later->bell()->isBadgeShown());

        // Another session has read nothing yet: no count of the last one; the day's count
        // that fails reads "!".
        ApiClient::runSessionClearers();
        storeSession("USER", R"(["LMS"])");
        LmsPageShell *next = openShell();
        QVERIFY(next);
        QVERIFY(waitUntil([next] { return !next->bell()->lastError().isEmpty(); }));
        QVERIFY(waitUntil(
            [next] { return next->todayButton()->toolTip().contains("could not be counted"); }));
        QVERIFY(!next->todayCount());
        QVERIFY(next->todayButton()->isBadgeUnknown());
        // The bell never counted either: "!", and its tooltip names the failure.
        QVERIFY(next->bell()->isBadgeUnknown());
        QVERIFY(next->bell()->isBadgeShown());
        QVERIFY2(
            next->bell()->toolTip().contains("Notifications could not be loaded: Server is down"),
            qPrintable(next->bell()->toolTip()));
    }

    // Help and the assistant are live, with their tooltips: in the bar, as the floating
    // button of wide layouts and in the pill dock of narrow ones.
    void helpAndAssistantAreLive()
    {
        storeSession("USER", R"(["LMS"])");
        LmsPageShell *shell = openShell();
        QVERIFY(shell);
        HeaderIconButton *help = shell->helpButton();
        QVERIFY(help);
        QCOMPARE(help->parentWidget(), shell->appBar()->findChild<QWidget *>("appBarToolbar"));
        QVERIFY(help->isVisible());
        QVERIFY(help->isEnabled());
        QCOMPARE(help->toolTip(), QStringLiteral("Help & Support"));

        QVERIFY(waitUntil([shell] { return shell->isWide(); }));
        AssistantButton *ai = shell->dockFrame()->assistantButton();
        QVERIFY(ai);
        QVERIFY(waitUntil([ai] { return ai->isVisible(); }));
        QVERIFY(ai->isEnabled());
        QCOMPARE(ai->text(), QStringLiteral("Ask AI"));
        QCOMPARE(ai->toolTip(), QStringLiteral("Ask AI"));
        // At the body's bottom right, clear of the rail.
        const QRect placed = ai->geometry();
        QVERIFY(placed.right() <= shell->dockFrame()->width());
        QVERIFY(placed.bottom() <= shell->dockFrame()->height());
        QVERIFY(placed.left() > shell->dockFrame()->width() / 2);

        m_w->window->resize(800, 800);
        QVERIFY(waitUntil([shell] { return !shell->isWide(); }));
        QVERIFY(!ai->isVisible());
        auto *dockAi = child<QWidget>(shell->dockFrame()->mobileDock(), "dockAskAi");
        QVERIFY(waitUntil([dockAi] { return dockAi->isVisible(); }));
        QVERIFY(dockAi->isEnabled());
        QCOMPARE(dockAi->toolTip(), QStringLiteral("Ask AI"));
    }

    // Without the follow-ups screen the button is greyed out and hides the day's count.
    void disabledTodayButtonShowsNoCount()
    {
        m_w.reset();
        m_w = std::make_unique<nav_test::NavWindow>(QSize(1200, 800));
        m_w->registerPage("/start");
        detach(m_w->nav->push("/start"));
        storeSession("USER", R"(["LMS"])");
        LmsPageShell *shell = openShell();
        QVERIFY(shell);
        QVERIFY(m_backend->waitForReplies("GET", "/api/dashboard/calendar/", 1));
        QVERIFY(waitUntil([shell] { return shell->todayCount() == 5; }));
        HeaderIconButton *today = shell->todayButton();
        QVERIFY(!today->isEnabled());
        QCOMPARE(today->badgeCount(), 5);
        QVERIFY(!today->isBadgeShown());
        today->setEnabled(true);
        QVERIFY(today->isBadgeShown());
    }

    // The add-lead button follows the leads edit right; without the panel's screen it is
    // disabled. Tasks tell that they are coming.
    void quickActions_data()
    {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<bool>("addLead");
        QTest::newRow("leads edit") << R"(["lms_leads_edit"])" << true;
        QTest::newRow("leads view only") << R"(["lms_leads_view"])" << false;
    }

    void quickActions()
    {
        QFETCH(QString, permissions);
        QFETCH(bool, addLead);
        storeSession("OFFICER", R"(["LMS"])", permissions);
        LmsPageShell *shell = openShell();
        QVERIFY(shell);
        QCOMPARE(shell->addLeadButton()->isVisible(), addLead);
        QVERIFY(!shell->addLeadButton()->isEnabled());
        QVERIFY(shell->todayButton()->isEnabled()); // its screen is registered here
        click(shell, "lmsTasks");
        QVERIFY(waitForText(nullptr, "Tasks are coming soon"));
        click(shell->todayButton());
        QVERIFY(waitUntil([this] { return m_w->nav->currentRoute() == lms_routes::followUps; }));
        QCOMPARE(Navigator::arguments(m_w->nav->currentPage()).value(lms_routes::argInitialRange),
                 QVariant("TODAY"));
    }

    // Refresh: the button is disabled with a spinner while it runs, a second press is
    // ignored, and a failure also ends the busy state.
    void refreshIsSingleAndClearsOnFailure()
    {
        int runs = 0;
        bool fail = false;
        bool release = false;
        m_options.onRefresh = [&]() -> QCoro::Task<> {
            ++runs;
            return [](bool *release, bool fail) -> QCoro::Task<> {
                while (!*release)
                    co_await QCoro::sleepFor(std::chrono::milliseconds(10));
                if (fail)
                    throw std::runtime_error("refresh failed");
            }(&release, fail);
        };
        storeSession("USER", R"(["LMS"])");
        LmsPageShell *shell = openShell();
        QVERIFY(shell);
        HeaderIconButton *refresh = shell->refreshButton();
        QVERIFY(refresh);

        for (const bool failing : {false, true}) {
            fail = failing;
            release = false;
            if (failing) // a failed refresh is reported, not dropped
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression(QStringLiteral("error: refresh failed")));
            const int before = runs;
            click(refresh);
            QVERIFY(shell->isRefreshing());
            QVERIFY(!refresh->isEnabled());
            QVERIFY(qobject_cast<Spinner *>(refresh->iconWidget()));
            refresh->click(); // ignored while running
            QCOMPARE(runs, before + 1);
            release = true;
            QVERIFY(waitUntil([shell] { return !shell->isRefreshing(); }));
            QVERIFY(refresh->isEnabled());
            QVERIFY(!refresh->iconWidget());
        }
    }

    // Logout clears the session and leaves the login screen as the only page.
    void logoutOpensTheLogin()
    {
        m_w->registerPage(auth_routes::login());
        storeSession("USER", R"(["LMS"])");
        LmsPageShell *shell = openShell();
        QVERIFY(shell);
        QMenu *menu = shell->appBar()->accountMenu();
        QVERIFY(menu);
        menu->findChild<QAction *>("accountMenu:logout")->trigger();
        QVERIFY(waitUntil([this] { return m_w->nav->currentRoute() == auth_routes::login(); }));
        QCOMPARE(m_w->nav->pageRoutes(), QStringList({auth_routes::login()}));
        QVERIFY(!stored().contains(TokenStorage::kAccessToken));
    }

    // The body is built with the wide flag: wide from an available width of 1000.
    void wideFromAThousand_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("999") << 999 << false;
        QTest::newRow("1000") << 1000 << true;
    }

    void wideFromAThousand()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        storeSession("USER", R"(["LMS"])");
        m_w->window->resize(width, 800);
        LmsPageShell *shell = openShell();
        QVERIFY(shell);
        QVERIFY(waitUntil([&] { return shell->width() == width; }));
        QCOMPARE(shell->isWide(), wide);
        QVERIFY(!m_builtWide.isEmpty());
        QCOMPARE(m_builtWide.last(), wide);
        QCOMPARE(qobject_cast<QLabel *>(shell->body())->text(),
                 wide ? QStringLiteral("wide body") : QStringLiteral("narrow body"));
        // Crossing the breakpoint builds the body again with the other flag.
        m_w->window->resize(wide ? 800 : 1200, 800);
        QVERIFY(waitUntil([&] { return m_builtWide.last() == !wide; }));
    }
};

NORVANE_TEST(TstLmsPageShell)
#include "tst_lms_page_shell.moc"
