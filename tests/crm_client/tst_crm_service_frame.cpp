/*
 * Runs CRM service calls against a fake backend and checks both what the caller gets back and what
 * went over the wire. Before each test, init points the API base URL at a new backend and stores a
 * new token pair. A test then scripts answers by method and path, awaits a call, and compares the
 * result and the recorded requests. The base URL, the stored tokens, the net hooks and the idle
 * limit live outside the test object, so init sets the first two afresh and cleanup puts the
 * others back.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/session/api_client.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using norvane::test::await;
using norvane::test::makeJwt;

namespace {
// These are the paths as the backend sees them. Callers hand the service a path without the /api
// part, so "/crm/probe/" arrives as "/api/crm/probe/".
const QString kList = QStringLiteral("/api/crm/notifications/");
const QString kMarkAll = QStringLiteral("/api/crm/notifications/mark-all-read/");
const QString kBriefing = QStringLiteral("/api/crm/notifications/briefing/");
// Reached through the generic postResult and postJson, so the message and time-out rules are
// tested apart from any real endpoint.
const QString kProbe = QStringLiteral("/api/crm/probe/");
} // namespace

// The CRM client frame: headers, status rules, message order, queries, time-outs, and the
// notification endpoints built on it.
class TstCrmServiceFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // The access token that init stored, kept so that a test can compare it with the Authorization
    // header that was sent.
    QString m_token;

private slots:
    // The backend has to exist before its address can be read. Storage is cleared before the new
    // pair is saved, so nothing left by an earlier test is mixed in with it.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        await(TokenStorage::clear());
        m_token = makeJwt(3600);
        await(TokenStorage::saveAccessToken(m_token));
        await(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
    }

    // Qt Test runs this after a failed test too. Without it, the 150 ms limit of
    // silentServerTimesOut or the hooks of unauthorisedIsRefreshedOnce would carry over into the
    // next test.
    void cleanup()
    {
        net::setOnRefreshToken({});
        net::setOnForceLogout({});
        net::setIdleLimit(net::defaultTimeout);
        m_backend.reset();
    }

    // Any 2xx is success; everything else carries the server's own text and the status.
    void statusRules_data()
    {
        // The rows sit on both sides of the 2xx range: 299 still counts as success, while 302 is
        // reported as a failure with its own status.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::newRow("200") << 200 << true;
        QTest::newRow("201") << 201 << true;
        QTest::newRow("204 without body") << 204 << true;
        QTest::newRow("299") << 299 << true;
        QTest::newRow("302") << 302 << false;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("500") << 500 << false;
    }
    void statusRules()
    {
        QFETCH(int, status);
        QFETCH(bool, ok);
        // A 204 has no body; every other row carries a detail text, which the failing rows must
        // hand on to the caller.
        const FakeBackend::Response answer =
            status == 204 ? FakeBackend::empty(204)
                          : FakeBackend::json(status, QJsonObject{{"detail", "said by server"}});
        m_backend->on("POST", QStringLiteral("/api/crm/notifications/9/read/"), answer);
        // A list read needs an array, so the successful rows answer [] here instead of the object
        // used for the POST. The 204 row keeps its empty answer and must still count as a
        // successful read; the failing rows give the same refusal to both calls.
        m_backend->on("GET", kList,
                      ok && status != 204 ? FakeBackend::json(status, QJsonArray{}) : answer);

        const CrmOutcome mark = await(CRMService::markNotificationRead(9));
        QCOMPARE(mark.ok, ok);
        QCOMPARE(mark.status, status);
        QCOMPARE(mark.kind, ErrorKind::Other); // an answer came: no transport failure
        if (!ok)
            QCOMPARE(mark.message, QStringLiteral("said by server"));

        const CrmList list = await(CRMService::fetchNotifications(QStringLiteral("CRM")));
        QCOMPARE(list.ok, ok);
        QCOMPARE(list.status, status);
        QCOMPARE(list.kind, ErrorKind::Other);
        if (!ok)
            QCOMPARE(list.error, QStringLiteral("said by server")); // a refusal is not "empty"

        // Both calls have finished by now, so the recorded request is complete. A mark-as-read
        // sends no body at all, yet it still declares the JSON content type.
        const RecordedRequest sent =
            m_backend->requests("POST", "/api/crm/notifications/9/read/").first();
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer ") + m_token.toUtf8());
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(sent.body.isEmpty());
    }

    // The message of an outcome: "message", then "error", then "detail" (the first that is not
    // blank); the empty text for an answer that is no JSON object.
    void outcomeMessageOrder_data()
    {
        // Bodies are raw bytes, so rows can hold text that is not JSON. For {"message":"
        // ","error":"e"} the blank message is passed over and "e" is taken. A list is joined with
        // ", " and a number becomes its text, 12 giving "12". The array ["m"] gives the empty text
        // although it contains a string, because only an object is searched for the keys.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("all three")
            << QByteArray(R"({"detail":"d","error":"e","message":"m"})") << "m";
        QTest::newRow("null message, error text")
            << QByteArray(R"({"message":null,"error":"e","detail":"d"})") << "e";
        QTest::newRow("detail only") << QByteArray(R"({"detail":"d"})") << "d";
        QTest::newRow("blank message gives error")
            << QByteArray(R"({"message":" ","error":"e"})") << "e";
        QTest::newRow("list") << QByteArray(R"({"error":["one","two"]})") << "one, two";
        QTest::newRow("number") << QByteArray(R"({"error":12})") << "12";
        QTest::newRow("array answer") << QByteArray(R"(["m"])") << "";
        QTest::newRow("html") << QByteArray("<html>Bad gateway</html>") << "";
        QTest::newRow("none") << QByteArray(R"({"other":"x"})") << "";
    }
    void outcomeMessageOrder()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // Each row is sent as application/json, the HTML one included, so its empty message has to
        // come from the body and not from the declared type.
        m_backend->on("POST", kProbe, FakeBackend::bytes(400, body, "application/json"));
        const CrmOutcome o =
            await(CRMService::postResult(QStringLiteral("/crm/probe/"), {{"a", 1}}));
        QCOMPARE(o.ok, false);
        QCOMPARE(o.status, 400);
        QCOMPARE(o.message, message);
        // The values given to postResult go out unchanged as the JSON body.
        QCOMPARE(m_backend->requests("POST", kProbe).first().json(),
                 QJsonValue(QJsonObject{{"a", 1}}));
    }

    // The caller sees the HTTP status, not a reply field of the same name.
    void postJsonKeepsReplyFields()
    {
        m_backend->on(
            "POST", kProbe,
            FakeBackend::json(
                200, QJsonObject{{"status", "APPROVED"}, {"id", 7}, {"message", "Saved"}}));
        const CrmOutcome o = await(CRMService::postJson(QStringLiteral("/crm/probe/"), {}));
        QVERIFY(o.ok);
        QCOMPARE(o.status, 200);
        QCOMPARE(o.message, QStringLiteral("Saved"));
        // The other reply fields stay readable in reply. The clashing status key is taken out, so
        // code that wants the server's own "APPROVED" will not find it there.
        QCOMPARE(o.reply.value("id").toInt(), 7);
        QVERIFY(!o.reply.contains("status"));
    }

    // A time-out ends the wait with the fixed text, status 0 and the kind Timeout; a slow
    // answer inside the limit still counts.
    void timeOut()
    {
        m_backend->on("POST", kProbe, FakeBackend::json(201, QJsonObject{}));
        m_backend->hold("POST", kProbe); // no answer within the limit
        // The limit belongs to this one call and leaves the network layer's idle limit alone.
        const CrmOutcome late = await(CRMService::postResult(QStringLiteral("/crm/probe/"), {},
                                                             std::chrono::milliseconds(50)));
        QCOMPARE(late.ok, false);
        // Status 0 means that no HTTP answer was received; kind then tells a time-out from a
        // failed connection.
        QCOMPARE(late.status, 0);
        QCOMPARE(late.kind, ErrorKind::Timeout);
        QVERIFY(late.timedOut());
        QCOMPARE(late.message,
                 QStringLiteral("Request timed out. Check your connection and try again."));

        // A QCoro task starts running when it is created, so the request goes out here, before the
        // await below. That lets the test act while the call is still waiting.
        QCoro::Task<CrmOutcome> slowTask = CRMService::postResult(QStringLiteral("/crm/probe/"), {},
                                                                  std::chrono::milliseconds(5000));
        // The count is 2 because the timed-out first request is still among the held ones. Waiting
        // for 1 could return before the second request had arrived.
        QVERIFY(m_backend->waitForHeld("POST", kProbe, 2));
        m_backend->release("POST", kProbe); // answered while the second still waits
        // QCoro tasks cannot be copied, so the running one is moved into await.
        const CrmOutcome slow = await(std::move(slowTask));
        QVERIFY(slow.ok);
        QCOMPARE(slow.status, 201);
    }

    // No server: outcomes say the one text of a send that got no answer, reads fail with the
    // reason, nothing throws.
    void noConnection()
    {
        // Listening lets the system pick a free port, and closing again leaves that port with
        // nobody behind it, so a connection to it is refused at once instead of running into a
        // time-out.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // Replaces the address set by init; the next test's init sets it again.
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));

        const CrmOutcome mark = await(CRMService::markNotificationRead(1));
        QVERIFY(!mark.ok);
        QCOMPARE(mark.status, 0);
        // A refused connection also gives status 0, so only the kind separates it from the Timeout
        // case.
        QCOMPARE(mark.kind, ErrorKind::Transport);
        QVERIFY(!mark.timedOut());
        // Nothing was typed for a mark-as-read: the text says nothing of typing; a form that
        // keeps its typing gets the one text that says so.
        QCOMPARE(mark.message, QStringLiteral("Could not reach the server. Check your connection "
                                              "and try again."));
        // By default the conversion passes the message on as it is. With net::Typed::Kept the same
        // failure gets the longer text, so a caller should pass that only when its form really
        // keeps the input.
        QCOMPARE(crm_send::outcome(mark).message, mark.message);
        const send::Outcome kept = crm_send::outcome(mark, net::Typed::Kept);
        QCOMPARE(kept.kind, send::Outcome::Kind::Failed);
        QCOMPARE(kept.message, QStringLiteral("Could not reach the server. Check your connection "
                                              "and try again. What you typed is kept."));

        // A failed read still has an empty value, just as an empty inbox would, so ok is what a
        // caller has to look at first.
        const CrmList list = await(CRMService::fetchNotifications(QStringLiteral("CRM")));
        QVERIFY(!list.ok);
        QVERIFY(!list.error.isEmpty());
        QCOMPARE(list.kind, ErrorKind::Transport);
        QVERIFY(list.value.isEmpty());

        const CrmList users = await(CRMService::fetchCRMUsers());
        QVERIFY(!users.ok);
        QCOMPARE(users.kind, ErrorKind::Transport);
    }

    // Garbage and wrong shapes are failures with a reason, never an empty inbox; one malformed
    // entry of a list is skipped and counted.
    void answerShapes()
    {
        // The status stays 200 although the read failed. A caller that judged by the status alone
        // would take this page for an empty list.
        m_backend->on("GET", kList, FakeBackend::bytes(200, "<html>oops</html>", "text/html"));
        CrmList list = await(CRMService::fetchNotifications(QStringLiteral("CRM")));
        QVERIFY(!list.ok);
        QCOMPARE(list.status, 200);
        QCOMPARE(list.error, QStringLiteral("Unexpected response from the server."));

        // Setting an answer again for the same method and path replaces the earlier one. Here the
        // list is wrapped in an object under "results"; it is not unwrapped, since the read
        // accepts only an array at the top level.
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        list = await(CRMService::fetchNotifications(QStringLiteral("CRM")));
        QVERIFY(!list.ok);

        // Of the three entries, 5 is not an object and is dropped, so value holds ids 1 and 2 and
        // skipped is 1. The entry with id 2 moves from position 2 to position 1, so positions in
        // value need not match those in the server's answer.
        m_backend->on(
            "GET", kList,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}}, 5, QJsonObject{{"id", 2}}}));
        list = await(CRMService::fetchNotifications(QStringLiteral("CRM")));
        QVERIFY(list.ok);
        QCOMPARE(list.value.size(), 2);
        QCOMPARE(list.value.at(1).value("id").toInt(), 2);
        QCOMPARE(list.skipped, 1);

        // The reverse case: the briefing is read as an object, so an array is refused even though
        // it is valid JSON.
        m_backend->on("GET", kBriefing, FakeBackend::json(200, QJsonArray{}));
        const CrmObject briefing =
            await(CRMService::fetchNotificationBriefing(QStringLiteral("CRM")));
        QVERIFY(!briefing.ok);
    }

    // The CRM users are read like every other list: a refusal is a failure with its status,
    // any 2xx answer is read, and an entry that is not an object is skipped and counted.
    void crmUsers()
    {
        const QString path = QStringLiteral("/api/crm/users/");
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Busy"}}));
        CrmList users = await(CRMService::fetchCRMUsers());
        QVERIFY(!users.ok);
        QCOMPARE(users.status, 500);
        QCOMPARE(users.error, QStringLiteral("Busy"));

        // A 203 shows that the read is not tied to status 200. Four entries arrive; "junk" and 7
        // are dropped, which leaves Asha and Ravi in value and makes skipped 2.
        m_backend->on(
            "GET", path,
            FakeBackend::json(203, QJsonArray{QJsonObject{{"id", 3}, {"name", "Asha"}}, "junk", 7,
                                              QJsonObject{{"id", 4}, {"name", "Ravi"}}}));
        users = await(CRMService::fetchCRMUsers());
        QVERIFY(users.ok);
        QCOMPARE(users.value.size(), 2);
        QCOMPARE(users.value.first().value("name").toString(), QStringLiteral("Asha"));
        QCOMPARE(users.skipped, 2);
    }

    // Failed reads tell the server's message, else the status; an error page or a traceback is
    // never put into the text (the users list of the notification settings, the introducer
    // search).
    void errorPagesAreNotShown_data()
    {
        // There are two message columns because the fallback texts differ: for a 500 without a
        // usable message the users read says "Request failed (500)" and the search "Search
        // introducers failed (500)". When the server sends a JSON detail, both show that same
        // text.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("searchMessage");
        QTest::newRow("html page")
            << 500 << QByteArray("<h1>Server Error</h1>") << QStringLiteral("Request failed (500)")
            << QStringLiteral("Search introducers failed (500)");
        QTest::newRow("traceback")
            << 500 << QByteArray("Traceback (most recent call last):\n  File \"views.py\"")
            << QStringLiteral("Request failed (500)")
            << QStringLiteral("Search introducers failed (500)");
        QTest::newRow("json detail")
            << 403 << QByteArray(R"({"detail":"Not allowed"})") << QStringLiteral("Not allowed")
            << QStringLiteral("Not allowed");
    }
    void errorPagesAreNotShown()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, searchMessage);
        // The declared type follows the body, so the page and the traceback go out as HTML and
        // only the detail row as JSON.
        const QByteArray type = body.startsWith('{') ? "application/json" : "text/html";
        m_backend->on("GET", QStringLiteral("/api/crm/users/"),
                      FakeBackend::bytes(status, body, type));
        m_backend->on("GET", QStringLiteral("/api/introducers/search/"),
                      FakeBackend::bytes(status, body, type));
        const CrmList users = await(CRMService::fetchCRMUsers());
        QVERIFY(!users.ok);
        QCOMPARE(users.error, message);
        QCOMPARE(users.status, status);
        // The introducer search reports a failure by throwing AppError, unlike the CRMService
        // reads, which return it. QFAIL covers the case where nothing is thrown.
        try {
            await(ClientService::searchIntroducers(QStringLiteral("ram")));
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), searchMessage);
            QCOMPARE(e.status(), status);
        }
    }

    // A server that never answers ends reads and actions with the time-out (kind Timeout)
    // once nothing has moved for the network layer's limit.
    void silentServerTimesOut()
    {
        // Set before the calls so that neither waits for the default limit; cleanup restores it.
        // No limit is passed to the calls themselves, so this one is what ends them.
        net::setIdleLimit(std::chrono::milliseconds(150));
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray{}));
        m_backend->hold("GET", kList);
        const QString read = QStringLiteral("/api/crm/notifications/9/read/");
        m_backend->on("POST", read, FakeBackend::json(200, QJsonObject{}));
        m_backend->hold("POST", read);

        const CrmList list = await(CRMService::fetchNotifications(QStringLiteral("CRM")));
        QVERIFY(!list.ok);
        QVERIFY(list.timedOut());
        QCOMPARE(list.status, 0);
        // Compared with the network layer's own text, so a list's error and an outcome's message
        // are held to the same wording.
        QCOMPARE(list.error, net::TimeoutError::timeoutMessage());
        const CrmOutcome mark = await(CRMService::markNotificationRead(9));
        QVERIFY(mark.timedOut());
        QCOMPARE(mark.message, net::TimeoutError::timeoutMessage());
    }

    // A 401 goes through the wrapper: one refresh, one resend with the new token.
    void unauthorisedIsRefreshedOnce()
    {
        // The network layer reaches the session code only through these two hooks. They are
        // installed in this test alone, and cleanup removes them.
        net::setOnRefreshToken([] { return AuthService::refreshAccessToken(); });
        net::setOnForceLogout([] { return ApiClient::forceLogout(); });
        // Made with other arguments than the token from init, so the header check below can tell
        // the two apart.
        const QString fresh = makeJwt(7200, QStringLiteral("fresh"));
        // The answer holds an access token and no new refresh token, which is enough for the
        // resend.
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(200, QJsonObject{{"access", fresh}}));
        // The first request gets the 401 and the second the list, so a successful result is
        // possible only after a resend.
        m_backend->onSequence("GET", kList,
                              {FakeBackend::json(401, QJsonObject{{"detail", "expired"}}),
                               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}}})});

        const CrmList list = await(CRMService::fetchNotifications(QStringLiteral("CRM")));
        QVERIFY(list.ok);
        QCOMPARE(list.value.size(), 1);
        const auto sent = m_backend->requests("GET", kList);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).header("Authorization"), QByteArray("Bearer ") + fresh.toUtf8());
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/auth/refresh/")).size(), 1);
    }

    // Without a stored token nothing goes out: reads and posts say the user is signed out
    // (no "Network error" prefix), and the headers themselves are refused.
    void noTokenSendsNothing()
    {
        await(TokenStorage::clear());
        // The token cached in memory is dropped explicitly, so the test does not depend on clear()
        // to empty it.
        TokenStorage::cachedAccessToken.reset();
        // The answers are scripted as successes on purpose: a request that slipped out would come
        // back ok and fail the checks, instead of failing for want of an answer.
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray{}));
        m_backend->on("POST", QStringLiteral("/api/crm/notifications/9/read/"),
                      FakeBackend::json(200, QJsonObject{}));

        const CrmList list = await(CRMService::fetchNotifications(QStringLiteral("CRM")));
        QVERIFY(!list.ok);
        QCOMPARE(list.error, SignedOutError::text());
        const CrmOutcome mark = await(CRMService::markNotificationRead(9));
        QVERIFY(!mark.ok);
        QCOMPARE(mark.status, 0);
        QCOMPARE(mark.message, SignedOutError::text());
        // Awaiting the headers directly throws, while the calls above return the same condition as
        // a failed result carrying that text.
        QVERIFY_THROWS_EXCEPTION(SignedOutError, await(CRMService::headers()));
        QCOMPARE(m_backend->requestCount(), 0);
    }

    // withQuery drops only null values, so 0 and a single space stay: "?n=0&s=+". query also drops
    // blank text, but does not trim what it keeps, so " x " becomes "+x+". When nothing is left,
    // no "?" is added either.
    void queryBuilders()
    {
        using QV = CRMService::QueryValues;
        using QT = CRMService::QueryTexts;
        QCOMPARE(CRMService::withQuery("/crm/x/", QV{{"a", QVariant()}, {"b", QString()}}),
                 QStringLiteral("/crm/x/"));
        QCOMPARE(CRMService::withQuery("/crm/x/", QV{{"n", 0}, {"s", QStringLiteral(" ")}}),
                 QStringLiteral("/crm/x/?n=0&s=+"));
        // A space is written as "+", so a real plus has to become %2B; "&", "=" and "#" are
        // escaped as well, or they would end the value early.
        QCOMPARE(CRMService::withQuery("/crm/x/", QV{{"q", QStringLiteral("a&b=c#d+e")}}),
                 QStringLiteral("/crm/x/?q=a%26b%3Dc%23d%2Be"));
        QCOMPARE(CRMService::query(QT{{"blank", "   "}, {"kept", " x "}}),
                 QStringLiteral("?kept=+x+"));
        QCOMPARE(CRMService::query(QT{{"blank", ""}}), QString());
        QCOMPARE(CRMService::portalQuery(QString()), QString());
        QCOMPARE(CRMService::portalQuery(QStringLiteral("LMS")), QStringLiteral("?portal=LMS"));
        const CRMService::IdPath read =
            CRMService::idPath(QStringLiteral("/crm/a/"), 42, QStringLiteral("/b/"));
        QVERIFY(read);
        QCOMPARE(read.text, QStringLiteral("/crm/a/42/b/"));
        // 0 and -1 stand for an id that was not read. The path is then false with an empty text,
        // and failed<T>() builds the failed reply in the type the calling method returns.
        for (const qint64 id : {qint64(0), qint64(-1)}) {
            const CRMService::IdPath unread = CRMService::idPath(QStringLiteral("/crm/a/"), id);
            QVERIFY(!unread);
            QVERIFY(unread.text.isEmpty());
            QVERIFY(!unread.failed<CrmOutcome>().ok);
        }
    }

    // What the notification endpoints send.
    void notificationRequests()
    {
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", kBriefing, FakeBackend::json(200, QJsonObject{{"text", "t"}}));
        m_backend->on("POST", kMarkAll, FakeBackend::json(200, QJsonObject{}));

        await(CRMService::fetchNotifications(QString()));
        await(CRMService::fetchNotifications(QStringLiteral("HRMS")));
        auto sent = m_backend->requests("GET", kList);
        // With an empty portal the list request has no query at all, whereas the briefing below
        // still sends "portal=" with an empty value.
        QVERIFY(sent.at(0).query.isEmpty());
        QCOMPARE(sent.at(1).query.queryItemValue("portal"), QStringLiteral("HRMS"));

        const CrmObject b1 = await(CRMService::fetchNotificationBriefing(QString()));
        QVERIFY(b1.ok);
        QCOMPARE(b1.value.value("text").toString(), QStringLiteral("t"));
        await(CRMService::fetchNotificationBriefing(QStringLiteral("CRM"), true));
        sent = m_backend->requests("GET", kBriefing);
        QVERIFY(sent.at(0).query.hasQueryItem("portal"));
        QCOMPARE(sent.at(0).query.queryItemValue("portal"), QString());
        // The refresh item is present only when the second argument is true; it is not sent as 0
        // otherwise.
        QVERIFY(!sent.at(0).query.hasQueryItem("refresh"));
        QCOMPARE(sent.at(1).query.query(), QStringLiteral("portal=CRM&refresh=1"));

        await(CRMService::markAllNotificationsRead(QStringLiteral("LMS")));
        await(CRMService::markAllNotificationsRead(QStringLiteral("CRM"),
                                                   QStringLiteral("TASK_DUE_SOON"), {3, 5}));
        await(CRMService::markAllNotificationsRead(QString()));
        sent = m_backend->requests("POST", kMarkAll);
        // The extra parentheses are needed because QCOMPARE is a macro and would split its
        // arguments at the commas inside the braces.
        QCOMPARE(sent.at(0).json().toObject(), (QJsonObject{{"portal", "LMS"}}));
        QCOMPARE(
            QJsonDocument::fromJson(sent.at(1).body).object(),
            (QJsonObject{{"type", "TASK_DUE_SOON"}, {"ids", QJsonArray{3, 5}}, {"portal", "CRM"}}));
        // With no portal, type or ids the body is still an empty JSON object, unlike the
        // mark-as-read of a single entry, which sends no body.
        QCOMPARE(sent.at(2).body, QByteArray("{}"));
    }

    void notificationSettings()
    {
        // Reading and saving share one path and are told apart by the method, so each needs its
        // own answer.
        m_backend->on("GET", QStringLiteral("/api/crm/notification-settings/"),
                      FakeBackend::json(403, QJsonObject{{"detail", "Admins only."}}));
        const CrmList settings = await(CRMService::fetchNotificationSettings());
        QVERIFY(!settings.ok);
        QCOMPARE(settings.status, 403);
        QCOMPARE(settings.error, QStringLiteral("Admins only."));

        m_backend->on("POST", QStringLiteral("/api/crm/notification-settings/"),
                      FakeBackend::json(201, QJsonObject{}));
        const CrmOutcome saved = await(
            CRMService::saveNotificationSetting(QStringLiteral("LEAVE_APPROVED"), {1, 2}, {}));
        QVERIFY(saved.ok);
        // The empty user list goes out as an empty array and is not left out, so the server always
        // sees both id lists here.
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/crm/notification-settings/"))
                     .first()
                     .json()
                     .toObject(),
                 (QJsonObject{{"notification_type", "LEAVE_APPROVED"},
                              {"role_ids", QJsonArray{1, 2}},
                              {"user_ids", QJsonArray{}}}));
    }
};

// The moc include has to follow the class: with a Q_OBJECT class defined in a source file, its
// meta-object code is compiled only through that include.
NORVANE_TEST(TstCrmServiceFrame)
#include "tst_crm_service_frame.moc"
