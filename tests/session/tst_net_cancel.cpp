/*
 * Sends GETs to a FakeBackend and checks a cancel from two sides: the CancelledError the caller
 * gets and the requests the backend saw. Each test starts with a new backend that answers 200 on
 * /api/x/, which a test may hold back or replace. The refresh hook outlives the fixture, so it is
 * cleared before and after each test.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "core/net/net.h"

#include <QJsonObject>

// A GET sent with a cancel handle: cancelled before, during, and between a 401 and its resend.
class TstNetCancel : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    QString url(const QString &path) const { return m_backend->baseUrl() + path; }
    static net::Headers bearer()
    {
        return {{QStringLiteral("Authorization"), QStringLiteral("Bearer old")}};
    }

    // Runs the request to its end; true when it threw CancelledError.
    static bool endsCancelled(QCoro::Task<net::Response> task)
    {
        // Only CancelledError counts as a cancel; another exception passes through to the test
        // instead of being reported as false.
        try {
            norvane::test::await(std::move(task));
        } catch (const net::CancelledError &) {
            return true;
        }
        return false;
    }

private slots:
    void init()
    {
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        m_backend = std::make_unique<FakeBackend>();
        m_backend->on("GET", "/api/x/", FakeBackend::json(200, QJsonObject{{"ok", true}}));
    }
    void cleanup()
    {
        net::setOnRefreshToken(nullptr);
        m_backend.reset();
    }

    void aHandleCancelledBeforeSendsNothing()
    {
        const net::CancelToken cancel = net::CancelToken::create();
        cancel.cancel();
        QVERIFY(endsCancelled(net::get(url("/api/x/"), bearer(), cancel)));
        // Runs the event loop for a moment, so that a request sent by mistake would arrive before
        // the count is read.
        QTest::qWait(50);
        QCOMPARE(m_backend->requestCount(), 0);
    }

    void cancellingAbortsTheRequestInFlight()
    {
        m_backend->hold("GET", "/api/x/");
        const net::CancelToken cancel = net::CancelToken::create();
        bool cancelled = false;
        const QString address = url("/api/x/");
        // The address and the handle are parameters because a coroutine copies those into its
        // frame, while captures stay in the lambda object.
        auto run = [&cancelled](QString address, net::CancelToken cancel) -> QCoro::Task<> {
            try {
                auto getting = net::get(address, bearer(), cancel);
                co_await std::move(getting);
            } catch (const net::CancelledError &) {
                cancelled = true;
            }
        };
        detach(run(address, cancel));
        // The request must have arrived before the cancel, or this would repeat the
        // cancelled-before-sending case.
        QVERIFY(m_backend->waitForHeld("GET", "/api/x/", 1));
        QCOMPARE(m_backend->pendingReplies("GET", "/api/x/"), 1);
        cancel.cancel();
        QVERIFY(QTest::qWaitFor([&] { return cancelled; }));
        // The count falls from 1 to 0 before release() is called, so the cancel dropped the
        // request, not an answer.
        QCOMPARE(m_backend->pendingReplies("GET", "/api/x/"), 0);
        m_backend->release("GET", "/api/x/");
    }

    void aCancelAfterA401SendsNoResend()
    {
        const net::CancelToken cancel = net::CancelToken::create();
        m_backend->on("GET", "/api/x/", FakeBackend::json(401, QJsonObject{{"detail", "expired"}}));
        // The hook still returns a token, so only the cancel stands in the way of a resend. The
        // one request counted is the one that got the 401.
        net::setOnRefreshToken([cancel]() -> QCoro::Task<std::optional<QString>> {
            cancel.cancel(); // the screen closed while the token was renewed
            co_return QStringLiteral("new");
        });
        QVERIFY(endsCancelled(net::get(url("/api/x/"), bearer(), cancel)));
        QCOMPARE(m_backend->requests("GET", "/api/x/").size(), 1);
    }

    void aDefaultHandleNeverCancels()
    {
        const net::CancelToken none;
        none.cancel();
        QVERIFY(!none.isCancelled());
        const net::Response r = norvane::test::await(net::get(url("/api/x/"), bearer(), none));
        QCOMPARE(r.status, 200);
    }
};

NORVANE_TEST(TstNetCancel)
#include "tst_net_cancel.moc"
