#include "support/fake_secure_store.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/session/api_client.h"
#include "core/session/logout_service.h"
#include "features/auth/auth_routes.h"
#include "features/users/services/impersonation_service.h"
#include "features/users/users_routes.h"
#include "features/users/widgets/impersonation_banner.h"
#include "impersonation_test_support.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;

namespace {

const QString kStop = QStringLiteral("/api/auth/impersonate/stop/");

} // namespace

// The bar over every page while working as another person: what it says, that it comes back
// after a restart, and every way "Back to root" can end.
class TstImpersonationBanner : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
    ImpersonationBanner *m_banner = nullptr;

    // Root working as Asha (with an LMS role of her own) in a window whose pages sit under the
    // bar.
    void workAsAsha()
    {
        m_backend = signedInBackend();
        imp_test::signInAsRoot();
        m_backend->on("POST", "/api/auth/impersonate/7/",
                      FakeBackend::json(200, imp_test::session("asha", "LMS",
                                                               {{"lms_role", "USER"},
                                                                {"hrms_role", "EMPLOYEE"}})));
        const ImpersonationUser asha =
            ImpersonationUser::fromJson(imp_test::person(7, "asha", "Asha Rao", {"LMS"}));
        await(ImpersonationService::start(asha, "LMS", "Audit"));
        m_fx = std::make_unique<WindowFixture>();
        m_fx->open(
            QSize(1000, 700),
            [this](Navigator &n) {
                registerImpersonationRoutes(n);
                for (const QString &r : {auth_routes::crmHome(), auth_routes::hrmsHome(),
                                         auth_routes::lmsHome(), auth_routes::login()})
                    m_fx->addBlankRoute(r);
            },
            auth_routes::lmsHome());
        // The stack the navigator runs, wrapped as the root component does.
        m_fx->stack->setParent(nullptr);
        m_banner = new ImpersonationBanner(m_fx->stack, m_fx->window.get());
        m_banner->resize(m_fx->window->size());
        m_banner->show();
    }

    QString barText() { return m_banner->findChild<QLabel *>("impersonationText")->text(); }

private slots:
    void cleanup()
    {
        m_banner = nullptr;
        m_fx.reset();
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        Impersonation::setActive(std::nullopt);
        m_backend.reset();
    }

    void namesBothPeopleWhenThereIsRoom()
    {
        workAsAsha();
        QVERIFY(m_banner->bar()->isVisible());
        m_banner->resize(519, 600);
        QCOMPARE(barText(), QStringLiteral("Signed in as Asha Rao"));
        m_banner->resize(520, 600);
        QCOMPARE(barText(), QStringLiteral("Signed in as Asha Rao — you are Root"));
    }

    void theBarComesBackAfterARestart()
    {
        workAsAsha();
        fakeSecureStore().values.remove(TokenStorage::kImpersonatedBy);
        Impersonation::setActive(std::nullopt); // a new run of the application
        QVERIFY(!m_banner->bar()->isVisibleTo(m_banner));
        await(TokenStorage::loadImpersonation());
        QVERIFY(m_banner->bar()->isVisibleTo(m_banner));
        QVERIFY(barText().endsWith(" — you are Root"));
        QCOMPARE(Impersonation::active()->rootUsername, QStringLiteral("root.admin"));
    }

    void backToRootRestoresOnlyTheRoot_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("home");
        QTest::newRow("CRM") << "CRM" << auth_routes::crmHome();
        QTest::newRow("hrms") << "hrms" << auth_routes::hrmsHome();
        QTest::newRow("other") << "ERP" << auth_routes::lmsHome();
    }
    void backToRootRestoresOnlyTheRoot()
    {
        QFETCH(QString, portal);
        QFETCH(QString, home);
        workAsAsha();
        m_fx->pushRoute(auth_routes::hrmsHome());
        const QByteArray personBearer =
            ("Bearer " + imp_test::stored(TokenStorage::kAccessToken)).toUtf8();
        // The root has no LMS or HRMS role: none of Asha's may stay.
        m_backend->on("POST", kStop,
                      FakeBackend::json(
                          200, imp_test::session("root.admin", portal,
                                                 {{"crm_role", "ADMIN"}, {"is_superuser", true}})));
        click(m_banner, "impersonationBack");
        QTRY_VERIFY(!Impersonation::active());
        QVERIFY(m_fx->waitForRoute(home));
        QCOMPARE(m_fx->nav->pageRoutes(), QStringList{home});
        QCOMPARE(m_backend->requests("POST", kStop).first().header("Authorization"), personBearer);
        QCOMPARE(imp_test::stored(TokenStorage::kUsername), QStringLiteral("root.admin"));
        QVERIFY(!fakeSecureStore().values.contains(TokenStorage::kLmsRole));
        QVERIFY(!fakeSecureStore().values.contains(TokenStorage::kHrmsRole));
        QCOMPARE(CrmRoleState::active(), QStringLiteral("ADMIN"));
        QVERIFY(!m_banner->bar()->isVisibleTo(m_banner));
    }

    void failuresThatEndTheSession_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        const QByteArray other =
            QJsonDocument(imp_test::session("someone.else", "CRM")).toJson(QJsonDocument::Compact);
        QTest::newRow("another user comes back") << 200 << other;
        QTest::newRow("refused") << 403 << QByteArray(R"({"detail": "No open session"})");
        QTest::newRow("log in again, any case")
            << 503 << QByteArray(R"({"error": "Please LOG IN AGAIN"})");
    }
    void failuresThatEndTheSession()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        workAsAsha();
        m_backend->on("POST", kStop, FakeBackend::bytes(status, body, "application/json"));
        click(m_banner, "impersonationBack");
        QVERIFY(m_fx->waitForRoute(auth_routes::login()));
        QCOMPARE(m_fx->nav->pageRoutes(), QStringList{auth_routes::login()});
        QVERIFY(!Impersonation::active());
        QVERIFY(!fakeSecureStore().values.contains(TokenStorage::kAccessToken));
        QVERIFY(!fakeSecureStore().values.contains(TokenStorage::kUsername));
    }

    void aSecondRejectionEndsOnTheLoginScreen()
    {
        workAsAsha();
        net::setOnRefreshToken(
            []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        net::setOnForceLogout([] { return ApiClient::forceLogout(); });
        m_backend->on("POST", kStop,
                      FakeBackend::json(401, QJsonObject{{"detail", "Token expired"}}));
        click(m_banner, "impersonationBack");
        QVERIFY(m_fx->waitForRoute(auth_routes::login()));
        QTRY_VERIFY(!m_banner->isBusy());
        QVERIFY(!Impersonation::active());
        QVERIFY(!fakeSecureStore().values.contains(TokenStorage::kAccessToken));
    }

    void aPassingFailureKeepsTheBarForAnotherTry()
    {
        workAsAsha();
        m_backend->on("POST", kStop,
                      FakeBackend::json(503, QJsonObject{{"detail", "Busy, try later"}}));
        click(m_banner, "impersonationBack");
        QVERIFY(m_fx->waitForSnack("Busy, try later"));
        QTRY_VERIFY(!m_banner->isBusy());
        QVERIFY(Impersonation::active());
        QCOMPARE(imp_test::stored(TokenStorage::kUsername), QStringLiteral("asha"));
        QCOMPARE(m_fx->nav->currentRoute(), auth_routes::lmsHome());
        QVERIFY(m_banner->findChild<QToolButton *>("impersonationBack")->isEnabled());
    }

    void signingOutTellsTheServerFirst()
    {
        workAsAsha();
        const QByteArray personBearer =
            ("Bearer " + imp_test::stored(TokenStorage::kAccessToken)).toUtf8();
        m_backend->on("POST", kStop,
                      FakeBackend::json(200, imp_test::session("root.admin", "CRM")));
        await(LogoutService::logout());
        const auto stops = m_backend->requests("POST", kStop);
        QCOMPARE(stops.size(), 1);
        QCOMPARE(stops.first().header("Authorization"), personBearer);
        // The answer is not taken: the whole session is gone.
        QVERIFY(!fakeSecureStore().values.contains(TokenStorage::kAccessToken));
        QVERIFY(!fakeSecureStore().values.contains(TokenStorage::kUsername));
        QVERIFY(!Impersonation::active());
    }
};
NORVANE_TEST(TstImpersonationBanner)
#include "tst_impersonation_banner.moc"
