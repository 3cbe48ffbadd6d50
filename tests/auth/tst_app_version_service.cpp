/*
 * Runs the latest-build request against a local fake server and checks both the request sent and
 * the value read from the reply. One test covers a full answer; the other feeds four kinds of
 * failure through the same call and expects an empty optional. Base URL, time-out and cached token
 * are static state, so init and cleanup set them again around every test and data row.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/session/token_storage.h"
#include "features/auth/services/app_version_service.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

namespace {
const QString kAppVersionPath = QStringLiteral("/api/auth/app-version/");
}

// The latest-build question of the sign-in card.
class TstAppVersionService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
    }

    void cleanup()
    {
        // The time-out row shortens this static to 200 ms; without the reset, later tests would
        // run with that limit.
        AppVersionService::s_timeout = std::chrono::milliseconds(8000);
        TokenStorage::cachedAccessToken.reset();
        await(TokenStorage::clear());
        m_backend.reset();
    }

    // Asked without the session's token, even when one is stored; the answer read leniently.
    void readsTheAnswer()
    {
        // A token has to be stored first, or the missing Authorization header checked below would
        // prove nothing.
        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        m_backend->on(
            "GET", kAppVersionPath,
            FakeBackend::json(
                200, QJsonObject{{"latest_build", "44"},
                                 {"apk_url", "https://m.example/a.apk"},
                                 {"win_url", QJsonValue::Null},
                                 {"release_notes", QJsonArray{" Faster sign-in ", "", "Fixes"}}}));
        const std::optional<AppVersion> version = await(AppVersionService::fetchLatest());
        QVERIFY(version);
        // The server sent the text "44", and it is read as the number 44.
        QCOMPARE(version->latestBuild, std::optional<int>(44));
        QCOMPARE(version->mobileUrl,
                 std::optional<QString>(QStringLiteral("https://m.example/a.apk")));
        // A JSON null address ends as an empty optional, not as an empty string.
        QVERIFY(!version->desktopUrl);
        // Notes are trimmed and empty ones dropped, so three entries become two.
        QCOMPARE(version->releaseNotes, (QStringList{"Faster sign-in", "Fixes"}));

        const QList<RecordedRequest> sent = m_backend->requests("GET", kAppVersionPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Accept"), QByteArray("application/json"));
        QVERIFY(!sent[0].hasHeader("Authorization"));
    }

    // No readable 2xx answer gives none, and nothing is thrown.
    void noAnswer_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << "refused";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("time-out") << "time-out";
        QTest::newRow("no connection") << "no connection";
    }
    void noAnswer()
    {
        QFETCH(QString, failure);
        if (failure == u"refused") {
            // The body holds a usable build number, so the row fails if the status is ignored.
            m_backend->on("GET", kAppVersionPath,
                          FakeBackend::json(500, QJsonObject{{"latest_build", 50}}));
        } else if (failure == u"garbage") {
            m_backend->on("GET", kAppVersionPath,
                          FakeBackend::bytes(200, "<html>oops</html>", "text/html"));
        } else if (failure == u"time-out") {
            // The reply is valid but comes after 1500 ms, well past the 200 ms limit, so the
            // time-out alone decides the result.
            AppVersionService::s_timeout = std::chrono::milliseconds(200);
            m_backend->on(
                "GET", kAppVersionPath,
                FakeBackend::json(200, QJsonObject{{"latest_build", 50}}).withDelay(1500));
        } else {
            // Listening once lets the system pick a free port; after close nobody accepts
            // connections there, so the request fails at the connection itself.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        }
        QVERIFY(!await(AppVersionService::fetchLatest()));
    }
};

NORVANE_TEST(TstAppVersionService)
#include "tst_app_version_service.moc"
