#include "support/norvane_test.h"

#include "users_test_support.h"

#include "core/net/net.h"
#include "core/send/send_guard.h"
#include "features/users/models/create_user_controller.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

namespace {

QList<QJsonObject> createCtlRoles(const QStringList &names, qint64 firstId,
                                  const QStringList &codes = {})
{
    QList<QJsonObject> out;
    for (const QString &name : names)
        out << QJsonObject{
            {"id", firstId++}, {"name", name}, {"permissions", QJsonArray::fromStringList(codes)}};
    return out;
}

QJsonArray createCtlCatalog(const QStringList &codes)
{
    QJsonArray out;
    for (const QString &code : codes)
        out.append(QJsonObject{{"code", code}, {"name", code}});
    return out;
}

AdminSelf createCtlSelf(const QString &level, bool superUser = false)
{
    AdminSelf self;
    self.username = "me";
    self.level = level;
    self.superUser = superUser;
    return self;
}

// A form filled in up to (not including) the reporting line.
void createCtlFill(CreateUserController &c)
{
    c.setSelf(createCtlSelf("ADMIN"));
    c.setUsername(" nivan ");
    c.setPassword("secret-pw");
    c.setFullName("Nivan Rastogi");
    c.setEmail("nivan@firm.in");
    c.setOrganisation(3);
}

} // namespace

// The create-user form's rules: the level, the reporting line, the checks and the request.
class TstCreateUserController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = norvane::test::signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    void managerIsProposedForTheirOfficer()
    {
        m_backend->on(
            "GET", "/api/auth/create-user/",
            FakeBackend::json(200, QJsonObject{{"me", 10}, {"people", users_test::managers()}}));
        CreateUserController c;
        await(c.loadPeople());
        QCOMPARE(c.myId(), std::optional<qint64>(10));
        c.setLevel("Officer");
        QCOMPARE(c.managerId(), std::optional<qint64>(10));
        c.setReportingLine(12, 11);
        QCOMPARE(c.officerId(), std::nullopt); // only an Executive has an officer
        c.setLevel("Executive");
        QCOMPARE(c.managerId(), std::optional<qint64>(10));
        c.setReportingLine(10, 11);
        QCOMPARE(c.reportsToId(), std::optional<qint64>(11));
        c.setLevel("Executive"); // the same level keeps the line
        QCOMPARE(c.officerId(), std::optional<qint64>(11));
        c.setLevel("Manager");
        QCOMPARE(c.managerId(), std::nullopt);
        QCOMPARE(c.officerId(), std::nullopt);
    }

    void proposalNeedsAManagerWhoIsMe_data()
    {
        QTest::addColumn<QJsonValue>("me");
        QTest::newRow("fallback list has no me") << QJsonValue();
        QTest::newRow("me is an admin") << QJsonValue(1);
        QTest::newRow("me is not listed") << QJsonValue(99);
    }
    void proposalNeedsAManagerWhoIsMe()
    {
        QFETCH(QJsonValue, me);
        m_backend->on(
            "GET", "/api/auth/create-user/",
            FakeBackend::json(200, QJsonObject{{"me", me}, {"people", users_test::managers()}}));
        CreateUserController c;
        c.setLevel("Officer"); // chosen before the people arrive
        await(c.loadPeople());
        QCOMPARE(c.managerId(), std::nullopt);
    }

    void peopleArrivingLateProposeOnlyWithoutAManager()
    {
        m_backend->on(
            "GET", "/api/auth/create-user/",
            FakeBackend::json(200, QJsonObject{{"me", 10}, {"people", users_test::managers()}}));
        CreateUserController c;
        c.setLevel("Executive");
        await(c.loadPeople());
        QCOMPARE(c.managerId(), std::optional<qint64>(10));
        c.setReportingLine(12, std::nullopt);
        await(c.loadPeople());
        QCOMPARE(c.managerId(), std::optional<qint64>(12));
    }

    void peopleFailure()
    {
        m_backend->on("GET", "/api/auth/create-user/", FakeBackend::json(500, QJsonObject{}));
        m_backend->on("GET", "/api/auth/org/people/", FakeBackend::json(500, QJsonObject{}));
        CreateUserController c;
        QSignalSpy messages(&c, &CreateUserController::message);
        await(c.loadPeople());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(1).toString(), QStringLiteral("Failed to load Managers"));
        QVERIFY(!c.peopleLoading());
    }

    void levelGivesTheRolesOfEveryPortal()
    {
        CreateUserController c;
        c.setCrmRoles(createCtlRoles({"ADMIN", "Manager", "Executive"}, 30));
        c.setHrmsRoles(createCtlRoles({"Manager", "Officer"}, 50));
        c.setLevel("Product Manager");
        QCOMPARE(c.lmsRole(), std::optional<QString>("TL"));
        QCOMPARE(c.crmRoleId(), std::optional<qint64>(31));
        QCOMPARE(c.hrmsRoleId(), std::optional<qint64>(50));
        c.setManagedProduct("UNLISTED");
        c.setLevel("Officer");
        QCOMPARE(c.managedProduct(), std::nullopt);
        QCOMPARE(c.crmRoleId(), std::nullopt); // no CRM role named exactly "Officer"
        QCOMPARE(c.hrmsRoleId(), std::optional<qint64>(51));
        QCOMPARE(c.lmsRole(), std::optional<QString>("OFFICER"));

        c.togglePortal("LMS", true);
        c.togglePortal("LMS", false);
        QCOMPARE(c.lmsRole(), std::nullopt);
        c.togglePortal("LMS", true);
        QCOMPARE(c.lmsRole(), std::nullopt); // only choosing a level brings it back
        QCOMPARE(c.selectedPortals(), (QStringList{"HRMS", "LMS"}));
        c.togglePortal("HRMS", false);
        QVERIFY(c.selectedPortals().contains("HRMS"));
    }

    void selectionsStartFromTheRole()
    {
        m_backend->on("GET", "/api/auth/permissions/",
                      FakeBackend::json(200, createCtlCatalog({"a", "b", "c"})));
        CreateUserController c;
        c.setHrmsRoles(createCtlRoles({"Officer"}, 50, {"a", "b", "gone"}));
        c.setLevel("Officer");
        await(c.loadPermissionCatalog("HRMS"));
        QCOMPARE(c.selectedPermissions().value("HRMS"), (QSet<QString>{"a", "b"}));
        QCOMPARE(c.baseCodes("HRMS"), (QSet<QString>{"a", "b"}));
        c.setPermissions("HRMS", {"c"}, true);
        c.setPermissions("HRMS", {"a"}, false);
        QCOMPARE(c.selectedPermissions().value("HRMS"), (QSet<QString>{"b", "c"}));
        // Roles arriving late replace the person's own changes with the role's codes.
        c.setHrmsRoles(createCtlRoles({"Officer"}, 50, {"c"}));
        QCOMPARE(c.selectedPermissions().value("HRMS"), (QSet<QString>{"c"}));
        c.setPermissions("HRMS", {"c"}, false);
        c.resetPermissionsToRole("HRMS");
        QCOMPARE(c.selectedPermissions().value("HRMS"), (QSet<QString>{"c"}));
    }

    void catalogueFailureIsQuietAndRetried()
    {
        m_backend->on("GET", "/api/auth/permissions/", FakeBackend::json(500, QJsonObject{}));
        m_backend->on("GET", "/api/auth/roles/", FakeBackend::json(200, QJsonArray{}));
        CreateUserController c;
        QSignalSpy messages(&c, &CreateUserController::message);
        await(c.loadPermissionCatalog("LMS"));
        QVERIFY(!c.permissionCatalog().contains("LMS"));
        QVERIFY(c.catalogLoading().isEmpty());
        QCOMPARE(messages.size(), 0);
        m_backend->on("GET", "/api/auth/permissions/",
                      FakeBackend::json(200, createCtlCatalog({"x"})));
        await(c.loadPermissionCatalog("LMS"));
        QVERIFY(c.permissionCatalog().contains("LMS"));
        QCOMPARE(m_backend->requests("GET", "/api/auth/permissions/")
                     .last()
                     .query.queryItemValue("portal"),
                 QStringLiteral("LMS"));
    }

    void checksRunInOrder_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("no password") << "password="
                                     << "Username & password required";
        QTest::newRow("seven characters") << "password=1234567"
                                          << "Password must be at least 8 characters";
        QTest::newRow("no full name") << "fullName="
                                      << "Employee full name is required";
        QTest::newRow("no email") << "email="
                                  << "Employee email is required for the invite";
        QTest::newRow("bad email") << "email=a@b.c"
                                   << "Enter a valid email address";
        QTest::newRow("no organisation") << "organisation="
                                         << "Select organisation";
        QTest::newRow("no level") << "level="
                                  << "Select role";
        QTest::newRow("above own level") << "self=Manager"
                                         << "You can't give a level above your own";
        QTest::newRow("no product") << "level=Product Manager"
                                    << "Select the product";
        QTest::newRow("no manager") << "level=Executive"
                                    << "Select the Manager they report to";
    }
    void checksRunInOrder()
    {
        QFETCH(QString, step);
        QFETCH(QString, message);
        CreateUserController c;
        createCtlFill(c);
        c.setLevel("ADMIN");
        const QString key = step.section('=', 0, 0);
        const QString value = step.section('=', 1);
        if (key == "password")
            c.setPassword(value);
        else if (key == "fullName")
            c.setFullName(value);
        else if (key == "email")
            c.setEmail(value);
        else if (key == "organisation")
            c.setOrganisation(std::nullopt);
        else if (key == "self")
            c.setSelf(createCtlSelf(value));
        else if (key == "level" && value.isEmpty())
            c.resetForm(), createCtlFill(c);
        else if (key == "level")
            c.setLevel(value);
        QCOMPARE(c.validate(), std::optional<QString>(message));
        QSignalSpy messages(&c, &CreateUserController::message);
        await(c.createUser({}));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(0).toString(), QStringLiteral("Error"));
        QCOMPARE(messages.first().at(1).toString(), message);
        QCOMPARE(m_backend->requests("POST", "/api/auth/create-user/").size(), 0);
    }

    void email_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << " nivan.rastogi@firm.co.in " << true;
        QTest::newRow("one-letter last label") << "a@firm.c" << false;
        QTest::newRow("IPv4 in brackets") << "ops@[10.0.0.1]" << true;
        QTest::newRow("two dots in a row") << "a..b@firm.in" << false;
        QTest::newRow("quoted local part") << "\"odd name\"@firm.in" << true;
        QTest::newRow("no at sign") << "firm.in" << false;
    }
    void email()
    {
        QFETCH(QString, email);
        QTEST(CreateUserController::isValidEmail(email), "valid");
    }

    void createSendsTheFormAndEmptiesIt()
    {
        m_backend->on(
            "GET", "/api/auth/create-user/",
            FakeBackend::json(
                200, QJsonObject{{"me", 10},
                                 {"people", users_test::managers()},
                                 {"can_edit_permissions",
                                  QJsonObject{{"HRMS", true}, {"LMS", true}, {"CRM", false}}}}));
        m_backend->on("GET", "/api/auth/permissions/",
                      FakeBackend::json(200, createCtlCatalog({"a", "b"})));
        m_backend->on(
            "GET", "/api/auth/roles/",
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 70},
                                                          {"name", "Officer"},
                                                          {"lms_default_level", "OFFICER"},
                                                          {"permissions", QJsonArray{"a", "b"}}}}));
        m_backend->on("POST", "/api/auth/create-user/", FakeBackend::json(201, QJsonObject{}));
        CreateUserController c;
        await(c.loadPeople());
        createCtlFill(c);
        c.setCrmRoles(createCtlRoles({"Officer"}, 33));
        c.setHrmsRoles(createCtlRoles({"Officer"}, 51, {"a"}));
        await(c.loadPermissionCatalog("HRMS"));
        c.togglePortal("CRM", true);
        c.togglePortal("LMS", true);
        QTRY_VERIFY(c.catalogLoading().isEmpty());
        QCOMPARE(c.permissionCatalog().keys(), (QStringList{"CRM", "HRMS", "LMS"}));
        c.setLevel("Officer");
        c.setPermissions("HRMS", {"a"}, false);
        c.setDepartment(5);
        c.toggleAdditionalDepartment(6, true);
        c.setJoiningDate(QDate(2025, 3, 5));
        QCOMPARE(c.validate(), std::nullopt);
        bool done = false;
        await(c.createUser([&done] { done = true; }));
        QVERIFY(done);
        const auto sent = m_backend->requests("POST", "/api/auth/create-user/");
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json().toObject();
        QCOMPARE(body.value("username"), QJsonValue("nivan"));
        QCOMPARE(body.value("allowed_portals").toArray(), (QJsonArray{"HRMS", "CRM", "LMS"}));
        QCOMPARE(body.value("level"), QJsonValue("Officer"));
        QCOMPARE(body.value("lms_role"), QJsonValue("OFFICER"));
        QCOMPARE(body.value("crm_role").toInteger(), 33);
        QCOMPARE(body.value("hrms_role").toInteger(), 51);
        QCOMPARE(body.value("assigned_tl_id").toInteger(), 10);
        QCOMPARE(body.value("reports_to").toInteger(), 10);
        QCOMPARE(body.value("employment_type"), QJsonValue("FULL_TIME"));
        QCOMPARE(body.value("date_of_joining"), QJsonValue("2025-03-05"));
        QCOMPARE(body.value("additional_departments").toArray(), (QJsonArray{6}));
        // HRMS with every role code switched off is an empty list; CRM is not the
        // administrator's to adjust, so it follows the role.
        QCOMPARE(body.value("permissions").toObject(),
                 (QJsonObject{{"HRMS", QJsonArray{}}, {"LMS", QJsonArray{"a", "b"}}}));

        QCOMPARE(c.username(), QString());
        QCOMPARE(c.selectedPortals(), (QStringList{"HRMS"}));
        QCOMPARE(c.level(), std::nullopt);
        QCOMPARE(c.organisationId(), std::nullopt);
        QCOMPARE(c.employmentType(), QStringLiteral("FULL_TIME"));
        QVERIFY(c.selectedPermissions().value("HRMS").isEmpty());
        QVERIFY(!c.isSaving());
    }

    // A create that times out is settled by looking the user up: found is a success with the
    // one POST; not found keeps the form and the next press resends under the same key.
    void timedOutCreateIsSettledByTheCheck_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::newRow("the check finds the user") << true;
        QTest::newRow("the check does not") << false;
    }
    void timedOutCreateIsSettledByTheCheck()
    {
        QFETCH(bool, listed);
        const QString kCreate = QStringLiteral("/api/auth/create-user/");
        m_backend->on("POST", kCreate, FakeBackend::json(201, QJsonObject{{"id", 40}}));
        m_backend->hold("POST", kCreate);
        const QJsonArray someone{users_test::row(7, "asha", "Asha", {"HRMS"}, "Manager")};
        QJsonArray withNew = someone;
        withNew.append(users_test::row(40, "Nivan", "Nivan Rastogi", {"HRMS"}, "Manager"));
        m_backend->on("GET", "/api/auth/users-management/",
                      FakeBackend::json(200, listed ? withNew : someone));
        net::setIdleLimit(std::chrono::milliseconds(200));
        CreateUserController c;
        createCtlFill(c);
        c.setLevel("Manager");
        QSignalSpy messages(&c, &CreateUserController::message);
        bool done = false;
        await(c.createUser([&done] { done = true; }));
        net::setIdleLimit(net::defaultTimeout);

        QCOMPARE(done, listed);
        QVERIFY(!c.isSaving());
        const auto sent = m_backend->requests("POST", kCreate);
        QCOMPARE(sent.size(), 1);
        const QByteArray key = sent.first().header(send::kKeyHeader);
        QVERIFY(!key.isEmpty());
        QVERIFY(messages.first().at(1).toString().startsWith("No answer from the server in time"));
        if (listed) {
            QCOMPARE(c.username(), QString()); // the form is emptied as after any success
            m_backend->releaseAll();
            return;
        }
        QCOMPARE(messages.last().at(1).toString(),
                 QStringLiteral("The user was not created. You can try again."));
        QCOMPARE(c.username(), QStringLiteral(" nivan "));
        m_backend->releaseAll();
        QVERIFY(m_backend->waitForReplies("POST", kCreate, 1));
        await(c.createUser([&done] { done = true; }));
        QVERIFY(done);
        const auto again = m_backend->requests("POST", kCreate);
        QCOMPARE(again.size(), 2);
        QCOMPARE(again.last().header(send::kKeyHeader), key);
    }

    void refusedCreateKeepsTheForm()
    {
        m_backend->on("POST", "/api/auth/create-user/",
                      FakeBackend::json(400, QJsonObject{{"error", "Username already exists"}}));
        CreateUserController c;
        createCtlFill(c);
        c.setLevel("Manager");
        QSignalSpy messages(&c, &CreateUserController::message);
        bool done = false;
        await(c.createUser([&done] { done = true; }));
        QVERIFY(!done);
        QCOMPARE(messages.first().at(1).toString(), QStringLiteral("Username already exists"));
        QCOMPARE(c.username(), QStringLiteral(" nivan "));
        QCOMPARE(c.level(), std::optional<QString>("Manager"));
        QVERIFY(!c.isSaving());
        // Without the server's word no portal's permissions are sent.
        QVERIFY(!m_backend->requests("POST", "/api/auth/create-user/")
                     .first()
                     .json()
                     .toObject()
                     .contains("permissions"));
    }

    void placementRules()
    {
        CreateUserController c;
        c.toggleAdditionalDepartment(5, true);
        c.toggleAdditionalDepartment(6, true);
        m_backend->on("GET", "/api/hrms/departments/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 5}, {"name", "Ops"}}}));
        m_backend->on("GET", "/api/hrms/designations/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{
                                                 {"id", 7}, {"name", "Lead"}, {"department", 6}}}));
        await(c.loadHrmsMasters());
        c.setDesignation(7);
        c.setDepartment(5);
        QCOMPARE(c.additionalDepartmentIds(), (QList<qint64>{6}));
        QCOMPARE(c.designationId(), std::nullopt);
        c.setDesignation(7);
        c.setDepartment(std::nullopt);
        QCOMPARE(c.designationId(), std::optional<qint64>(7));
    }

    void organisationsKeptUpToDate()
    {
        m_backend->on("GET", "/api/auth/organisations/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "HO"}},
                                                        QJsonObject{{"id", 2}, {"name", "Pune"}}}));
        m_backend->on("POST", "/api/auth/organisations/",
                      FakeBackend::json(201, QJsonObject{{"id", 3}, {"name", "Goa"}}));
        m_backend->on("PATCH", "/api/auth/organisations/2/",
                      FakeBackend::json(200, QJsonObject{{"id", 2}, {"name", "Pune East"}}));
        m_backend->on("DELETE", "/api/auth/organisations/3/", FakeBackend::empty(204));
        m_backend->on("DELETE", "/api/auth/organisations/1/",
                      FakeBackend::json(400, QJsonObject{{"error", "Has people"}}));
        CreateUserController c;
        QSignalSpy messages(&c, &CreateUserController::message);
        await(c.loadOrganisations());
        QCOMPARE(c.organisations().size(), 2);
        QCOMPARE(await(c.createOrganisation("  ")), std::nullopt);
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("Organisation name required"));
        QCOMPARE(await(c.createOrganisation(" Goa ")), std::optional<qint64>(3));
        QCOMPARE(c.organisationId(), std::optional<qint64>(3));
        QVERIFY(await(c.updateOrganisation(2, "Pune East")));
        QCOMPARE(c.organisations().at(1).value("name"), QJsonValue("Pune East"));
        QVERIFY(!await(c.deleteOrganisation(1, 2)));
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("Has people"));
        QCOMPARE(c.organisationId(), std::optional<qint64>(3));
        QVERIFY(await(c.deleteOrganisation(3, std::nullopt)));
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("Deleted"));
        QCOMPARE(messages.last().at(1).toString(), QStringLiteral("Organisation removed"));
        QCOMPARE(c.organisationId(), std::nullopt);
        QCOMPARE(c.organisations().size(), 2);
        QVERIFY(!c.savingOrganisation());
    }
};
NORVANE_TEST(TstCreateUserController)

#include "tst_create_user_controller.moc"
