/*
 * Checks which module actions LmsAccess grants for a stored session, and when that set is filled,
 * replaced and cleared. storeSession() writes a login, LmsAccess::load() turns its codes and role
 * into a static set, and can() answers from that set, so a newly stored session has no effect
 * until a load. canEditScreen() is the exception, as it loads by itself when the portal calls for
 * it. The set outlives a single test, so tests that need an empty one reset it first.
 */
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"

#include "core/session/api_client.h"
#include "core/session/lms_access.h"
#include "core/session/logout_service.h"
#include "core/session/role_helper.h"
#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

namespace {

// Granted to each role in the table below, even an unknown or absent one, as long as no LMS code
// is stored.
const QStringList kOfficerDefaults{
    QStringLiteral("leads_edit"),     QStringLiteral("lead_insights_view"),
    QStringLiteral("followups_edit"), QStringLiteral("meetings_edit"),
    QStringLiteral("campaigns_view"), QStringLiteral("whatsapp_inbox_view"),
    QStringLiteral("mailbox_view")};
// Added for ADMIN and TL, and denied to the others.
const QStringList kManagingDefaults{
    QStringLiteral("campaigns_edit"), QStringLiteral("targets_edit"),
    QStringLiteral("whatsapp_templates_edit"), QStringLiteral("email_templates_edit"),
    QStringLiteral("onboarding_view")};
const QStringList kAdminOnly{QStringLiteral("whatsapp_control_view"),
                             QStringLiteral("pipeline_view"), QStringLiteral("calls_edit"),
                             QStringLiteral("roles_edit")};
// Denied to ADMIN as well: the administrator's defaults are not a superset of the team leader's,
// so neither list can be built from the other.
const QStringList kTeamLeaderOnly{QStringLiteral("onboarding_clients_view"),
                                  QStringLiteral("onboarded_bas_view"),
                                  QStringLiteral("ba_search_view"), QStringLiteral("team_view")};

// A stored session: its permission codes, LMS role (empty: none) and current portal.
void storeSession(const QStringList &permissions, const QString &lmsRole,
                  const QString &portal = QStringLiteral("LMS"))
{
    // Comes before saveLogin(), so that the login is written to the fake platform.
    norvane::test::installFakePlatform();
    LoginRecord login;
    login.accessToken = QStringLiteral("a.b.c");
    login.refreshToken = QStringLiteral("d.e.f");
    login.username = QStringLiteral("ravi");
    login.permissions = permissions;
    // Leaves the role unset instead of storing an empty one, so the "no role" row tests a login
    // without a role.
    if (!lmsRole.isEmpty())
        login.lmsRole = lmsRole;
    // The single allowed portal is the one canEditScreen() goes by.
    login.allowedPortals = {portal};
    await(TokenStorage::saveLogin(login));
}

// "module_action" -> can(module, action), splitting at the last "_".
bool canCode(const QString &code)
{
    // The last underscore is used because module names contain some too: "whatsapp_templates_edit"
    // is cut at 18 into "whatsapp_templates" and "edit". Codes passed in need at least one
    // underscore.
    const qsizetype cut = code.lastIndexOf(u'_');
    return LmsAccess::can(code.left(cut), code.mid(cut + 1));
}

} // namespace

class TstLmsAccess : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: nothing loaded yet in this process.
    void beforeAnyLoad()
    {
        // Qt Test calls the slots in declaration order, so this one has to stay at the top to see
        // a process without a load. The reset gives the same starting point explicitly.
        LmsAccess::resetForTesting();
        QVERIFY(!LmsAccess::isLoaded());
        // Before a load not even the defaults shared by all roles are granted.
        for (const QString &code : kOfficerDefaults + kManagingDefaults)
            QVERIFY2(!canCode(code), qPrintable(code));
        // RoleHelper answers from the role passed in, although no set is loaded. The match is
        // case-sensitive: "OFFICER" may add leads, "officer" may not.
        QVERIFY(RoleHelper::canAddLead(QStringLiteral("OFFICER")));
        QVERIFY(RoleHelper::canAddLead(QStringLiteral("TL")));
        QVERIFY(!RoleHelper::canAddLead(QStringLiteral("officer")));
        QVERIFY(!RoleHelper::canAddLead(std::nullopt));
        QVERIFY(!RoleHelper::canManageCampaigns(QStringLiteral("OFFICER")));
        QVERIFY(!RoleHelper::canManageCampaigns(QStringLiteral("USER")));
        QVERIFY(RoleHelper::canManageCampaigns(QStringLiteral("TL")));
        QVERIFY(RoleHelper::canManageCampaigns(QStringLiteral("ADMIN")));
    }

    void defaultsByRole_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("granted"); // "module_action" codes
        QTest::addColumn<QStringList>("denied");
        // Codes of other portals. They do not count as stored LMS codes, so rows with them still
        // get the role's defaults.
        const QStringList others{QStringLiteral("crm_leads_view"),
                                 QStringLiteral("hrms_leave_apply")};
        QTest::newRow("ADMIN") << others << QStringLiteral("ADMIN")
                               << kOfficerDefaults + kManagingDefaults + kAdminOnly
                               << kTeamLeaderOnly;
        QTest::newRow("TL") << others << QStringLiteral("TL")
                            << kOfficerDefaults + kManagingDefaults + kTeamLeaderOnly << kAdminOnly;
        QTest::newRow("OFFICER") << QStringList() << QStringLiteral("OFFICER") << kOfficerDefaults
                                 << kManagingDefaults + kAdminOnly + kTeamLeaderOnly;
        QTest::newRow("USER") << QStringList() << QStringLiteral("USER") << kOfficerDefaults
                              << kManagingDefaults + kAdminOnly + kTeamLeaderOnly;
        // A role without defaults of its own falls back to the officer's, not to an empty set.
        QTest::newRow("role not listed") << others << QStringLiteral("MANAGER") << kOfficerDefaults
                                         << kManagingDefaults + kAdminOnly + kTeamLeaderOnly;
        QTest::newRow("no role") << others << QString() << kOfficerDefaults
                                 << kManagingDefaults + kAdminOnly + kTeamLeaderOnly;
        // Any stored LMS code wins over the defaults, whatever the role.
        QTest::newRow("stored view code only")
            << (others + QStringList{QStringLiteral("lms_leads_view")}) << QStringLiteral("ADMIN")
            << QStringList{QStringLiteral("leads_view")}
            << QStringList{QStringLiteral("leads_edit"), QStringLiteral("campaigns_view"),
                           QStringLiteral("roles_edit")};
        // "lms_leads_edit" grants leads_edit and also leads_view, but not leads_delete. The
        // implication runs one way: "lms_team_view" does not bring team_edit. The officer default
        // mailbox_view is gone because stored codes replace the defaults instead of adding to
        // them.
        QTest::newRow("edit implies view")
            << QStringList{QStringLiteral("lms_leads_edit"), QStringLiteral("lms_team_view")}
            << QStringLiteral("USER")
            << QStringList{QStringLiteral("leads_edit"), QStringLiteral("leads_view"),
                           QStringLiteral("team_view")}
            << QStringList{QStringLiteral("leads_delete"), QStringLiteral("team_edit"),
                           QStringLiteral("mailbox_view")};
    }

    void defaultsByRole()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(QStringList, granted);
        QFETCH(QStringList, denied);
        // The session must be stored first, since the load reads it and later changes are not
        // seen.
        storeSession(permissions, role);
        await(LmsAccess::load());
        QVERIFY(LmsAccess::isLoaded());
        // The code is passed as the failure message, as the loop would otherwise not show which
        // one failed.
        for (const QString &code : granted)
            QVERIFY2(canCode(code), qPrintable(code));
        for (const QString &code : denied)
            QVERIFY2(!canCode(code), qPrintable(code));
    }

    // Each load replaces the set: a change of user takes effect at the next load.
    void loadReplacesTheSet()
    {
        storeSession({}, QStringLiteral("ADMIN"));
        await(LmsAccess::load());
        QVERIFY(LmsAccess::can(QStringLiteral("roles"), QStringLiteral("edit")));
        // The role stays ADMIN, so the single stored code is what removes roles_edit. There is no
        // reset in between: the load itself has to drop the old set.
        storeSession({QStringLiteral("lms_mailbox_view")}, QStringLiteral("ADMIN"));
        await(LmsAccess::load());
        QVERIFY(!LmsAccess::can(QStringLiteral("roles"), QStringLiteral("edit")));
        QVERIFY(LmsAccess::can(QStringLiteral("mailbox"), QStringLiteral("view")));
    }

    // The set belongs to the user who loaded it: it does not outlive a sign-out.
    void signOutClearsTheSet_data()
    {
        // Signing out and being logged out by the API client are separate entry points, and both
        // have to clear the set.
        QTest::addColumn<bool>("forced");
        QTest::newRow("sign-out") << false;
        QTest::newRow("forced logout") << true;
    }

    void signOutClearsTheSet()
    {
        QFETCH(bool, forced);
        storeSession({}, QStringLiteral("ADMIN"));
        await(LmsAccess::load());
        // Shows that the right was there before, so the refusals below can be put down to the
        // sign-out.
        QVERIFY(LmsAccess::can(QStringLiteral("roles"), QStringLiteral("edit")));
        if (forced)
            await(ApiClient::forceLogout());
        else
            await(LogoutService::logout());
        QVERIFY(!LmsAccess::isLoaded());
        QVERIFY(!LmsAccess::can(QStringLiteral("roles"), QStringLiteral("edit")));
        QVERIFY(!LmsAccess::can(QStringLiteral("leads"), QStringLiteral("view")));
    }

    // canEdit is the expected answer, and loads tells whether the call had to load the LMS set to
    // find it. Outside the LMS portal editing is allowed without a load; inside it the role's
    // defaults decide.
    void canEditScreen_data()
    {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("module");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("loads");
        QTest::newRow("HRMS, officer, targets")
            << QStringLiteral("HRMS") << QStringLiteral("OFFICER") << QStringLiteral("targets")
            << true << false;
        QTest::newRow("CRM, officer, targets") << QStringLiteral("CRM") << QStringLiteral("OFFICER")
                                               << QStringLiteral("targets") << true << false;
        // Same role and module as the two rows above, but refused: targets_edit belongs to the
        // managing defaults, which an officer lacks.
        QTest::newRow("LMS, officer, targets") << QStringLiteral("LMS") << QStringLiteral("OFFICER")
                                               << QStringLiteral("targets") << false << true;
        // The portal name matches in any case. The expected load shows it, since the answer true
        // alone would also fit another portal.
        QTest::newRow("lms, officer, meetings")
            << QStringLiteral("lms") << QStringLiteral("OFFICER") << QStringLiteral("meetings")
            << true << true;
        QTest::newRow("LMS, TL, targets") << QStringLiteral("LMS") << QStringLiteral("TL")
                                          << QStringLiteral("targets") << true << true;
        QTest::newRow("LMS, ADMIN, calls") << QStringLiteral("LMS") << QStringLiteral("ADMIN")
                                           << QStringLiteral("calls") << true << true;
        // calls_edit is an administrator default, so a team leader is refused here although the
        // row above allows it.
        QTest::newRow("LMS, TL, calls") << QStringLiteral("LMS") << QStringLiteral("TL")
                                        << QStringLiteral("calls") << false << true;
    }

    void canEditScreen()
    {
        QFETCH(QString, portal);
        QFETCH(QString, role);
        QFETCH(QString, module);
        QFETCH(bool, canEdit);
        QFETCH(bool, loads);
        storeSession({}, role, portal);
        // An LMS row leaves its set loaded. Without the reset, isLoaded() could report an earlier
        // load as this row's own.
        LmsAccess::resetForTesting();
        // No load() comes before this: the call has to fetch the set itself when it needs it.
        QCOMPARE(await(LmsAccess::canEditScreen(module)), canEdit);
        QCOMPARE(LmsAccess::isLoaded(), loads);
    }
};

NORVANE_TEST(TstLmsAccess)
#include "tst_lms_access.moc"
