#include "support/norvane_test.h"

#include "users_test_support.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "features/users/models/user_management_model.h"
#include "features/users/services/user_management_service.h"

#include <QJsonDocument>
#include <QTest>

using norvane::test::await;

// Reading a directory row and the texts derived from it.
class TstUserRecord : public QObject
{
    Q_OBJECT
private slots:
    void lenientValues()
    {
        const auto u =
            UserManagementModel::fromJson(QJsonObject{{"id", QJsonValue()},
                                                      {"allowed_portals", QJsonArray{"HRMS", 7}},
                                                      {"is_active", QJsonValue()}});
        QCOMPARE(u.id, 0);
        QCOMPARE(u.allowedPortals, (QStringList{"HRMS", "7"}));
        QVERIFY(!u.isActive);
        QVERIFY(UserManagementModel::fromJson({}).allowedPortals.isEmpty());
        QCOMPARE(UserManagementModel::fromJson({}).portalsText(), QStringLiteral("-"));
        QCOMPARE(UserManagementModel::fromJson(
                     QJsonObject{{"allowed_portals", QJsonArray{"LMS", "HRMS"}}})
                     .portalsText(),
                 QStringLiteral("LMS, HRMS"));
    }

    void wrongTypesFail_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::newRow("crm_role as text") << QJsonObject{{"crm_role", "Manager"}};
        QTest::newRow("is_active as text") << QJsonObject{{"is_active", "yes"}};
        QTest::newRow("portals not a list") << QJsonObject{{"allowed_portals", "LMS"}};
    }

    void wrongTypesFail()
    {
        QFETCH(QJsonObject, json);
        QVERIFY_THROWS_EXCEPTION(AppError, UserManagementModel::fromJson(json));
    }

    void roleText_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("admin level") << QJsonObject{{"level", "ADMIN"}} << "Admin";
        QTest::newRow("level wins")
            << QJsonObject{{"level", "Product Manager"}, {"lms_role", "USER"}} << "Product Manager";
        QTest::newRow("empty level, TL")
            << QJsonObject{{"level", ""}, {"lms_role", "TL"}} << "Manager";
        QTest::newRow("hrms role name") << QJsonObject{{"hrms_role_name", "HR Head"}} << "HR Head";
        QTest::newRow("crm before hrms")
            << QJsonObject{{"crm_role_name", "Sales"}, {"hrms_role_name", "HR"}} << "Sales";
        QTest::newRow("nothing") << QJsonObject{} << "-";
        QTest::newRow("unknown code") << QJsonObject{{"lms_role", "AUDITOR"}} << "AUDITOR";
    }

    void roleText()
    {
        QFETCH(QJsonObject, json);
        QTEST(UserManagementModel::fromJson(json).roleText(), "text");
    }
};
NORVANE_TEST(TstUserRecord)

// The backend calls of the directory against the fake backend.
class TstUserManagementService : public QObject
{
    Q_OBJECT
private slots:
    void listSkipsUnreadableRows()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on(
            "GET", "/api/auth/users-management/",
            FakeBackend::json(200, QJsonArray{users_test::row(1, "a", "A", {"HRMS"}, "Officer"),
                                              QJsonObject{{"id", 2}, {"crm_role", "x"}},
                                              "not an object"}));
        const UserList list = await(UserManagementService().getUsers());
        QCOMPARE(list.users.size(), 1);
        QCOMPARE(list.users.first().username, QStringLiteral("a"));
        QCOMPARE(list.skipped, 2);
        QVERIFY(backend->requests("GET", "/api/auth/users-management/")
                    .first()
                    .header("Authorization")
                    .startsWith("Bearer "));
    }

    void listFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("500") << 500 << QByteArray("<html>oops</html>")
                             << "Error fetching users: Failed to load users";
        QTest::newRow("403 shows the server's refusal")
            << 403 << QByteArray(R"({"detail": "Only administrators may list users."})")
            << "Error fetching users: Only administrators may list users.";
        QTest::newRow("no list") << 200 << QByteArray("{}")
                                 << "Error fetching users: Failed to load users";
    }

    void listFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        auto backend = norvane::test::signedInBackend();
        backend->on("GET", "/api/auth/users-management/",
                    FakeBackend::bytes(status, body, "application/json"));
        try {
            await(UserManagementService().getUsers());
            QFAIL("no failure");
        } catch (const AppError &e) {
            QTEST(e.message(), "message");
        }
    }

    void deactivation_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::newRow("200") << 200 << QByteArray("{}") << true << QString();
        QTest::newRow("204") << 204 << QByteArray() << true << QString();
        QTest::newRow("403") << 403
                             << QByteArray(R"({"error": "You cannot deactivate this user."})")
                             << false << "You cannot deactivate this user.";
    }

    void deactivation()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        auto backend = norvane::test::signedInBackend();
        backend->on("DELETE", "/api/auth/delete-user/9/",
                    FakeBackend::bytes(status, body, "application/json"));
        const DeactivateResult r = await(UserManagementService().deleteUser(9));
        QTEST(r.ok, "ok");
        QTEST(r.message, "message");
    }

    void handOverCalls()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on("GET", "/api/clients/owner-transfer/",
                    FakeBackend::json(200, QJsonObject{{"total_clients", 3}}));
        backend->on("POST", "/api/clients/owner-transfer/",
                    FakeBackend::json(201, QJsonObject{{"clients", 3}, {"transfer_id", 77}}));
        backend->on("POST", "/api/clients/owner-transfer/77/undo/",
                    FakeBackend::json(400, QJsonObject{{"detail", "Too late to undo"}}));
        UserManagementService service;
        QCOMPARE(json::integer(await(service.getTransferPreview(9)), "total_clients"), 3);
        QCOMPARE(backend->requests("GET", "/api/clients/owner-transfer/")
                     .first()
                     .query.queryItemValue("from_user"),
                 QStringLiteral("9"));
        const QJsonObject moved =
            await(service.transferClients({{"rm", 4}, {"service_manager", 5}}, 9));
        QCOMPARE(moved.value("transfer_id").toInt(), 77);
        const QJsonObject sent =
            backend->requests("POST", "/api/clients/owner-transfer/").first().json().toObject();
        QCOMPARE(sent.value("from_user").toInt(), 9);
        QCOMPARE(sent.value("assignments").toObject(),
                 (QJsonObject{{"rm", 4}, {"service_manager", 5}}));
        QVERIFY_THROWS_EXCEPTION(AppError, await(service.undoTransfer(77)));
    }

    void updateBody_data()
    {
        QTest::addColumn<bool>("withLevel");
        QTest::addColumn<QStringList>("portals");
        QTest::newRow("no level, LMS and HRMS") << false << QStringList{"LMS", "HRMS"};
        QTest::newRow("level, LMS and HRMS") << true << QStringList{"LMS", "HRMS"};
        QTest::newRow("level, CRM only") << true << QStringList{"CRM"};
    }

    void updateBody()
    {
        QFETCH(bool, withLevel);
        QFETCH(QStringList, portals);
        UserUpdate u;
        u.userId = 20;
        u.fullName = "  Esha Exec ";
        u.allowedPortals = portals;
        u.password = "   ";
        u.managedProduct = "UNLISTED";
        if (withLevel)
            u.level = "Manager";
        const QJsonObject body = UserManagementService::updateBody(u);
        QCOMPARE(body.value("full_name").toString(), QStringLiteral("Esha Exec"));
        QVERIFY(body.value("lms_role").isNull());
        QVERIFY(body.contains("reports_to") && body.value("reports_to").isNull());
        QVERIFY(!body.contains("password"));
        QVERIFY(!body.contains("permissions"));
        // Unknown CRM role and team leader are left out, never sent as null.
        QVERIFY(!body.contains("crm_role"));
        QVERIFY(!body.contains("assigned_tl_id"));
        QCOMPARE(body.contains("level"), withLevel);
        QCOMPARE(body.contains("managed_product"), withLevel);
        const bool hrms = portals.contains("HRMS");
        for (const char *key : {"department", "designation", "additional_departments", "sub_role"})
            QCOMPARE(body.contains(key), hrms);
        QCOMPARE(body.contains("lms_permission_role"), !withLevel && portals.contains("LMS"));
        QCOMPARE(body.contains("hrms_role"), !withLevel && hrms);
    }

    void updateSendsDerivedRoles()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on("POST", "/api/auth/update-user/", FakeBackend::json(200, QJsonObject{}));
        UserUpdate u;
        u.userId = 20;
        u.allowedPortals = {"LMS", "CRM"};
        u.level = "Executive";
        u.lmsRole = "USER";
        u.crmRole = 31;
        u.assignedTlId = 10;
        u.reportsTo = 11;
        u.password = " abcd ";
        QVERIFY(await(UserManagementService().updateUser(u)));
        const QJsonObject sent =
            backend->requests("POST", "/api/auth/update-user/").first().json().toObject();
        QCOMPARE(sent.value("crm_role").toInt(), 31);
        QCOMPARE(sent.value("assigned_tl_id").toInt(), 10);
        QCOMPARE(sent.value("reports_to").toInt(), 11);
        QCOMPARE(sent.value("password").toString(), QStringLiteral("abcd"));
    }

    void errorText_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("error before detail")
            << 400 << QByteArray(R"({"detail": "d", "error": "e"})") << "e";
        QTest::newRow("detail") << 403 << QByteArray(R"({"detail": "Not allowed"})")
                                << "Not allowed";
        QTest::newRow("first field")
            << 400 << QByteArray(R"({"username": ["Taken", "x"]})") << "username: Taken";
        QTest::newRow("empty list as is")
            << 400 << QByteArray(R"({"full_name": []})") << "full_name: []";
        QTest::newRow("not JSON") << 502 << QByteArray("Bad gateway") << "Update failed (HTTP 502)";
    }

    void errorText()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        net::Response r;
        r.status = status;
        r.body = body;
        QTEST(UserManagementService::errorText(r), "text");
    }
};
NORVANE_TEST(TstUserManagementService)

#include "tst_user_management_service.moc"
