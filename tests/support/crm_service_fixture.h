#pragma once

// Shared pieces of the CRM client endpoint tests: a signed-in session against the fake
// backend, and a table of calls with exactly what each must send.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "features/crm_client/services/crm_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace crm_test {

using norvane::test::await;

// One endpoint call and what it must put on the wire.
struct Sent
{
    QString name;
    QByteArray method;
    QString path;    // relative to the API root
    QString query;   // as encoded on the wire; empty for none
    QJsonValue body; // null: no body at all
    FakeBackend::Response answer;
    std::function<bool()> call; // true when the call reported success
    bool jsonContent = true;    // the JSON content type is sent
};

inline QByteArray jsonText(const QJsonValue &v)
{
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
}

inline void addRows(const QList<Sent> &cases)
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(cases.at(i).name)) << i;
}

// Runs one case; the backend answers only its path.
inline void check(FakeBackend &backend, const Sent &c)
{
    backend.clearRoutes();
    backend.clear();
    const QString full = QStringLiteral("/api") + c.path;
    backend.on(c.method, full, c.answer);
    QVERIFY2(c.call(), "the call did not report success");
    const QList<RecordedRequest> all = backend.requests();
    QCOMPARE(all.size(), 1);
    const RecordedRequest &r = all.first();
    QCOMPARE(r.method, c.method);
    QCOMPARE(r.path, full);
    QCOMPARE(r.query.query(QUrl::FullyEncoded), c.query);
    if (c.body.isNull() || c.body.isUndefined())
        QCOMPARE(r.body, QByteArray());
    else
        QCOMPARE(jsonText(r.json()), jsonText(c.body));
    QVERIFY(r.header("Authorization").startsWith("Bearer ey"));
    QCOMPARE(r.header("Content-Type"),
             c.jsonContent ? QByteArray("application/json") : QByteArray());
}

// A signed-in session against backend.
inline void startSession(FakeBackend &backend)
{
    ApiConfig::setBaseUrl(backend.baseUrl());
    await(TokenStorage::clear());
    await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
    await(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
}

inline void endSession()
{
    net::setOnRefreshToken({});
    net::setOnForceLogout({});
}

// A 401 goes through the wrapper: one refresh, then the same request again with the new
// token, whose answer the call reports.
inline void checkRefreshedOnce(FakeBackend &backend, const QByteArray &method, const QString &path,
                               const FakeBackend::Response &answer,
                               const std::function<bool()> &call)
{
    net::setOnRefreshToken([] { return AuthService::refreshAccessToken(); });
    net::setOnForceLogout([] { return ApiClient::forceLogout(); });
    const QString fresh = norvane::test::makeJwt(7200, QStringLiteral("fresh"));
    backend.clearRoutes();
    backend.clear();
    backend.on("POST", QStringLiteral("/api/auth/refresh/"),
               FakeBackend::json(200, QJsonObject{{"access", fresh}}));
    const QString full = QStringLiteral("/api") + path;
    backend.onSequence(method, full,
                       {FakeBackend::json(401, QJsonObject{{"detail", "expired"}}), answer});
    QVERIFY(call());
    const QList<RecordedRequest> sent = backend.requests(method, full);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).header("Authorization"), QByteArray("Bearer ") + fresh.toUtf8());
    QCOMPARE(backend.requests("POST", QStringLiteral("/api/auth/refresh/")).size(), 1);
}

inline FakeBackend::Response html(int status)
{
    return FakeBackend::bytes(status, "<html><body>Server Error</body></html>", "text/html");
}

inline FakeBackend::Response garbage(int status = 200)
{
    return FakeBackend::bytes(status, "{not json", "application/json");
}

// What one call made of the server's answer, for the answer tables of the endpoint families.
struct Answer
{
    bool ok = false;
    QString message;
    int status = -1;
};

// The columns of an answer table: the call ("op"), the server's status and body, and the
// expected success flag and message.
inline void addAnswerColumns()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
}

// Serves the current row's answer on the call's route, runs the call and checks the outcome.
template <class RouteOf, class Run> void checkAnswer(FakeBackend &backend, RouteOf routeOf, Run run)
{
    QFETCH(QString, op);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    const auto route = routeOf(op);
    backend.on(route.first, route.second,
               status == 204 ? FakeBackend::empty(204)
                             : FakeBackend::bytes(status, body, "application/json"));
    const Answer r = run(op);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.status, status);
    QCOMPARE(r.message, message);
}

} // namespace crm_test
