#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include "core/app_error.h"
#include "features/auth/services/role_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using norvane::test::await;

namespace {

struct RoleCall
{
    QByteArray method;
    QString path;
    std::function<void()> run;
};

QMap<QString, RoleCall> roleServiceCalls()
{
    return {
        {"permissions",
         {"GET", "/api/auth/permissions/", [] { await(RoleService::fetchPermissions("HRMS")); }}},
        {"update permissions",
         {"POST", "/api/auth/roles/update-permissions/",
          [] {
              await(RoleService::updatePermissions(4, {"a", "b"}));
          }}},
        {"scope models",
         {"GET", "/api/auth/scope-models/", [] { await(RoleService::fetchScopeModels()); }}},
        {"scope fields",
         {"GET", "/api/auth/scope-fields/",
          [] { await(RoleService::fetchScopeFields("crm.Share Sale+")); }}},
        {"role scopes",
         {"GET", "/api/auth/roles/4/data-scopes/",
          [] { await(RoleService::fetchRoleDataScopes(4)); }}},
        {"update scopes",
         {"POST", "/api/auth/roles/data-scopes/update/",
          [] {
              await(RoleService::updateRoleDataScopes(4,
                                                      QJsonArray{QJsonObject{{"model_key", "m"}}}));
          }}},
        {"my roles",
         {"GET", "/api/auth/my-crm-roles/", [] { await(RoleService::fetchMyCrmRoles()); }}},
    };
}

} // namespace

// The role service's catalogue and scope calls: what each sends, and how each refusal reads.
class TstRoleServiceAccess : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = norvane::test::signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    void sendsWhatEachCallNeeds()
    {
        m_backend->on("GET", "/api/auth/permissions/", FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", "/api/auth/scope-fields/",
                      FakeBackend::json(200, QJsonObject{{"fields", QJsonArray{"created_by"}}}));
        m_backend->on("POST", "/api/auth/roles/update-permissions/", FakeBackend::empty(204));
        await(RoleService::fetchPermissions("HRMS"));
        await(RoleService::fetchPermissions(""));
        QCOMPARE(await(RoleService::fetchScopeFields("crm.Share Sale+")),
                 QStringList{"created_by"});
        await(RoleService::updatePermissions(4, {"a", "b"}));

        const auto reqs = m_backend->requests();
        QCOMPARE(reqs.at(0).query.query(QUrl::FullyEncoded), "portal=HRMS");
        QCOMPARE(reqs.at(1).query.query(QUrl::FullyEncoded), QString());
        QCOMPARE(reqs.at(2).query.query(QUrl::FullyEncoded), "model=crm.Share%20Sale%2B");
        QCOMPARE(reqs.at(3).json().toObject(),
                 (QJsonObject{{"role_id", 4}, {"permissions", QJsonArray{"a", "b"}}}));
        for (const RecordedRequest &r : reqs)
            QVERIFY(r.header("Authorization").startsWith("Bearer ey"));
    }

    void rolesOfAPortal_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("list") << 200 << QByteArray(R"([{"id": 1, "name": "Admin"}])") << QString();
        QTest::newRow("object instead of a list") << 200 << QByteArray(R"({"results": []})")
                                                  << "Failed to load roles";
        QTest::newRow("detail, trimmed") << 403 << QByteArray(R"({"detail": "  No access "})")
                                         << "No access";
        QTest::newRow("error before detail")
            << 400 << QByteArray(R"({"detail": "d", "error": "e"})") << "e";
        QTest::newRow("first of a list") << 400 << QByteArray(R"({"portal": ["Unknown", "x"]})")
                                         << "Unknown";
        QTest::newRow("empty body") << 500 << QByteArray() << "Failed to load roles";
        QTest::newRow("page body") << 500 << QByteArray("<html>Traceback</html>")
                                   << "Failed to load roles";
    }
    void rolesOfAPortal()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_backend->on("GET", "/api/auth/roles/", FakeBackend::bytes(status, body, "application/json"));
        try {
            const QJsonArray roles = await(RoleService::fetchRoles("CRM"));
            QVERIFY2(message.isEmpty(), "the call should have failed");
            QCOMPARE(roles.first().toObject().value("name").toString(), QStringLiteral("Admin"));
        } catch (const AppError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QCOMPARE(m_backend->requests().first().query.query(QUrl::FullyEncoded), "portal=CRM");
    }

    void refusalsReadAsTheUserSeesThem_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        const QByteArray detail = R"({"detail": "Not allowed"})";
        const QByteArray page = "<html><body>Traceback: secret_key=abc</body></html>";
        QTest::newRow("catalogue 401") << "permissions" << 401 << detail << "Session expired";
        QTest::newRow("catalogue 403")
            << "permissions" << 403 << detail << "Invalid response: Not allowed";
        QTest::newRow("catalogue not a list") << "permissions" << 200 << QByteArray(R"({"a": 1})")
                                              << "Invalid response: the answer is not a list";
        QTest::newRow("update page body") << "update permissions" << 500 << page
                                          << "Permission update failed: Request failed (500)";
        QTest::newRow("models") << "scope models" << 500 << detail
                                << "Failed to load scope models: Not allowed";
        QTest::newRow("fields") << "scope fields" << 404 << detail
                                << "Failed to load scope fields: Not allowed";
        QTest::newRow("role scopes")
            << "role scopes" << 500 << detail << "Failed to load role data scopes: Not allowed";
        QTest::newRow("update scopes")
            << "update scopes" << 400 << detail << "Data scope update failed: Not allowed";
        QTest::newRow("my roles") << "my roles" << 500 << detail
                                  << "Failed to load roles: Not allowed";
    }
    void refusalsReadAsTheUserSeesThem()
    {
        QFETCH(QString, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const RoleCall c = roleServiceCalls().value(call);
        m_backend->on(c.method, c.path, FakeBackend::bytes(status, body, "application/json"));
        try {
            c.run();
            QFAIL("the call did not fail");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), message);
        }
    }
};
NORVANE_TEST(TstRoleServiceAccess)

#include "tst_role_service_access.moc"
