/*
 * Runs the session watchdog's checks against a fake HTTP backend and compares what was requested,
 * stored and reported. init() swaps the static notify and onExpired hooks for ones that fill
 * m_warnings and m_expired, so a test reads its outcome from those members, the backend's request
 * list and TokenStorage. Most tests store a token pair with storeSession() and then pass check() a
 * moment worked out from a token's expiry, so the limits are tested without waiting. The hooks,
 * clock, interval and timer are static and would carry over into the next test, so cleanup() puts
 * them back.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/api_config.h"
#include "core/navigator.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/session_watchdog.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QStackedWidget>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using norvane::test::makeJwt;

namespace {

// A token whose payload has no "exp".
QString jwtWithoutExpiry()
{
    // The payload is encoded the way a JWT carries it, base64url with no trailing "=", so the
    // token has no expiry because the claim is absent and not because its encoding cannot be read.
    const QByteArray payload =
        QJsonDocument(QJsonObject{{QStringLiteral("sub"), QStringLiteral("u")}})
            .toJson(QJsonDocument::Compact)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) +
           QStringLiteral(".c2ln");
}

const QString kRefreshPath = QStringLiteral("/api/auth/refresh/");

} // namespace

// Qt Test calls init() and cleanup() around every run of a test function, and once per row where a
// matching _data() function exists, so the counters start from zero for each row.
class TstSessionWatchdog : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Title and message of each call to the notify hook, in the order they came.
    QList<QPair<QString, QString>> m_warnings;
    // Runs of the onExpired hook since init().
    int m_expired = 0;
    // Set by storeSession() alone, so after a rotation or a logout it still names the earlier
    // token.
    QString m_refresh; // the stored refresh token
    QString m_access;  // the stored access token

    // Replaces the whole stored session. An empty access token is not written at all, which gives
    // a session that can be renewed but has no access token.
    void storeSession(const QString &access, const QString &refresh)
    {
        // Without this, an access token stored earlier in the same test would survive when the new
        // one is empty.
        await(TokenStorage::clear());
        m_access = access;
        m_refresh = refresh;
        if (!access.isEmpty())
            await(TokenStorage::saveAccessToken(access));
        await(TokenStorage::saveRefreshToken(refresh));
    }

    // The optional is dereferenced without a test, so the token must have a readable expiry.
    // Callers that may hold another kind of token ask tokenExpiry() first.
    QDateTime expiryOf(const QString &token) const { return *AuthService::tokenExpiry(token); }

    // Needs a live m_backend, which one row of failedRefresh() gives up. Tests that call
    // m_backend->clear() count from that point on.
    int refreshRequests() const { return int(m_backend->requests("POST", kRefreshPath).size()); }

    // A 200 carries a new access token but no refresh token, so the stored refresh token stays in
    // use. Any other status carries an error body instead.
    void answerRefresh(int status)
    {
        const QJsonObject body =
            status == 200
                ? QJsonObject{{QStringLiteral("access"), makeJwt(7200, QStringLiteral("renewed"))}}
                : QJsonObject{{QStringLiteral("detail"), QStringLiteral("Token is invalid")}};
        m_backend->on("POST", kRefreshPath, FakeBackend::json(status, body));
    }

private slots:
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        m_warnings.clear();
        m_expired = 0;
        // Both lambdas capture this, so they must not outlive the test object; cleanup() replaces
        // them.
        SessionWatchdog::notify = [this](const QString &title, const QString &message) {
            m_warnings.append({title, message});
        };
        // Still performs the real logout after counting, so a test can check the emptied storage
        // as well as the count.
        SessionWatchdog::onExpired = [this]() -> QCoro::Task<> {
            ++m_expired;
            return ApiClient::forceLogout();
        };
        // Renewal succeeds unless a test registers another answer for the same path.
        answerRefresh(200);
    }

    void cleanup()
    {
        // Stopped first, so that a timer left running by a test starts no check while the clock,
        // the hooks and the backend are being taken away.
        SessionWatchdog::stop();
        SessionWatchdog::setInterval(SessionWatchdog::checkPeriod);
        // An empty function takes the place of the fixed clock that timerAndActivationRunChecks()
        // sets.
        SessionWatchdog::setClock({});
        SessionWatchdog::notify = SessionWatchdog::snackbar;
        SessionWatchdog::onExpired = [] { return ApiClient::forceLogout(); };
        await(TokenStorage::clear());
        m_backend.reset();
    }

    // The first two rows lie one second to either side of 180 s: with 179 s left the token is
    // renewed, with 181 s left it is kept.
    void renewsAccessTokenCloseToExpiry_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<int>("secondsLeft"); // of the access token at the check
        QTest::addColumn<bool>("renews");
        const QString access = makeJwt(3600);
        QTest::newRow("179 s left") << access << 179 << true;
        QTest::newRow("181 s left") << access << 181 << false;
        QTest::newRow("expired") << access << -5 << true;
        // secondsLeft plays no part in this row and the next, since these tokens have no expiry to
        // count back from.
        QTest::newRow("no exp claim") << jwtWithoutExpiry() << 0 << true;
        QTest::newRow("no access token") << QString() << 0 << true;
    }

    void renewsAccessTokenCloseToExpiry()
    {
        QFETCH(QString, access);
        QFETCH(int, secondsLeft);
        QFETCH(bool, renews);
        // The refresh token lasts a day, far beyond the warning limit, so the test can also demand
        // that no warning appears.
        storeSession(access, makeJwt(86400));
        // The check time is moved instead of the token's lifetime. For 179 it is the expiry minus
        // 179 s, so exactly that much is left however slowly the row runs; for -5 it lies 5 s
        // after the expiry.
        const QDateTime now = AuthService::tokenExpiry(access).has_value()
                                  ? expiryOf(access).addSecs(-secondsLeft)
                                  : QDateTime::currentDateTime();
        await(SessionWatchdog::check(now));
        QCOMPARE(refreshRequests(), renews ? 1 : 0);
        const QString stored = await(TokenStorage::getAccessToken()).value_or(QString());
        // A renewal must change the stored access token and a skipped one must leave it alone. In
        // the row without an access token both m_access and the fallback are empty, so this also
        // fails if nothing was stored.
        QCOMPARE(stored == m_access, !renews);
        if (renews)
            QCOMPARE(m_backend->requests("POST", kRefreshPath)
                         .first()
                         .json()[QStringLiteral("refresh")]
                         .toString(),
                     m_refresh);
        QVERIFY(m_warnings.isEmpty());
        QCOMPARE(m_expired, 0);
    }

    // The minutes are rounded down but never below 1: 600 s gives 10, 299 s gives 4, 119 s gives
    // 1, and 30 s gives 0, which is raised to 1. A warning starts at 600 s, so 601 s gives none.
    void warnsOncePerRefreshToken_data()
    {
        QTest::addColumn<int>("secondsLeft"); // of the refresh token at the check
        QTest::addColumn<QString>("message"); // empty: no warning
        const QString tail = QStringLiteral(" Save or submit what you are working on.");
        QTest::newRow("601 s") << 601 << QString();
        QTest::newRow("600 s") << 600
                               << QStringLiteral("You will be logged out in about 10 min.") + tail;
        QTest::newRow("119 s") << 119
                               << QStringLiteral("You will be logged out in about 1 min.") + tail;
        QTest::newRow("30 s") << 30
                              << QStringLiteral("You will be logged out in about 1 min.") + tail;
        QTest::newRow("299 s") << 299
                               << QStringLiteral("You will be logged out in about 4 min.") + tail;
    }

    void warnsOncePerRefreshToken()
    {
        QFETCH(int, secondsLeft);
        QFETCH(QString, message);
        // The access token outlives the check, so no refresh is involved.
        storeSession(makeJwt(3 * 86400), makeJwt(86400));
        const QDateTime now = expiryOf(m_refresh).addSecs(-secondsLeft);
        await(SessionWatchdog::check(now));
        QCOMPARE(refreshRequests(), 0);
        if (message.isEmpty()) {
            QVERIFY(m_warnings.isEmpty());
            return;
        }
        QCOMPARE(m_warnings.size(), 1);
        QCOMPARE(m_warnings.first().first, QStringLiteral("Session ending soon"));
        QCOMPARE(m_warnings.first().second, message);

        // The same refresh token is not warned about again, later or sooner.
        await(SessionWatchdog::check(now.addSecs(20)));
        // Going back in time shows that the memory hangs on the token and not on the time since
        // the last warning. In the 600 s row the three checks see 600, 580 and again 600 s left,
        // with one warning in all.
        await(SessionWatchdog::check(now));
        QCOMPARE(m_warnings.size(), 1);

        // A new sign-in brings a new refresh token, which is warned about again.
        storeSession(makeJwt(3 * 86400), makeJwt(86400, QStringLiteral("next")));
        // storeSession() has replaced m_refresh, so this moment is counted from the new token's
        // expiry.
        await(SessionWatchdog::check(expiryOf(m_refresh).addSecs(-secondsLeft)));
        QCOMPARE(m_warnings.size(), 2);
    }

    void rotationWarnsFromTheNewRefreshToken_data()
    {
        QTest::addColumn<int>("newLifetime"); // of the rotated refresh token, in seconds
        QTest::addColumn<QString>("message"); // empty: no warning
        QTest::newRow("new token far from its end") << 86400 << QString();
        // 530 s is 8 full minutes and 50 s over, so the text stays the same even if some seconds
        // pass between making the token and checking it.
        QTest::newRow("new token also ending")
            << 530
            << QStringLiteral("You will be logged out in about 8 min. Save or submit what you "
                              "are working on.");
    }

    // The access token is ending and the old refresh token ends in 5 minutes; the refresh
    // answer rotates the refresh token.
    void rotationWarnsFromTheNewRefreshToken()
    {
        QFETCH(int, newLifetime);
        QFETCH(QString, message);
        // With 300 s left the old refresh token is already inside the 600 s limit. A check that
        // judged it before the renewal would warn in both rows, and with a smaller number of
        // minutes than the second row expects.
        storeSession(makeJwt(30), makeJwt(300));
        const QString rotated = makeJwt(newLifetime, QStringLiteral("rotated"));
        m_backend->on("POST", kRefreshPath,
                      FakeBackend::json(200, QJsonObject{{QStringLiteral("access"), makeJwt(7200)},
                                                         {QStringLiteral("refresh"), rotated}}));
        const QDateTime now = QDateTime::currentDateTime();
        await(SessionWatchdog::check(now));
        QCOMPARE(refreshRequests(), 1);
        QCOMPARE(await(TokenStorage::getRefreshToken()).value_or(QString()), rotated);
        if (message.isEmpty()) {
            QVERIFY(m_warnings.isEmpty());
            return;
        }
        QCOMPARE(m_warnings.size(), 1);
        QCOMPARE(m_warnings.first().second, message);
        // The warning belongs to the new token: it is not repeated for it.
        await(SessionWatchdog::check(now.addSecs(30)));
        QCOMPARE(m_warnings.size(), 1);
    }

    // Of these outcomes, 400 and 401 mean the refresh token was refused, which ends the session. A
    // server error or a lost connection says nothing about the token, so the session is kept for
    // another try.
    void failedRefresh_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer at all
        QTest::addColumn<bool>("logsOut");
        QTest::newRow("401 rejected") << 401 << true;
        QTest::newRow("400 rejected") << 400 << true;
        QTest::newRow("500 server error") << 500 << false;
        QTest::newRow("no connection") << 0 << false;
    }

    // The refresh token also ends within the warning horizon: a failed renewal never warns.
    void failedRefresh()
    {
        QFETCH(int, status);
        QFETCH(bool, logsOut);
        storeSession(makeJwt(30), makeJwt(300));
        if (status == 0) {
            // The address is read while the backend still exists; after the reset nothing answers
            // there. m_backend stays null for the rest of this row, hence the checks for it below.
            const QString deadBase = m_backend->baseUrl();
            m_backend.reset();
            ApiConfig::setBaseUrl(deadBase);
        } else {
            answerRefresh(status);
        }
        const QDateTime now = QDateTime::currentDateTime();
        await(SessionWatchdog::check(now));
        QCOMPARE(m_expired, logsOut ? 1 : 0);
        QVERIFY(m_warnings.isEmpty());
        // A logout empties the storage, while a renewal that merely failed must leave the refresh
        // token in place.
        QCOMPARE(await(TokenStorage::getRefreshToken()).has_value(), !logsOut);

        // The next check: after a logout nothing is left to renew; otherwise it tries again.
        if (m_backend)
            m_backend->clear();
        // By now the access token's 30 s are used up, so a renewal is still due if the session is
        // still there.
        await(SessionWatchdog::check(now.addSecs(30)));
        QCOMPARE(m_expired, logsOut ? 1 : 0);
        QVERIFY(m_warnings.isEmpty());
        if (m_backend)
            QCOMPARE(refreshRequests(), logsOut ? 0 : 1);
    }

    // A missing access token alone leads to a renewal, as the "no access token" row shows. Here
    // the refresh token is missing too, so there is nothing to renew and nobody to warn or log
    // out.
    void signedOutDoesNothing()
    {
        await(TokenStorage::clear());
        await(SessionWatchdog::check());
        QCOMPARE(m_backend->requestCount(), 0);
        QVERIFY(m_warnings.isEmpty());
        QCOMPARE(m_expired, 0);
    }

    void simultaneousChecksRefreshOnce()
    {
        storeSession(makeJwt(10), makeJwt(86400));
        m_backend->on(
            "POST", kRefreshPath,
            FakeBackend::json(200, QJsonObject{{QStringLiteral("access"), makeJwt(3600)}}));
        // Holding the answer back makes certain that the first check is still waiting when the
        // second one starts.
        m_backend->hold("POST", kRefreshPath);
        QCoro::Task<> first = SessionWatchdog::check();
        QCoro::Task<> second = SessionWatchdog::check(); // while the first one's refresh is out
        QVERIFY(m_backend->waitForHeld("POST", kRefreshPath, 1));
        m_backend->release("POST", kRefreshPath);
        // Both checks run to their end before the count, so a second request sent late would be
        // counted too.
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(refreshRequests(), 1);

        // The busy flag is cleared afterwards: the next check runs.
        m_backend->clear();
        // The renewal above stored a token good for 3600 s, so an ending one has to be stored
        // again before a check has a reason to renew.
        storeSession(makeJwt(10), makeJwt(86400));
        await(SessionWatchdog::check());
        QCOMPARE(refreshRequests(), 1);
    }

    void timerAndActivationRunChecks()
    {
        storeSession(makeJwt(3600), makeJwt(86400));
        // This clock stands still about 3540 s ahead. The stored token then has 60 s left and is
        // renewed; the new one, made for 7200 s, has about 3660 s left, so later ticks send
        // nothing more.
        const QDateTime late = expiryOf(m_access).addSecs(-60); // the access token is ending
        SessionWatchdog::setClock([late] { return late; });
        SessionWatchdog::setInterval(std::chrono::milliseconds(50));
        SessionWatchdog::start();
        // A repeated start() must not add a second timer. The count below recognises the
        // watchdog's timer by its 50 ms interval among the direct children of the application
        // object.
        SessionWatchdog::start();
        int ours = 0;
        for (QTimer *t : qApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
            ours += t->interval() == 50 ? 1 : 0;
        QCOMPARE(ours, 1);
        QVERIFY(m_backend->waitForRequests("POST", kRefreshPath, 1));

        // Activation alone (the timer far away) also runs a check.
        SessionWatchdog::setInterval(std::chrono::hours(1));
        // A check still under way could overwrite the tokens stored next.
        QTRY_VERIFY(!SessionWatchdog::isChecking()); // the timer's checks have ended
        // By the fixed clock this new token is again about 60 s from its end, so a check has
        // something to renew.
        storeSession(makeJwt(3600), makeJwt(86400));
        m_backend->clear();
        // Leaving the foreground must start nothing: no check running, no answer pending, no
        // request recorded.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(!SessionWatchdog::isChecking());
        QCOMPARE(m_backend->pendingReplies("POST", kRefreshPath), 0);
        QCOMPARE(refreshRequests(), 0);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(m_backend->waitForRequests("POST", kRefreshPath, 1));
        // Its renewal ends here, not in whatever runs next.
        QTRY_VERIFY(!SessionWatchdog::isChecking());
    }

    void defaultWarningIsTopSnackBar()
    {
        QWidget window;
        window.resize(800, 600);
        auto *stack = new QStackedWidget(&window);
        stack->resize(800, 600);
        Navigator nav(stack);
        // The static instance is set only around the call that needs it, because nav is a local of
        // this test.
        Navigator::setInstance(&nav);
        window.show();
        SessionWatchdog::snackbar(QStringLiteral("Session ending soon"),
                                  QStringLiteral("You will be logged out in about 3 min."));
        SnackBar *bar = SnackBar::current(stack);
        // Reset before the first QVERIFY, which returns from the function when it fails and would
        // leave the instance pointing at a destroyed navigator.
        Navigator::setInstance(nullptr);
        QVERIFY(bar);
        QCOMPARE(bar->kind(), SnackBar::Kind::Warning);
        // The bar must sit in the upper half of the window and be at most 520 wide, although the
        // window offers 800.
        QVERIFY(bar->y() < window.height() / 2);
        QVERIFY(bar->width() <= 520);
        const QString shown = norvane::test::visibleTexts(bar).join(u'\n');
        QVERIFY(shown.contains(QStringLiteral("Session ending soon")));
        QVERIFY(shown.contains(QStringLiteral("You will be logged out in about 3 min.")));
    }
};

NORVANE_TEST(TstSessionWatchdog)
#include "tst_session_watchdog.moc"
