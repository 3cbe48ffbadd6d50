/*
 * Drives AuthService against a fake server and a fake secure store. The tests look at the request
 * body and headers, at the returned answer, and at the store before and after the call. Three
 * endings of a failed sign-in are kept apart: status 426 and a transport failure leave the stored
 * session alone, while other refusals clear it. The link request for an email address is checked
 * at the end, with the stored token as its bearer.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/machine_id/machine_id.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kLogin = QStringLiteral("/api/auth/login/");

// Builds a full sign-in answer with fresh tokens. The display name has blanks around it and the
// level is a number, so the store checks can see the trimming and the conversion to text.
QJsonObject loginAnswer(const QJsonObject &userExtra = {})
{
    QJsonObject user{{QStringLiteral("username"), QStringLiteral("asha")},
                     {QStringLiteral("display_name"), QStringLiteral(" Asha Rao ")},
                     {QStringLiteral("crm_role"), QStringLiteral("ADMIN")},
                     {QStringLiteral("lms_role"), QJsonValue::Null},
                     {QStringLiteral("hrms_role"), QStringLiteral("EMPLOYEE")},
                     {QStringLiteral("allowed_portals"),
                      QJsonArray{QStringLiteral("CRM"), QStringLiteral("HRMS")}},
                     {QStringLiteral("permissions"), QJsonArray{QStringLiteral("crm.view")}},
                     {QStringLiteral("is_superuser"), false},
                     {QStringLiteral("email"), QStringLiteral("asha@example.com")},
                     {QStringLiteral("email_linked"), true},
                     {QStringLiteral("level"), 3},
                     {QStringLiteral("designation"), QJsonValue::Null}};
    // Inserting under an existing key replaces the value, so userExtra can override the defaults
    // above as well as add to them.
    for (auto it = userExtra.begin(); it != userExtra.end(); ++it)
        user.insert(it.key(), it.value());
    return {{QStringLiteral("access"), norvane::test::makeJwt(3600, QStringLiteral("asha"))},
            {QStringLiteral("refresh"), norvane::test::makeJwt(86400, QStringLiteral("asha"))},
            {QStringLiteral("user"), user}};
}

} // namespace

// The sign-in call: what it sends, what it stores, and how the server's refusals end.
class TstAuthLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Empty when no id could be resolved; the request is then expected to carry no machine_id key.
    QString m_machineId;

    // Returns a reference to the live map, so inserts through it change what the code under test
    // reads. A test that needs a snapshot copies it into a plain auto variable.
    QMap<QString, QString> &store() { return norvane::test::fakeSecureStore().values; }

    // Leftovers of an earlier account.
    void seedEarlierSession()
    {
        // Written straight into the map, so TokenStorage's cached access token stays as it was; a
        // test that needs the cache filled sets it itself.
        store().insert(TokenStorage::kAccessToken, QStringLiteral("old-access"));
        store().insert(TokenStorage::kRefreshToken, QStringLiteral("old-refresh"));
        store().insert(TokenStorage::kCurrentPortal, QStringLiteral("LMS"));
        store().insert(TokenStorage::kSavedUsers,
                       QStringLiteral(R"([{"username":"asha","password":"kept"}])"));
    }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        // Resolved (and remembered) before a test looks at the store.
        m_machineId = QCoro::waitFor(MachineId::resolve()).value_or(QString());
        // The cache is a static that outlives a test, so a token from an earlier sign-in would
        // still be there without this.
        TokenStorage::cachedAccessToken.reset();
    }

    void cleanup() { m_backend.reset(); }

    void sendsTheSignInRequest()
    {
        // The password used here has blanks at both ends and inside, and must reach the server
        // unchanged, unlike the display name, which is trimmed when stored.
        m_backend->on("POST", kLogin, FakeBackend::json(200, loginAnswer()));
        QCoro::waitFor(AuthService::login(QStringLiteral("asha"), QStringLiteral(" pass word "),
                                          QStringLiteral("HRMS")));

        const auto sent = m_backend->requests("POST", kLogin);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent[0].header("Accept"), QByteArray("application/json"));
        // Sign-in has to work without a session, so no bearer goes along.
        QVERIFY(!sent[0].hasHeader("Authorization"));
        QJsonObject expected{{QStringLiteral("username"), QStringLiteral("asha")},
                             {QStringLiteral("password"), QStringLiteral(" pass word ")},
                             {QStringLiteral("portal"), QStringLiteral("HRMS")},
                             {QStringLiteral("app_build"), 42},
                             {QStringLiteral("device_type"), QStringLiteral("DESKTOP")}};
        // An unresolved id means the key is left out, not sent as an empty string.
        if (!m_machineId.isEmpty())
            expected.insert(QStringLiteral("machine_id"), m_machineId);
        // Compares the whole object, so an extra or missing field fails as surely as a wrong
        // value. A new field in the sign-in request has to be added to the expected object too.
        QCOMPARE(sent[0].json().toObject(), expected);
    }

    void storesTheTokensOfAnAnswer()
    {
        const QJsonObject answer = loginAnswer();
        m_backend->on("POST", kLogin, FakeBackend::json(200, answer));
        const QJsonObject got = QCoro::waitFor(AuthService::login(
            QStringLiteral("asha"), QStringLiteral("pw"), QStringLiteral("CRM")));

        // The caller gets the server's answer unchanged, for example with the blanks around the
        // display name; the clean-up applies to the stored copy.
        QCOMPARE(got, answer);
        QCOMPARE(TokenStorage::cachedAccessToken,
                 std::optional<QString>(answer[QStringLiteral("access")].toString()));
        QCOMPARE(store().value(TokenStorage::kRefreshToken),
                 answer[QStringLiteral("refresh")].toString());
        QCOMPARE(store().value(TokenStorage::kDisplayName), QStringLiteral("Asha Rao"));
        QCOMPARE(store().value(TokenStorage::kCrmRole), QStringLiteral("ADMIN"));
        // The store holds text, so the JSON number 3 is kept as "3".
        QCOMPARE(store().value(TokenStorage::kLevel), QStringLiteral("3"));
        // This is the portal passed to login; the answer itself names no current portal, just the
        // allowed ones.
        QCOMPARE(store().value(TokenStorage::kCurrentPortal), QStringLiteral("CRM"));
        // The controller adds these once the sign-in is complete.
        QVERIFY(!store().contains(TokenStorage::kHrmsRole));
        // QMap::value gives an empty string for an absent key, so this holds when the address was
        // not stored at all, although the answer contains one.
        QCOMPARE(store().value(TokenStorage::kEmail), QString());
    }

    void updateRequired_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("mobileUrl");
        QTest::addColumn<QString>("desktopUrl");
        // A marker, not an address: updateRequired replaces it with AuthService's own download
        // address before comparing, so the rows need not repeat that address.
        const QString mobile = QStringLiteral("(built-in)");
        const QString desktop = QStringLiteral("(built-in)");
        QTest::newRow("all given")
            << QJsonDocument(
                   QJsonObject{
                       {QStringLiteral("error"), QStringLiteral("Build 42 is retired")},
                       {QStringLiteral("apk_url"), QStringLiteral("https://d.example/a.apk")},
                       {QStringLiteral("win_url"), QStringLiteral("https://d.example/w.exe")}})
                   .toJson()
            << QStringLiteral("Build 42 is retired") << QStringLiteral("https://d.example/a.apk")
            << QStringLiteral("https://d.example/w.exe");
        // Each missing field falls back by itself: the desktop address is the server's, while the
        // message and the mobile address are the defaults.
        QTest::newRow("only the desktop address")
            << QJsonDocument(QJsonObject{{QStringLiteral("win_url"),
                                          QStringLiteral("https://d.example/w.exe")}})
                   .toJson()
            << QStringLiteral("Please update your app to continue.") << mobile
            << QStringLiteral("https://d.example/w.exe");
        // The body cannot be parsed, yet status 426 alone must still lead to the update exception
        // with its default texts.
        QTest::newRow("not JSON") << QByteArray("Upgrade Required")
                                  << QStringLiteral("Please update your app to continue.") << mobile
                                  << desktop;
        // Valid JSON, but a list has no fields to look up, so it ends like an unreadable body.
        QTest::newRow("a JSON list")
            << QByteArray(R"(["old"])") << QStringLiteral("Please update your app to continue.")
            << mobile << desktop;
    }

    void updateRequired()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, mobileUrl);
        QFETCH(QString, desktopUrl);
        if (mobileUrl == QLatin1String("(built-in)"))
            mobileUrl = AuthService::mobileDownloadUrl();
        if (desktopUrl == QLatin1String("(built-in)"))
            desktopUrl = AuthService::desktopDownloadUrl();
        seedEarlierSession();
        // A copy, since auto drops the reference; comparing with store() later would otherwise
        // compare the map with itself.
        const auto before = store();
        m_backend->on("POST", kLogin, FakeBackend::bytes(426, body, "application/json"));

        // The comparisons sit inside the catch block and would be skipped if login returned
        // normally, so the flag is what fails the test in that case.
        bool thrown = false;
        try {
            norvane::test::await(AuthService::login(QStringLiteral("asha"), QStringLiteral("pw"),
                                                    QStringLiteral("CRM")));
        } catch (const UpdateRequiredException &e) {
            thrown = true;
            QCOMPARE(e.message(), message);
            QCOMPARE(e.mobileUrl(), mobileUrl);
            QCOMPARE(e.desktopUrl(), desktopUrl);
        }
        QVERIFY(thrown);
        // An outdated app must not cost the user the earlier session: the old tokens, the portal
        // and the saved logins are all part of this comparison.
        QCOMPARE(store(), before); // nothing stored, nothing cleared
    }

    // The expected message shows where it is taken from: the error field, the detail field, the
    // first entry of non_field_errors, or the status number when the body is unreadable.
    void refusalsClearTheSession_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << 400 << QByteArray(R"({"error":"Invalid credentials"})")
                                        << QStringLiteral("Invalid credentials");
        QTest::newRow("detail") << 403
                                << QByteArray(R"({"detail":"Account locked to another device"})")
                                << QStringLiteral("Account locked to another device");
        QTest::newRow("field errors")
            << 400 << QByteArray(R"({"non_field_errors":["Inactive account","x"]})")
            << QStringLiteral("Inactive account");
        QTest::newRow("no readable body")
            << 500 << QByteArray("<html>") << QStringLiteral("Request failed (500)");
        // A 2xx status is not enough. Without a refresh token the answer counts as a refusal, and
        // the session is cleared although an access token was sent.
        QTest::newRow("200 without refresh token")
            << 200 << QByteArray(R"({"access":"a.b.c","user":{"username":"asha"}})")
            << QStringLiteral("The server's sign-in answer was incomplete. Please try again.");
        // The empty message tells the test to accept whatever text the failure has, as long as
        // there is a failure.
        QTest::newRow("200 that is not JSON") << 200 << QByteArray("OK") << QString();
    }

    void refusalsClearTheSession()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        seedEarlierSession();
        // Seeding fills just the store. The cache is filled here so that the check further down
        // shows that both places are cleared.
        TokenStorage::cachedAccessToken = QStringLiteral("old-access");
        m_backend->on("POST", kLogin, FakeBackend::bytes(status, body, "application/json"));

        // Stays in place if login returns without an exception, so a missing failure shows up as a
        // wrong message.
        QString shown = QStringLiteral("(no failure)");
        try {
            norvane::test::await(AuthService::login(QStringLiteral("asha"), QStringLiteral("pw"),
                                                    QStringLiteral("CRM")));
        } catch (const AppError &e) {
            shown = e.message();
        }
        if (!message.isEmpty())
            QCOMPARE(shown, message);
        else
            QVERIFY(shown != QStringLiteral("(no failure)"));
        QVERIFY(!TokenStorage::cachedAccessToken);
        QVERIFY(!store().contains(TokenStorage::kAccessToken));
        QVERIFY(!store().contains(TokenStorage::kRefreshToken));
        QVERIFY(!store().contains(TokenStorage::kCurrentPortal));
        QVERIFY(store().contains(TokenStorage::kSavedUsers)); // saved logins outlive a session
    }

    // No answer says nothing about the account, so the earlier session must survive, in contrast
    // to a refusal by the server.
    void transportFailureClearsNothing()
    {
        seedEarlierSession();
        const auto before = store();
        // Read before the reset, because the fake server that knows its address is gone
        // afterwards.
        const QString base = m_backend->baseUrl();
        m_backend.reset(); // nobody listens any more
        ApiConfig::setBaseUrl(base);
        // The exception type matters: this is the connection's own error, not the message of a
        // server reply.
        QVERIFY_THROWS_EXCEPTION(
            net::TransportError,
            norvane::test::await(AuthService::login(QStringLiteral("asha"), QStringLiteral("pw"),
                                                    QStringLiteral("CRM"))));
        QCOMPARE(store(), before);
    }

    // An empty failure text stands for success; both 200 and 201 count as that.
    void emailLinkRequest_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::newRow("200") << 200 << QString();
        QTest::newRow("201") << 201 << QString();
        QTest::newRow("refused") << 409 << QStringLiteral("This email is already linked");
    }

    void emailLinkRequest()
    {
        QFETCH(int, status);
        QFETCH(QString, failure);
        const QString token = norvane::test::makeJwt(3600);
        QCoro::waitFor(TokenStorage::saveAccessToken(token));
        // The error text is in the body for every status, also for 200 and 201, so success has to
        // be judged by the status and not by the body.
        m_backend->on("POST", QStringLiteral("/api/auth/email/request/"),
                      FakeBackend::json(
                          status, QJsonObject{{QStringLiteral("error"),
                                               QStringLiteral("This email is already linked")}}));
        // Remains empty when nothing is thrown, which is the value the success rows expect.
        QString got;
        try {
            norvane::test::await(AuthService::requestEmailLink(QStringLiteral("me@example.com")));
        } catch (const AppError &e) {
            got = e.message();
        }
        QCOMPARE(got, failure);
        const auto sent = m_backend->requests("POST", QStringLiteral("/api/auth/email/request/"));
        QCOMPARE(sent.size(), 1);
        // Unlike sign-in, this call acts for a signed-in user and must carry the token saved
        // above.
        QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer ") + token.toUtf8());
        QCOMPARE(sent[0].json().toObject(),
                 (QJsonObject{{QStringLiteral("email"), QStringLiteral("me@example.com")}}));
    }
};

NORVANE_TEST(TstAuthLogin)

#include "tst_auth_login.moc"
