/*
 * Starts the real splash gate in a real Navigator, with a fake backend and a fake secure store
 * around it, and checks where the start ends. A test seeds the store with session keys, sets up
 * any replies it needs and calls boot, which pushes the splash route and waits until another route
 * has taken its place. It then looks at three things: the route reached, what is left in the
 * store, and which requests the backend received. The Navigator instance, the API base URL and the
 * refresh limit are shared by the whole process, so init sets them again before each test.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "app/routes.h"
#include "app/splash_gate.h"
#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "features/leads/models/product_options.h"
#include "features/leads/services/product_catalog_service.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <QStackedWidget>
#include <QSignalSpy>
#include <QTest>

using norvane::test::makeJwt;

// Where the splash gate sends a start, from the stored session alone.
class TstSplashGate : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Holds the pages that the navigator shows. The navigator is built on it, so m_nav must not be
    // used once cleanup has reset the stack.
    std::unique_ptr<QStackedWidget> m_stack;
    Navigator *m_nav = nullptr;

    // Hands out the fake store's own map by reference, so a test seeds the session and reads back
    // what the gate left through the same call.
    QMap<QString, QString> &store() { return norvane::test::fakeSecureStore().values; }

    // Gives the route the gate chose, or an empty string when it is still on the splash after 15
    // s; that matches no expected route, so the caller's QCOMPARE fails. The 15 s lie above the 8
    // s refresh limit set in init, so a start that runs into the limit still ends in a route here.
    QString boot()
    {
        // Not awaited: the push goes on while waitUntil runs the event loop.
        detach(m_nav->push(routes::splash));
        const bool left = norvane::test::waitUntil(
            [this] { return m_nav->currentRoute() != routes::splash; }, 15000);
        return left ? m_nav->currentRoute() : QString();
    }

    // Counts the refreshes that reached the backend, which tells a gate that trusted the stored
    // access token (0) from one that asked for a new one (1).
    int refreshCalls() const
    {
        return m_backend->requests("POST", QStringLiteral("/api/auth/refresh/")).size();
    }

private slots:
    void init()
    {
        // The fakes and the base URL come before the first SplashGate is made, since the gate
        // reads the store and calls the backend as soon as its route is pushed.
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        // Default answers for the requests a start on a home screen makes; a test that needs
        // another answer registers its own over them.
        m_backend->on("GET", QStringLiteral("/api/auth/me/"),
                      FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", QStringLiteral("/api/product-catalog/"),
                      FakeBackend::json(200, QJsonObject{}));
        m_stack = std::make_unique<QStackedWidget>();
        m_nav = new Navigator(m_stack.get(), m_stack.get());
        Navigator::setInstance(m_nav);
        m_nav->registerRoute(routes::splash, [](const QVariantMap &) { return new SplashGate; });
        // Plain widgets are enough for the targets, because the tests compare route names and do
        // not look at the pages.
        for (const QString &r : {routes::login, routes::crmHome, routes::hrmsHome, routes::lmsHome})
            m_nav->registerRoute(r, [](const QVariantMap &) { return new QWidget; });
        m_stack->show();
        // A static that slowRefreshEndsAtLogin lowers to 50; without setting it again here the
        // short limit would carry over into the tests after it.
        SplashGate::refreshLimitMs = 8000;
    }

    void cleanup()
    {
        // The shared instance is cleared before the stack goes, so that it does not point at a
        // navigator whose stack no longer exists. The backend goes last, after the pages that may
        // still be talking to it.
        Navigator::setInstance(nullptr);
        m_stack.reset();
        m_backend.reset();
    }

    void routesByPortalAndRole_data()
    {
        // roleKey is the store key the role is written under. An empty roleKey writes no role at
        // all, which is not the same as a role stored as an empty text: CRM with an empty role
        // goes home, HRMS with no role goes to login.
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("roleKey");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("sessionKept");
        QTest::newRow("CRM empty role") << "CRM"
                                        << "crm_role"
                                        << "" << routes::crmHome << true;
        QTest::newRow("HRMS") << "HRMS"
                              << "hrms_role"
                              << "EMPLOYEE" << routes::hrmsHome << true;
        QTest::newRow("LMS lower-case officer") << "LMS"
                                                << "lms_role"
                                                << "officer" << routes::lmsHome << true;
        // Login does not have to mean a lost session: a stored role that LMS has no home for keeps
        // its tokens, while the two rows below, with no role or an unknown portal, lose them.
        QTest::newRow("LMS role outside the four") << "LMS"
                                                   << "lms_role"
                                                   << "MANAGER" << routes::login << true;
        QTest::newRow("HRMS without role") << "HRMS"
                                           << ""
                                           << "" << routes::login << false;
        QTest::newRow("unknown portal") << "ERP"
                                        << "crm_role"
                                        << "ADMIN" << routes::login << false;
    }

    void routesByPortalAndRole()
    {
        QFETCH(QString, portal);
        QFETCH(QString, roleKey);
        QFETCH(QString, role);
        QFETCH(QString, expected);
        QFETCH(bool, sessionKept);
        store().insert(QStringLiteral("current_portal"), portal);
        // An hour of life left, so the gate has no reason to refresh; the check for 0 refresh
        // calls below relies on it.
        store().insert(QStringLiteral("access_token"), makeJwt(3600));
        store().insert(QStringLiteral("refresh_token"), makeJwt(86400));
        if (!roleKey.isEmpty())
            store().insert(roleKey, role);
        QCOMPARE(boot(), expected);
        QCOMPARE(store().contains(QStringLiteral("refresh_token")), sessionKept);
        QCOMPARE(refreshCalls(), 0);
        const bool home = expected != routes::login;
        // The profile request may reach the backend after the route has changed, so it is waited
        // for. Rows that end at login pass at once.
        QVERIFY(norvane::test::waitUntil([&] {
            return !home || m_backend->requests("GET", QStringLiteral("/api/auth/me/")).size() > 0;
        }));
        if (!home)
            QCOMPARE(m_backend->requests("GET", QStringLiteral("/api/product-catalog/")).size(), 0);
        if (portal == u"CRM")
            QCOMPARE(CrmRoleState::active(), QString());
    }

    void noSessionGoesToLogin()
    {
        // The list of saved users is not part of the session: it alone does not count as being
        // signed in, and it must still be there after the gate has gone to login.
        store().insert(QStringLiteral("saved_users"), QStringLiteral("[]"));
        QCOMPARE(boot(), routes::login);
        QCOMPARE(refreshCalls(), 0);
        QVERIFY(m_backend->requests("GET", QStringLiteral("/api/auth/me/")).isEmpty());
        QVERIFY(store().contains(QStringLiteral("saved_users")));
    }

    void refreshesExpiredOrMissingToken_data()
    {
        // The refresh token is good in these four rows; what varies is whether an expired access
        // token is stored and how the server answers the refresh. A refusal (401) and a server
        // error (500) end alike.
        QTest::addColumn<bool>("accessStored");
        QTest::addColumn<int>("refreshStatus");
        QTest::addColumn<QString>("expected");
        QTest::newRow("expired, refresh ok") << true << 200 << routes::crmHome;
        QTest::newRow("expired, refresh rejected") << true << 401 << routes::login;
        QTest::newRow("missing, refresh ok") << false << 200 << routes::crmHome;
        QTest::newRow("missing, refresh fails") << false << 500 << routes::login;
    }

    void refreshesExpiredOrMissingToken()
    {
        QFETCH(bool, accessStored);
        QFETCH(int, refreshStatus);
        QFETCH(QString, expected);
        // The second argument marks this token, so the check at the end can tell that the stored
        // one came from the refresh. The body carries it with status 401 and 500 too, so the gate
        // has to go by the status and not by the presence of a token.
        const QString fresh = makeJwt(3600, QStringLiteral("fresh"));
        m_backend->on(
            "POST", QStringLiteral("/api/auth/refresh/"),
            FakeBackend::json(refreshStatus, QJsonObject{{QStringLiteral("access"), fresh}}));
        store().insert(QStringLiteral("current_portal"), QStringLiteral("CRM"));
        store().insert(QStringLiteral("crm_role"), QStringLiteral("ADMIN"));
        store().insert(QStringLiteral("refresh_token"), makeJwt(86400));
        if (accessStored)
            store().insert(QStringLiteral("access_token"), makeJwt(-60));
        QCOMPARE(boot(), expected);
        // Exactly one call, also in the failing rows: a refused refresh is not tried again.
        QCOMPARE(refreshCalls(), 1);
        if (expected == routes::login) {
            // A failed refresh ends the stored session as a whole: the portal goes along with the
            // tokens.
            QVERIFY(!store().contains(QStringLiteral("refresh_token")));
            QVERIFY(!store().contains(QStringLiteral("current_portal")));
        } else {
            QCOMPARE(store().value(QStringLiteral("access_token")), fresh);
        }
    }

    // The refresh outlives the limit: the login screen, and its late answer writes nothing.
    void slowRefreshEndsAtLogin()
    {
        // Far below the 15 s that boot waits, so the limit is what moves the gate on.
        SplashGate::refreshLimitMs = 50;
        // The answer is a complete, valid one with both tokens. If the gate still took it after
        // giving up, they would turn up in the store and the checks at the end would catch it.
        m_backend->on(
            "POST", QStringLiteral("/api/auth/refresh/"),
            FakeBackend::json(200, QJsonObject{{QStringLiteral("access"), makeJwt(3600)},
                                               {QStringLiteral("refresh"), makeJwt(86400)}}));
        // The refresh is never answered: only the limit can end the wait.
        m_backend->hold("POST", QStringLiteral("/api/auth/refresh/"));
        store().insert(QStringLiteral("current_portal"), QStringLiteral("CRM"));
        store().insert(QStringLiteral("crm_role"), QStringLiteral("ADMIN"));
        store().insert(QStringLiteral("access_token"), makeJwt(-60));
        store().insert(QStringLiteral("refresh_token"), makeJwt(86400));
        QCOMPARE(boot(), routes::login);
        QVERIFY(!store().contains(QStringLiteral("access_token")));
        QVERIFY(!store().contains(QStringLiteral("refresh_token")));

        m_backend->release("POST", QStringLiteral("/api/auth/refresh/"));
        // The reply has to be sent and then handled by the client before the store is looked at;
        // checked any earlier, the store would be empty simply because nothing had arrived.
        QVERIFY(m_backend->waitForReplies("POST", QStringLiteral("/api/auth/refresh/"), 1));
        QCoreApplication::processEvents();
        QVERIFY(!store().contains(QStringLiteral("access_token")));
        QVERIFY(!store().contains(QStringLiteral("refresh_token")));
        // The token is also cached in memory, so an empty store alone would not show that the
        // session stayed ended.
        QVERIFY(!TokenStorage::cachedAccessToken.has_value());
        QCOMPARE(m_nav->currentRoute(), routes::login);
    }
    // The catalogue stored by the last run is current when the home screen opens, while the
    // server's copy is still on its way.
    void storedCatalogueServesTheFirstHomeScreen()
    {
        const QString catalogApi = QStringLiteral("/api/product-catalog/");
        // The nesting of a catalogue: categories hold platforms and platforms hold products. The
        // product code appears nowhere else in this test's set-up, so knowing it proves that this
        // text was read.
        const QJsonObject stored{
            {"categories",
             QJsonArray{QJsonObject{
                 {"code", "WEALTH"},
                 {"platforms",
                  QJsonArray{QJsonObject{
                      {"products", QJsonArray{QJsonObject{{"code", "STORED_PLAN"},
                                                          {"label", "Stored Plan"}}}}}}}}}}};
        norvane::test::await(ProductCatalogService::clear()); // a new run: nothing loaded yet
        // Written directly under the service's own preference key, as a previous run would have
        // left it.
        Preferences::instance().setString(
            ProductCatalogService::kPayloadKey,
            QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
        // ProductOptions keeps its catalogue for the whole process; going back to the default
        // first makes sure the stored product is not known from earlier.
        QVERIFY(ProductOptions::applyCatalog(ProductOptions::defaultCatalog()));
        // With the server's copy held back, the stored one is the only source the product can come
        // from when it is checked.
        m_backend->hold("GET", catalogApi);
        store().insert(QStringLiteral("current_portal"), QStringLiteral("LMS"));
        store().insert(QStringLiteral("lms_role"), QStringLiteral("TL"));
        store().insert(QStringLiteral("access_token"), makeJwt(3600));
        store().insert(QStringLiteral("refresh_token"), makeJwt(86400));

        QCOMPARE(boot(), routes::lmsHome);
        QVERIFY(ProductOptions::isKnown(QStringLiteral("STORED_PLAN")));
        // The stored copy does not replace the request: the server is still asked, and asked once.
        QVERIFY(m_backend->waitForHeld("GET", catalogApi, 1));
        QCOMPARE(m_backend->requests("GET", catalogApi).size(), 1);

        // Lets the held request finish before the service is cleared, then puts the default
        // catalogue back for the tests that follow.
        m_backend->releaseAll();
        norvane::test::await(ProductCatalogService::clear());
        QVERIFY(ProductOptions::applyCatalog(ProductOptions::defaultCatalog()));
    }
};

NORVANE_TEST(TstSplashGate)
#include "tst_splash_gate.moc"
