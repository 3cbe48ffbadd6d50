#include "support/norvane_test.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <qcoro/qcoronetworkreply.h>

namespace {

void writeFile(const QString &dir, const QString &relative, const QByteArray &bytes)
{
    const QString path = dir + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// norvane-devserver run on a free port; its output is collected as it arrives.
class DevServer
{
public:
    ~DevServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool start(const QString &fixtures)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { out += m_process.readAllStandardOutput(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { err += m_process.readAllStandardError(); });
        m_process.start(QStringLiteral(NORVANE_DEVSERVER_EXE),
                        {QStringLiteral("--port"), QStringLiteral("0"),
                         QStringLiteral("--fixtures"), fixtures});
        static const QRegularExpression listening(
            QStringLiteral("Listening on http://127\\.0\\.0\\.1:(\\d+)"));
        QRegularExpressionMatch match;
        const bool ready = QTest::qWaitFor(
            [&] {
                match = listening.match(QString::fromUtf8(out));
                return match.hasMatch() || m_process.state() == QProcess::NotRunning;
            },
            10000);
        port = ready && match.hasMatch() ? match.captured(1).toInt() : 0;
        return port > 0;
    }

    // Runs to its end, for configurations it must refuse.
    int runToEnd(const QString &fixtures)
    {
        m_process.start(QStringLiteral(NORVANE_DEVSERVER_EXE),
                        {QStringLiteral("--port"), QStringLiteral("0"),
                         QStringLiteral("--fixtures"), fixtures});
        if (!m_process.waitForFinished(10000))
            return -1;
        out = m_process.readAllStandardOutput();
        err = m_process.readAllStandardError();
        return m_process.exitCode();
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
    }

    int port = 0;
    QByteArray out;
    QByteArray err;

private:
    QProcess m_process;
};

struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

QCoro::Task<Answer> send(QNetworkAccessManager &nam, QNetworkRequest request, QByteArray method,
                         QByteArray body)
{
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
             reply->rawHeader("Content-Type")};
    reply->deleteLater();
    co_return a;
}

const QByteArray pngBytes("\x89PNG\r\n\x1a\n\0\0", 10);

} // namespace

class TstDevServer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_fixtures;
    DevServer m_server;
    QNetworkAccessManager m_nam;

    Answer fetch(const QByteArray &method, const QString &path, const QByteArray &body = {},
                 const QByteArray &authorization = {})
    {
        QNetworkRequest request(m_server.url(path));
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QStringLiteral("application/json"));
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        return QCoro::waitFor(send(m_nam, request, method, body));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_fixtures = m_dir.filePath(QStringLiteral("fixtures"));
        writeFile(m_fixtures, QStringLiteral("routes.json"), R"([
  {"method": "GET", "path": "/api/health/", "status": 200, "file": "health.json"},
  {"method": "post", "path": "/api/auth/login/", "status": 200, "file": "auth/login_ok.json",
   "match_body": {"username": "demo"}},
  {"method": "POST", "path": "/api/auth/login/", "status": 400, "file": "auth/login_bad.json"},
  {"method": "GET", "path": "/api/media/", "path_prefix": true, "file": "media/photo.png"},
  {"method": "DELETE", "path": "/api/items/3/", "status": 204},
  {"method": "GET", "path": "/api/slow/", "file": "health.json", "delay_ms": 400}
])");
        writeFile(m_fixtures, QStringLiteral("health.json"), R"({"status": "ok"})");
        writeFile(m_fixtures, QStringLiteral("auth/login_ok.json"), R"({"token": "t1"})");
        writeFile(m_fixtures, QStringLiteral("auth/login_bad.json"),
                  R"({"detail": "Invalid credentials"})");
        writeFile(m_fixtures, QStringLiteral("media/photo.png"), pngBytes);
        QVERIFY2(m_server.start(m_fixtures), m_server.err.constData());
    }

    void answersRoutes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("contentType");

        const QByteArray json("application/json");
        QTest::newRow("route") << QByteArray("GET") << "/api/health/" << QByteArray() << 200
                               << QByteArray(R"({"status": "ok"})") << json;
        QTest::newRow("query ignored") << QByteArray("GET") << "/api/health/?page=2" << QByteArray()
                                       << 200 << QByteArray(R"({"status": "ok"})") << json;
        QTest::newRow("body field matches")
            << QByteArray("POST") << "/api/auth/login/"
            << QByteArray(R"({"username": "demo", "password": "x"})") << 200
            << QByteArray(R"({"token": "t1"})") << json;
        QTest::newRow("body field differs")
            << QByteArray("POST") << "/api/auth/login/" << QByteArray(R"({"username": "other"})")
            << 400 << QByteArray(R"({"detail": "Invalid credentials"})") << json;
        QTest::newRow("body not json")
            << QByteArray("POST") << "/api/auth/login/" << QByteArray("username=demo") << 400
            << QByteArray(R"({"detail": "Invalid credentials"})") << json;
        QTest::newRow("prefix") << QByteArray("GET") << "/api/media/7/photo.png" << QByteArray()
                                << 200 << pngBytes << QByteArray("image/png");
        QTest::newRow("no file") << QByteArray("DELETE") << "/api/items/3/" << QByteArray() << 204
                                 << QByteArray() << QByteArray();
        QTest::newRow("other method") << QByteArray("PUT") << "/api/health/" << QByteArray() << 404
                                      << QByteArray(R"({"detail":"Not found"})") << json;
        QTest::newRow("exact path") << QByteArray("GET") << "/api/health/x" << QByteArray() << 404
                                    << QByteArray(R"({"detail":"Not found"})") << json;
        QTest::newRow("unknown") << QByteArray("GET") << "/api/missing/" << QByteArray() << 404
                                 << QByteArray(R"({"detail":"Not found"})") << json;
    }

    void answersRoutes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, contentType);
        const Answer a = fetch(method, path, body);
        QCOMPARE(a.status, status);
        QCOMPARE(a.body, answer);
        QCOMPARE(a.contentType, contentType);
    }

    void logsRequestsWithoutSecrets()
    {
        fetch("POST", QStringLiteral("/api/auth/login/"),
              R"({"username": "demo", "password": "pw-secret-1"})", "Bearer tok-secret-2");
        fetch("GET", QStringLiteral("/api/not-there/?token=q-secret-3"), {}, "Bearer tok-secret-2");
        // A decoded line break cannot forge a log line.
        QCOMPARE(fetch("GET", QStringLiteral("/api/evil%0AFORGED%20200/")).status, 404);
        QVERIFY(QTest::qWaitFor([&] { return m_server.err.contains("/api/evil"); }, 5000));
        QVERIFY2(m_server.out.contains("GET /api/evil?FORGED 200/ 404\n"),
                 m_server.out.constData());
        QVERIFY(!m_server.out.contains("\nFORGED"));
        QVERIFY2(m_server.out.contains("POST /api/auth/login/ 200\n"), m_server.out.constData());
        QVERIFY2(m_server.out.contains("GET /api/not-there/ 404\n"), m_server.out.constData());
        QVERIFY2(m_server.err.contains("no route for GET /api/not-there/"),
                 m_server.err.constData());
        for (const QByteArray secret : {"pw-secret-1", "tok-secret-2", "q-secret-3", "Bearer"}) {
            QVERIFY2(!m_server.out.contains(secret), secret.constData());
            QVERIFY2(!m_server.err.contains(secret), secret.constData());
        }
    }

    void holdsBackDelayedRoutes()
    {
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(fetch("GET", QStringLiteral("/api/slow/")).status, 200);
        QVERIFY(clock.elapsed() >= 400);
    }

    void refusesBadRouteFiles_data()
    {
        QTest::addColumn<QByteArray>("routes");
        QTest::addColumn<QByteArray>("hint");
        QTest::newRow("outside the folder")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "file": "../outside.json"}])")
            << QByteArray("outside the fixtures folder");
        QTest::newRow("absolute file")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "file": "/etc/hostname"}])")
            << QByteArray("outside the fixtures folder");
        QTest::newRow("missing file")
            << QByteArray(R"([{"method": "GET", "path": "/x/", "file": "nope.json"}])")
            << QByteArray("nope.json");
        QTest::newRow("unknown method")
            << QByteArray(R"([{"method": "FETCH", "path": "/x/"}])") << QByteArray("\"method\"");
        QTest::newRow("not a list")
            << QByteArray(R"({"method": "GET"})") << QByteArray("list of routes");
        QTest::newRow("broken json") << QByteArray("[{") << QByteArray("list of routes");
    }

    void refusesBadRouteFiles()
    {
        QFETCH(QByteArray, routes);
        QFETCH(QByteArray, hint);
        QTemporaryDir dir;
        writeFile(dir.path(), QStringLiteral("outside.json"), "{}");
        writeFile(dir.path(), QStringLiteral("fixtures/routes.json"), routes);
        DevServer server;
        QCOMPARE(server.runToEnd(dir.filePath(QStringLiteral("fixtures"))), 1);
        QVERIFY2(server.err.contains(hint), server.err.constData());
        QVERIFY(!server.out.contains("Listening"));
    }

    void shippedFixturesLoad()
    {
        DevServer server;
        QVERIFY2(server.start(QStringLiteral(NORVANE_DEVSERVER_FIXTURES)), server.err.constData());
        QNetworkRequest request(server.url(QStringLiteral("/api/health/")));
        const Answer a = QCoro::waitFor(send(m_nam, request, "GET", {}));
        QCOMPARE(a.status, 200);
        QCOMPARE(
            QJsonDocument::fromJson(a.body).object().value(QStringLiteral("status")).toString(),
            QStringLiteral("ok"));
    }
};

NORVANE_TEST(TstDevServer)
#include "tst_devserver.moc"
