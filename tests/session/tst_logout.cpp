#include "support/await.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/account_level.h"
#include "core/session/api_client.h"
#include "core/session/logout_service.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "core/utils/profile_photo_service.h"
#include "core/widgets/snack_bar.h"

#include <QStackedWidget>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using norvane::test::makeJwt;

namespace {
// Calls of the clearer this test registers with ApiClient (registrations last for the process).
int g_clearerCalls = 0;
} // namespace

class TstLogout : public QObject
{
    Q_OBJECT

    norvane::test::WindowFixture m_fx;

    void signIn()
    {
        LoginRecord login;
        login.accessToken = makeJwt(3600);
        login.refreshToken = makeJwt(86400);
        login.username = QStringLiteral("asha");
        login.displayName = QStringLiteral("Asha R");
        login.level = QStringLiteral("Manager");
        login.designation = QStringLiteral("Lead");
        login.crmRole = QStringLiteral("SALES");
        login.lmsRole = QStringLiteral("TL");
        login.allowedPortals = {QStringLiteral("CRM"), QStringLiteral("LMS")};
        login.permissions = {QStringLiteral("lms_leads_edit")};
        await(TokenStorage::saveLogin(login));
        await(TokenStorage::upsertSavedCredentials(QStringLiteral("asha"), QStringLiteral("pw-1")));
        norvane::test::fakeSecureStore().values.insert(TokenStorage::kMachineId,
                                                       QStringLiteral("machine-7"));
        AccountPhoto::setUrl(QStringLiteral("http://127.0.0.1:1/media/p.jpg?v=2"));
        crmShellActive = true;
    }

private slots:
    void initTestCase()
    {
        static bool registered = false;
        if (!registered) {
            ApiClient::addSessionClearer([] { ++g_clearerCalls; });
            registered = true;
        }
    }

    void init()
    {
        norvane::test::installFakePlatform();
        g_clearerCalls = 0;
        QVERIFY(m_fx.open(
            QSize(800, 600),
            [this](Navigator &) {
                m_fx.addBlankRoute(QStringLiteral("/home"));
                m_fx.addBlankRoute(QStringLiteral("/login"));
            },
            QStringLiteral("/home")));
    }

    void cleanup()
    {
        m_fx.close();
        crmShellActive = false;
        AccountPhoto::setUrl(std::nullopt);
    }

    void clearsSessionButKeepsDeviceData()
    {
        signIn();
        const auto levelBefore = AccountLevel::label();
        QSignalSpy photoSpy(&AccountPhoto::instance(), &AccountPhoto::urlChanged);

        await(LogoutService::logout());

        QCOMPARE(g_clearerCalls, 1);
        QVERIFY(!crmShellActive);
        QVERIFY(!await(TokenStorage::getAccessToken()).has_value());
        QVERIFY(!await(TokenStorage::getRefreshToken()).has_value());
        QVERIFY(!TokenStorage::cachedAccessToken.has_value());
        QVERIFY(!await(TokenStorage::getUsername()).has_value());
        QVERIFY(!await(TokenStorage::getLevel()).has_value());
        QVERIFY(await(TokenStorage::getPermissions()).isEmpty());
        QVERIFY(CrmRoleState::active().isEmpty());
        QVERIFY(!AccountPhoto::url().has_value());
        QCOMPARE(photoSpy.count(), 1);

        // Saved logins and the machine identifier stay.
        const QList<SavedLogin> saved = await(TokenStorage::getSavedUsers());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().username, QStringLiteral("asha"));
        QCOMPARE(saved.first().password, QStringLiteral("pw-1"));
        QCOMPARE(norvane::test::fakeSecureStore().values.value(TokenStorage::kMachineId),
                 QStringLiteral("machine-7"));

        // No navigation and no message: the caller opens the login route.
        QCoreApplication::processEvents();
        QCOMPARE(m_fx.nav->currentRoute(), QStringLiteral("/home"));
        QVERIFY(!SnackBar::current(m_fx.window.get()));
        QCOMPARE(AccountLevel::label(), levelBefore);
    }

    // A keychain that refuses to change still gets every other part cleared, and the failure
    // reaches the caller instead of passing for a clean sign-out.
    void failingStoreStillClearsTheRest()
    {
        signIn();
        norvane::test::fakeSecureStore().failWrites = true;
        QVERIFY_THROWS_EXCEPTION(AppError, await(LogoutService::logout()));
        QCOMPARE(g_clearerCalls, 1);
        QVERIFY(!crmShellActive);
        QVERIFY(!AccountPhoto::url().has_value());
        QVERIFY(!TokenStorage::cachedAccessToken.has_value());
    }

    void signOutStepsRunLastInOrder()
    {
        // Registered for the rest of the process; harmless to the other tests.
        static QStringList *log = new QStringList;
        static bool registered = false;
        if (!registered) {
            LogoutService::addSignOutStep([]() -> QCoro::Task<> {
                log->append(QStringLiteral("first:%1").arg(AccountPhoto::url().has_value()));
                co_return;
            });
            LogoutService::addSignOutStep([]() -> QCoro::Task<> {
                log->append(QStringLiteral("second"));
                co_return;
            });
            registered = true;
        }
        log->clear();
        signIn();
        await(LogoutService::logout());
        QCOMPARE(*log, (QStringList{QStringLiteral("first:0"), QStringLiteral("second")}));
    }
};

NORVANE_TEST(TstLogout)
#include "tst_logout.moc"
