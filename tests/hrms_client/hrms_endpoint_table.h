#pragma once

// The endpoint tables of HrmsService: one row per operation with exactly what it must put on
// the wire (method, path, decoded query in order, JSON body), run against the fake backend.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "features/hrms_client/services/hrms_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace hrms_test {

using norvane::test::await;

struct Call
{
    QString name;
    QByteArray method;
    QString path;    // under "/api/hrms" unless it starts with "/api/"
    QString query;   // decoded "k=v&k=v" in order; empty for none
    QJsonValue body; // undefined: no body at all
    FakeBackend::Response answer;
    std::function<void()> run;
};

inline FakeBackend::Response object()
{
    return FakeBackend::json(200, QJsonObject{{"id", 1}});
}
inline FakeBackend::Response list()
{
    return FakeBackend::json(200, QJsonArray{});
}
inline FakeBackend::Response nothing()
{
    return FakeBackend::empty(204);
}
inline const QJsonValue kNoBody = QJsonValue(QJsonValue::Undefined);

inline void addRows(const QList<Call> &calls)
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < calls.size(); ++i)
        QTest::newRow(qPrintable(calls.at(i).name)) << i;
}

inline QString decodedQuery(const RecordedRequest &r)
{
    QStringList parts;
    for (const auto &item : r.query.queryItems(QUrl::FullyDecoded))
        parts.append(item.first + QLatin1Char('=') + item.second);
    return parts.join(QLatin1Char('&'));
}

inline void check(FakeBackend &backend, const Call &c)
{
    backend.clearRoutes();
    backend.clear();
    const QString full =
        c.path.startsWith(QLatin1String("/api/")) ? c.path : QStringLiteral("/api/hrms") + c.path;
    backend.on(c.method, full, c.answer);
    c.run();
    const QList<RecordedRequest> all = backend.requests();
    QCOMPARE(all.size(), 1);
    const RecordedRequest &r = all.first();
    QCOMPARE(r.method, c.method);
    QCOMPARE(r.path, full);
    QCOMPARE(decodedQuery(r), c.query);
    if (c.body.isUndefined())
        QCOMPARE(r.body, QByteArray());
    else
        QCOMPARE(r.json(), c.body);
    QVERIFY(r.header("Authorization").startsWith("Bearer "));
}

inline void startSession(FakeBackend &backend)
{
    ApiConfig::setBaseUrl(backend.baseUrl());
    await(TokenStorage::clear());
    await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
    await(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
}

} // namespace hrms_test
