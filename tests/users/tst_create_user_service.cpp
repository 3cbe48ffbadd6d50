/*
 * Checks CreateUserService without any screen: first the JSON body built from a request, then the
 * calls themselves against a fake backend. The body tests start from one fully filled request and
 * change single fields, so a missing key shows that the service dropped it. The call tests
 * register an answer, await the task, and compare both the result or AppError message and the
 * request that was sent.
 */
#include "support/norvane_test.h"

#include "users_test_support.h"

#include "core/app_error.h"
#include "features/users/services/create_user_service.h"

#include <QJsonArray>
#include <QTest>

using norvane::test::await;

namespace {

// Fills the HR fields, the LMS role and the team leader all at once, whatever the level or portals
// of a row. The blanks around the full name are there on purpose, for the trimming check in
// bodyValues.
CreateUserRequest createServiceRequest()
{
    CreateUserRequest q;
    q.username = "nivan.rastogi";
    q.password = "secret-pass";
    q.organisation = 3;
    q.allowedPortals = {"HRMS", "LMS"};
    q.fullName = "  Nivan Rastogi ";
    q.email = "nivan@firm.in";
    q.level = "Officer";
    q.lmsRole = "OFFICER";
    q.assignedTlId = 10;
    q.reportsTo = 10;
    q.department = 5;
    q.designation = 7;
    q.subRole = 2;
    q.employmentType = "FULL_TIME";
    q.dateOfJoining = "2025-03-05";
    return q;
}

// Awaits the task, drops its result and returns the AppError message. Success gives a marker text
// instead of an empty string, so a failure with an empty message cannot pass for success. Other
// exception types are not caught.
template <typename T> QString createServiceFailure(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// The create body and the calls of the create-user form.
class TstCreateUserService : public QObject
{
    Q_OBJECT
private slots:
    void bodyKeys_data()
    {
        QTest::addColumn<QStringList>("portals");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("lmsRole");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The keys that depend on the HRMS portal. The first row expects them all, the LMS-only
        // row expects none, although the request carries a value for each.
        const QStringList hr{"department", "designation", "sub_role", "employment_type",
                             "date_of_joining"};
        QTest::newRow("officer with HRMS")
            << QStringList{"HRMS", "LMS"} << "Officer"
            << "OFFICER" << (hr + QStringList{"assigned_tl_id", "lms_role", "reports_to"})
            << QStringList{};
        QTest::newRow("no HRMS sends no HR key")
            << QStringList{"LMS"} << "Officer"
            << "OFFICER" << QStringList{"assigned_tl_id"} << hr;
        QTest::newRow("executive keeps the team leader")
            << QStringList{"HRMS"} << "Executive"
            << "USER" << QStringList{"assigned_tl_id"} << QStringList{};
        // The request still has team leader 10, so the key is missing because of the level Manager
        // and not for lack of a value.
        QTest::newRow("manager never sends a team leader")
            << QStringList{"HRMS", "LMS"} << "Manager"
            << "TL" << QStringList{"lms_role"} << QStringList{"assigned_tl_id"};
    }
    void bodyKeys()
    {
        QFETCH(QStringList, portals);
        QFETCH(QString, level);
        QFETCH(QString, lmsRole);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        CreateUserRequest q = createServiceRequest();
        q.allowedPortals = portals;
        q.level = level;
        q.lmsRole = lmsRole;
        const QJsonObject body = CreateUserService::createUserBody(q);
        for (const QString &key : present)
            QVERIFY2(body.contains(key), qPrintable(key));
        for (const QString &key : absent)
            QVERIFY2(!body.contains(key), qPrintable(key));
        // Empty lists and blank texts are left out, never sent as null or empty.
        QVERIFY(!body.contains("permissions"));
        // The request sets none of these fields, so their keys must be missing altogether. The
        // loop below then makes sure that no key that is present holds null.
        QVERIFY(!body.contains("additional_departments"));
        QVERIFY(!body.contains("managed_product"));
        QVERIFY(!body.contains("crm_role"));
        for (auto it = body.constBegin(); it != body.constEnd(); ++it)
            QVERIFY2(!it.value().isNull(), qPrintable(it.key()));
    }

    void bodyValues()
    {
        CreateUserRequest q = createServiceRequest();
        q.additionalDepartments = {6, 8};
        // The object is not empty, as it names a portal, so it is sent even though that portal's
        // list is empty. Only a request without permissions leaves the key out.
        q.permissions = QJsonObject{{"HRMS", QJsonArray{}}};
        q.email.clear();
        // Blanks only count as no name once trimmed, so the key is left out. The last check covers
        // the other side: a real name is sent without its outer blanks.
        q.fullName = "   ";
        q.dateOfJoining = QString();
        const QJsonObject body = CreateUserService::createUserBody(q);
        QCOMPARE(body.value("organisation").toInteger(), 3);
        QCOMPARE(body.value("allowed_portals").toArray(), (QJsonArray{"HRMS", "LMS"}));
        QCOMPARE(body.value("additional_departments").toArray(), (QJsonArray{6, 8}));
        QCOMPARE(body.value("permissions").toObject(), (QJsonObject{{"HRMS", QJsonArray{}}}));
        QVERIFY(!body.contains("email"));
        QVERIFY(!body.contains("full_name"));
        QVERIFY(!body.contains("date_of_joining"));
        QCOMPARE(CreateUserService::createUserBody(createServiceRequest()).value("full_name"),
                 QJsonValue("Nivan Rastogi"));
    }

    void createUserAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");
        QTest::newRow("201") << 201 << QByteArray(R"({"id": 40})") << QString();
        QTest::newRow("200 is a success too") << 200 << QByteArray("{}") << QString();
        QTest::newRow("refused with error")
            << 400 << QByteArray(R"({"error": "Username already exists"})")
            << "Username already exists";
        // The HTML body is sent with the JSON content type like the other rows, so it has to be
        // turned down by its content. The message then falls back to the status code.
        QTest::newRow("error page is not shown")
            << 500 << QByteArray("<html>Traceback</html>") << "Request failed (500)";
    }
    void createUserAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        auto backend = norvane::test::signedInBackend();
        backend->on("POST", "/api/auth/create-user/",
                    FakeBackend::bytes(status, body, "application/json"));
        const QString got =
            createServiceFailure(CreateUserService::createUser(createServiceRequest()));
        QCOMPARE(got, failure.isEmpty() ? QStringLiteral("<no failure>") : failure);
        const auto sent = backend->requests("POST", "/api/auth/create-user/");
        // Exactly one request even when the answer is a failure: a refused create is not sent a
        // second time.
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().header("Authorization").startsWith("Bearer "));
        QCOMPARE(sent.first().header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.first().json().toObject().value("username"), QJsonValue("nivan.rastogi"));
    }

    void reportingPeopleFromServer()
    {
        auto backend = norvane::test::signedInBackend();
        const QJsonObject answer{{"me", 10}, {"people", users_test::managers()}};
        backend->on("GET", "/api/auth/create-user/", FakeBackend::json(200, answer));
        // The server's object comes back unchanged, and the count below shows that the fallback
        // list is not asked when the first call succeeds.
        QCOMPARE(await(CreateUserService::fetchReportingPeople()), answer);
        QCOMPARE(backend->requests("GET", "/api/auth/org/people/").size(), 0);
    }

    void reportingPeopleFallback()
    {
        auto backend = norvane::test::signedInBackend();
        // The refusal of the first path is what sends the service to the people list. This answer
        // stays in place for the rest of the test, so the second call takes the same way.
        backend->on("GET", "/api/auth/create-user/", FakeBackend::json(403, QJsonObject{}));
        backend->on("GET", "/api/auth/org/people/",
                    FakeBackend::json(200, QJsonArray{
                                               QJsonObject{{"id", 4},
                                                           {"name", QJsonValue()},
                                                           {"username", "asha"},
                                                           {"is_admin_tier", true},
                                                           {"reports_to_id", QJsonValue()}},
                                               QJsonObject{{"id", 5},
                                                           {"name", "Dev Director"},
                                                           {"is_admin_tier", false},
                                                           {"level_name", "Director"},
                                                           {"reports_to_id", 4}},
                                               QJsonObject{{"id", 6},
                                                           {"name", "Omar"},
                                                           {"is_admin_tier", "true"},
                                                           {"level_name", "Officer"}},
                                           }));
        const QJsonObject got = await(CreateUserService::fetchReportingPeople());
        // The fallback list does not say who is signed in, so "me" is null and not left out.
        QVERIFY(got.value("me").isNull());
        const QJsonArray people = got.value("people").toArray();
        QCOMPARE(people.size(), 3);
        // Compares the whole object, so extra keys would fail as well. The null name is replaced
        // by the username, and the admin tier flag becomes the level "ADMIN".
        QCOMPARE(
            people.at(0).toObject(),
            (QJsonObject{
                {"id", 4}, {"name", "asha"}, {"level", "ADMIN"}, {"reports_to_id", QJsonValue()}}));
        // The level name "Director" is not passed on and gives a null level, while "Officer" in
        // the third entry is kept as it is.
        QVERIFY(people.at(1).toObject().value("level").isNull());
        QCOMPARE(people.at(1).toObject().value("reports_to_id").toInteger(), 4);
        // Only exactly true makes the admin tier.
        QCOMPARE(people.at(2).toObject().value("level"), QJsonValue("Officer"));
        const auto fallback = backend->requests("GET", "/api/auth/org/people/");
        QCOMPARE(fallback.size(), 1);
        QCOMPARE(fallback.first().query.queryItemValue("active_only"), QStringLiteral("1"));

        // Now both paths fail. The answer has no text of its own, so the fixed message is
        // expected.
        backend->on("GET", "/api/auth/org/people/", FakeBackend::json(500, QJsonObject{}));
        try {
            await(CreateUserService::fetchReportingPeople());
            QFAIL("no failure");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to load people"));
        }
    }

    void organisations()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on("POST", "/api/auth/organisations/",
                    FakeBackend::json(201, QJsonObject{{"id", 9}, {"name", "Pune Hub"}}));
        QCOMPARE(await(CreateUserService::createOrganisation("Pune Hub")).value("id").toInteger(),
                 9);
        QCOMPARE(backend->requests("POST", "/api/auth/organisations/").first().json(),
                 QJsonValue(QJsonObject{{"name", "Pune Hub"}}));

        backend->on("PATCH", "/api/auth/organisations/9/",
                    FakeBackend::json(400, QJsonObject{{"error", "Name already used"}}));
        try {
            await(CreateUserService::updateOrganisation(9, "HO"));
            QFAIL("no failure");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Name already used"));
        }

        backend->on("DELETE", "/api/auth/organisations/9/", FakeBackend::empty(204));
        QCOMPARE(createServiceFailure(CreateUserService::deleteOrganisation(9, std::nullopt)),
                 QStringLiteral("<no failure>"));
        // Without a target the key is still sent, as an explicit null. This differs from the
        // create body, where empty values are left out.
        QCOMPARE(backend->requests("DELETE", "/api/auth/organisations/9/").first().json(),
                 QJsonValue(QJsonObject{{"reassign_to", QJsonValue()}}));
        backend->on("DELETE", "/api/auth/organisations/8/",
                    FakeBackend::bytes(400, "cannot delete", "text/plain"));
        // The plain text of the answer is not shown; the fixed message takes its place. The
        // request carries 3 as the organisation that takes over.
        QCOMPARE(createServiceFailure(CreateUserService::deleteOrganisation(8, 3)),
                 QStringLiteral("Failed to delete organisation"));
        QCOMPARE(backend->requests("DELETE", "/api/auth/organisations/8/").first().json(),
                 QJsonValue(QJsonObject{{"reassign_to", 3}}));

        backend->on("GET", "/api/auth/organisations/8/",
                    FakeBackend::json(200, QJsonObject{{"id", 8}, {"name", "Empty"}}));
        // The answer has no list of users, which reads as an empty list and not as a failure.
        QVERIFY(await(CreateUserService::fetchOrganisationUsers(8)).isEmpty());
        // A 200 is not enough here: an object where a list is expected counts as a failed load, so
        // it cannot be mistaken for having no organisations.
        backend->on("GET", "/api/auth/organisations/", FakeBackend::json(200, QJsonObject{}));
        try {
            await(CreateUserService::fetchOrganisations());
            QFAIL("no failure");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Failed to load organisations"));
        }
    }
};
NORVANE_TEST(TstCreateUserService)

#include "tst_create_user_service.moc"
