/*
 * Tests the forgotten-password flow at two levels, with a new FakeBackend for each test. The first
 * class awaits AccountService directly and checks headers, body and the text taken from a refusal.
 * The second opens the screen in a window over a navigator, finds widgets by object name, types
 * and clicks, then checks the step, the snack bar and what was sent. Tests of the second step
 * first pass through reachVerifyStep(), which itself sends one request. Where a state during a
 * call matters, the reply is held before the click and released after the checks.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/net/net.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"
#include "features/auth/account_routes.h"
#include "features/auth/screens/forgot_password_screen.h"
#include "features/auth/services/account_service.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kRequestPath = QStringLiteral("/api/auth/forgot-password/request/");
const QString kVerifyPath = QStringLiteral("/api/auth/forgot-password/verify/");

// Awaits the task and gives the text of its AppError. Success has a marker of its own instead of
// an empty string, so a refusal with an empty message cannot pass for success. Other exceptions go
// through to the test.
QString failureOf(QCoro::Task<> task)
{
    try {
        norvane::test::await(std::move(task));
    } catch (const AppError &e) {
        return e.message();
    }
    return QStringLiteral("(no failure)");
}

// failureOf() takes a task without a result, while the request yields the masked address, so this
// wrapper drops the value and lets an exception through. The identifier is taken by value so that
// it lives in the coroutine's own frame while the call is suspended.
QCoro::Task<> requestCode(QString identifier)
{
    co_await AccountService::forgotPasswordRequest(identifier);
}

} // namespace

// The two calls of the forgotten-password flow and the rule that turns a refusal into text.
class TstForgotPasswordService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // No token is saved here; the test that needs one stores it itself.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
    }

    void cleanup()
    {
        // The refresh hook outlives a single test. Clearing it here, and not at the end of the
        // test that sets it, also covers the case where that test stops early on a failed check.
        net::setOnRefreshToken({});
        m_backend.reset();
    }

    void requestSendsIdentifierWithoutBearer()
    {
        norvane::test::installFakePlatform();
        // A token has to be in storage first, or the missing Authorization header checked below
        // would prove nothing.
        norvane::test::await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        m_backend->on("POST", kRequestPath,
                      FakeBackend::json(200, QJsonObject{{QStringLiteral("masked_email"),
                                                          QStringLiteral("r***@mail.com")}}));

        const auto masked =
            norvane::test::await(AccountService::forgotPasswordRequest(QStringLiteral("Ravi.K")));

        // value_or() turns a missing address into an empty string, which fails the comparison
        // without reading an empty optional.
        QCOMPARE(masked.value_or(QString()), QStringLiteral("r***@mail.com"));
        const auto sent = m_backend->requests("POST", kRequestPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!sent[0].hasHeader("Authorization"));
        QCOMPARE(sent[0].json().toObject(),
                 QJsonObject({{QStringLiteral("identifier"), QStringLiteral("Ravi.K")}}));
    }

    // A null value, an absent key and a reply without a body are all successes with no address to
    // show: the call must return an empty optional and not throw.
    void requestWithoutMaskedAddressGivesNone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("null") << 200 << QByteArray(R"({"masked_email": null})");
        QTest::newRow("missing") << 200 << QByteArray(R"({"sent": true})");
        QTest::newRow("no content") << 204 << QByteArray();
    }

    void requestWithoutMaskedAddressGivesNone()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        m_backend->on("POST", kRequestPath, FakeBackend::bytes(status, body, "application/json"));
        QVERIFY(!norvane::test::await(AccountService::forgotPasswordRequest(QStringLiteral("ravi")))
                     .has_value());
    }

    void verifySendsKeysInOrder()
    {
        m_backend->on("POST", kVerifyPath,
                      FakeBackend::json(200, QJsonObject{{QStringLiteral("ok"), true}}));
        // Outer spaces, a quote, a backslash and a non-ASCII letter show that the password is
        // escaped and encoded properly and that nothing trims it.
        const QString password = QStringLiteral(" p\"w\\ \u00e9 ");

        norvane::test::await(AccountService::forgotPasswordVerify(
            QStringLiteral("ravi"), QStringLiteral("123456"), password));

        const auto sent = m_backend->requests("POST", kVerifyPath);
        QCOMPARE(sent.size(), 1);
        QVERIFY(!sent[0].hasHeader("Authorization"));
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
        // The order is read from the raw bytes because QJsonObject sorts its keys, which would
        // place new_password before otp. A key that is absent gives index -1 and could satisfy a
        // comparison, so the value checks below are needed as well.
        const QByteArray raw = sent[0].body;
        QVERIFY2(raw.indexOf("\"identifier\"") < raw.indexOf("\"otp\"") &&
                     raw.indexOf("\"otp\"") < raw.indexOf("\"new_password\""),
                 raw.constData());
        const QJsonObject body = sent[0].json().toObject();
        QCOMPARE(body.value(QStringLiteral("identifier")).toString(), QStringLiteral("ravi"));
        QCOMPARE(body.value(QStringLiteral("otp")).toString(), QStringLiteral("123456"));
        QCOMPARE(body.value(QStringLiteral("new_password")).toString(), password);
    }

    void anySuccessStatusCompletesVerify()
    {
        m_backend->on("POST", kVerifyPath, FakeBackend::empty(204));
        QCOMPARE(failureOf(AccountService::forgotPasswordVerify(
                     QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("secret"))),
                 QStringLiteral("(no failure)"));
    }

    // The rows fix how a refusal is read: error wins over detail, a null or blank error counts as
    // absent, and of non_field_errors the first entry is taken. With none of these the text is
    // built from the status. So {"error": "  ", "detail": "D"} gives "D", and an empty
    // non_field_errors with status 400 gives "Request failed (400)".
    void refusalMessage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("error before detail")
            << 400 << QByteArray(R"({"detail": "D", "error": "Invalid or expired OTP"})")
            << QStringLiteral("Invalid or expired OTP");
        QTest::newRow("detail") << 404 << QByteArray(R"({"detail": "Not found."})")
                                << QStringLiteral("Not found.");
        QTest::newRow("null error gives detail")
            << 400 << QByteArray(R"({"error": null, "detail": "D"})") << QStringLiteral("D");
        QTest::newRow("blank error gives detail")
            << 400 << QByteArray(R"({"error": "  ", "detail": "D"})") << QStringLiteral("D");
        QTest::newRow("first non-field error")
            << 400 << QByteArray(R"({"non_field_errors": ["First", "Second"]})")
            << QStringLiteral("First");
        QTest::newRow("number as text")
            << 429 << QByteArray(R"({"error": 42})") << QStringLiteral("42");
        QTest::newRow("empty non-field list") << 400 << QByteArray(R"({"non_field_errors": []})")
                                              << QStringLiteral("Request failed (400)");
        // The array contains the word error, but it is not an object with that key, so the status
        // text is used.
        QTest::newRow("list body")
            << 400 << QByteArray(R"(["error"])") << QStringLiteral("Request failed (400)");
        QTest::newRow("not json") << 502 << QByteArray("<html>Bad gateway</html>")
                                  << QStringLiteral("Request failed (502)");
        QTest::newRow("empty body")
            << 500 << QByteArray() << QStringLiteral("Request failed (500)");
    }

    void refusalMessage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // Both paths get the same reply, so one row holds the two calls to the same rule.
        m_backend->on("POST", kRequestPath, FakeBackend::bytes(status, body, "application/json"));
        m_backend->on("POST", kVerifyPath, FakeBackend::bytes(status, body, "application/json"));

        QCOMPARE(failureOf(requestCode(QStringLiteral("ravi"))), message);
        QCOMPARE(failureOf(AccountService::forgotPasswordVerify(
                     QStringLiteral("ravi"), QStringLiteral("1"), QStringLiteral("secret"))),
                 message);
    }

    void unauthorizedIsAPlainRefusal()
    {
        // With the hook in place a refresh is possible, so the zero count below shows that this
        // call does not ask for one. The single recorded request shows that it is not repeated
        // after the 401 either.
        net::setOnRefreshToken([] { return AuthService::refreshAccessToken(); });
        m_backend->on("POST", kRequestPath,
                      FakeBackend::json(
                          401, QJsonObject{{QStringLiteral("error"), QStringLiteral("Blocked")}}));
        QCOMPARE(failureOf(requestCode(QStringLiteral("ravi"))), QStringLiteral("Blocked"));
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/auth/refresh/")).size(), 0);
        QCOMPARE(m_backend->requests("POST", kRequestPath).size(), 1);
    }

    void transportFailurePassesThrough()
    {
        // An unreachable server must surface as net::TransportError, which callers can tell from a
        // refusal that the server sent.
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:1"));
        QVERIFY_THROWS_EXCEPTION(
            net::TransportError,
            norvane::test::await(AccountService::forgotPasswordRequest(QStringLiteral("ravi"))));
    }
};

NORVANE_TEST(TstForgotPasswordService)

using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;

// The screen, driven as a user would, over the navigator with the login page below it.
class TstForgotPasswordScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Shared by all tests of the class: init() opens the window and cleanup() closes it.
    norvane::test::WindowFixture m_fx;

    // Looked up afresh on each call, and null once another page is current. Don't dereference it
    // after the route has gone back to /login.
    ForgotPasswordScreen *screen() const
    {
        return qobject_cast<ForgotPasswordScreen *>(m_fx.nav->currentPage());
    }

    // Gives an empty string both when there is no bar and when it is hidden, so a comparison with
    // QString() means that no message is showing.
    QString snackText() const
    {
        SnackBar *bar = SnackBar::current(m_fx.window.get());
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    void answerRequest(const QJsonObject &body)
    {
        m_backend->on("POST", kRequestPath, FakeBackend::json(200, body));
    }

    // Sends a code for identifier and waits for the verify step.
    void reachVerifyStep(const QString &identifier = QStringLiteral("ravi"))
    {
        // The request sent here stays in the backend's record, so a caller that counts requests on
        // this path has to start from one.
        answerRequest({{QStringLiteral("masked_email"), QStringLiteral("r***@mail.com")}});
        typeText(screen(), QStringLiteral("identifierField"), identifier);
        click(screen(), QStringLiteral("sendCodeButton"));
        // The step changes only after the reply arrives, hence the retrying compare. If it times
        // out, only this helper returns and the caller carries on.
        QTRY_COMPARE(screen()->step(), int(ForgotPasswordScreen::VerifyStep));
    }

    void fillVerify(const QString &code, const QString &password, const QString &confirm)
    {
        typeText(screen(), QStringLiteral("codeField"), code);
        typeText(screen(), QStringLiteral("newPasswordField"), password);
        typeText(screen(), QStringLiteral("confirmPasswordField"), confirm);
    }

private slots:
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        QVERIFY(m_fx.open(
            QSize(800, 700),
            [this](Navigator &nav) {
                // A blank page is enough for /login, as the tests read only the route name. The
                // screen is pushed on top of it, so leaving the screen shows as currentRoute()
                // turning to /login.
                m_fx.addBlankRoute(QStringLiteral("/login"));
                registerAccountRoutes(nav);
            },
            QStringLiteral("/login")));
        m_fx.pushRoute(QStringLiteral("/forgot-password"));
        QVERIFY(screen());
    }

    void cleanup()
    {
        // The window goes before the backend, so the screen is closed while the server that its
        // calls go to still exists.
        m_fx.close();
        m_backend.reset();
    }

    void blankIdentifierSendsNothing()
    {
        typeText(screen(), QStringLiteral("identifierField"), QStringLiteral("   "));
        click(screen(), QStringLiteral("sendCodeButton"));
        // Compared at once, without a retry: the blank check has to answer within the click,
        // before a call is started.
        QCOMPARE(snackText(), QStringLiteral("Enter your username or email"));
        QCOMPARE(m_backend->pendingReplies("POST", kRequestPath), 0);
        QCOMPARE(m_backend->requestCount(), 0);
        QCOMPARE(screen()->step(), int(ForgotPasswordScreen::RequestStep));
    }

    void sendCodeOnceThenShowsRecipient()
    {
        answerRequest({{QStringLiteral("masked_email"), QStringLiteral("r***@mail.com")}});
        // The hold must be set before the click. It keeps the first request open until release(),
        // so the disabled button, the busy flag and the second click are examined during the call
        // whatever the timing.
        m_backend->hold("POST", kRequestPath);
        QVERIFY(norvane::test::showsText(screen(), QStringLiteral("Reset your password")));
        QVERIFY(!norvane::test::showsText(screen(), QStringLiteral("Enter the code")));
        // Typed with spaces on both sides; the body checked at the end must hold plain "ravi".
        typeText(screen(), QStringLiteral("identifierField"), QStringLiteral("  ravi  "));
        auto *send = child<QPushButton>(screen(), QStringLiteral("sendCodeButton"));
        click(send);
        QVERIFY(!send->isEnabled());
        QVERIFY(screen()->isBusy());
        click(send); // ignored while the first request runs
        QVERIFY(m_backend->waitForHeld("POST", kRequestPath, 1));
        m_backend->release("POST", kRequestPath);

        QTRY_COMPARE(screen()->step(), int(ForgotPasswordScreen::VerifyStep));
        QVERIFY(norvane::test::showsText(screen(), QStringLiteral("Code sent to: r***@mail.com")));
        QVERIFY(norvane::test::showsText(screen(), QStringLiteral("Enter the code")));
        QVERIFY(!norvane::test::showsText(screen(), QStringLiteral("Reset your password")));
        // Still one after the reply has been handled, so the second click added no request.
        QCOMPARE(m_backend->requests("POST", kRequestPath).size(), 1);
        QCOMPARE(m_backend->requests()[0].json()[QStringLiteral("identifier")].toString(),
                 QStringLiteral("ravi"));
        QVERIFY(!screen()->isBusy());
    }

    // An empty address counts as none, just like null or an absent key: all three rows expect the
    // same message and the same step.
    void noLinkedEmailStaysOnRequestStep_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("null") << QJsonObject{{QStringLiteral("masked_email"), QJsonValue::Null}};
        QTest::newRow("missing") << QJsonObject{};
        QTest::newRow("empty") << QJsonObject{{QStringLiteral("masked_email"), QString()}};
    }

    void noLinkedEmailStaysOnRequestStep()
    {
        QFETCH(QJsonObject, answer);
        answerRequest(answer);
        typeText(screen(), QStringLiteral("identifierField"), QStringLiteral("ravi"));
        click(screen(), QStringLiteral("sendCodeButton"));
        // The wait looks only for the opening words. The full text is then compared once, so a
        // difference further on fails straight away and prints both strings.
        QTRY_VERIFY(snackText().startsWith(
            QStringLiteral("No linked email found for this username/email")));
        QCOMPARE(
            snackText(),
            QStringLiteral(
                "No linked email found for this username/email, so a code can't be sent. Check the "
                "spelling, or ask your admin to reset your password."));
        QCOMPARE(screen()->step(), int(ForgotPasswordScreen::RequestStep));
        // The button must work again, since the message asks the user to check the spelling and
        // retry.
        QVERIFY(child<QPushButton>(screen(), QStringLiteral("sendCodeButton"))->isEnabled());
    }

    void requestRefusalIsShownWithoutExceptionPrefix()
    {
        // The prefix occurs twice, at the start and in the middle. "Exception: No account
        // Exception: found" has to become "No account found", so removing only the leading one is
        // not enough.
        m_backend->on(
            "POST", kRequestPath,
            FakeBackend::json(
                404, QJsonObject{{QStringLiteral("error"),
                                  QStringLiteral("Exception: No account Exception: found")}}));
        typeText(screen(), QStringLiteral("identifierField"), QStringLiteral("ghost"));
        click(screen(), QStringLiteral("sendCodeButton"));
        QTRY_COMPARE(snackText(), QStringLiteral("No account found"));
        QCOMPARE(SnackBar::current(m_fx.window.get())->kind(), SnackBar::Kind::Error);
        QVERIFY(child<QPushButton>(screen(), QStringLiteral("sendCodeButton"))->isEnabled());
    }

    // Enter in the identifier field sends; the success that follows a refusal closes its error.
    void enterSendsAndALaterSuccessClearsTheError()
    {
        m_backend->on("POST", kRequestPath,
                      FakeBackend::json(404, QJsonObject{{QStringLiteral("error"),
                                                          QStringLiteral("No account found")}}));
        typeText(screen(), QStringLiteral("identifierField"), QStringLiteral("ravi"));
        // Key_Return here and Key_Enter further down are separate key codes in Qt, the second
        // being the one on the keypad, and both have to send.
        QTest::keyClick(child<QLineEdit>(screen(), QStringLiteral("identifierField")),
                        Qt::Key_Return);
        QTRY_COMPARE(snackText(), QStringLiteral("No account found"));
        QCOMPARE(m_backend->requests("POST", kRequestPath).size(), 1);

        // Registered only after the first refusal is on screen, as it changes the answer for the
        // same path.
        answerRequest({{QStringLiteral("masked_email"), QStringLiteral("r***@mail.com")}});
        QTest::keyClick(child<QLineEdit>(screen(), QStringLiteral("identifierField")),
                        Qt::Key_Enter);
        QTRY_COMPARE(screen()->step(), int(ForgotPasswordScreen::VerifyStep));
        QCOMPARE(m_backend->requests("POST", kRequestPath).size(), 2);
        QCOMPARE(snackText(), QString()); // at once, not when its time runs out
    }

    // The column takes the page's width up to 420, centred.
    void columnIsAsWideAsThePageAllows()
    {
        auto *steps = child<QStackedWidget>(screen(), QStringLiteral("forgotPasswordSteps"));
        QWidget *page = steps->parentWidget();
        QTRY_COMPARE(steps->width(), 420);
        // One pixel of slack covers integer rounding. On a page 800 wide, a 420 column spans 190
        // to 609; center() then gives 399, while half the page is 400.
        QVERIFY(qAbs(steps->geometry().center().x() - page->width() / 2) <= 1);
        m_fx.window->resize(360, 700);
        // Below the cap the width is the page less 24 on each side: a page 360 wide leaves 312.
        // The retry gives the layout time to follow the resize.
        QTRY_COMPARE(steps->width(), page->width() - 2 * 24);
        QVERIFY(steps->width() < 420);
    }

    // The first three rows each break a single rule. The last breaks all three at once, with no
    // code, short passwords and a mismatch, and must get the message about the code.
    void verifyChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        const auto row = [](const char *name, const char *code, const char *password,
                            const char *confirm, const char *message) {
            QTest::newRow(name) << QString::fromUtf8(code) << QString::fromUtf8(password)
                                << QString::fromUtf8(confirm) << QString::fromUtf8(message);
        };
        row("blank code", "   ", "secret1", "secret1", "Enter the OTP code");
        row("five characters", "123456", "12345", "12345",
            "Password must be at least 6 characters");
        row("mismatch", "123456", "secret1", "secret2", "Passwords do not match");
        row("code checked first", "", "1", "2", "Enter the OTP code");
    }

    void verifyChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        reachVerifyStep();
        fillVerify(code, password, confirm);
        click(screen(), QStringLiteral("resetPasswordButton"));
        // The checks run within the click, so the message is there without waiting and no verify
        // request follows.
        QCOMPARE(snackText(), message);
        QCOMPARE(m_backend->pendingReplies("POST", kVerifyPath), 0);
        QCOMPARE(m_backend->requests("POST", kVerifyPath).size(), 0);
    }

    void resetSendsTrimmedCodeAndPasswordAsTypedThenReturnsToLogin()
    {
        // The identifier is typed with spaces here too, as the verify call must send the trimmed
        // form and not the field's raw text.
        reachVerifyStep(QStringLiteral(" ravi "));
        m_backend->on("POST", kVerifyPath, FakeBackend::json(200, QJsonObject{}));
        m_backend->hold("POST", kVerifyPath);
        // The password is seven characters as typed but only five without its spaces. It passes
        // the minimum of six only if the length is counted before any trimming, and it must be
        // sent with the spaces kept.
        fillVerify(QStringLiteral(" 123456 "), QStringLiteral(" abc12 "),
                   QStringLiteral(" abc12 "));
        click(screen(), QStringLiteral("resetPasswordButton"));
        // While the call runs, neither a second reset nor a return to the identifier step is
        // possible.
        QVERIFY(!child<QPushButton>(screen(), QStringLiteral("resetPasswordButton"))->isEnabled());
        QVERIFY(
            !child<QPushButton>(screen(), QStringLiteral("changeIdentifierButton"))->isEnabled());
        QVERIFY(m_backend->waitForHeld("POST", kVerifyPath, 1));
        m_backend->release("POST", kVerifyPath);

        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/login"));
        // The bar is found through the window, not the screen, so the message can still be read
        // after the screen has been left.
        QCOMPARE(snackText(), QStringLiteral("Password reset successfully. Please log in."));
        QCOMPARE(SnackBar::current(m_fx.window.get())->kind(), SnackBar::Kind::Success);
        const auto sent = m_backend->requests("POST", kVerifyPath);
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent[0].json().toObject();
        QCOMPARE(body.value(QStringLiteral("identifier")).toString(), QStringLiteral("ravi"));
        QCOMPARE(body.value(QStringLiteral("otp")).toString(), QStringLiteral("123456"));
        QCOMPARE(body.value(QStringLiteral("new_password")).toString(), QStringLiteral(" abc12 "));
    }

    // The lower limit itself: six characters pass where verifyChecks() refuses five. The
    // one-character code shows that the screen asks only for a code that is not blank and leaves
    // its length to the server.
    void sixCharactersPass()
    {
        reachVerifyStep();
        m_backend->on("POST", kVerifyPath, FakeBackend::json(200, QJsonObject{}));
        fillVerify(QStringLiteral("1"), QStringLiteral("abcdef"), QStringLiteral("abcdef"));
        click(screen(), QStringLiteral("resetPasswordButton"));
        // Arrival of the request is proof enough that the checks let it through, so the outcome is
        // not awaited.
        QVERIFY(m_backend->waitForRequests("POST", kVerifyPath, 1));
    }

    void verifyRefusalKeepsTheStepForAnotherTry()
    {
        reachVerifyStep();
        m_backend->on(
            "POST", kVerifyPath,
            FakeBackend::json(400, QJsonObject{{QStringLiteral("error"),
                                                QStringLiteral("Invalid or expired OTP")}}));
        fillVerify(QStringLiteral("000000"), QStringLiteral("secret1"), QStringLiteral("secret1"));
        click(screen(), QStringLiteral("resetPasswordButton"));
        QTRY_COMPARE(snackText(), QStringLiteral("Invalid or expired OTP"));
        QCOMPARE(screen()->step(), int(ForgotPasswordScreen::VerifyStep));
        QCOMPARE(m_fx.nav->currentRoute(), QStringLiteral("/forgot-password"));
        QVERIFY(child<QPushButton>(screen(), QStringLiteral("resetPasswordButton"))->isEnabled());
        // The search covers the whole window, so the typed password must not be readable anywhere
        // in it after the refusal.
        QVERIFY(!norvane::test::showsText(m_fx.window.get(), QStringLiteral("secret1")));
    }

    void changeIdentifierKeepsFields()
    {
        reachVerifyStep(QStringLiteral("ravi"));
        typeText(screen(), QStringLiteral("codeField"), QStringLiteral("42"));
        click(screen(), QStringLiteral("changeIdentifierButton"));
        QCOMPARE(screen()->step(), int(ForgotPasswordScreen::RequestStep));
        QCOMPARE(child<QLineEdit>(screen(), QStringLiteral("identifierField"))->text(),
                 QStringLiteral("ravi"));
        QCOMPARE(child<QLineEdit>(screen(), QStringLiteral("codeField"))->text(),
                 QStringLiteral("42"));
        // Sent without typing again, which shows that the kept identifier is still usable. The
        // count is two because reachVerifyStep() made the first request.
        click(screen(), QStringLiteral("sendCodeButton"));
        QVERIFY(m_backend->waitForRequests("POST", kRequestPath, 2));
    }

    void eyeShowsAndHidesBothPasswords()
    {
        reachVerifyStep();
        auto *password = child<QLineEdit>(screen(), QStringLiteral("newPasswordField"));
        auto *confirm = child<QLineEdit>(screen(), QStringLiteral("confirmPasswordField"));
        // The action is looked up on the new password field alone, yet one trigger has to switch
        // the confirmation field as well.
        auto *eye = password->findChild<QAction *>(QStringLiteral("togglePasswordVisibility"));
        QVERIFY(eye);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(confirm->echoMode(), QLineEdit::Password);
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QCOMPARE(confirm->echoMode(), QLineEdit::Normal);
        eye->trigger();
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(confirm->echoMode(), QLineEdit::Password);
    }

    void answerAfterLeavingIsDropped()
    {
        m_backend->on(
            "POST", kRequestPath,
            FakeBackend::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Late")}}));
        // Holding the reply lets the user leave while the request is still open. It is released
        // only once /login is current, so the refusal arrives with no screen to show it.
        m_backend->hold("POST", kRequestPath);
        typeText(screen(), QStringLiteral("identifierField"), QStringLiteral("ravi"));
        click(screen(), QStringLiteral("sendCodeButton"));
        click(screen(), QStringLiteral("forgotPasswordBack"));
        // The name typed is asked about before it goes.
        QDialog *ask = norvane::test::waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardDiscard"));
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/login"));
        QVERIFY(m_backend->waitForHeld("POST", kRequestPath, 1));
        m_backend->release("POST", kRequestPath);
        // Without this wait the snack bar could be empty merely because the answer had not come
        // yet, and the last check would prove nothing.
        QVERIFY(m_backend->waitForReplies("POST", kRequestPath, 1));
        QCOMPARE(snackText(), QString());
    }
};

NORVANE_TEST(TstForgotPasswordScreen)
#include "tst_forgot_password.moc"
