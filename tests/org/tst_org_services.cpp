/*
 * Runs the org and level clients against a fake backend and checks both directions: the exact
 * request that goes out and the result or error text that comes back. A test registers a reply for
 * a method and path, awaits the client call, then reads the recorded requests. A later reply for
 * the same route takes over from the earlier one, which lets a test go from success to failure.
 * The fixture is rebuilt around each test, so recorded requests do not carry over.
 */
#include "support/norvane_test.h"
#include "tst_org_support.h"

#include "core/app_error.h"
#include "features/org/services/hierarchy_service.h"
#include "features/org/services/org_service.h"

using namespace org_test;
using norvane::test::await;

namespace {

// Turns a failed call into its message. The call has to be awaited inside the callable, so that
// the error is thrown within this try block. Only AppError is caught; another exception type
// passes through and fails the test. The marker returned on success differs from the expected
// texts, so a call that wrongly succeeds shows up in the comparison.
template <typename F> QString failureOf(F &&run)
{
    try {
        run();
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// What the org and level clients send, what they count as done and the failure texts.
class TstOrgServices : public QObject
{
    Q_OBJECT

    OrgFixture fx;

private slots:
    // Qt Test runs this before each test function and again before each data row, so every row of
    // failureTexts gets a new backend.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void failureTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("level");
        // When both keys are present, "error" wins over "detail".
        QTest::newRow("error and detail") << 400 << QByteArray(R"({"error":"E","detail":"D"})")
                                          << "E" << "E";
        QTest::newRow("detail only") << 403 << QByteArray(R"({"detail":"Only admins"})")
                                     << "Only admins" << "Only admins";
        // A body that is not JSON must not reach the user, so each client falls back to its own
        // sentence with the status in it. The reply is still labelled as JSON below, so the
        // content type alone cannot decide this.
        QTest::newRow("html") << 500 << QByteArray("<html>oops</html>") << "Could not save (500)"
                              << "Failed to update level (500)";
        QTest::newRow("empty") << 502 << QByteArray() << "Could not save (502)"
                               << "Failed to update level (502)";
    }
    void failureTexts()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, org);
        QFETCH(QString, level);
        // Both clients get the very same reply; only the fallback wording may differ between them.
        const auto reply = FakeBackend::bytes(status, body, "application/json");
        fx.backend->on("PATCH", kPeople + "5/", reply);
        fx.backend->on("PATCH", kPositions + "3/", reply);
        QCOMPARE(failureOf([] { await(OrgService::setPerson(5, 2, std::nullopt)); }), org);
        QCOMPARE(failureOf([] { await(HierarchyService::updatePosition(3, "A", "", true)); }), level);
    }

    // Both keys always go when the screen clears what it has no id for; key order is kept.
    void personBodies()
    {
        fx.backend->on("PATCH", kPeople + "5/", FakeBackend::json(200, QJsonObject{{"id", 5}}));
        // The last two flags mean "clear the level" and "clear the manager". A clear flag sends
        // null, a given id is sent as it is, and a value with neither is left out of the body.
        // Here both are cleared.
        await(OrgService::setPerson(5, std::nullopt, std::nullopt, true, true));
        await(OrgService::setPerson(5, std::nullopt, 7, true, false));
        // No manager and no clear flag: reports_to_id must be absent, since sending null would ask
        // for the manager to be removed.
        await(OrgService::setPerson(5, 2, std::nullopt, false, false));
        const auto sent = fx.backend->requests("PATCH", kPeople + "5/");
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent[0].body, QByteArray(R"({"position_id":null,"reports_to_id":null})"));
        QCOMPARE(sent[1].body, QByteArray(R"({"position_id":null,"reports_to_id":7})"));
        QCOMPARE(sent[2].body, QByteArray(R"({"position_id":2})"));
        // Id 0 is refused before anything is sent, which the empty request list on the next line
        // confirms.
        QVERIFY(failureOf([] { await(OrgService::setPerson(0, 2, 3)); }) != "<no failure>");
        QCOMPARE(fx.backend->requests("PATCH", kPeople + "0/").size(), 0);
    }

    void levelWrites()
    {
        fx.backend->on("POST", kPositions, FakeBackend::json(201, QJsonObject{{"id", 30}}));
        const QJsonObject made = await(HierarchyService::createPosition("Senior", 4, "", "HRMS", false));
        // The created level is returned from the reply's body, so the caller learns the new id.
        QCOMPARE(made.value("id").toInt(), 30);
        // The comparison is byte for byte, so key order counts. QJsonObject sorts its keys and
        // would put "designation" first; a body built that way fails here. The empty designation
        // is sent, not dropped.
        QCOMPARE(fx.backend->requests("POST", kPositions).first().body,
                 QByteArray(R"({"name":"Senior","parent_id":4,"designation":"","portal":"HRMS","is_admin_tier":false})"));

        fx.backend->on("PATCH", kPositions + "4/", FakeBackend::json(200, QJsonObject{}));
        // Without a value for the admin tier the key is left out, so an edit that does not touch
        // it sends nothing about it. Compare the second call, which sends true.
        await(HierarchyService::updatePosition(4, "Admin", "Head", std::nullopt));
        await(HierarchyService::updatePosition(4, "Admin", "Head", true));
        const auto patches = fx.backend->requests("PATCH", kPositions + "4/");
        QCOMPARE(patches[0].body, QByteArray(R"({"name":"Admin","designation":"Head"})"));
        QCOMPARE(patches[1].body, QByteArray(R"({"name":"Admin","designation":"Head","is_admin_tier":true})"));

        // Any 2xx deletes; a refusal carries the server's text.
        fx.backend->on("DELETE", kPositions + "4/", FakeBackend::empty(204));
        await(HierarchyService::deletePosition(4));
        fx.backend->on("DELETE", kPositions + "5/",
                       FakeBackend::json(400, QJsonObject{{"error", "Level has people"}}));
        QCOMPARE(failureOf([] { await(HierarchyService::deletePosition(5)); }),
                 QStringLiteral("Level has people"));
    }

    // The role's codes are read, or the read fails: a missing role is not "no codes".
    void roleCodes()
    {
        fx.backend->on("GET", kRoles,
                       FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"permissions", QJsonArray{"a"}}},
                                                         QJsonObject{{"id", 2}, {"permissions", QJsonArray{"x", "y"}}},
                                                         QJsonObject{{"id", 3}, {"permissions", QJsonValue::Null}}}));
        QCOMPARE(await(HierarchyService::fetchRolePermissionCodes(2, "LMS")), (QStringList{"x", "y"}));
        QCOMPARE(fx.backend->requests("GET", kRoles).first().query.toString(), QStringLiteral("portal=LMS"));
        // Role 3 exists but its permissions are null, which reads as an empty list. Role 9 below
        // is not in the reply at all, and that is an error.
        QCOMPARE(await(HierarchyService::fetchRolePermissionCodes(3, "CRM")), QStringList{});
        QVERIFY(failureOf([] { await(HierarchyService::fetchRolePermissionCodes(9, "CRM")); }).contains("not found"));
        fx.backend->on("GET", kRoles, FakeBackend::json(500, QJsonObject{}));
        QCOMPARE(failureOf([] { await(HierarchyService::fetchRolePermissionCodes(2, "CRM")); }),
                 QStringLiteral("Could not read the role's permissions (500)"));
    }

    void reads()
    {
        fx.backend->on("GET", kPeople, FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}}}));
        QCOMPARE(await(OrgService::fetchPeople()).size(), 1);
        await(OrgService::fetchPeople("  ravi k "));
        const auto got = fx.backend->requests("GET", kPeople);
        // Without a search text the query holds the active filter alone, with no empty "q".
        QCOMPARE(got[0].query.toString(), QStringLiteral("active_only=1"));
        // The search is trimmed at both ends, but the space inside it stays.
        QCOMPARE(got[1].query.queryItemValue("q"), QStringLiteral("ravi k"));
        // The wrong shape is a failure, not an empty list.
        fx.backend->on("GET", kLadder, FakeBackend::json(200, QJsonArray{}));
        // The status is 200 but the body is an array, so the text carries a success code: the
        // failure comes from the shape, not from the server.
        QCOMPARE(failureOf([] { await(OrgService::fetchLadder()); }), QStringLiteral("Failed to load levels (200)"));
        fx.backend->on("GET", kChart, FakeBackend::json(503, QJsonObject{{"detail", "Down"}}));
        QCOMPARE(failureOf([] { await(OrgService::fetchChart()); }), QStringLiteral("Down"));
        fx.backend->on("GET", kPeople + "8/manager-options/",
                       FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 2}, {"rank", 1}}}));
        QCOMPARE(await(OrgService::fetchManagerOptions(8)).size(), 1);
    }
};

NORVANE_TEST(TstOrgServices)

#include "tst_org_services.moc"
