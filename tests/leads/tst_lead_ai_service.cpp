/*
 * Feeds JSON answers to LeadAiDraft and LeadAiInsights, first directly and then through
 * LeadAiService talking to a fake backend. Each test starts with its own backend and a freshly
 * stored access token, and the requests recorded by the backend show what was sent. The reading is
 * lenient about single values, such as numbers sent as text or nulls inside a list, but strict
 * about shape: a wrong container must end in an AppError. Failed calls are compared by the message
 * the user would read.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "features/leads/models/lead_ai_draft.h"
#include "features/leads/models/lead_ai_insights.h"
#include "features/leads/services/lead_ai_service.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using norvane::test::await;

// The lead AI records read from the server's answers, and the two calls on the wire.
class TstLeadAiService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Kept from init so that a test can compare the Authorization header with the exact token that
    // was stored.
    QString m_token;

    // Runs the call to its end and returns the message of the AppError it throws. A call that
    // succeeds gives a fixed text instead, so the comparison fails with something readable. Other
    // exceptions pass through.
    template <typename T> QString failureOf(QCoro::Task<T> task)
    {
        try {
            // A QCoro task can be moved but not copied.
            await(std::move(task));
        } catch (const AppError &e) {
            return e.message();
        }
        return QStringLiteral("(no failure)");
    }

private slots:
    void init()
    {
        // Comes first, before the token storage is touched further down.
        norvane::test::installFakePlatform();
        // Both hooks are global, so they are emptied to keep handlers set elsewhere out of these
        // calls.
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        m_backend = std::make_unique<FakeBackend>();
        // The address comes from the backend object, so this has to follow its creation, and it
        // must be repeated for every test.
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        await(TokenStorage::clear());
        m_token = norvane::test::makeJwt(3600);
        await(TokenStorage::saveAccessToken(m_token));
    }
    void cleanup() { m_backend.reset(); }

    void draftFromAnswer()
    {
        // Mixes good values with awkward ones: blanks around the name, a null company, blank and
        // null list entries, and a number sent as text.
        const QJsonObject answer{{"salutation", "Mr."},
                                 {"name", "  Rakesh Sharma "},
                                 {"phone", "+91 98765-43210"},
                                 {"email", "rakesh@example.in"},
                                 {"company_name", QJsonValue::Null},
                                 {"products", QJsonArray{"  ", "UNLISTED_SHARE", QJsonValue::Null}},
                                 {"lead_star", "4"},
                                 {"talking_points", QJsonArray{"Holds physical shares", ""}},
                                 {"confidence", 82},
                                 {"engine", "ai"}};
        const LeadAiDraft d = LeadAiDraft::fromJson(answer);
        QCOMPARE(d.name, QStringLiteral("Rakesh Sharma"));
        QCOMPARE(d.companyName, QString());
        // The blank and the null entry are dropped, so three entries leave one product.
        QCOMPARE(d.products, QStringList{"UNLISTED_SHARE"});
        QCOMPARE(d.leadStar, 4);
        QCOMPARE(d.talkingPoints, QStringList{"Holds physical shares"});
        QCOMPARE(d.confidence, 82);
        QVERIFY(d.isAi());
        // The phone is listed as "mobile". The null company is left out, and the salutation, the
        // stars and the talking points are not listed although the answer holds them.
        QCOMPARE(d.filledLabels(), (QStringList{"name", "mobile", "email", "products"}));
        QCOMPARE(d.phoneForField(), QStringLiteral("9876543210"));

        // Only a name and a phone; no engine means the rules answered.
        const LeadAiDraft small =
            LeadAiDraft::fromJson({{"name", "Asha"}, {"phone", "9876543210"}, {"lead_star", 4.5}});
        QCOMPARE(small.filledLabels(), (QStringList{"name", "mobile"}));
        QCOMPARE(small.engine, QStringLiteral("rules"));
        QVERIFY(!small.isAi());
        // A star value of 4.5 is not a whole number and gives 0; it is neither rounded nor cut to
        // 4.
        QCOMPARE(small.leadStar, 0);
        // An empty object is a valid answer and does not throw.
        QCOMPARE(LeadAiDraft::fromJson({}).leadStar, 0);
    }

    void phoneForField_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "9876543210"
                               << "9876543210";
        QTest::newRow("+91 with blanks and dash") << "+91 98765-43210"
                                                  << "9876543210";
        // One +91 comes off and the second loses only its plus, which leaves twelve digits instead
        // of the usual ten.
        QTest::newRow("+91 twice is never kept") << "+91+91 9876543210"
                                                 << "919876543210";
        QTest::newRow("91 without plus") << "91 98765 43210"
                                         << "9876543210";
        // The international prefix 00 counts like a plus, so 0091 goes as a whole.
        QTest::newRow("0091") << "0091-9876543210"
                              << "9876543210";
        QTest::newRow("trunk zero") << "098765 43210"
                                    << "9876543210";
        QTest::newRow("brackets and dots") << "(987) 654.3210"
                                           << "9876543210";
        // Only the Indian code is removed. Another country keeps its plus and code, and just the
        // blanks, brackets and dash go.
        QTest::newRow("another country") << "+1 (415) 555-0100"
                                         << "+14155550100";
        QTest::newRow("no digits") << "not given"
                                   << "";
    }
    void phoneForField()
    {
        QFETCH(QString, phone);
        QFETCH(QString, field);
        LeadAiDraft d;
        d.phone = phone;
        QCOMPARE(d.phoneForField(), field);
        // Checked for every row: whatever was pasted, the field must not begin with +91.
        QVERIFY(!d.phoneForField().startsWith(QLatin1String("+91")));
    }

    // A string or an object where a list belongs is an error, unlike a null entry inside a list,
    // which is merely skipped.
    void wrongShapesFail()
    {
        QVERIFY_THROWS_EXCEPTION(AppError, LeadAiDraft::fromJson({{"products", "UNLISTED_SHARE"}}));
        QVERIFY_THROWS_EXCEPTION(AppError, LeadAiInsights::fromJson({{"team", QJsonObject{}}}));
    }

    void parseSendsTextAndReadsDraft()
    {
        // The answer must be registered before the call, as the request is served while await
        // runs.
        m_backend->on(
            "POST", "/api/leads/ai/parse/",
            FakeBackend::json(200, QJsonObject{{"name", "Asha"}, {"phone", "+919812345678"}}));
        const LeadAiDraft d = await(LeadAiService::parse(QStringLiteral("Asha +91 98123 45678")));
        QCOMPARE(d.phoneForField(), QStringLiteral("9812345678"));
        const RecordedRequest r = m_backend->requests("POST", "/api/leads/ai/parse/").first();
        // The whole body is compared, so the text must go out exactly as typed and with no further
        // keys.
        QCOMPARE(r.json().toObject(), (QJsonObject{{"text", "Asha +91 98123 45678"}}));
        QCOMPARE(r.header("Authorization"), ("Bearer " + m_token).toUtf8());
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    }

    // The first column picks the call: true asks for the insights with GET, false parses a text
    // with POST. Each call has its own fallback wording.
    void failures_data()
    {
        QTest::addColumn<bool>("briefing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("fill, detail")
            << false << 422 << QByteArray(R"({"detail":"Paste some text first."})")
            << "Paste some text first.";
        // A detail of blanks only counts as none, so the fallback with the status code is used.
        QTest::newRow("fill, blank detail")
            << false << 400 << QByteArray(R"({"detail":"  "})") << "AI fill failed (400)";
        QTest::newRow("briefing, error page")
            << true << 500 << QByteArray("<html><body>Oops</body></html>")
            << "AI insights failed (500)";
        // Status 200 is not enough: the body is valid JSON but a list, where an object is
        // expected.
        QTest::newRow("briefing, list body")
            << true << 200 << QByteArray("[1,2]") << "Unexpected response from the server.";
    }
    void failures()
    {
        QFETCH(bool, briefing);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        const QString path = briefing ? QStringLiteral("/api/leads/ai/insights/")
                                      : QStringLiteral("/api/leads/ai/parse/");
        // Even the HTML page is sent as application/json, so the outcome depends on the body and
        // not on the declared type.
        m_backend->on(briefing ? "GET" : "POST", path,
                      FakeBackend::bytes(status, body, "application/json"));
        const QString got = briefing ? failureOf(LeadAiService::insights())
                                     : failureOf(LeadAiService::parse(QStringLiteral("x")));
        // Compares the start only, so a message may go on after the expected words; the full text
        // is printed on failure.
        QVERIFY2(got.startsWith(message), qPrintable(got));
    }

    void insightsReadsBriefing()
    {
        // The smallest answer: a missing engine becomes "rules", missing lists stay empty, and
        // without a forced refresh no query is sent.
        m_backend->on("GET", "/api/leads/ai/insights/",
                      FakeBackend::json(200, QJsonObject{{"scope", "team"}}));
        const LeadAiInsights bare = await(LeadAiService::insights());
        QCOMPARE(bare.engine, QStringLiteral("rules"));
        QCOMPARE(bare.headline, QString());
        QVERIFY(bare.signalItems.isEmpty() && bare.focus.isEmpty() && bare.team.isEmpty());
        QVERIFY(m_backend->requests("GET", "/api/leads/ai/insights/").first().query.isEmpty());

        // The string "junk" among the signals is skipped, so three entries yield two. The numbers
        // sent as text, "17" and "3", must arrive as integers, and the null scope must not cause a
        // failure.
        const QJsonObject full{
            {"engine", "ai"},
            {"headline", "Three leads wait for a call."},
            {"signals", QJsonArray{QJsonObject{{"title", "Overdue"}}, "junk",
                                   QJsonObject{{"tone", "good"}, {"detail", "2 won"}}}},
            {"focus", QJsonArray{QJsonObject{{"lead_id", "17"}, {"name", "Asha"}, {"score", 9}}}},
            {"team", QJsonArray{QJsonObject{
                         {"name", "Ravi"}, {"open", 12}, {"overdue", "3"}, {"won_this_month", 1}}}},
            {"scope", QJsonValue::Null}};
        // Registered again for the same path, this answer takes over from the bare one.
        m_backend->on("GET", "/api/leads/ai/insights/", FakeBackend::json(200, full));
        const LeadAiInsights i = await(LeadAiService::insights(true));
        // Passing true asks for a fresh briefing. The last request is read because the first one,
        // without a query, is still on record.
        QCOMPARE(m_backend->requests("GET", "/api/leads/ai/insights/").last().query.toString(),
                 QStringLiteral("refresh=1"));
        QCOMPARE(i.engine, QStringLiteral("ai"));
        QCOMPARE(i.signalItems.size(), 2);
        // The first signal carries no tone and falls back to "warn". The second has no title and
        // is kept all the same.
        QCOMPARE(i.signalItems.at(0).tone, QStringLiteral("warn"));
        QCOMPARE(i.signalItems.at(1).tone, QStringLiteral("good"));
        QCOMPARE(i.focus.at(0).leadId, 17);
        QCOMPARE(i.team.at(0).overdue, 3);
        QCOMPARE(i.team.at(0).wonThisMonth, 1);
    }
};

NORVANE_TEST(TstLeadAiService)
#include "tst_lead_ai_service.moc"
