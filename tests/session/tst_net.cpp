#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <algorithm>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <QTimer>

using norvane::test::makeJwt;

namespace {
const QString kRefresh = QStringLiteral("/api/auth/refresh/");
const QString kEarly = QStringLiteral("/api/early/");
const QString kLate = QStringLiteral("/api/late/");
const QString kSilent = QStringLiteral("/api/silent/");
} // namespace

// The wrapper's 401 rule together with the shared refresh and the shared forced logout.
class TstNetWrapper : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    norvane::test::WindowFixture m_fx;
    QString m_old; // the stored access token the requests are sent with
    int m_logouts = 0;

    QString url(const QString &path) const { return m_backend->baseUrl() + path; }

    net::Headers bearer(const QString &token) const
    {
        return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token},
                {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    }

    int snackBarsWith(const QString &title)
    {
        int n = 0;
        for (SnackBar *s : m_fx.window->findChildren<SnackBar *>()) {
            if (s->isVisible() && norvane::test::visibleTexts(s).join(u'\n').contains(title))
                ++n;
        }
        return n;
    }

private slots:
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        net::setOnRefreshToken(
            [](QString rejected) { return AuthService::renewRejectedToken(rejected); });
        m_logouts = 0;
        net::setOnForceLogout([this] {
            ++m_logouts;
            return ApiClient::forceLogout();
        });
        norvane::test::await(TokenStorage::clear());
        m_old = makeJwt(3600, QStringLiteral("old"));
        norvane::test::await(TokenStorage::saveAccessToken(m_old));
        norvane::test::await(TokenStorage::saveRefreshToken(makeJwt(86400)));

        QVERIFY(m_fx.open(
            QSize(800, 600),
            [this](Navigator &) {
                m_fx.addBlankRoute(QStringLiteral("/login"));
                m_fx.addBlankRoute(QStringLiteral("/home"));
            },
            QStringLiteral("/home")));
    }

    void cleanup()
    {
        m_fx.close();
        net::setOnRefreshToken({});
        net::setOnForceLogout({});
        net::setIdleLimit(net::defaultTimeout);
        m_backend.reset();
    }

    void returnsWithoutRefresh_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withBearer");
        QTest::addColumn<int>("status");
        QTest::newRow("401 on login") << QStringLiteral("/api/auth/login/") << true << 401;
        QTest::newRow("401 on refresh path") << QStringLiteral("/api/auth/refresh/") << true << 401;
        QTest::newRow("401 without Authorization") << QStringLiteral("/api/x/") << false << 401;
        QTest::newRow("403 untouched") << QStringLiteral("/api/x/") << true << 403;
        QTest::newRow("500 untouched") << QStringLiteral("/api/x/") << true << 500;
    }

    void returnsWithoutRefresh()
    {
        QFETCH(QString, path);
        QFETCH(bool, withBearer);
        QFETCH(int, status);
        m_backend->on("POST", path,
                      FakeBackend::json(
                          status, QJsonObject{{QStringLiteral("detail"), QStringLiteral("no")}}));
        if (!path.contains(QLatin1String("refresh"))) {
            m_backend->on(
                "POST", QStringLiteral("/api/auth/refresh/"),
                FakeBackend::json(200, QJsonObject{{QStringLiteral("access"), makeJwt(3600)}}));
        }
        net::Headers h = withBearer ? bearer(QStringLiteral("t")) : net::Headers{};
        const net::Response r = norvane::test::await(net::post(url(path), h, QByteArray("{}")));
        QCOMPARE(r.status, status);
        const int refreshCalls =
            m_backend->requests("POST", QStringLiteral("/api/auth/refresh/")).size();
        QCOMPARE(refreshCalls, path.contains(QLatin1String("refresh")) ? 1 : 0);
        QCOMPARE(m_fx.nav->currentRoute(), QStringLiteral("/home"));
    }

    void tenRequestsShareOneRefreshAndResend()
    {
        const QString fresh = makeJwt(3600, QStringLiteral("fresh"));
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(200, QJsonObject{{QStringLiteral("access"), fresh}}));
        m_backend->hold("POST", QStringLiteral("/api/auth/refresh/"));
        m_backend->on("PATCH", QStringLiteral("/api/items/"), [fresh](const RecordedRequest &req) {
            if (req.header("Authorization") == "Bearer " + fresh.toUtf8())
                return FakeBackend::json(200, req.json());
            return FakeBackend::json(
                401, QJsonObject{{QStringLiteral("detail"), QStringLiteral("expired")}});
        });

        std::vector<QCoro::Task<net::Response>> tasks;
        for (int i = 0; i < 10; ++i) {
            const QByteArray body =
                QJsonDocument(QJsonObject{{QStringLiteral("n"), i}}).toJson(QJsonDocument::Compact);
            tasks.push_back(net::patch(url(QStringLiteral("/api/items/")), body, bearer(m_old)));
        }
        // Every 401 has been read while the one refresh is still out.
        QVERIFY(m_backend->waitForReplies("PATCH", QStringLiteral("/api/items/"), 10));
        QVERIFY(m_backend->waitForHeld("POST", QStringLiteral("/api/auth/refresh/"), 1));
        m_backend->release("POST", QStringLiteral("/api/auth/refresh/"));
        for (int i = 0; i < 10; ++i) {
            const net::Response r = norvane::test::await(std::move(tasks[i]));
            QCOMPARE(r.status, 200);
            QCOMPARE(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("n")).toInt(),
                     i);
        }
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/auth/refresh/")).size(), 1);
        const auto sent = m_backend->requests("PATCH", QStringLiteral("/api/items/"));
        QCOMPARE(sent.size(), 20);
        int resent = 0;
        for (const RecordedRequest &req : sent) {
            if (req.header("Authorization") == "Bearer " + fresh.toUtf8())
                ++resent;
        }
        QCOMPARE(resent, 10);
        QCOMPARE(norvane::test::await(TokenStorage::getAccessToken()).value_or(QString()), fresh);
    }

    void secondUnauthorizedLogsOutOnce()
    {
        m_backend->on(
            "POST", QStringLiteral("/api/auth/refresh/"),
            FakeBackend::json(200, QJsonObject{{QStringLiteral("access"), makeJwt(3600)}}));
        m_backend->hold("POST", QStringLiteral("/api/auth/refresh/"));
        m_backend->on("GET", QStringLiteral("/api/items/"),
                      FakeBackend::json(
                          401, QJsonObject{{QStringLiteral("detail"), QStringLiteral("expired")}}));
        std::vector<QCoro::Task<net::Response>> tasks;
        for (int i = 0; i < 10; ++i)
            tasks.push_back(net::get(url(QStringLiteral("/api/items/")), bearer(m_old)));
        QVERIFY(m_backend->waitForReplies("GET", QStringLiteral("/api/items/"), 10));
        QVERIFY(m_backend->waitForHeld("POST", QStringLiteral("/api/auth/refresh/"), 1));
        m_backend->release("POST", QStringLiteral("/api/auth/refresh/"));
        for (auto &t : tasks)
            QCOMPARE(norvane::test::await(std::move(t)).status, 401);
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/auth/refresh/")).size(), 1);
        QCOMPARE(m_fx.nav->currentRoute(), QStringLiteral("/login"));
        QCOMPARE(snackBarsWith(QStringLiteral("Session expired")), 1);
        QVERIFY(!norvane::test::await(TokenStorage::getRefreshToken()).has_value());
        QVERIFY(!TokenStorage::cachedAccessToken.has_value());
    }

    void refreshWithoutTokenReturnsFirstAnswer()
    {
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(401, QJsonObject{{QStringLiteral("detail"),
                                                          QStringLiteral("bad refresh")}}));
        m_backend->on("GET", QStringLiteral("/api/items/"),
                      FakeBackend::json(
                          401, QJsonObject{{QStringLiteral("detail"), QStringLiteral("first")}}));
        const net::Response r =
            norvane::test::await(net::get(url(QStringLiteral("/api/items/")), bearer(m_old)));
        QCOMPARE(r.status, 401);
        QCOMPARE(
            QJsonDocument::fromJson(r.body).object().value(QStringLiteral("detail")).toString(),
            QStringLiteral("first"));
        QCOMPARE(m_backend->requests("GET", QStringLiteral("/api/items/")).size(), 1);
        QVERIFY(AuthService::refreshRejected);
        QCOMPARE(m_fx.nav->currentRoute(), QStringLiteral("/login"));
    }

    void forcedLogoutWithoutSessionIsSilent()
    {
        norvane::test::await(TokenStorage::clear());
        detach(m_fx.nav->pushAndRemoveAll(QStringLiteral("/login")));
        norvane::test::await(ApiClient::forceLogout());
        QCOMPARE(snackBarsWith(QStringLiteral("Session expired")), 0);
        QCOMPARE(m_fx.nav->currentRoute(), QStringLiteral("/login"));
    }

    // 401s that come in after the shared refresh has replaced the token go again with the new
    // token: the burst costs one refresh, and every caller gets its answer.
    void lateUnauthorizedUsesTheReplacedToken()
    {
        const QString fresh = makeJwt(3600, QStringLiteral("fresh"));
        m_backend->on("POST", kRefresh, FakeBackend::json(200, QJsonObject{{"access", fresh}}));
        const auto answer = [fresh](const RecordedRequest &req) {
            if (req.header("Authorization") == "Bearer " + fresh.toUtf8())
                return FakeBackend::json(200, QJsonObject{{"path", req.path}});
            return FakeBackend::json(401, QJsonObject{{"detail", "expired"}});
        };
        m_backend->on("GET", kEarly, answer);
        m_backend->on("GET", kLate, answer);
        m_backend->hold("GET", kLate); // their 401s arrive once the refresh is over
        std::vector<QCoro::Task<net::Response>> early;
        std::vector<QCoro::Task<net::Response>> late;
        for (int i = 0; i < 5; ++i) {
            early.push_back(net::get(url(kEarly), bearer(m_old)));
            late.push_back(net::get(url(kLate), bearer(m_old)));
        }
        for (auto &t : early)
            QCOMPARE(norvane::test::await(std::move(t)).status, 200);
        QCOMPARE(m_backend->requests("POST", kRefresh).size(), 1);

        QVERIFY(m_backend->waitForHeld("GET", kLate, 5));
        m_backend->release("GET", kLate);
        for (auto &t : late) {
            const net::Response r = norvane::test::await(std::move(t));
            QCOMPARE(r.status, 200);
            QCOMPARE(QJsonDocument::fromJson(r.body).object().value("path").toString(), kLate);
        }
        QCOMPARE(m_backend->requests("POST", kRefresh).size(), 1);
        QCOMPARE(m_backend->requests("GET", kLate).size(), 10);
        QCOMPARE(m_logouts, 0);
        QCOMPARE(m_fx.nav->currentRoute(), QStringLiteral("/home"));
    }

    // A 401 that arrives after the user signed out, or after another user signed in, renews
    // nothing and is not sent again: nothing goes out under the next user's token.
    void lateUnauthorizedAfterSessionEnds_data()
    {
        QTest::addColumn<bool>("anotherUser");
        QTest::newRow("signed out") << false;
        QTest::newRow("another user signed in") << true;
    }
    void lateUnauthorizedAfterSessionEnds()
    {
        QFETCH(bool, anotherUser);
        const QString next = makeJwt(3600, QStringLiteral("next"));
        m_backend->on("POST", kRefresh, FakeBackend::json(200, QJsonObject{{"access", next}}));
        m_backend->on("GET", kLate, FakeBackend::json(401, QJsonObject{{"detail", "expired"}}));
        m_backend->hold("GET", kLate);
        QCoro::Task<net::Response> pending = net::get(url(kLate), bearer(m_old));
        QVERIFY(m_backend->waitForHeld("GET", kLate, 1));
        ApiClient::runSessionClearers(); // the sign-out (or the next sign-in) ends the session
        if (anotherUser)
            norvane::test::await(TokenStorage::saveAccessToken(next));
        else
            norvane::test::await(TokenStorage::clear());
        m_backend->release("GET", kLate);
        QCOMPARE(norvane::test::await(std::move(pending)).status, 401);
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("POST", kRefresh).size(), 0);
        QCOMPARE(m_backend->requests("GET", kLate).size(), 1);
        for (const RecordedRequest &r : m_backend->requests())
            QVERIFY(r.header("Authorization") != "Bearer " + next.toUtf8());
        QCOMPARE(m_logouts, 0);
    }

    // An answer that keeps trickling in for longer than the idle limit, each gap shorter than
    // it, is read whole: only silence ends a request.
    void slowTransferOutlivesIdleLimit()
    {
        net::setIdleLimit(std::chrono::milliseconds(200));
        const QByteArray body = R"({"rows":"0123456789"})";
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QList<QPointer<QTcpSocket>> sockets;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = server.nextPendingConnection();
            sockets << socket;
            connect(socket, &QTcpSocket::readyRead, socket, [socket, body] {
                if (!socket->readAll().contains("\r\n\r\n") || socket->property("sent").toBool())
                    return;
                socket->setProperty("sent", true);
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                              "Connection: close\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n");
                auto *drip = new QTimer(socket);
                connect(drip, &QTimer::timeout, socket, [socket, body, drip] {
                    const int at = socket->property("at").toInt();
                    socket->write(body.mid(at, 1));
                    socket->setProperty("at", at + 1);
                    if (at + 1 >= body.size())
                        drip->stop();
                });
                drip->start(60); // about 1.3 s in all, never 200 ms without a byte
            });
        });
        QElapsedTimer clock;
        clock.start();
        const net::Response r = norvane::test::await(net::get(
            QStringLiteral("http://127.0.0.1:%1/api/trickle/").arg(server.serverPort()), {}));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, body);
        QVERIFY2(clock.elapsed() > 600, "the answer did not outlast the idle limit");
    }

    // A refused refresh ends the session once for all the requests that waited on it, and a
    // 401 that arrives after the sign-out neither refreshes nor signs out again.
    void refusedRefreshSignsOutOnce()
    {
        m_backend->on("POST", kRefresh, FakeBackend::json(401, QJsonObject{{"detail", "bad"}}));
        m_backend->hold("POST", kRefresh);
        const auto refused = FakeBackend::json(401, QJsonObject{{"detail", "expired"}});
        m_backend->on("GET", kEarly, refused);
        m_backend->on("GET", kLate, refused);
        m_backend->hold("GET", kLate);
        std::vector<QCoro::Task<net::Response>> early;
        std::vector<QCoro::Task<net::Response>> late;
        for (int i = 0; i < 10; ++i)
            early.push_back(net::get(url(kEarly), bearer(m_old)));
        for (int i = 0; i < 3; ++i)
            late.push_back(net::get(url(kLate), bearer(m_old)));
        QVERIFY(m_backend->waitForReplies("GET", kEarly, 10));
        QVERIFY(m_backend->waitForHeld("POST", kRefresh, 1));
        m_backend->release("POST", kRefresh);
        for (auto &t : early)
            QCOMPARE(norvane::test::await(std::move(t)).status, 401);
        QCOMPARE(m_logouts, 1);
        QCOMPARE(m_fx.nav->currentRoute(), QStringLiteral("/login"));
        QCOMPARE(snackBarsWith(QStringLiteral("Session expired")), 1);

        QVERIFY(m_backend->waitForHeld("GET", kLate, 3));
        m_backend->release("GET", kLate);
        for (auto &t : late)
            QCOMPARE(norvane::test::await(std::move(t)).status, 401);
        QCOMPARE(m_logouts, 1);
        QCOMPARE(m_backend->requests("POST", kRefresh).size(), 1);
        QCOMPARE(m_backend->requests("GET", kLate).size(), 3);
    }

    // Callers that ask for headers with an expired token share the refused refresh and one
    // sign-out.
    void expiredTokenBurstSignsOutOnce()
    {
        static int clears = 0;
        static const bool counted = [] {
            ApiClient::addSessionClearer([] { ++clears; });
            return true;
        }();
        Q_UNUSED(counted);
        clears = 0;
        norvane::test::await(TokenStorage::saveAccessToken(makeJwt(-60)));
        m_backend->on("POST", kRefresh, FakeBackend::json(400, QJsonObject{{"detail", "bad"}}));
        m_backend->hold("POST", kRefresh);
        std::vector<QCoro::Task<net::Headers>> asks;
        for (int i = 0; i < 10; ++i)
            asks.push_back(AuthService::getAuthHeaders());
        QVERIFY(m_backend->waitForHeld("POST", kRefresh, 1));
        m_backend->release("POST", kRefresh);
        for (auto &t : asks)
            QVERIFY(norvane::test::await(std::move(t)).isEmpty());
        QCOMPARE(clears, 1);
        QCOMPARE(m_backend->requests("POST", kRefresh).size(), 1);
        QCOMPARE(m_fx.nav->currentRoute(), QStringLiteral("/login"));
        QCOMPARE(snackBarsWith(QStringLiteral("Session expired")), 1);
    }

    // Without a limit of its own a request ends when nothing has moved for the layer's limit,
    // whatever its method; an upload too.
    void everyRequestHasATimeLimit()
    {
        net::setIdleLimit(std::chrono::milliseconds(150));
        for (const QByteArray method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
            m_backend->on(method, kSilent, FakeBackend::json(200, QJsonObject{}));
            m_backend->hold(method, kSilent); // never answered
        }
        const QString address = url(kSilent);
        const net::Headers h = bearer(m_old);
        const QByteArray body("{}");
        QVERIFY_THROWS_EXCEPTION(net::TimeoutError, norvane::test::await(net::get(address, h)));
        QVERIFY_THROWS_EXCEPTION(net::TimeoutError,
                                 norvane::test::await(net::post(address, h, body)));
        QVERIFY_THROWS_EXCEPTION(net::TimeoutError,
                                 norvane::test::await(net::put(address, body, h)));
        QVERIFY_THROWS_EXCEPTION(net::TimeoutError,
                                 norvane::test::await(net::patch(address, body, h)));
        QVERIFY_THROWS_EXCEPTION(net::TimeoutError, norvane::test::await(net::del(address, h)));

        MultipartRequest upload("POST", QUrl(address));
        upload.addField(QStringLiteral("name"), QStringLiteral("scan"));
        upload.addFile(MultipartFile::fromBytes(QStringLiteral("file"), QByteArray(64, 'x'),
                                                QStringLiteral("scan.pdf")));
        QVERIFY_THROWS_EXCEPTION(net::TimeoutError, norvane::test::await(upload.send()));
        QCOMPARE(m_backend->requests("POST", kSilent).size(), 2);
    }

    // The kind of a failure without an answer travels with the error, also when it is caught
    // as a plain AppError.
    void transportErrorPropagates()
    {
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:1"));
        QVERIFY_THROWS_EXCEPTION(
            net::TransportError,
            norvane::test::await(net::get(QStringLiteral("http://127.0.0.1:1/api/x/"), {})));
        try {
            norvane::test::await(net::get(QStringLiteral("http://127.0.0.1:1/api/x/"), {}));
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.kind(), ErrorKind::Transport);
            QCOMPARE(e.status(), 0);
            QVERIFY(!e.isTimeout());
        }
    }

    void timeoutAbortsRequest()
    {
        m_backend->on("GET", QStringLiteral("/api/slow/"), FakeBackend::json(200, QJsonObject{}));
        m_backend->hold("GET", QStringLiteral("/api/slow/")); // never answered
        QVERIFY_THROWS_EXCEPTION(net::TimeoutError,
                                 norvane::test::await(net::get(url(QStringLiteral("/api/slow/")),
                                                               {}, std::chrono::milliseconds(50))));
        m_backend->on("POST", QStringLiteral("/api/slow/"), FakeBackend::json(201, QJsonObject{}));
        m_backend->hold("POST", QStringLiteral("/api/slow/"));
        try {
            norvane::test::await(net::post(url(QStringLiteral("/api/slow/")), {}, std::nullopt,
                                           std::chrono::milliseconds(50)));
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.kind(), ErrorKind::Timeout);
            QVERIFY(e.isTimeout());
            QCOMPARE(e.status(), 0);
            QCOMPARE(e.message(), net::TimeoutError::timeoutMessage());
        }
    }

    // A large answer comes in on its own thread: the same answer, the same 401 rule, the same
    // failures, and the backend sees it taken in.
    void largeAnswerReadOffTheUiThread()
    {
        const QString fresh = makeJwt(3600, QStringLiteral("fresh"));
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(200, QJsonObject{{QStringLiteral("access"), fresh}}));
        // Every byte told by its place, so that a chunk lost, repeated or out of order shows.
        QByteArray big;
        for (int i = 0; big.size() < 3 * 1024 * 1024; ++i)
            big += QByteArray::number(i) + ',';
        m_backend->on("GET", QStringLiteral("/api/big/"), [&](const RecordedRequest &req) -> FakeBackend::Response {
            if (req.header("Authorization") != "Bearer " + fresh.toUtf8())
                return FakeBackend::json(401, QJsonObject{{"detail", "expired"}});
            return FakeBackend::bytes(200, big, "text/plain");
        });
        const net::Response r = norvane::test::await(
            net::getLarge(url(QStringLiteral("/api/big/?month=ALL")), bearer(m_old)));
        QCOMPARE(r.status, 200);
        QVERIFY(r.body == big);
        const auto gets = m_backend->requests("GET", QStringLiteral("/api/big/"));
        QCOMPARE(gets.size(), 2);
        QCOMPARE(gets.last().header("Authorization"), "Bearer " + fresh.toUtf8());
        QCOMPARE(m_backend->replyCount("GET", QStringLiteral("/api/big/")), 2);
        QCOMPARE(m_backend->pendingReplies(), 0);

        QVERIFY_THROWS_EXCEPTION(
            net::TransportError,
            norvane::test::await(net::getLarge(QStringLiteral("http://127.0.0.1:1/api/x/"), {})));
        m_backend->on("GET", QStringLiteral("/api/slow/"), FakeBackend::json(200, QJsonObject{}));
        m_backend->hold("GET", QStringLiteral("/api/slow/"));
        QCoro::Task<net::Response> slow = net::getLarge(url(QStringLiteral("/api/slow/")), {},
                                                        std::chrono::milliseconds(200));
        QVERIFY(m_backend->waitForHeld("GET", QStringLiteral("/api/slow/"), 1));
        QCOMPARE(m_backend->pendingReplies("GET", QStringLiteral("/api/slow/")), 1);
        QVERIFY_THROWS_EXCEPTION(net::TimeoutError, norvane::test::await(std::move(slow)));
    }

    // A large answer that keeps coming in for longer than the idle limit, each pause shorter
    // than it, is read whole, into the body or a sink: only silence ends it, as on the
    // ordinary path. A pause beyond the limit does end it.
    void slowLargeAnswerOutlivesIdleLimit_data()
    {
        QTest::addColumn<bool>("sunk");
        QTest::addColumn<bool>("stalls");
        QTest::newRow("into the body") << false << false;
        QTest::newRow("to a sink") << true << false;
        QTest::newRow("silent beyond the limit") << false << true;
    }
    void slowLargeAnswerOutlivesIdleLimit()
    {
        QFETCH(bool, sunk);
        QFETCH(bool, stalls);
        net::setIdleLimit(std::chrono::milliseconds(200));
        // Not a type the backend compresses: a compressor would hold the small pieces back.
        FakeBackend::Response answer = FakeBackend::bytes(200, {}, "application/octet-stream");
        QByteArray whole;
        for (int i = 0; i < 12; ++i) {
            const QByteArray piece = QByteArray(i == 0 ? "[" : ",") + QByteArray::number(i);
            answer.withChunk(stalls && i == 6 ? 700 : 80, piece); // about 1 s in all
            whole += piece;
        }
        answer.withChunk(80, "]");
        whole += ']';
        m_backend->on("GET", QStringLiteral("/api/trickle/"), answer);
        auto taken = std::make_shared<QByteArray>();
        net::BodySink sink;
        if (sunk)
            sink = [taken](QByteArrayView bytes) { taken->append(bytes); };
        const QString address = url(QStringLiteral("/api/trickle/"));
        if (stalls) {
            QVERIFY_THROWS_EXCEPTION(net::TimeoutError,
                                     norvane::test::await(net::getLarge(address, {}, sink)));
            return;
        }
        QElapsedTimer clock;
        clock.start();
        net::Response r;
        try {
            r = norvane::test::await(net::getLarge(address, {}, sink));
        } catch (const net::TimeoutError &) {
            QFAIL("timed out while the answer kept coming in");
        }
        QCOMPARE(r.status, 200);
        QCOMPARE(sunk ? *taken : r.body, whole);
        QVERIFY2(clock.elapsed() > 600, "the answer did not outlast the idle limit");
    }

    // Only a 2xx answer goes to the sink: a refused one keeps its body, and a 401 that is sent
    // again with the renewed token gives the sink the second answer alone.
    void refusedLargeAnswerKeepsItsBody()
    {
        const QString fresh = makeJwt(3600, QStringLiteral("fresh"));
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(200, QJsonObject{{QStringLiteral("access"), fresh}}));
        m_backend->on("GET", QStringLiteral("/api/renewed/"),
                      [&](const RecordedRequest &req) -> FakeBackend::Response {
                          if (req.header("Authorization") != "Bearer " + fresh.toUtf8())
                              return FakeBackend::json(401, QJsonObject{{"detail", "expired"}});
                          return FakeBackend::bytes(200, "[1,2,3]", "text/plain");
                      });
        m_backend->on("GET", QStringLiteral("/api/refused/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        auto taken = std::make_shared<QByteArray>();
        const net::BodySink sink = [taken](QByteArrayView bytes) { taken->append(bytes); };

        const net::Response refused = norvane::test::await(
            net::getLarge(url(QStringLiteral("/api/refused/")), bearer(m_old), sink));
        QCOMPARE(refused.status, 500);
        QVERIFY(refused.body.contains("down"));
        QVERIFY(taken->isEmpty());

        const net::Response renewed = norvane::test::await(
            net::getLarge(url(QStringLiteral("/api/renewed/")), bearer(m_old), sink));
        QCOMPARE(renewed.status, 200);
        QCOMPARE(m_backend->requests("GET", QStringLiteral("/api/renewed/")).size(), 2);
        QVERIFY(renewed.body.isEmpty());
        QCOMPARE(*taken, QByteArray("[1,2,3]"));
    }

    // A large answer, far beyond what the network's thread hands on ahead, comes in whole and
    // in order: sent with its Content-Length, compressed (the client then knows no length),
    // and in chunks without one.
    // Handed to a sink, it comes the same, in several calls, and the response holds no body.
    void largeAnswerComesInWhole_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<bool>("withLength");
        QTest::addColumn<bool>("sunk");
        const QByteArray bytes("application/octet-stream");
        QTest::newRow("with its Content-Length") << bytes << false << true << false;
        QTest::newRow("compressed") << QByteArray("text/plain") << false << false << false;
        QTest::newRow("in chunks") << bytes << true << false << false;
        QTest::newRow("to a sink, with its Content-Length") << bytes << false << true << true;
        QTest::newRow("to a sink, compressed") << QByteArray("text/plain") << false << false
                                               << true;
        QTest::newRow("to a sink, in chunks") << bytes << true << false << true;
    }
    void largeAnswerComesInWhole()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, chunked);
        QFETCH(bool, withLength);
        QFETCH(bool, sunk);
        QByteArray big;
        for (int i = 0; big.size() < 5 * 1024 * 1024; ++i)
            big += QByteArray::number(i) + ',';
        FakeBackend::Response answer = FakeBackend::bytes(200, big, type);
        if (chunked) {
            answer.body.clear();
            for (qsizetype at = 0; at < big.size(); at += 100000)
                answer.withChunk(0, big.mid(at, 100000));
        }
        m_backend->on("GET", QStringLiteral("/api/whole/"), answer);
        auto taken = std::make_shared<QByteArray>();
        auto calls = std::make_shared<int>(0);
        net::BodySink sink;
        if (sunk) {
            sink = [taken, calls](QByteArrayView bytes) {
                taken->append(bytes);
                ++*calls;
            };
        }
        const net::Response r =
            norvane::test::await(net::getLarge(url(QStringLiteral("/api/whole/")), {}, sink));
        QCOMPARE(r.status, 200);
        if (sunk) {
            QVERIFY(r.body.isEmpty());
            QVERIFY(*calls > 1);
            QVERIFY(*taken == big);
        } else {
            QCOMPARE(r.body.size(), big.size());
            QVERIFY(r.body == big);
        }
        const bool toldLength = std::any_of(r.headers.cbegin(), r.headers.cend(), [](const auto &h) {
            return h.first.compare("Content-Length", Qt::CaseInsensitive) == 0;
        });
        QCOMPARE(toldLength, withLength);
    }
};

NORVANE_TEST(TstNetWrapper)
#include "tst_net.moc"
