/*
 * Runs a WhatsApp client call against a fake backend and checks what was sent. start() builds the
 * backend, points the API base URL at it and stores a token; the client call then goes there, and
 * the check methods read the recorded request. start() must come before onlyRequest() and
 * checkOnlyRequest(), which use the backend and token it sets.
 */
#pragma once

// A fresh fake backend and a signed-in access token for the WhatsApp client tests.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <memory>

inline const QString kBase = QStringLiteral("/api/whatsapp/");

struct WhatsAppServiceFixture
{
    std::unique_ptr<FakeBackend> backend;
    QString token;

    void start()
    {
        norvane::test::installFakePlatform();
        // These hooks are process-wide, so ones left by an earlier test would still be in place
        // here.
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(backend->baseUrl());
        norvane::test::await(TokenStorage::clear());
        token = norvane::test::makeJwt(3600);
        norvane::test::await(TokenStorage::saveAccessToken(token));
    }
    void stop() { backend.reset(); }

    // The only request sent, checked for the bearer and JSON headers.
    RecordedRequest onlyRequest() const
    {
        const QList<RecordedRequest> sent = backend->requests();
        if (sent.size() != 1)
            throw std::runtime_error("expected exactly one request");
        const RecordedRequest r = sent.first();
        if (r.header("Authorization") != "Bearer " + token.toUtf8() ||
            r.header("Content-Type") != "application/json")
            throw std::runtime_error("missing bearer or JSON headers");
        return r;
    }

    // The only request sent: its method, path, query as sent and compact JSON body (empty for
    // none).
    void checkOnlyRequest(const QByteArray &method, const QString &path, const QString &query,
                          const QByteArray &body) const
    {
        // By default a failed QCOMPARE returns from this function only, so the calling test goes
        // on running.
        const RecordedRequest r = onlyRequest();
        QCOMPARE(r.method, method);
        QCOMPARE(r.path, kBase + path);
        QCOMPARE(r.query.query(QUrl::FullyEncoded), query);
        // QJsonObject keeps its keys sorted, so the expected text must list them in that order:
        // {"a":1,"b":2} even when b was sent first.
        if (body.isEmpty())
            QVERIFY(r.body.isEmpty());
        else
            QCOMPARE(QJsonDocument(r.json().toObject()).toJson(QJsonDocument::Compact), body);
    }

    template <typename T> static QString failureOf(QCoro::Task<T> task)
    {
        // Only AppError is turned into text; other exceptions pass through to the test.
        try {
            norvane::test::await(std::move(task));
        } catch (const AppError &e) {
            return e.message();
        }
        return QStringLiteral("(no failure)");
    }
};
