/*
 * Checks the administrator's e-mail calls of AccountService in both directions: the request that
 * reaches a FakeBackend, and the result or AppError that comes back. init() builds a new backend,
 * points ApiConfig at it and stores a token, so a test starts with no recorded requests and a
 * known bearer value. The four POST actions go through runAction() and one table of rows, and the
 * two GET lists share a second table. The last test points the base URL away from the backend to
 * get a transport failure, and the next init() would set it again.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "features/auth/services/account_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

// The administrator's calls on e-mail link requests and linked addresses.
class TstEmailLinks : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    QString m_token;

    // Runs the named action; the failure's message, or empty on success.
    QString runAction(const QString &action, qint64 id, const QString &email = {})
    {
        // Only AppError becomes text. Another exception type leaves this helper and is not
        // compared as a message.
        try {
            // The final else takes every other name, so a misspelt action would run the set call.
            // Only that branch reads email.
            if (action == QLatin1String("approve"))
                norvane::test::await(AccountService::approveEmailRequest(id));
            else if (action == QLatin1String("reject"))
                norvane::test::await(AccountService::rejectEmailRequest(id));
            else if (action == QLatin1String("remove"))
                norvane::test::await(AccountService::removeEmailForUser(id));
            else
                norvane::test::await(AccountService::setEmailForUser(id, email));
        } catch (const AppError &e) {
            return e.message();
        }
        // Empty stands for success, so a row that expects a refusal needs a non-empty failure
        // text.
        return {};
    }

    // A failed QCOMPARE returns from this helper alone; the calling test is marked as failed but
    // runs on.
    void verifyBearer(const RecordedRequest &request) const
    {
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + m_token.toUtf8());
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        // The address comes from the backend just created, so this must follow its construction.
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        m_token = norvane::test::makeJwt(3600, QStringLiteral("root"));
        norvane::test::await(TokenStorage::saveAccessToken(m_token));
    }

    void cleanup() { m_backend.reset(); }

    // Four calls times five answers give twenty rows, named like "approve 400".
    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure");

        const QByteArray ok = R"({"message": "done"})";
        const QByteArray refused = R"({"error": "Request already decided"})";
        // The id is written out again inside the path, so a change to one needs the same change in
        // the other.
        const struct
        {
            const char *action;
            qint64 id;
            const char *path;
        } calls[] = {
            {"approve", 17, "/api/auth/email/requests/17/approve/"},
            {"reject", 17, "/api/auth/email/requests/17/reject/"},
            {"remove", 5, "/api/auth/email/manage/5/remove/"},
            {"set", 5, "/api/auth/email/manage/5/set/"},
        };
        for (const auto &c : calls) {
            const auto row = [&](const char *what, int status, const QByteArray &answer,
                                 const QString &failure) {
                QTest::addRow("%s %s", c.action, what)
                    << QString::fromLatin1(c.action) << c.id << QString::fromLatin1(c.path)
                    << status << answer << failure;
            };
            row("200", 200, ok, QString());
            row("201", 201, ok, QString());
            // A success with no body must not fail for want of JSON to parse.
            row("204", 204, QByteArray(), QString());
            row("400", 400, refused, QStringLiteral("Request already decided"));
            // This body is not JSON although actions() labels it so; the message then falls back
            // to the status number.
            row("500", 500, QByteArray("Internal Server Error"),
                QStringLiteral("Request failed (500)"));
        }
    }

    void actions()
    {
        QFETCH(QString, action);
        QFETCH(qint64, id);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        m_backend->on("POST", path, FakeBackend::bytes(status, answer, "application/json"));

        // Each row passes the address, but only set sends it. Its capitals and trailing space must
        // arrive unchanged.
        QCOMPARE(runAction(action, id, QStringLiteral("Asha.R@Example.com ")), failure);

        // The list is not filtered by path, so a size of 1 also rules out a retry or a side call,
        // for example after the 500.
        const auto sent = m_backend->requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QByteArray("POST"));
        QCOMPARE(sent[0].path, path);
        QVERIFY(sent[0].query.isEmpty());
        verifyBearer(sent[0]);
        if (action == QLatin1String("set"))
            QCOMPARE(
                sent[0].json().toObject(),
                QJsonObject({{QStringLiteral("email"), QStringLiteral("Asha.R@Example.com ")}}));
        else
            QVERIFY(sent[0].body.isEmpty());
    }

    void forbiddenTextReachesCaller()
    {
        m_backend->on(
            "POST", QStringLiteral("/api/auth/email/manage/9/remove/"),
            FakeBackend::json(
                403, QJsonObject{{QStringLiteral("error"), QStringLiteral("Only Root can do this")},
                                 {QStringLiteral("detail"), QStringLiteral("Forbidden")}}));
        try {
            norvane::test::await(AccountService::removeEmailForUser(9));
            // QFAIL returns from the test and does not throw AppError, so the catch below cannot
            // swallow it.
            QFAIL("a refusal must fail");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Only Root can do this"));
            QCOMPARE(e.status(), 403);
        }
    }

    void lists_data()
    {
        QTest::addColumn<bool>("requests");
        QTest::newRow("link requests") << true;
        QTest::newRow("accounts") << false;
    }

    void lists()
    {
        QFETCH(bool, requests);
        const QString path = requests ? QStringLiteral("/api/auth/email/requests/")
                                      : QStringLiteral("/api/auth/email/manage/");
        // Each call sends a new GET, so the same lambda serves every reply registered below.
        const auto fetch = [requests] {
            return norvane::test::await(requests ? AccountService::listEmailRequests()
                                                 : AccountService::listEmailManage());
        };
        const QJsonObject first{{QStringLiteral("id"), 3},
                                {QStringLiteral("email"), QStringLiteral("b@x.in")}};
        // The ids run 3 then 1 and the keys differ, so the comparison shows that order and content
        // are kept as sent.
        const QJsonObject second{{QStringLiteral("id"), 1},
                                 {QStringLiteral("status"), QStringLiteral("PENDING")}};

        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{first, second}));
        auto result = fetch();
        QCOMPARE(result.items, (QList<QJsonObject>{first, second}));
        QCOMPARE(result.skipped, 0);
        // Counted while a single fetch has run; the later ones would raise the number.
        const auto sent = m_backend->requests("GET", path);
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent[0].query.isEmpty());
        verifyBearer(sent[0]);

        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{}));
        QVERIFY(fetch().items.isEmpty());

        // One malformed entry does not cost the administrator the whole list.
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{first, 7, second}));
        // The 7 is not an object, so of three entries two are kept and skipped is 1.
        result = fetch();
        QCOMPARE(result.items, (QList<QJsonObject>{first, second}));
        QCOMPARE(result.skipped, 1);

        // A 200 whose body is an object is an error, not an empty list, even with an empty array
        // inside.
        m_backend->on(
            "GET", path,
            FakeBackend::json(200, QJsonObject{{QStringLiteral("results"), QJsonArray{}}}));
        QVERIFY_THROWS_EXCEPTION(AppError, fetch());

        m_backend->on("GET", path,
                      FakeBackend::json(400, QJsonObject{{QStringLiteral("detail"),
                                                          QStringLiteral("Bad filter")}}));
        try {
            fetch();
            QFAIL("a refusal must fail");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Bad filter"));
        }

        m_backend->on("GET", path, FakeBackend::bytes(500, "<h1>oops</h1>", "text/html"));
        try {
            fetch();
            QFAIL("a server error must fail");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Request failed (500)"));
        }
    }

    void transportFailurePassesThrough()
    {
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:1"));
        QVERIFY_THROWS_EXCEPTION(net::TransportError,
                                 norvane::test::await(AccountService::approveEmailRequest(1)));
    }
};

NORVANE_TEST(TstEmailLinks)
#include "tst_email_links.moc"
