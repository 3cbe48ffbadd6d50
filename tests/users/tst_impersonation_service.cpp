#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include "core/session/api_client.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "features/auth/auth_routes.h"
#include "features/users/services/impersonation_service.h"

#include <QJsonArray>
#include <QTest>

using namespace norvane::test;

namespace {

const QString kStartPath = QStringLiteral("/api/auth/impersonate/7/");
const QString kStopPath = QStringLiteral("/api/auth/impersonate/stop/");

ImpersonationUser impersonationPerson()
{
    return ImpersonationUser::fromJson(QJsonObject{{"id", 7},
                                                   {"username", "asha"},
                                                   {"display_name", "Asha Rao"},
                                                   {"is_active", true},
                                                   {"can_impersonate", true}});
}

QJsonObject impersonationSession(const QString &username, const QJsonObject &userExtra = {})
{
    QJsonObject user{{"username", username},
                     {"portal", "HRMS"},
                     {"allowed_portals", QJsonArray{"CRM", "HRMS"}},
                     {"permissions", QJsonArray{"hrms_leave_view"}}};
    for (auto it = userExtra.begin(); it != userExtra.end(); ++it)
        user.insert(it.key(), it.value());
    return QJsonObject{
        {"access", makeJwt(3600, username)}, {"refresh", "refresh-" + username}, {"user", user}};
}

QString stored(const QString &key)
{
    return fakeSecureStore().values.value(key);
}

} // namespace

// Opening another person's account and coming back: who may, what is checked before anything
// is written, what the swap leaves in the store, and which failures end the session.
class TstImpersonationService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    void signInAsAdmin()
    {
        m_backend = signedInBackend();
        auto &values = fakeSecureStore().values;
        values.insert(TokenStorage::kUsername, "root.admin");
        values.insert(TokenStorage::kIsSuperuser, "true");
        values.insert(TokenStorage::kCrmRole, "ADMIN");
        values.insert(TokenStorage::kCurrentPortal, "CRM");
        CrmRoleState::setActive("ADMIN");
        Impersonation::setActive(std::nullopt);
    }

    QString startError(const ImpersonationUser &person, const QString &portal,
                       const QString &reason)
    {
        try {
            await(ImpersonationService::start(person, portal, reason));
        } catch (const AppError &e) {
            return e.message();
        }
        return {};
    }

private slots:
    void cleanup()
    {
        Impersonation::setActive(std::nullopt);
        crmShellActive = false;
        m_backend.reset();
    }

    void startIsRefusedBeforeAnyRequest()
    {
        signInAsAdmin();
        ImpersonationUser blocked = impersonationPerson();
        blocked.canImpersonate = false;
        blocked.blockedReason = QStringLiteral("Another super user");
        QCOMPARE(startError(blocked, "CRM", "Audit"), QStringLiteral("Another super user"));
        ImpersonationUser self = impersonationPerson();
        self.username = QStringLiteral("root.admin");
        QVERIFY(!startError(self, "CRM", "Audit").isEmpty());
        QVERIFY(!startError(impersonationPerson(), "CRM", "   ").isEmpty());
        QVERIFY(!startError(impersonationPerson(), "", "Audit").isEmpty());
        fakeSecureStore().values.insert(TokenStorage::kIsSuperuser, "false");
        QVERIFY(!startError(impersonationPerson(), "CRM", "Audit").isEmpty());
        fakeSecureStore().values.insert(TokenStorage::kIsSuperuser, "true");
        Impersonation::setActive(ImpersonationBadge{"Root", "Someone", "root.admin"});
        QVERIFY(!startError(impersonationPerson(), "CRM", "Audit").isEmpty());
        QVERIFY(m_backend->requests().isEmpty());
    }

    // Disabled accounts are never opened; super users only where the server allows it; the
    // administrator's own name is matched without case. Nothing is sent for a refusal.
    void whoMayBeOpened_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("disabled, though allowed")
            << false << false << true << "asha" << "Account is disabled";
        QTest::newRow("super user, not allowed")
            << true << true << false << "asha" << "This account can't be opened.";
        QTest::newRow("super user, allowed") << true << true << true << "asha" << "";
        QTest::newRow("oneself in other case")
            << true << false << true << " Root.Admin" << "This is you";
    }
    void whoMayBeOpened()
    {
        QFETCH(bool, active);
        QFETCH(bool, superUser);
        QFETCH(bool, allowed);
        QFETCH(QString, username);
        QFETCH(QString, refusal);
        signInAsAdmin();
        m_backend->on("POST", kStartPath, FakeBackend::json(200, impersonationSession("asha")));
        ImpersonationUser person = impersonationPerson();
        person.isActive = active;
        person.isSuperuser = superUser;
        person.canImpersonate = allowed;
        person.username = username;
        QCOMPARE(startError(person, "CRM", "Audit"), refusal);
        QCOMPARE(m_backend->requests("POST", kStartPath).size(), refusal.isEmpty() ? 1 : 0);
    }

    // A write that fails part-way through the switch puts the administrator's own login back
    // whole, key for key, then takes the badge away; the server is told, with the person's
    // token, that the impersonation it opened ends.
    void failedSwitchKeepsTheAdministratorsSession_data()
    {
        QTest::addColumn<QString>("failingKey");
        QTest::newRow("refresh token") << TokenStorage::kRefreshToken;
        QTest::newRow("access token") << TokenStorage::kAccessToken;
        QTest::newRow("last login key") << TokenStorage::kIsSuperuser;
        QTest::newRow("portal") << TokenStorage::kCurrentPortal;
        QTest::newRow("badge") << TokenStorage::kImpersonatorUsername;
    }
    void failedSwitchKeepsTheAdministratorsSession()
    {
        QFETCH(QString, failingKey);
        signInAsAdmin();
        auto &values = fakeSecureStore().values;
        values.insert(TokenStorage::kRefreshToken, "refresh-root");
        values.insert(TokenStorage::kDisplayName, "Root Admin");
        values.insert(TokenStorage::kLmsRole, "ADMIN");
        values.insert(TokenStorage::kPermissions, R"(["crm_all"])");
        values.insert(TokenStorage::kAllowedPortals, R"(["CRM","LMS"])");
        const QMap<QString, QString> own = values;
        const QString ownToken = values.value(TokenStorage::kAccessToken);
        QVERIFY(!ownToken.isEmpty());
        const QJsonObject session = impersonationSession("asha");
        m_backend->on("POST", kStartPath, FakeBackend::json(200, session));
        m_backend->on("POST", kStopPath, FakeBackend::json(200, impersonationSession("root.admin")));
        crmShellActive = true;
        fakeSecureStore().failWriteKeys = {failingKey};
        const QString error = startError(impersonationPerson(), "HRMS", "Audit");
        fakeSecureStore().failWriteKeys.clear();
        QCOMPARE(error, fakeSecureStore().failureText);
        QCOMPARE(values, own);
        QCOMPARE(TokenStorage::cachedAccessToken.value_or(QString()), ownToken);
        QCOMPARE(await(TokenStorage::getAccessToken()).value_or(QString()), ownToken);
        QCOMPARE(CrmRoleState::active(), QStringLiteral("ADMIN"));
        QVERIFY(crmShellActive); // the administrator's CRM pages keep their bar
        QVERIFY(!Impersonation::active());
        const QList<RecordedRequest> ends = m_backend->requests("POST", kStopPath);
        QCOMPARE(ends.size(), 1);
        QCOMPARE(ends.first().header("Authorization"),
                 ("Bearer " + session.value("access").toString()).toUtf8());
    }

    void startSwapsTheWholeSession()
    {
        signInAsAdmin();
        // No crm_role and no "impersonation": the admin's CRM role must not survive.
        const QJsonObject session = impersonationSession("asha");
        m_backend->on("POST", kStartPath, FakeBackend::json(200, session));
        const QString portal =
            await(ImpersonationService::start(impersonationPerson(), "HRMS", "Audit"));
        QCOMPARE(portal, QStringLiteral("HRMS"));
        QCOMPARE(m_backend->requests("POST", kStartPath).first().json().toObject(),
                 (QJsonObject{{"portal", "HRMS"}, {"reason", "Audit"}}));
        QCOMPARE(stored(TokenStorage::kAccessToken), session.value("access").toString());
        QCOMPARE(stored(TokenStorage::kUsername), QStringLiteral("asha"));
        QVERIFY(!fakeSecureStore().values.contains(TokenStorage::kCrmRole));
        QCOMPARE(CrmRoleState::active(), QString());
        QCOMPARE(stored(TokenStorage::kCurrentPortal), QStringLiteral("HRMS"));
        QCOMPARE(stored(TokenStorage::kIsSuperuser), QStringLiteral("false"));
        const auto badge = Impersonation::active();
        QVERIFY(badge);
        QCOMPARE(badge->impersonatedBy, QStringLiteral("Root"));
        QCOMPARE(badge->impersonatingAs, QStringLiteral("Asha Rao"));
        QCOMPARE(badge->rootUsername, QStringLiteral("root.admin"));
        QCOMPARE(stored(TokenStorage::kImpersonatorUsername), QStringLiteral("root.admin"));
        QVERIFY(!fakeSecureStore().values.values().contains(QStringLiteral("refresh-root")));
    }

    void incompleteStartAnswerChangesNothing()
    {
        signInAsAdmin();
        const QString token = stored(TokenStorage::kAccessToken);
        QJsonObject answer = impersonationSession("asha");
        answer.remove("access");
        m_backend->on("POST", kStartPath, FakeBackend::json(200, answer));
        QVERIFY(!startError(impersonationPerson(), "HRMS", "Audit").isEmpty());
        QCOMPARE(stored(TokenStorage::kAccessToken), token);
        QCOMPARE(stored(TokenStorage::kUsername), QStringLiteral("root.admin"));
        QCOMPARE(stored(TokenStorage::kCrmRole), QStringLiteral("ADMIN"));
        QVERIFY(!Impersonation::active());
    }

    void stopTakesOnlyTheRootBack_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<bool>("endsSession");
        const QByteArray root =
            QJsonDocument(
                impersonationSession("root.admin", {{"crm_role", "ADMIN"}, {"portal", "CRM"}}))
                .toJson(QJsonDocument::Compact);
        const QByteArray other =
            QJsonDocument(impersonationSession("someone.else")).toJson(QJsonDocument::Compact);
        QTest::newRow("root comes back") << 200 << root << true << false;
        const QByteArray rootCased =
            QJsonDocument(
                impersonationSession("Root.Admin", {{"crm_role", "ADMIN"}, {"portal", "CRM"}}))
                .toJson(QJsonDocument::Compact);
        QTest::newRow("root in other case") << 200 << rootCased << true << false;
        QTest::newRow("another user") << 200 << other << false << true;
        QTest::newRow("server down: try again") << 503 << QByteArray() << false << false;
        QTest::newRow("refused") << 403 << QByteArray(R"({"detail": "No open session"})") << false
                                 << true;
        QTest::newRow("incomplete answer") << 200 << QByteArray(R"({"user": {}})") << false << true;
    }
    void stopTakesOnlyTheRootBack()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, restored);
        QFETCH(bool, endsSession);
        signInAsAdmin();
        m_backend->on("POST", kStartPath, FakeBackend::json(200, impersonationSession("asha")));
        await(ImpersonationService::start(impersonationPerson(), "HRMS", "Audit"));
        const QByteArray personBearer = ("Bearer " + stored(TokenStorage::kAccessToken)).toUtf8();
        m_backend->on("POST", kStopPath, FakeBackend::bytes(status, body, "application/json"));
        try {
            const QString portal = await(ImpersonationService::stop());
            QVERIFY(restored);
            QCOMPARE(portal, QStringLiteral("CRM"));
            QCOMPARE(stored(TokenStorage::kUsername).toLower(), QStringLiteral("root.admin"));
            QCOMPARE(CrmRoleState::active(), QStringLiteral("ADMIN"));
            QVERIFY(!Impersonation::active());
            QVERIFY(!fakeSecureStore().values.contains(TokenStorage::kImpersonating));
        } catch (const ImpersonationStopError &e) {
            QVERIFY(!restored);
            QCOMPARE(e.endsSession(), endsSession);
            // Nothing was swapped: the person's session and the bar stay until the caller acts.
            QCOMPARE(stored(TokenStorage::kUsername), QStringLiteral("asha"));
            QVERIFY(Impersonation::active());
        }
        const RecordedRequest stopRequest = m_backend->requests("POST", kStopPath).first();
        QCOMPARE(stopRequest.header("Authorization"), personBearer);
    }

    void aBadgeWithoutItsRootTakesNoSessionBack()
    {
        signInAsAdmin();
        fakeSecureStore().values.insert(TokenStorage::kUsername, "asha");
        Impersonation::setActive(ImpersonationBadge{"Root", "Asha", QString()});
        m_backend->on("POST", kStopPath,
                      FakeBackend::json(200, impersonationSession("root.admin")));
        try {
            await(ImpersonationService::stop());
            QFAIL("an answer that cannot be checked was taken");
        } catch (const ImpersonationStopError &e) {
            QVERIFY(e.endsSession());
        }
        QCOMPARE(stored(TokenStorage::kUsername), QStringLiteral("asha"));
    }

    void errorTextsAndHomes()
    {
        signInAsAdmin();
        m_backend->on(
            "POST", kStartPath,
            FakeBackend::json(400, QJsonObject{{"detail", "d"}, {"error", "Not allowed"}}));
        QCOMPARE(startError(impersonationPerson(), "CRM", "Audit"), QStringLiteral("Not allowed"));
        m_backend->on("POST", kStartPath, FakeBackend::bytes(502, "<html>", "text/html"));
        QCOMPARE(startError(impersonationPerson(), "CRM", "Audit"),
                 QStringLiteral("Request failed (502)"));
        QCOMPARE(ImpersonationService::homeFor("crm"), auth_routes::crmHome());
        QCOMPARE(ImpersonationService::homeFor("HRMS"), auth_routes::hrmsHome());
        QCOMPARE(ImpersonationService::homeFor(""), auth_routes::lmsHome());
        QCOMPARE(ImpersonationService::homeFor("ERP"), auth_routes::lmsHome());
    }

    void directoryAndHistoryRecords()
    {
        signInAsAdmin();
        m_backend->on(
            "GET", "/api/auth/impersonate/users/",
            FakeBackend::json(200,
                              QJsonObject{{"users", QJsonArray{QJsonObject{{"username", "no.id"}},
                                                               QJsonObject{{"id", "abc"}},
                                                               42,
                                                               QJsonObject{{"id", 3},
                                                                           {"username", "ravi"},
                                                                           {"crm_role", "OFFICER"},
                                                                           {"lms_role", "TL"},
                                                                           {"is_active", "true"}}}},
                                          {"open_session", QJsonValue::Null}}));
        const ImpersonationDirectory dir = await(ImpersonationService::fetchUsers());
        QCOMPARE(dir.users.size(), 1); // the people without a readable id are left out
        QCOMPARE(dir.skipped, 3);        // and counted
        QCOMPARE(dir.users[0].displayName, QStringLiteral("ravi"));
        QVERIFY(!dir.users[0].isActive); // only exactly true counts
        QCOMPARE(dir.users[0].roles(),
                 (QList<QPair<QString, QString>>{{"CRM", "OFFICER"}, {"LMS", "TL"}}));
        QVERIFY(!dir.openSession);

        m_backend->on(
            "GET", "/api/auth/impersonate/history/",
            FakeBackend::json(200, QJsonArray{QJsonObject{{"by", "Root"},
                                                          {"target", "Asha Rao"},
                                                          {"reason", "Audit"},
                                                          {"started_at", "2026-03-02T04:30:00Z"},
                                                          {"ended_at", "bad"},
                                                          {"open", true}}}));
        const QList<ImpersonationEntry> entries = await(ImpersonationService::history());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].startedAt->time(), QTime(10, 0)); // India time
        QVERIFY(!entries[0].endedAt);
        QVERIFY(entries[0].open);
    }
};
NORVANE_TEST(TstImpersonationService)
#include "tst_impersonation_service.moc"
