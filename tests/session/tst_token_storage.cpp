/*
 * Tests the stored session and the token service on top of it, both over a fake secure store.
 * TstTokenStorage checks what is kept, replaced or dropped when a session is saved, read and
 * cleared, including reads that fail. TstAuthService adds a fake backend and checks expiry,
 * renewal and the request headers. Tests often write raw keys into the fake store's map and then
 * read through the real functions, or the other way round. The cached access token, the
 * refreshRejected flag and the impersonation state live in memory outside that map, so some tests
 * reset them by hand.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/session/auth_service.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using norvane::test::makeJwt;

// The session store over secure storage.
class TstTokenStorage : public QObject
{
    Q_OBJECT

    QMap<QString, QString> &store() { return norvane::test::fakeSecureStore().values; }

    // A complete sign-in that tests copy and then alter. hrmsRole is left unset, so a test can
    // tell a role that was added from one that was carried over.
    static LoginRecord login()
    {
        LoginRecord l;
        l.accessToken = QStringLiteral("a");
        l.refreshToken = QStringLiteral("r");
        l.username = QStringLiteral("asha");
        l.displayName = QStringLiteral("  Asha  ");
        l.crmRole = QStringLiteral("ADMIN");
        l.lmsRole = QStringLiteral("TL");
        l.allowedPortals = {QStringLiteral("CRM"), QStringLiteral("LMS")};
        l.permissions = {QStringLiteral("view_sales")};
        return l;
    }

private slots:
    // Tests leave their entries behind and count on this call to give the next one an empty store.
    void init() { norvane::test::installFakePlatform(); }

    // clear() ends the session but does not forget the device: tokens, roles, portals and
    // impersonation go, while saved logins and seen announcements stay.
    void clearKeepsDeviceData()
    {
        await(TokenStorage::saveLogin(login()));
        await(TokenStorage::upsertSavedCredentials(QStringLiteral("asha"), QStringLiteral("pw")));
        await(TokenStorage::addHrmsSeenAnnouncements({QStringLiteral("1")}));
        await(TokenStorage::setImpersonation(QStringLiteral("root"), QStringLiteral("asha")));
        // Checked before clear() as well, so that the empty values afterwards are known to be its
        // doing.
        QCOMPARE(CrmRoleState::active(), QStringLiteral("ADMIN"));
        QVERIFY(Impersonation::active().has_value());

        await(TokenStorage::clear());
        QVERIFY(!await(TokenStorage::getAccessToken()).has_value());
        QVERIFY(!await(TokenStorage::getRefreshToken()).has_value());
        QVERIFY(!await(TokenStorage::getCRMRole()).has_value());
        QVERIFY(await(TokenStorage::getPortals()).isEmpty());
        // The copy in memory has to go with the stored one, or the ended session's token would
        // live on in it.
        QVERIFY(!TokenStorage::cachedAccessToken.has_value());
        QCOMPARE(CrmRoleState::active(), QString());
        QVERIFY(!Impersonation::active().has_value());
        QCOMPARE(await(TokenStorage::getSavedUsers()).size(), 1);
        QCOMPARE(await(TokenStorage::getHrmsSeenAnnouncements()), QStringList{QStringLiteral("1")});
    }

    // A getter reports a failed read as no value, just like a missing one. That must not lead to
    // anything being deleted: once reads work again, the same token and the saved login are still
    // there.
    void failedReadWipesNothing()
    {
        await(TokenStorage::saveLogin(login()));
        await(TokenStorage::upsertSavedCredentials(QStringLiteral("asha"), QStringLiteral("pw")));
        norvane::test::fakeSecureStore().failReads = true;
        QVERIFY(!await(TokenStorage::getAccessToken()).has_value());
        norvane::test::fakeSecureStore().failReads = false;
        QCOMPARE(await(TokenStorage::getAccessToken()).value_or(QString()), QStringLiteral("a"));
        QCOMPARE(await(TokenStorage::getSavedUsers()).size(), 1);
    }

    // saveLogin() also removes what the new record lacks. If it only wrote the roles that are set,
    // the second sign-in would keep the ADMIN and TL roles of the first.
    void newSignInReplacesEarlierRoles()
    {
        await(TokenStorage::saveLogin(login()));
        LoginRecord next = login();
        next.crmRole.reset();
        next.lmsRole.reset();
        next.hrmsRole = QStringLiteral("EMPLOYEE");
        next.allowedPortals = {QStringLiteral("HRMS")};
        await(TokenStorage::saveLogin(next));
        QVERIFY(!await(TokenStorage::getCRMRole()).has_value());
        QVERIFY(!await(TokenStorage::getLMSRole()).has_value());
        QCOMPARE(await(TokenStorage::getHRMSRole()).value_or(QString()),
                 QStringLiteral("EMPLOYEE"));
        // The current portal has to follow the new list, in which HRMS is the only entry.
        QCOMPARE(await(TokenStorage::getCurrentPortal()).value_or(QString()),
                 QStringLiteral("HRMS"));
    }

    // With an empty list there is no portal to pick, so saveLogin() leaves the earlier choice as
    // it is.
    void emptyPortalListKeepsCurrentPortal()
    {
        await(TokenStorage::saveCurrentPortal(QStringLiteral("LMS")));
        LoginRecord l = login();
        l.allowedPortals.clear();
        await(TokenStorage::saveLogin(l));
        QCOMPARE(await(TokenStorage::getCurrentPortal()).value_or(QString()),
                 QStringLiteral("LMS"));
    }

    void profileReads()
    {
        // A photo stored as an empty string counts as no photo.
        store().insert(QStringLiteral("profile_photo"), QString());
        store().insert(QStringLiteral("display_name"), QStringLiteral("   "));
        store().insert(QStringLiteral("username"), QStringLiteral("  ravi "));
        QVERIFY(!await(TokenStorage::getProfilePhoto()).has_value());
        // A display name of blanks gives way to the username, which comes back with its own blanks
        // untouched.
        QCOMPARE(await(TokenStorage::getDisplayName()).value_or(QString()),
                 QStringLiteral("  ravi "));
        // Looks at the display name alone, so the username that getDisplayName() falls back to
        // does not count.
        QVERIFY(!await(TokenStorage::hasDisplayName()));
        // Here the username is trimmed: "  ravi " gives the suffix "@ravi". Blanks around the name
        // must not lead to a second set of keys for the same user.
        QCOMPARE(await(TokenStorage::userScopedKey(QStringLiteral("lms_reminder_popped_ids"))),
                 QStringLiteral("lms_reminder_popped_ids@ravi"));
        // With no username there is nothing to scope by, and the key comes back unchanged.
        store().remove(QStringLiteral("username"));
        QCOMPARE(await(TokenStorage::userScopedKey(QStringLiteral("k"))), QStringLiteral("k"));
    }

    void permissionChecks_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("superUser");
        QTest::addColumn<bool>("crmAllowed");
        // The role is matched without regard to case or surrounding blanks, so " admin " counts as
        // an administrator even with the flag at "false".
        QTest::newRow("admin with blanks") << " admin "
                                           << "false" << true;
        QTest::newRow("super user") << "SALES"
                                    << "true" << true;
        // The flag is compared as exact text: "True" here and "1" in the next row do not make a
        // super user.
        QTest::newRow("super user as True") << "SALES"
                                            << "True" << false;
        QTest::newRow("super user as 1") << "SALES"
                                         << "1" << false;
        QTest::newRow("plain role") << "SALES"
                                    << "false" << false;
    }

    void permissionChecks()
    {
        QFETCH(QString, role);
        QFETCH(QString, superUser);
        QFETCH(bool, crmAllowed);
        store().insert(QStringLiteral("crm_role"), role);
        store().insert(QStringLiteral("is_superuser"), superUser);
        // The list grants view_sales only, so approve_payments can be allowed by nothing but the
        // role or the super user flag. That is what crmAllowed stands for.
        store().insert(QStringLiteral("permissions"), QStringLiteral("[\"view_sales\"]"));
        QCOMPARE(await(TokenStorage::hasCrmPermission(QStringLiteral("approve_payments"))),
                 crmAllowed);
        // A listed permission holds in every row, whatever the role and the flag.
        QVERIFY(await(TokenStorage::hasCrmPermission(QStringLiteral("view_sales"))));
        // Permission names are compared with their case. This check also runs in the admin and
        // super user rows, so neither of them gets past hasPermission() the way they do past
        // hasCrmPermission().
        QVERIFY(!await(TokenStorage::hasPermission(QStringLiteral("View_Sales"))));
    }

    void savedLogins()
    {
        await(TokenStorage::upsertSavedCredentials(QStringLiteral("a"), QStringLiteral("1")));
        await(TokenStorage::upsertSavedCredentials(QStringLiteral("b"), QStringLiteral("2")));
        auto &fake = norvane::test::fakeSecureStore();
        // The log is emptied so that the check below sees only the calls of the next upsert.
        fake.calls.clear();
        // Name and password are the same as the saved ones, so the list must not be written again.
        await(TokenStorage::upsertSavedCredentials(QStringLiteral("a"), QStringLiteral("1")));
        QVERIFY(!fake.calls.contains(QStringLiteral("write:saved_users")));
        // A changed password replaces the entry where it stands: "a" stays at index 0 and the list
        // stays at two.
        await(TokenStorage::upsertSavedCredentials(QStringLiteral("a"), QStringLiteral("9")));
        auto users = await(TokenStorage::getSavedUsers());
        QCOMPARE(users.size(), 2);
        QCOMPARE(users.at(0).username, QStringLiteral("a"));
        QCOMPARE(users.at(0).password, QStringLiteral("9"));
        // Only the name decides whether a login is new. "b" is already saved, so the call returns
        // false and the differing password "x" is dropped.
        QVERIFY(
            !await(TokenStorage::saveCredentialsIfNew(QStringLiteral("b"), QStringLiteral("x"))));
        QCOMPARE(await(TokenStorage::getSavedUsers()).at(1).password, QStringLiteral("2"));
        await(TokenStorage::removeSavedUser(QStringLiteral("a")));
        QCOMPARE(await(TokenStorage::getSavedUsers()).size(), 1);
    }

    // The numbers match the cases of the switch in the test. Upsert has two rows because adding a
    // login and replacing one are different changes to the list.
    void savedLoginChangeAbortsOnAFailedRead_data()
    {
        QTest::addColumn<int>("change"); // 0 upsert a new one, 1 upsert a saved one, 2 save if
                                         // new, 3 remove
        QTest::newRow("upsert new") << 0;
        QTest::newRow("upsert saved") << 1;
        QTest::newRow("save if new") << 2;
        QTest::newRow("remove") << 3;
    }

    // A keychain read that fails in a read-modify-write never lets the write keep only the
    // login being changed.
    void savedLoginChangeAbortsOnAFailedRead()
    {
        QFETCH(int, change);
        await(TokenStorage::upsertSavedCredentials(QStringLiteral("a"), QStringLiteral("1")));
        await(TokenStorage::upsertSavedCredentials(QStringLiteral("b"), QStringLiteral("2")));
        // The raw text is kept, so the comparison at the end covers the stored list exactly, its
        // order included.
        const QString before = store().value(TokenStorage::kSavedUsers);
        auto &fake = norvane::test::fakeSecureStore();
        fake.failReads = true;
        fake.calls.clear();
        // "c" is not among the saved logins and "a" is, so case 0 would add an entry and cases 1
        // and 3 would change an existing one. Case 2 names "c" itself, because a name already
        // saved would not need a write.
        const QString name = change == 0 ? QStringLiteral("c") : QStringLiteral("a");
        switch (change) {
        case 0:
        case 1:
            QVERIFY_THROWS_EXCEPTION(
                AppError, await(TokenStorage::upsertSavedCredentials(name, QStringLiteral("9"))));
            break;
        case 2:
            QVERIFY_THROWS_EXCEPTION(AppError, await(TokenStorage::saveCredentialsIfNew(
                                                   QStringLiteral("c"), QStringLiteral("9"))));
            break;
        default:
            QVERIFY_THROWS_EXCEPTION(AppError, await(TokenStorage::removeSavedUser(name)));
        }
        // The exception alone does not prove enough, since it could also come after the write.
        QVERIFY(!fake.calls.contains(QStringLiteral("write:saved_users")));
        // store() looks straight into the map, but getSavedUsers() goes through the reads that
        // this switch makes fail.
        fake.failReads = false;
        QCOMPARE(store().value(TokenStorage::kSavedUsers), before);
        QCOMPARE(await(TokenStorage::getSavedUsers()).size(), 2);
    }

    // Entries that are not a saved login are skipped; the others are read as text.
    void malformedSavedLoginEntriesAreSkipped()
    {
        // Two of the seven entries survive. 7, "x" and null are not objects, one object has no
        // username and one has an empty username; the numbers 42 and 5 are turned into text.
        store().insert(TokenStorage::kSavedUsers,
                       QStringLiteral(R"([7, {"username": "a", "password": "1"}, "x",
                                          {"password": "p"}, {"username": "", "password": "q"},
                                          {"username": 42, "password": 5}, null])"));
        const QList<SavedLogin> users = await(TokenStorage::getSavedUsers());
        QCOMPARE(users.size(), 2);
        QCOMPARE(users.at(0).username, QStringLiteral("a"));
        QCOMPARE(users.at(1).username, QStringLiteral("42"));
        QCOMPARE(users.at(1).password, QStringLiteral("5"));
        // Unreadable entries must not block a later save: the two readable logins and the new "b"
        // make three.
        QVERIFY(
            await(TokenStorage::saveCredentialsIfNew(QStringLiteral("b"), QStringLiteral("2"))));
        QCOMPARE(await(TokenStorage::getSavedUsers()).size(), 3);
    }

    // 298 and 5 ids make 303, so the three oldest, "0" to "2", are dropped. The list then runs
    // from "3" to "e", with the newest last.
    void seenAnnouncementsKeepLast300()
    {
        QStringList ids;
        for (int i = 0; i < 298; ++i)
            ids << QString::number(i);
        await(TokenStorage::addHrmsSeenAnnouncements(ids));
        await(TokenStorage::addHrmsSeenAnnouncements({"a", "b", "c", "d", "e"}));
        const QStringList seen = await(TokenStorage::getHrmsSeenAnnouncements());
        QCOMPARE(seen.size(), 300);
        QCOMPARE(seen.first(), QStringLiteral("3"));
        QCOMPARE(seen.last(), QStringLiteral("e"));
    }

    // The store says that someone is being impersonated but not by whom; loadImpersonation() fills
    // in "Root" instead of giving up the state.
    void impersonationWithoutByIsRoot()
    {
        store().insert(QStringLiteral("impersonating"), QStringLiteral("true"));
        store().insert(QStringLiteral("impersonating_as"), QStringLiteral("ravi"));
        await(TokenStorage::loadImpersonation());
        QVERIFY(Impersonation::active().has_value());
        QCOMPARE(Impersonation::active()->impersonatedBy, QStringLiteral("Root"));
        QCOMPARE(Impersonation::active()->impersonatingAs, QStringLiteral("ravi"));
        // Impersonation::active() is state in memory, which replacing the store's contents alone
        // would not reset.
        await(TokenStorage::clearImpersonation());
    }
};

NORVANE_TEST(TstTokenStorage)

// Token expiry, the shared refresh and the auth headers.
class TstAuthService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Writing here bypasses TokenStorage's setters, so the cached access token does not change
    // along with the map.
    QMap<QString, QString> &store() { return norvane::test::fakeSecureStore().values; }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
    }

    void cleanup() { m_backend.reset(); }

    void expiry_data()
    {
        // A token is made in the test itself from secondsAhead when the row gives none, so
        // that time passing between the rows does not change the answer.
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("secondsAhead");
        QTest::addColumn<bool>("expired");
        QTest::addColumn<bool>("hasInstant");
        // A token counts as expired some 20 s before its real end: with 19 s left it is already
        // refused, with 21 s left it is still used. Both have a readable expiry, so hasInstant is
        // true either way.
        QTest::newRow("19 s ahead") << QString() << 19 << true << true;
        QTest::newRow("21 s ahead") << QString() << 21 << false << true;
        // From here on the tokens cannot be read, having fewer than three parts or a payload that
        // is not JSON. They count as expired and yield no expiry time.
        QTest::newRow("no dots") << QStringLiteral("abc") << 0 << true << false;
        QTest::newRow("two parts") << QStringLiteral("a.b") << 0 << true << false;
        QTest::newRow("payload not JSON")
            << QStringLiteral("a.") +
                   QString::fromLatin1(QByteArray("nope").toBase64(QByteArray::Base64UrlEncoding)) +
                   QStringLiteral(".c")
            << 0 << true << false;
    }

    void expiry()
    {
        QFETCH(QString, token);
        QFETCH(int, secondsAhead);
        QFETCH(bool, expired);
        QFETCH(bool, hasInstant);
        // The token is made right before the check because the 21 s row has only about a second to
        // spare.
        if (token.isEmpty())
            token = makeJwt(secondsAhead);
        QCOMPARE(AuthService::isTokenExpired(token), expired);
        QCOMPARE(AuthService::tokenExpiry(token).has_value(), hasInstant);
    }

    // A refused renewal and a failed one both return no token; refreshRejected tells them apart,
    // being true after the 401 and false after the 500.
    void refreshRejectedFlag()
    {
        store().insert(QStringLiteral("refresh_token"), QStringLiteral("r1"));
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(401, QJsonObject{}));
        QVERIFY(!await(AuthService::refreshAccessToken()).has_value());
        QVERIFY(AuthService::refreshRejected);
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(500, QJsonObject{}));
        QVERIFY(!await(AuthService::refreshAccessToken()).has_value());
        // The 500 has to clear the flag left by the 401, or a passing server error would look like
        // a refusal.
        QVERIFY(!AuthService::refreshRejected);
        // Set by hand to show that a call without a refresh token leaves the flag as it found it.
        AuthService::refreshRejected = true;
        store().remove(QStringLiteral("refresh_token"));
        QVERIFY(!await(AuthService::refreshAccessToken()).has_value());
        QVERIFY(AuthService::refreshRejected);
        // Three calls but two requests: the last one had no refresh token and sent nothing.
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/auth/refresh/")).size(), 2);
        const QJsonObject sent = m_backend->requests("POST", QStringLiteral("/api/auth/refresh/"))
                                     .first()
                                     .json()
                                     .toObject();
        QCOMPARE(sent, (QJsonObject{{QStringLiteral("refresh"), QStringLiteral("r1")}}));
        // The flag is static and would be seen by the next test.
        AuthService::refreshRejected = false;
    }

    // The refresh token is replaced only when the answer brings one: after the first renewal "r1"
    // stays, after the second "r2" is stored.
    void refreshRotation()
    {
        store().insert(QStringLiteral("refresh_token"), QStringLiteral("r1"));
        m_backend->on(
            "POST", QStringLiteral("/api/auth/refresh/"),
            FakeBackend::json(200, QJsonObject{{QStringLiteral("access"), QStringLiteral("a2")}}));
        QCOMPARE(await(AuthService::refreshAccessToken()).value_or(QString()),
                 QStringLiteral("a2"));
        QCOMPARE(store().value(QStringLiteral("refresh_token")), QStringLiteral("r1"));
        m_backend->on(
            "POST", QStringLiteral("/api/auth/refresh/"),
            FakeBackend::json(200, QJsonObject{{QStringLiteral("access"), QStringLiteral("a3")},
                                               {QStringLiteral("refresh"), QStringLiteral("r2")}}));
        QCOMPARE(await(AuthService::refreshAccessToken()).value_or(QString()),
                 QStringLiteral("a3"));
        QCOMPARE(store().value(QStringLiteral("refresh_token")), QStringLiteral("r2"));
        // The cached copy has to follow the stored token, or later calls could go on with the
        // earlier one.
        QCOMPARE(TokenStorage::cachedAccessToken.value_or(QString()), QStringLiteral("a3"));
    }

    void refreshAnswerForAnEndedSessionWritesNothing_data()
    {
        QTest::addColumn<bool>("signInAgain"); // false: only signed out
        QTest::newRow("signed out meanwhile") << false;
        QTest::newRow("another sign-in meanwhile") << true;
    }

    // An answer that arrives after its session has ended must be dropped whole. Otherwise it would
    // sign a signed-out user in again, or put the earlier user's tokens into the session of the
    // next one.
    void refreshAnswerForAnEndedSessionWritesNothing()
    {
        QFETCH(bool, signInAgain);
        const QString path = QStringLiteral("/api/auth/refresh/");
        store().insert(QStringLiteral("access_token"), makeJwt(-60, QStringLiteral("old")));
        store().insert(QStringLiteral("refresh_token"), QStringLiteral("r1"));
        m_backend->on("POST", path,
                      FakeBackend::json(401, QJsonObject{{QStringLiteral("detail"),
                                                          QStringLiteral("Token is invalid")}}));
        // This refusal sets the flag first, so that finding it false at the end means something.
        QVERIFY(!await(AuthService::refreshAccessToken()).has_value());
        QVERIFY(AuthService::refreshRejected);

        m_backend->on("POST", path,
                      FakeBackend::json(
                          200, QJsonObject{{QStringLiteral("access"), QStringLiteral("late-a")},
                                           {QStringLiteral("refresh"), QStringLiteral("late-r")}}));
        // The answer is held back so that the session can be changed while the request is still
        // out.
        m_backend->hold("POST", path);
        QCoro::Task<std::optional<QString>> pending = AuthService::refreshAccessToken();
        QVERIFY(m_backend->waitForHeld("POST", path, 1));
        // From here on the store no longer holds "r1", the token the pending request was sent
        // with.
        await(TokenStorage::clear());
        if (signInAgain) {
            LoginRecord next;
            next.accessToken = QStringLiteral("new-a");
            next.refreshToken = QStringLiteral("new-r");
            next.username = QStringLiteral("ravi");
            await(TokenStorage::saveLogin(next));
        }
        m_backend->release("POST", path);
        // The backend did answer 200 with "late-a", but the caller gets no token from it.
        QVERIFY(!await(std::move(pending)).has_value());
        // An answer that came too late is not a refusal, so nobody should be logged out because of
        // it.
        QVERIFY(!AuthService::refreshRejected);
        // QMap::value() returns an empty string for a missing key, which is what the row without a
        // new sign-in expects here and below.
        QCOMPARE(store().value(QStringLiteral("access_token")),
                 signInAgain ? QStringLiteral("new-a") : QString());
        QCOMPARE(store().value(QStringLiteral("refresh_token")),
                 signInAgain ? QStringLiteral("new-r") : QString());
        QCOMPARE(TokenStorage::cachedAccessToken.value_or(QString()),
                 signInAgain ? QStringLiteral("new-a") : QString());
    }

    void headers()
    {
        // Without a token there are no headers at all, not even a content type.
        QVERIFY(await(AuthService::getAuthHeaders()).isEmpty());
        const QString token = makeJwt(3600);
        store().insert(QStringLiteral("access_token"), token);
        const net::Headers h = await(AuthService::getAuthHeaders());
        QCOMPARE(h.value(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + token);
        QCOMPARE(h.value(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
        // Neither call sent anything: the first had no token to renew with, and the second found
        // one that was still valid.
        QVERIFY(m_backend->requests().isEmpty());
    }

    // Calls that need a bearer token send nothing without one: the caller is told it is
    // signed out and the login route opens (once, and not over an open login route).
    void requiredHeaders_data()
    {
        QTest::addColumn<QString>("stored"); // "valid", "expired" (refresh refused) or "none"
        QTest::addColumn<QString>("startRoute");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("valid token") << "valid"
                                     << "/home" << false;
        QTest::newRow("no token") << "none"
                                  << "/home" << true;
        QTest::newRow("no token, login shown") << "none"
                                               << "/login" << true;
        QTest::newRow("expired, refresh refused") << "expired"
                                                  << "/home" << true;
    }
    // Runs with a real navigator, because being signed out shows in two ways: as an exception for
    // the caller and as a route change for the user.
    void requiredHeaders()
    {
        QFETCH(QString, stored);
        QFETCH(QString, startRoute);
        QFETCH(bool, signedOut);
        norvane::test::WindowFixture fx;
        QVERIFY(fx.open(
            QSize(600, 400),
            [&fx](Navigator &) {
                fx.addBlankRoute(QStringLiteral("/home"));
                fx.addBlankRoute(QStringLiteral("/login"));
            },
            startRoute));
        QVERIFY(fx.waitForRoute(startRoute));
        // Kept to show at the end that a login page which was already open is still the same page.
        QWidget *firstPage = fx.nav->currentPage();
        // The row describes the store, so no token cached earlier may answer in its place.
        TokenStorage::cachedAccessToken.reset();
        const QString token = makeJwt(stored == QLatin1String("expired") ? -60 : 3600);
        if (stored != QLatin1String("none"))
            store().insert(QStringLiteral("access_token"), token);
        // Every row has a refresh token, but the backend refuses it with 401, so an expired
        // session cannot renew itself here.
        store().insert(QStringLiteral("refresh_token"), QStringLiteral("r1"));
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(401, QJsonObject{}));

        net::Headers headers;
        QString error;
        // Only SignedOutError is expected; another exception would leave the function and fail the
        // test.
        try {
            headers = await(AuthService::requireAuthHeaders());
        } catch (const SignedOutError &e) {
            error = e.message();
        }
        if (!signedOut) {
            QCOMPARE(headers.value(QStringLiteral("Authorization")),
                     QStringLiteral("Bearer ") + token);
            QVERIFY(error.isEmpty());
            // With a valid token the call must leave the open page alone.
            QCOMPARE(fx.nav->pageRoutes(), QStringList{startRoute});
            return;
        }
        QCOMPARE(error, SignedOutError::text());
        QVERIFY(headers.isEmpty());
        QVERIFY(fx.waitForRoute(QStringLiteral("/login")));
        // The login route has to be the only one left, so that the user cannot go back to "/home"
        // from it.
        QCOMPARE(fx.nav->pageRoutes(), QStringList{QStringLiteral("/login")});
        if (startRoute == QLatin1String("/login"))
            QCOMPARE(fx.nav->currentPage(), firstPage);
        // Only the refusal of an expired token's renewal went out.
        for (const RecordedRequest &r : m_backend->requests())
            QCOMPARE(r.path, QStringLiteral("/api/auth/refresh/"));
        // The refused renewal in the last row sets this static flag.
        AuthService::refreshRejected = false;
    }

    // The stored name is blank, so the server is asked; its empty object has no name either, and
    // the username is the last resort. The single request shows that the server was asked before
    // falling back.
    void displayNameFallsBackToUsername()
    {
        store().insert(QStringLiteral("display_name"), QStringLiteral("  "));
        store().insert(QStringLiteral("username"), QStringLiteral("ravi"));
        // A valid token lets the profile request go out without a renewal first.
        store().insert(QStringLiteral("access_token"), makeJwt(3600));
        m_backend->on("GET", QStringLiteral("/api/auth/me/"),
                      FakeBackend::json(200, QJsonObject{}));
        QCOMPARE(await(AuthService::resolveDisplayName()), QStringLiteral("ravi"));
        QCOMPARE(m_backend->requests("GET", QStringLiteral("/api/auth/me/")).size(), 1);
    }
};

NORVANE_TEST(TstAuthService)
#include "tst_token_storage.moc"
