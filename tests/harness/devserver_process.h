#pragma once

// norvane-devserver run as a process on a free port, and a small client for it, shared by the
// development backend's tests.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcoronetworkreply.h>

#include <functional>
#include <memory>

namespace devserver_test {

inline void writeFile(const QString &dir, const QString &relative, const QByteArray &bytes)
{
    const QString path = dir + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The development fixtures copied to a folder, for a test that changes a file of them.
inline bool copyFixtures(const QString &to)
{
    const QString fixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);
    QDirIterator it(fixtures, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString target = to + QLatin1Char('/') + QDir(fixtures).relativeFilePath(from);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(from, target))
            return false;
    }
    return true;
}

// A JSON file changed in place by edit.
inline bool editJson(const QString &path, const std::function<void(QJsonObject &)> &edit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    edit(o);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(QJsonDocument(o).toJson()) > 0;
}

// The people table of a fixtures folder by username (its records as the data file holds them).
inline QHash<QString, QJsonObject> peopleTable(const QString &fixtures)
{
    QFile file(fixtures + QStringLiteral("/data/people.json"));
    QHash<QString, QJsonObject> out;
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QJsonArray people =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("collections")).toObject().value(QStringLiteral("people")).toArray();
    for (const QJsonValue &v : people)
        out.insert(v.toObject().value(QStringLiteral("username")).toString(), v.toObject());
    return out;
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

    bool start(const QString &fixtures, const QStringList &extra = {})
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { out += m_process.readAllStandardOutput(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { err += m_process.readAllStandardError(); });
        m_process.start(QStringLiteral(NORVANE_DEVSERVER_EXE),
                        QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                    QStringLiteral("--fixtures"), fixtures} +
                            extra);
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

    bool running() const { return m_process.state() == QProcess::Running; }
    // How it ended, with the end of what it wrote: for a failure message.
    QString ending() const
    {
        return QStringLiteral("exit %1 (%2)\n%3")
            .arg(m_process.exitCode())
            .arg(m_process.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                               : QStringLiteral("ended"))
            .arg(QString::fromUtf8((out + err).right(2000)));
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

// server started afresh on fixtures, answering at once (without its made-up delays); the
// calling test fails when it does not start.
inline void startAfresh(std::unique_ptr<DevServer> &server,
                        const QString &fixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES))
{
    server = std::make_unique<DevServer>();
    QVERIFY2(server->start(fixtures, {QStringLiteral("--no-delays")}), server->err.constData());
}

struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

inline QCoro::Task<Answer> send(QNetworkAccessManager &nam, QNetworkRequest request,
                                QByteArray method, QByteArray body)
{
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    co_await reply;
    // A request the backend has no route for fails the test that sent it (a test that asks for
    // one on purpose expects this warning).
    if (reply->hasRawHeader("X-Norvane-No-Route"))
        qWarning().noquote() << "devserver: no route for" << method << request.url().path();
    Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
             reply->rawHeader("Content-Type")};
    reply->deleteLater();
    co_return a;
}

// The requests the running backend answered "no route" since it started, as "METHOD path".
inline QCoro::Task<QStringList> noRouteRequestsTask(QNetworkAccessManager &nam, QUrl url)
{
    QNetworkReply *reply = nam.get(QNetworkRequest(url));
    co_await reply;
    QStringList out;
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    for (const QJsonValue &v : answer.value(QLatin1String("requests")).toArray())
        out << v.toString();
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        out << QStringLiteral("(the backend did not answer its no-route list)");
    reply->deleteLater();
    co_return out;
}

inline QStringList noRouteRequests(QNetworkAccessManager &nam, const DevServer &server)
{
    return QCoro::waitFor(
        noRouteRequestsTask(nam, server.url(QStringLiteral("/__devserver/no-route"))));
}

// An unsigned token of the shape the backend issues, naming the user in its payload.
inline QByteArray bearerFor(const QByteArray &username)
{
    const auto part = [](const QByteArray &json) {
        return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return "Bearer " + part(R"({"alg":"HS256","typ":"JWT"})") + '.' +
           part(R"({"token_type":"access","username":")" + username + R"("})") + ".c2ln";
}

// A request for path on the running backend, signed in as user.
inline QNetworkRequest requestAs(const DevServer &server, const QByteArray &user,
                                 const QString &path)
{
    QNetworkRequest request(server.url(path));
    request.setRawHeader("Authorization", bearerFor(user));
    return request;
}

// The same, its body JSON.
inline QNetworkRequest jsonRequestAs(const DevServer &server, const QByteArray &user,
                                     const QString &path)
{
    QNetworkRequest request = requestAs(server, user, path);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return request;
}

// A JSON request (no body for GET) to the running backend as user, with its Idempotency-Key
// when key is given, waited for.
inline Answer call(QNetworkAccessManager &nam, const DevServer &server, const QByteArray &user,
                   const QByteArray &method, const QString &path, const QJsonObject &body = {},
                   const QByteArray &key = {})
{
    QNetworkRequest request = jsonRequestAs(server, user, path);
    if (!key.isEmpty())
        request.setRawHeader("Idempotency-Key", key);
    const QByteArray bytes =
        method == "GET" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    return QCoro::waitFor(send(nam, request, method, bytes));
}

// A GET as user, read as JSON; an answer other than 200 is printed, so that the check that
// fails on its empty document says why.
inline QJsonDocument getJson(QNetworkAccessManager &nam, const DevServer &server,
                             const QByteArray &user, const QString &path)
{
    const Answer a = call(nam, server, user, "GET", path);
    if (a.status != 200)
        qWarning() << path << a.status << a.body.left(200);
    return QJsonDocument::fromJson(a.body);
}

// A multipart/form-data write of text fields and files (part name, file name; a small PDF each),
// as the application's forms send them, waited for.
inline Answer sendParts(QNetworkAccessManager &nam, const DevServer &server, const QByteArray &user,
                        const QByteArray &method, const QString &path,
                        const QList<QPair<QString, QString>> &fields,
                        const QList<QPair<QString, QString>> &files = {})
{
    QByteArray body;
    for (const auto &f : fields)
        body += "--norvane\r\nContent-Disposition: form-data; name=\"" + f.first.toUtf8() +
                "\"\r\n\r\n" + f.second.toUtf8() + "\r\n";
    for (const auto &f : files)
        body += "--norvane\r\nContent-Disposition: form-data; name=\"" + f.first.toUtf8() +
                "\"; filename=\"" + f.second.toUtf8() +
                "\"\r\nContent-Type: application/pdf\r\n\r\n%PDF-1.4 scan\r\n";
    body += "--norvane--\r\n";
    QNetworkRequest request = requestAs(server, user, path);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=norvane"));
    return QCoro::waitFor(send(nam, request, method, body));
}

inline Answer postFields(QNetworkAccessManager &nam, const DevServer &server, const QByteArray &user,
                         const QString &path, const QList<QPair<QString, QString>> &fields)
{
    return sendParts(nam, server, user, "POST", path, fields);
}

// The row of rows whose "id" is id; empty when there is none.
inline QJsonObject recordWithId(const QJsonArray &rows, qint64 id)
{
    for (const QJsonValue &v : rows)
        if (v.toObject().value(QLatin1String("id")).toInteger() == id)
            return v.toObject();
    return {};
}

} // namespace devserver_test
