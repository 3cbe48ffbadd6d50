/*
 * Checks RoleHelper in two ways: tables of plain values for role tests, level mappings and the
 * ladder sort, and a stored login for the rights that depend on permissions. QtTest runs each
 * table slot once per row of the _data slot with the same name. Only the last test needs a fake
 * platform and loaded LMS access, which it resets at its end.
 */
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "core/session/lms_access.h"
#include "core/session/role_helper.h"
#include "core/session/token_storage.h"

#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

// Lets addColumn and QFETCH carry an optional string, since they look up column types through Qt's
// meta-type system.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// A null pointer becomes nullopt, while "" would become a present but empty string, so a row can
// tell no value from an empty one.
std::optional<QString> opt(const char *text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}
} // namespace

class TstRoleHelper : public QObject
{
    Q_OBJECT

private slots:
    void roleTests_data()
    {
        QTest::addColumn<std::optional<QString>>("role");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<bool>("isUser");
        QTest::newRow("ADMIN") << opt("ADMIN") << true << false;
        // TL is neither admin nor user, so the two tests are not opposites and a false isAdmin
        // does not imply isUser.
        QTest::newRow("TL") << opt("TL") << false << false;
        QTest::newRow("OFFICER") << opt("OFFICER") << false << true;
        QTest::newRow("USER") << opt("USER") << false << true;
        // Role codes match by exact case: "admin" and "user" fail both tests.
        QTest::newRow("admin lower case") << opt("admin") << false << false;
        QTest::newRow("user lower case") << opt("user") << false << false;
        QTest::newRow("none") << opt(nullptr) << false << false;
    }

    void roleTests()
    {
        QFETCH(std::optional<QString>, role);
        QFETCH(bool, isAdmin);
        QFETCH(bool, isUser);
        QCOMPARE(RoleHelper::isAdmin(role), isAdmin);
        QCOMPARE(RoleHelper::isUser(role), isUser);
    }

    void levels_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<std::optional<QString>>("lmsCode");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("roleLevel");
        // The one row whose label differs from its level: "ADMIN" is shown as "Admin". The reverse
        // does not hold, as the "Admin" row below gets no LMS code.
        QTest::newRow("ADMIN") << "ADMIN" << opt("ADMIN") << "Admin"
                               << "ADMIN";
        QTest::newRow("Manager") << "Manager" << opt("TL") << "Manager"
                                 << "Manager";
        // Product Manager shares the code TL and the role level "Manager" with Manager, but keeps
        // its own label.
        QTest::newRow("Product Manager") << "Product Manager" << opt("TL") << "Product Manager"
                                         << "Manager";
        QTest::newRow("Officer") << "Officer" << opt("OFFICER") << "Officer"
                                 << "Officer";
        QTest::newRow("Executive") << "Executive" << opt("USER") << "Executive"
                                   << "Executive";
        // From here on the levels are unknown: they get no LMS code, and label and role level
        // return the input unchanged. Matching neither trims nor folds case, so " Officer" keeps
        // its space and is not taken for Officer.
        QTest::newRow("manager lower case") << "manager" << opt(nullptr) << "manager"
                                            << "manager";
        QTest::newRow("Admin") << "Admin" << opt(nullptr) << "Admin"
                               << "Admin";
        QTest::newRow("padded") << " Officer" << opt(nullptr) << " Officer"
                                << " Officer";
        QTest::newRow("empty") << "" << opt(nullptr) << ""
                               << "";
    }

    void levels()
    {
        QFETCH(QString, level);
        QFETCH(std::optional<QString>, lmsCode);
        QFETCH(QString, label);
        QFETCH(QString, roleLevel);
        QCOMPARE(RoleHelper::lmsCodeFor(level), lmsCode);
        QCOMPARE(RoleHelper::levelLabel(level), label);
        QCOMPARE(RoleHelper::roleLevel(level), roleLevel);
    }

    void levelLabelOfNoneIsEmpty() { QCOMPARE(RoleHelper::levelLabel(std::nullopt), QString()); }

    void sortByLadder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sorted");
        // Ladder names come first in rank order, then the names off the ladder, Analyst and Beta,
        // alphabetically. Unlike the level lookups, ranking ignores case and outer spaces, yet "
        // admin " comes back with its spacing intact.
        QTest::newRow("mixed") << QStringList{"Officer", "Analyst", "  admin ",
                                              "Manager", "Beta",    "Sub Admin"}
                               << QStringList{"  admin ", "Sub Admin", "Manager",
                                              "Officer",  "Analyst",   "Beta"};
        // "EXECUTIVE" and "executive " share one rank and one trimmed lower-case name, so they
        // keep their input order. The rest are off the ladder and sort as alpha, beta, zeta.
        QTest::newRow("equal ranks by trimmed lower-case name")
            << QStringList{"zeta", " Alpha", "EXECUTIVE", "beta", "executive "}
            << QStringList{"EXECUTIVE", "executive ", " Alpha", "beta", "zeta"};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }

    void sortByLadder()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, sorted);
        QList<QJsonObject> roles;
        for (int i = 0; i < names.size(); ++i)
            roles.append(
                QJsonObject{{QStringLiteral("name"), names.at(i)}, {QStringLiteral("id"), i}});
        // This copy shows that sorting returns a new list and leaves the caller's records and
        // their order alone.
        const QList<QJsonObject> before = roles;
        const QList<QJsonObject> result = RoleHelper::sortByLadder(roles);
        QStringList got;
        for (const QJsonObject &r : result)
            got.append(r.value(QStringLiteral("name")).toString());
        QCOMPARE(got, sorted);
        QCOMPARE(roles, before);
    }

    // Records without a usable name rank after the ladder, as empty text.
    void recordsWithoutName()
    {
        const QList<QJsonObject> roles{
            QJsonObject{{QStringLiteral("name"), QStringLiteral("b")}},
            QJsonObject{{QStringLiteral("id"), 3}},
            QJsonObject{{QStringLiteral("name"), QStringLiteral("officer")}},
            QJsonObject{{QStringLiteral("name"), QJsonValue::Null}}};
        // "officer" is on the ladder and moves from index 2 to the front. The missing name and the
        // null name both count as empty text, which sorts before "b", and as equals they stay in
        // input order, 1 then 3.
        const QList<QJsonObject> result = RoleHelper::sortByLadder(roles);
        QCOMPARE(result.at(0), roles.at(2));
        QCOMPARE(result.at(1), roles.at(1));
        QCOMPARE(result.at(2), roles.at(3));
        QCOMPARE(result.at(3), roles.at(0));
    }

    // Once LMS access is loaded the two rights follow the permission set, not the role.
    void loadedRightsFollowPermissions()
    {
        // The steps build on each other: the platform is in place before the login is saved, and
        // the login is saved before load(), which takes no arguments.
        norvane::test::installFakePlatform();
        LoginRecord login;
        login.accessToken = QStringLiteral("a.b.c");
        login.refreshToken = QStringLiteral("d.e.f");
        login.username = QStringLiteral("meera");
        login.lmsRole = QStringLiteral("ADMIN");
        login.permissions = {QStringLiteral("lms_leads_view"),
                             QStringLiteral("lms_campaigns_edit")};
        await(TokenStorage::saveLogin(login));
        await(LmsAccess::load());
        // The roles passed in point the other way on purpose. ADMIN may not add a lead because the
        // set holds only lms_leads_view for leads, while OFFICER may manage campaigns because it
        // holds lms_campaigns_edit.
        QVERIFY(!RoleHelper::canAddLead(QStringLiteral("ADMIN")));
        QVERIFY(RoleHelper::canManageCampaigns(QStringLiteral("OFFICER")));
        // The loaded access is shared static state, so it is dropped here to keep these
        // permissions out of later checks.
        LmsAccess::resetForTesting();
    }
};

NORVANE_TEST(TstRoleHelper)
#include "tst_role_helper.moc"
