/*
 * Runs ActivityService::reportEvent() against a fake backend and judges it by the requests that
 * arrive and by its returning normally. Whether anything is sent depends on the stored access
 * token, so each test saves one or leaves it out before reporting. Since token state is static,
 * cleanup() has to remove it between tests.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/session/activity_service.h"
#include "core/session/token_storage.h"

#include <QTcpServer>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

namespace {
const QString kEvent = QStringLiteral("/api/auth/activity/event/");
}

// The activity log: what an export reports, and that the log never fails its caller.
class TstActivityService : public QObject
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
        // The cached token is held apart from the store, so both are emptied.
        // nothingWithoutASession() needs neither to be left from the test before.
        TokenStorage::cachedAccessToken.reset();
        await(TokenStorage::clear());
        m_backend.reset();
    }

    void reportsWithTheSession()
    {
        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        m_backend->on("POST", kEvent, FakeBackend::json(201, QJsonObject{}));
        await(ActivityService::reportEvent(QStringLiteral("day_book Excel"), 5));
        const QList<RecordedRequest> sent = m_backend->requests("POST", kEvent);
        // QCOMPARE leaves the test on a mismatch, so sent[0] below is not reached with an empty
        // list.
        QCOMPARE(sent.size(), 1);
        // Compares the whole object, so an extra field would fail too. The caller passes just the
        // label and count; "export" is added by the service.
        QCOMPARE(sent[0].json().toObject(),
                 (QJsonObject{{"event", "export"}, {"label", "day_book Excel"}, {"count", 5}}));
        QVERIFY(sent[0].header("Authorization").startsWith("Bearer "));
        QCOMPARE(sent[0].header("Content-Type"), QByteArray("application/json"));
    }

    void nothingWithoutASession()
    {
        m_backend->on("POST", kEvent, FakeBackend::json(201, QJsonObject{}));
        await(ActivityService::reportEvent(QStringLiteral("x Excel"), 1));
        // Asks for requests on every path, not just the event path, so no other call may go out
        // either.
        QVERIFY(m_backend->requests().isEmpty());
    }

    // A refusal or a missing server is swallowed.
    void failuresAreSwallowed()
    {
        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        m_backend->on("POST", kEvent, FakeBackend::json(500, QJsonObject{}));
        await(ActivityService::reportEvent(QStringLiteral("x Excel"), 1));
        QCOMPARE(m_backend->requests("POST", kEvent).size(), 1);

        // Listening briefly yields a port number that was free. Once closed, nothing listens there
        // and the connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        // No check follows: getting past this await is the result.
        await(ActivityService::reportEvent(QStringLiteral("x Excel"), 1));
    }
};

NORVANE_TEST(TstActivityService)
#include "tst_activity_service.moc"
