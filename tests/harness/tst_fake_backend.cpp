/*
 * Puts FakeBackend, a scripted HTTP server, to the test with real Qt network requests. The tests
 * each create a backend, register routes and holds before sending, and then check the answer the
 * client got, the requests the backend recorded, or both. Most requests go through fetch, which
 * waits for send, which in turn has read copy the finished reply into a RawAnswer. Where an answer
 * is held back, the reply is kept as a pointer instead, because fetch would block until a release
 * that comes later in the same function.
 */
#include "support/fake_backend.h"
#include "support/fixtures.h"
#include "support/norvane_test.h"

#include "core/net/net.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcoronetworkreply.h>

namespace {

// A copy of what the tests look at, so it stays valid after the reply is gone.
struct RawAnswer
{
    // Stays 0 when no HTTP response came, for instance when the connection was cut.
    int status = 0;
    // Qt sets this for 4xx and 5xx answers as well, so it is no sign of a failed connection by
    // itself.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    QByteArray custom; // X-Custom
    QByteArray encoding; // Content-Encoding
};

// To be called once, on a finished reply: readAll empties it, and deleteLater destroys it when the
// event loop next runs, so the pointer must not be used afterwards.
RawAnswer read(QNetworkReply *reply)
{
    RawAnswer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.error = reply->error();
    a.body = reply->readAll();
    a.contentType = reply->rawHeader("Content-Type");
    a.custom = reply->rawHeader("X-Custom");
    a.encoding = reply->rawHeader("Content-Encoding");
    reply->deleteLater();
    return a;
}

// The coroutine may suspend, so everything but the manager is taken by value and lives in its
// frame. The manager is a reference and has to outlive the task.
QCoro::Task<RawAnswer> send(QNetworkAccessManager &nam, QByteArray method, QUrl url,
                            QByteArray body = {},
                            QList<std::pair<QByteArray, QByteArray>> headers = {})
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // Takes the method as plain bytes, so one helper serves GET, DELETE and the methods with a
    // body alike.
    QNetworkReply *reply = nam.sendCustomRequest(request, method, body);
    // Resumes once the reply has finished; only then are status and body complete.
    co_await reply;
    co_return read(reply);
}

// Waits in a local event loop, so signals, timers and other replies are handled meanwhile. On a
// held path it would not return until someone releases the hold.
RawAnswer fetch(QNetworkAccessManager &nam, const QByteArray &method, const QUrl &url,
                const QByteArray &body = {},
                const QList<std::pair<QByteArray, QByteArray>> &headers = {})
{
    return QCoro::waitFor(send(nam, method, url, body, headers));
}

} // namespace

class TstFakeBackend : public QObject
{
    Q_OBJECT

private slots:
    void recordsWhatTheClientSent()
    {
        FakeBackend backend;
        // 201 and not 200, plus a header of its own, so that a default answer could not pass for
        // this one.
        backend.on("POST", QStringLiteral("/api/leads/"),
                   FakeBackend::json(201, QJsonObject{{QStringLiteral("id"), 42}})
                       .withHeader("X-Custom", "yes"));
        QNetworkAccessManager nam;
        const QByteArray body = R"({"name":"Test User","amount":"1,50,000"})";
        const RawAnswer answer = fetch(
            nam, "POST",
            backend.url(QStringLiteral("/api/leads/?page=2&search=a%20b%26c&city=M%C3%BCnchen")),
            body, {{"Authorization", "Bearer abc.def"}, {"Content-Type", "application/json"}});

        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.error, QNetworkReply::NoError);
        QCOMPARE(QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("id")).toInt(),
                 42);
        QVERIFY(answer.contentType.startsWith("application/json"));
        QCOMPARE(answer.custom, QByteArray("yes"));

        // The lookup names the path without the query, although the request was sent with one; the
        // query is kept apart in the record.
        const auto recorded =
            backend.requests(QByteArrayLiteral("POST"), QStringLiteral("/api/leads/"));
        QCOMPARE(recorded.size(), 1);
        const RecordedRequest &r = recorded.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/api/leads/"));
        QCOMPARE(r.query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
        // The value was sent as "a%20b%26c". It has to be split off before it is decoded: decoded
        // first, the & would end the value at "a b". FullyDecoded is what turns %26 into & here.
        QCOMPARE(r.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded),
                 QStringLiteral("a b&c"));
        // %C3%BC are the two UTF-8 bytes of one letter, so they must be decoded together and not
        // as two characters.
        QCOMPARE(r.query.queryItemValue(QStringLiteral("city"), QUrl::FullyDecoded),
                 QString::fromUtf8("M\xc3\xbcnchen"));
        // Header names are case-insensitive in HTTP, so both spellings have to find the header
        // sent as "Authorization".
        QCOMPARE(r.header("authorization"), QByteArray("Bearer abc.def"));
        QCOMPARE(r.header("AUTHORIZATION"), QByteArray("Bearer abc.def"));
        // The client did not send this one; the record may hold no header that the server side
        // added. A missing header reads as empty, as the next line shows.
        QVERIFY(!r.hasHeader("REMOTE_ADDR"));
        QVERIFY(r.header("X-Missing").isEmpty());
        QCOMPARE(r.body, body);
        // json() parses the recorded body. The amount is a string there, and its grouping commas
        // come through unchanged.
        QCOMPARE(r.json().toObject().value(QStringLiteral("amount")).toString(),
                 QStringLiteral("1,50,000"));
    }

    void answersEveryMethod_data()
    {
        // GET and DELETE go without a body; the others carry different ones, so the recorded body
        // can be matched to the row.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("GET") << QByteArray("GET") << QByteArray();
        QTest::newRow("POST") << QByteArray("POST") << QByteArray(R"({"a":1})");
        QTest::newRow("PUT") << QByteArray("PUT") << QByteArray(R"({"a":2})");
        QTest::newRow("PATCH") << QByteArray("PATCH") << QByteArray(R"({"a":3})");
        QTest::newRow("DELETE") << QByteArray("DELETE") << QByteArray();
    }

    // All five methods are registered in each run but one is sent. The answer names the method it
    // was registered for, so a mix-up between them shows in the body and not just in the status.
    void answersEveryMethod()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        FakeBackend backend;
        // Each method gets its own answer on the same path.
        for (const QByteArray m : {"GET", "POST", "PUT", "PATCH", "DELETE"})
            backend.on(m, QStringLiteral("/api/item/5/"),
                       FakeBackend::json(
                           200, QJsonObject{{QStringLiteral("method"), QString::fromLatin1(m)}}));
        QNetworkAccessManager nam;
        const RawAnswer answer = fetch(nam, method, backend.url(QStringLiteral("/api/item/5/")),
                                       body, {{"Content-Type", "application/json"}});
        QCOMPARE(answer.status, 200);
        QCOMPARE(QJsonDocument::fromJson(answer.body)
                     .object()
                     .value(QStringLiteral("method"))
                     .toString(),
                 QString::fromLatin1(method));
        // The answers could be right while the record is wrong, so the method and the exact body
        // bytes are checked there too, in a single entry.
        QCOMPARE(backend.requests().size(), 1);
        QCOMPARE(backend.requests().first().method, method);
        QCOMPARE(backend.requests().first().body, body);
    }

    void readsMultipartParts()
    {
        FakeBackend backend;
        backend.on("POST", QStringLiteral("/api/upload/"), FakeBackend::empty(204));

        // Bytes that would trip a careless parser: NUL, CRLF and a fake boundary.
        QByteArray fileBytes("\x89PNG\r\n\x1a\n\0\x01--boundary\r\n--\xff", 26);
        // On the heap because the upload reads from it while the event loop runs; it has to exist
        // until the reply is done.
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart field;
        field.setHeader(QNetworkRequest::ContentDispositionHeader,
                        QStringLiteral("form-data; name=\"title\""));
        field.setBody("Visit photo");
        QHttpPart file;
        // The space in the file name makes sure the quoted value is read up to its closing quote.
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"photo\"; filename=\"site 1.png\""));
        file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
        // A NUL is the ninth of these bytes, hence the explicit length where they are built:
        // without it the array would end there and the hard part of the test would be missing.
        file.setBody(fileBytes);
        multi->append(field);
        multi->append(file);

        QNetworkAccessManager nam;
        QNetworkReply *reply =
            nam.post(QNetworkRequest(backend.url(QStringLiteral("/api/upload/"))), multi);
        // Hands the parts over to the reply, so they are deleted along with it and not before.
        multi->setParent(reply);
        // Runs the event loop for up to five seconds; on a timeout the test ends here, before read
        // touches an unfinished reply.
        QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }, 5000));
        QCOMPARE(read(reply).status, 204);

        QCOMPARE(backend.requests().size(), 1);
        // part() returns a pointer, so the record is copied into a local that lasts until the end
        // of the test.
        const RecordedRequest r = backend.requests().first();
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data"));
        // Exactly two: the "--boundary" inside the file's bytes must not have started a third
        // part.
        QCOMPARE(r.parts.size(), 2);
        const FakeBackend::Part *photo = r.part(QStringLiteral("photo"));
        QVERIFY(photo);
        QCOMPARE(photo->filename, QStringLiteral("site 1.png"));
        QCOMPARE(photo->contentType, QStringLiteral("image/png"));
        QCOMPARE(photo->data, fileBytes);
        const FakeBackend::Part *title = r.part(QStringLiteral("title"));
        QVERIFY(title);
        // An ordinary form field has no file name, which is how it can be told from an uploaded
        // file.
        QVERIFY(title->filename.isEmpty());
        QCOMPARE(title->data, QByteArray("Visit photo"));
        // An unknown name gives null, so callers have to check the pointer before using it.
        QVERIFY(!r.part(QStringLiteral("other")));
    }

    void unregisteredPathAnswers404()
    {
        FakeBackend backend;
        backend.on("GET", QStringLiteral("/api/known/"), FakeBackend::json(200, QJsonObject{}));
        QNetworkAccessManager nam;

        const RawAnswer missing = fetch(nam, "GET", backend.url(QStringLiteral("/api/unknown/")));
        QCOMPARE(missing.status, 404);
        // The default answer carries JSON with a "detail" text, so a client that shows such
        // messages can be tested against it.
        QCOMPARE(QJsonDocument::fromJson(missing.body)
                     .object()
                     .value(QStringLiteral("detail"))
                     .toString(),
                 QStringLiteral("Not found"));
        // Registered for GET only; the trailing slash is part of the path.
        QCOMPARE(fetch(nam, "POST", backend.url(QStringLiteral("/api/known/"))).status, 404);
        QCOMPARE(fetch(nam, "GET", backend.url(QStringLiteral("/api/known"))).status, 404);
        // The query does not take part in matching.
        QCOMPARE(fetch(nam, "GET", backend.url(QStringLiteral("/api/known/?x=1"))).status, 200);
        // Unanswered requests are recorded too.
        QCOMPARE(backend.requestCount(), 4);
        // The four are three 404s and the one 200 above; the filter picks the single one sent to
        // the unknown path.
        QCOMPARE(backend.requests(QByteArrayLiteral("GET"), QStringLiteral("/api/unknown/")).size(),
                 1);
    }

    void routePrecedence()
    {
        FakeBackend backend;
        // Each answer carries the name of its route, so the body tells which of several matching
        // routes was used.
        const auto tagged = [](const char *tag) {
            return FakeBackend::json(200,
                                     QJsonObject{{QStringLiteral("route"), QLatin1String(tag)}});
        };
        // The same prefix twice: the later registration has to win, as the request for 7/a.pdf
        // below shows.
        backend.onPrefix("GET", QStringLiteral("/api/files/"), tagged("old prefix"));
        backend.onPrefix("GET", QStringLiteral("/api/files/"), tagged("new prefix"));
        backend.on("GET", QStringLiteral("/api/files/list/"), tagged("exact"));
        // "*" stands for any method, which is why a DELETE can reach this route. The pattern has
        // no anchors; that it must cover the whole path is the backend's own rule.
        backend.onRegex("*", QRegularExpression(QStringLiteral("/api/items/\\d+/")),
                        tagged("regex"));
        backend.on("GET", QStringLiteral("/api/replaced/"), tagged("first"));
        backend.on("GET", QStringLiteral("/api/replaced/"), tagged("second"));

        QNetworkAccessManager nam;
        // Gives the route's name, or "status 404" and the like when none answered, so hits and
        // misses can be compared in the same way.
        const auto routeFor = [&](const QByteArray &method, const QString &path) {
            const RawAnswer a = fetch(nam, method, backend.url(path));
            if (a.status != 200)
                return QStringLiteral("status %1").arg(a.status);
            return QJsonDocument::fromJson(a.body)
                .object()
                .value(QStringLiteral("route"))
                .toString();
        };
        // This path fits the exact route and both prefixes; the exact one answers.
        QCOMPARE(routeFor("GET", QStringLiteral("/api/files/list/")), QStringLiteral("exact"));
        QCOMPARE(routeFor("GET", QStringLiteral("/api/files/7/a.pdf")),
                 QStringLiteral("new prefix"));
        QCOMPARE(routeFor("DELETE", QStringLiteral("/api/items/12/")), QStringLiteral("regex"));
        // The pattern must match the whole path.
        QCOMPARE(routeFor("GET", QStringLiteral("/api/items/12/extra")),
                 QStringLiteral("status 404"));
        QCOMPARE(routeFor("GET", QStringLiteral("/v2/api/items/12/")),
                 QStringLiteral("status 404"));
        // A second registration for the same method and path takes the place of the first.
        QCOMPARE(routeFor("GET", QStringLiteral("/api/replaced/")), QStringLiteral("second"));

        // The path used here fitted an exact route and two prefixes before, so a 404 means that
        // none of the three is left.
        backend.clearRoutes();
        QCOMPARE(routeFor("GET", QStringLiteral("/api/files/list/")), QStringLiteral("status 404"));
    }

    void dynamicAnswers()
    {
        FakeBackend backend;
        // Refuses until the client sends the refreshed token.
        backend.onHandler("GET", QStringLiteral("/api/me/"), [](const RecordedRequest &r) {
            // Decided per request from what the client sent, so the same route can first refuse
            // and then accept.
            if (r.header("Authorization") != "Bearer fresh")
                return FakeBackend::json(
                    401, QJsonObject{{QStringLiteral("detail"), QStringLiteral("expired")}});
            return FakeBackend::json(200, QJsonObject{{QStringLiteral("id"), 1}});
        });
        backend.onSequence(
            "POST", QStringLiteral("/api/sync/"),
            {FakeBackend::json(503, QJsonObject{}), FakeBackend::json(200, QJsonObject{})});
        // Captured by reference, so the counter has to exist whenever the path is requested.
        int calls = 0;
        backend.on("GET", QStringLiteral("/api/count/"), [&calls](const RecordedRequest &) {
            ++calls;
            return FakeBackend::json(200, calls);
        });

        QNetworkAccessManager nam;
        const QUrl me = backend.url(QStringLiteral("/api/me/"));
        QCOMPARE(fetch(nam, "GET", me, {}, {{"Authorization", "Bearer stale"}}).status, 401);
        QCOMPARE(fetch(nam, "GET", me, {}, {{"Authorization", "Bearer fresh"}}).status, 200);

        const QUrl sync = backend.url(QStringLiteral("/api/sync/"));
        // Two answers for three calls: 503, 200, and then the last one again. A sequence that has
        // run out keeps giving its last answer.
        QCOMPARE(fetch(nam, "POST", sync).status, 503);
        QCOMPARE(fetch(nam, "POST", sync).status, 200);
        QCOMPARE(fetch(nam, "POST", sync).status, 200);

        // The number is the whole JSON body. 1 and then 2 shows that the handler runs once for
        // each request and its answer is not kept.
        QCOMPARE(fetch(nam, "GET", backend.url(QStringLiteral("/api/count/"))).body,
                 QByteArray("1"));
        QCOMPARE(fetch(nam, "GET", backend.url(QStringLiteral("/api/count/"))).body,
                 QByteArray("2"));

        // A handler that throws answers 500 instead of taking the server down.
        backend.onHandler("GET", QStringLiteral("/api/broken/"),
                          [](const RecordedRequest &) -> FakeBackend::Response {
                              // The lambda spells out its return type because its body only
                              // throws, and the type would otherwise be deduced as void.
                              throw std::runtime_error("boom");
                          });
        QCOMPARE(fetch(nam, "GET", backend.url(QStringLiteral("/api/broken/"))).status, 500);
        // The same backend has to go on answering after the exception, on a route registered long
        // before.
        QCOMPARE(fetch(nam, "GET", me, {}, {{"Authorization", "Bearer fresh"}}).status, 200);
    }

    // Held answers wait for their release while other requests are answered; a released
    // request gets the route's answer at that moment.
    void heldAnswersWaitForTheirRelease()
    {
        FakeBackend backend;
        // 409 for now; the route is changed to 200 while requests are held, so the status they end
        // with tells when the answer was picked.
        backend.on("GET", QStringLiteral("/api/slow/"), FakeBackend::json(409, QJsonObject{}));
        backend.on("GET", QStringLiteral("/api/fast/"), FakeBackend::json(200, QJsonObject{}));
        backend.hold("GET", QStringLiteral("/api/slow/"));

        // Ten managers so that no client-side connection limit queues the requests.
        std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
        QList<QNetworkReply *> slow;
        for (int i = 0; i < 10; ++i) {
            // Qt opens no more than six parallel connections to a host per manager over HTTP/1.1.
            // With one manager the wait for ten held requests would time out.
            managers.push_back(std::make_unique<QNetworkAccessManager>());
            // The numbers differ only in the query, which matching leaves out, so a single hold
            // catches all ten.
            slow << managers.back()->get(
                QNetworkRequest(backend.url(QStringLiteral("/api/slow/?n=%1").arg(i))));
        }
        // Needed before going on: get() returns at once, and without the wait a request might not
        // have reached the backend when its state is checked. Requests count as recorded while
        // they are still held.
        QVERIFY(backend.waitForHeld("GET", QStringLiteral("/api/slow/"), 10));
        QCOMPARE(backend.requests("GET", QStringLiteral("/api/slow/")).size(), 10);

        // While all ten are held back, another request is answered.
        QNetworkAccessManager nam;
        QCOMPARE(fetch(nam, "GET", backend.url(QStringLiteral("/api/fast/"))).status, 200);
        // The other answer arrived, yet none of the ten slipped through with it.
        QVERIFY(std::none_of(slow.cbegin(), slow.cend(),
                             [](QNetworkReply *r) { return r->isFinished(); }));

        // Changed before the release. Had the answer been fixed when the requests came in, the
        // replies would carry 409.
        backend.on("GET", QStringLiteral("/api/slow/"), FakeBackend::json(200, QJsonObject{}));
        backend.release("GET", QStringLiteral("/api/slow/"));
        // Zero as soon as release returns, although the clients have yet to receive their answers,
        // which is what the wait below is for.
        QCOMPARE(backend.heldCount("GET", QStringLiteral("/api/slow/")), 0);
        QVERIFY(QTest::qWaitFor([&] {
            return std::all_of(slow.cbegin(), slow.cend(),
                               [](QNetworkReply *r) { return r->isFinished(); });
        }));
        for (QNetworkReply *r : slow)
            QCOMPARE(read(r).status, 200);

        // Released, the path answers at once again.
        QCOMPARE(fetch(nam, "GET", backend.url(QStringLiteral("/api/slow/"))).status, 200);
    }

    // A hold with a condition parks only the requests it names.
    void holdWithACondition()
    {
        FakeBackend backend;
        // The answer repeats the q it was asked for, so the held request and the free one can be
        // told apart by their bodies.
        backend.on("GET", QStringLiteral("/api/q/"), [](const RecordedRequest &r) {
            return FakeBackend::json(200, QJsonObject{{"q", r.query.queryItemValue("q")}});
        });
        // The condition sees the whole recorded request; here only q=a is parked, while q=b on the
        // same path passes.
        backend.hold("GET", QStringLiteral("/api/q/"),
                     [](const RecordedRequest &r) { return r.query.queryItemValue("q") == "a"; });
        QNetworkAccessManager held;
        // Sent without fetch, which would wait for an answer that is released only further down.
        QNetworkReply *a = held.get(QNetworkRequest(backend.url(QStringLiteral("/api/q/?q=a"))));
        // The first request has to be parked before the second goes out; otherwise the test would
        // not show one overtaking the other.
        QVERIFY(backend.waitForHeld("GET", QStringLiteral("/api/q/"), 1));
        QNetworkAccessManager nam;
        const RawAnswer b = fetch(nam, "GET", backend.url(QStringLiteral("/api/q/?q=b")));
        QCOMPARE(QJsonDocument::fromJson(b.body).object().value("q").toString(), "b");
        QVERIFY(!a->isFinished());
        QCOMPARE(backend.heldCount("GET", QStringLiteral("/api/q/")), 1);
        // Ends every hold without naming its method or path.
        backend.releaseAll();
        QVERIFY(QTest::qWaitFor([a] { return a->isFinished(); }));
        QCOMPARE(QJsonDocument::fromJson(read(a).body).object().value("q").toString(), "a");
    }

    // The application's client: its open requests and the answers it has read, by path.
    void followsTheApplicationsClient()
    {
        FakeBackend backend;
        backend.on("GET", QStringLiteral("/api/one/"), FakeBackend::json(200, QJsonObject{}));
        backend.hold("GET", QStringLiteral("/api/one/"));
        // The starting point for the counts below, which follow net::client() and not the managers
        // other tests create. An open request left over from before would fail here.
        QCOMPARE(backend.pendingReplies(), 0);
        QNetworkReply *reply =
            net::client().get(QNetworkRequest(backend.url(QStringLiteral("/api/one/?x=1"))));
        QCOMPARE(backend.pendingReplies(), 1); // counted as soon as it is sent
        QVERIFY(backend.waitForHeld("GET", QStringLiteral("/api/one/"), 1));
        QCOMPARE(backend.replyCount("GET", QStringLiteral("/api/one/")), 0);
        // A limit of 0 asks without waiting, so this fails at once while the answer is held.
        QVERIFY(!backend.waitForReplies("GET", QStringLiteral("/api/one/"), 1, 0));
        backend.release("GET", QStringLiteral("/api/one/"));
        QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }));
        // An open request stops counting when it finishes, but the answer counts as read only once
        // the reply has been given up for deletion. The two numbers therefore change at different
        // moments.
        QCOMPARE(backend.pendingReplies(), 0);
        QCOMPARE(backend.replyCount("GET", QStringLiteral("/api/one/")), 0); // not yet taken in
        reply->deleteLater(); // as the code that read it does
        // deleteLater takes effect when the event loop runs, so the count is waited for and not
        // read straight away.
        QVERIFY(backend.waitForReplies("GET", QStringLiteral("/api/one/"), 1));
        // Counts are kept by method as well as by path.
        QCOMPARE(backend.replyCount("POST", QStringLiteral("/api/one/")), 0);
    }

    // Stopping cuts held answers short: the backend goes away at once.
    void stopsWhileAnAnswerIsHeldBack()
    {
        // The manager and the reply pointer are declared outside the block, so they outlast the
        // backend and can show how its end looks to a client.
        QNetworkAccessManager nam;
        QNetworkReply *reply = nullptr;
        {
            FakeBackend backend;
            backend.on("GET", QStringLiteral("/api/hang/"), FakeBackend::json(200, QJsonObject{}));
            backend.hold("GET", QStringLiteral("/api/hang/"));
            reply = nam.get(QNetworkRequest(backend.url(QStringLiteral("/api/hang/"))));
            // The request must be parked before the block ends; otherwise the backend could go
            // away without having held anything.
            QVERIFY(backend.waitForHeld("GET", QStringLiteral("/api/hang/"), 1));
        }
        // The reply has to finish by itself after the backend is destroyed; a client left hanging
        // would run into the timeout.
        QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }));
        // The registered 200 must not get out when the hold is cut short. With the connection
        // closed and no response, read gives status 0.
        QVERIFY(read(reply).status != 200);
    }

    // The first wait fails because nothing was sent. The second is met at once: both fetches have
    // returned, and requests without a route are recorded as well, in the order they came.
    void waitForRequestsTimesOut()
    {
        FakeBackend backend;
        QVERIFY(!backend.waitForRequests(1, 50));
        QNetworkAccessManager nam;
        fetch(nam, "GET", backend.url(QStringLiteral("/a/")));
        fetch(nam, "GET", backend.url(QStringLiteral("/b/")));
        QVERIFY(backend.waitForRequests(2, 50));
        QCOMPARE(backend.requests().at(0).path, QStringLiteral("/a/"));
        QCOMPARE(backend.requests().at(1).path, QStringLiteral("/b/"));
        // Empties the record, so later counts start from zero.
        backend.clear();
        QCOMPARE(backend.requestCount(), 0);
    }

    void servesFixtureFiles()
    {
        const QJsonValue profile = norvane::test::fixture(QStringLiteral("harness/profile.json"));
        QCOMPARE(profile.toObject().value(QStringLiteral("full_name")).toString(),
                 QStringLiteral("Test User"));
        // The raw bytes are compared with a separate read of the same file, done by a lambda
        // called on the spot, so the helper may not reformat or re-encode anything.
        QCOMPARE(norvane::test::fixtureBytes(QStringLiteral("harness/profile.json")), [] {
            QFile f(norvane::test::fixturePath(QStringLiteral("harness/profile.json")));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }());

        FakeBackend backend;
        backend.on("GET", QStringLiteral("/api/profile/"), FakeBackend::json(200, profile));
        QNetworkAccessManager nam;
        const RawAnswer a = fetch(nam, "GET", backend.url(QStringLiteral("/api/profile/")));
        // Compared as parsed JSON and not as text: spacing or key order may change on the way
        // through the backend, the values may not.
        QCOMPARE(QJsonValue(QJsonDocument::fromJson(a.body).object()), profile);
    }

    // Answers are compressed as the client accepts, but never with brotli, whose encoder takes
    // seconds a megabyte; the application's client reads what comes either way.
    void compressesWithoutBrotli_data()
    {
        QTest::addColumn<QByteArray>("accepted");
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("brotli first") << QByteArray("br, gzip, deflate") << QByteArray("gzip");
        // br has the higher weight here, 1 against 0.5, and gzip must still be chosen.
        QTest::newRow("brotli weighted") << QByteArray("gzip;q=0.5, br;q=1") << QByteArray("gzip");
        // Nothing usable is left once br is ruled out, so the answer has to go out uncompressed,
        // with no Content-Encoding at all.
        QTest::newRow("brotli alone") << QByteArray("br") << QByteArray();
        QTest::newRow("gzip") << QByteArray("gzip") << QByteArray("gzip");
    }

    void compressesWithoutBrotli()
    {
        QFETCH(QByteArray, accepted);
        QFETCH(QByteArray, encoding);
        // 2000 near-identical rows, with ids 0 to 1999, make a large body that compresses well and
        // in which a lost or cut row would show.
        QJsonArray rows;
        for (int i = 0; i < 2000; ++i)
            rows.append(QJsonObject{{"id", i}, {"status", "APPROVED"}});
        FakeBackend backend;
        backend.on("GET", QStringLiteral("/api/rows/"), FakeBackend::json(200, rows));
        QNetworkAccessManager nam;
        const QUrl url = backend.url(QStringLiteral("/api/rows/"));
        // Asked by hand, the answer comes as sent, not decoded.
        const RawAnswer raw = fetch(nam, "GET", url, {}, {{"Accept-Encoding", accepted}});
        QCOMPARE(raw.status, 200);
        QCOMPARE(raw.encoding, encoding);
        // Only the uncompressed body can be parsed as it stands; gzip bytes are not JSON, so for
        // those the header is the check.
        if (encoding.isEmpty())
            QCOMPARE(QJsonDocument::fromJson(raw.body).array(), rows);
        // Asked as the client asks, the rows arrive whole.
        const RawAnswer plain = fetch(nam, "GET", url);
        // No Accept-Encoding is set this time, so Qt sends its own and unpacks the answer itself.
        // The result must be the same whatever encoding the backend picked.
        QCOMPARE(QJsonDocument::fromJson(plain.body).array(), rows);
    }
};

NORVANE_TEST(TstFakeBackend)
#include "tst_fake_backend.moc"
