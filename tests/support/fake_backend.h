#pragma once

#include "support/norvane_test.h"

// A real HTTP server on 127.0.0.1 (ephemeral port, own threads) that answers what a test
// registers and records every request it receives, in arrival order.
//
//   FakeBackend backend;
//   backend.on("POST", "/api/auth/login/", FakeBackend::json(200, QJsonObject{{"token", "t"}}));
//   backend.onHandler("GET", "/api/me/", [](const RecordedRequest &r) { ... });
//   ... point the code under test at backend.baseUrl() ...
//   QVERIFY(backend.waitForRequests(1));
//   QCOMPARE(backend.requests("POST", "/api/auth/login/").first().json()["username"], ...);
//
// Handlers run on a server thread, one at a time (so plain captured counters are safe), and
// must not touch widgets or other objects of the test's thread. Unregistered paths answer 404
// {"detail": "Not found"}.
//
// An answer can be held back until the test lets it go, so a test decides when a slow answer
// arrives instead of waiting for a delay:
//
//   backend.hold("GET", "/api/preview/");
//   ... the screen asks; QVERIFY(backend.waitForHeld("GET", "/api/preview/", 1)) ...
//   backend.release("GET", "/api/preview/");
//   QVERIFY(backend.waitForReplies("GET", "/api/preview/", 1)); // the client has read it

#include "devserver/stub_server.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

using RecordedRequest = norvane::stub::Request;

class FakeBackend
{
public:
    using Response = norvane::stub::Response;
    using Part = norvane::stub::Part;
    using Handler = std::function<Response(const RecordedRequest &)>;

    FakeBackend(); // listening when constructed
    ~FakeBackend();
    FakeBackend(const FakeBackend &) = delete;
    FakeBackend &operator=(const FakeBackend &) = delete;

    QString baseUrl() const; // "http://127.0.0.1:PORT"
    QUrl url(const QString &pathAndQuery) const;
    int port() const;

    static Response json(int status, const QJsonValue &value);
    static Response bytes(int status, const QByteArray &body,
                          const QByteArray &contentType = "application/octet-stream");
    static Response empty(int status = 204);

    // Routes. A method of "*" matches every method. Exact paths (without the query) win over
    // prefix and pattern routes; registering the same method and exact path again replaces
    // the answer; among prefix/pattern routes the latest registered wins.
    void on(const QByteArray &method, const QString &path, const Response &response);
    void on(const QByteArray &method, const QString &path, Handler handler);
    void onHandler(const QByteArray &method, const QString &path, Handler handler);
    // Answers in turn; the last answer repeats once the list is used up.
    void onSequence(const QByteArray &method, const QString &path,
                    const QList<Response> &responses);
    void onPrefix(const QByteArray &method, const QString &prefix, const Response &response);
    void onPrefix(const QByteArray &method, const QString &prefix, Handler handler);
    // Matched against the whole path.
    void onRegex(const QByteArray &method, const QRegularExpression &pattern,
                 const Response &response);
    void onRegex(const QByteArray &method, const QRegularExpression &pattern, Handler handler);
    void clearRoutes();

    // Holding answers back. A request that matches a hold (method, exact path and, when given,
    // the condition) is recorded on arrival and then parked; its handler runs when the hold is
    // released, so the answer is the route's answer at that moment. Requests that are never
    // released get no answer: a client time-out meets them, and the backend drops them when
    // it stops.
    using Condition = std::function<bool(const RecordedRequest &)>;
    void hold(const QByteArray &method, const QString &path, Condition when = {});
    // Lets the parked requests of method + path go, oldest first, and ends their hold.
    void release(const QByteArray &method, const QString &path);
    void releaseAll();
    qsizetype heldCount(const QByteArray &method, const QString &path) const;
    // Runs the event loop until n requests to method + path are parked.
    bool waitForHeld(const QByteArray &method, const QString &path, int n,
                     int timeoutMs = ::norvane::test::kWaitMs) const;

    // Answers that the application's HTTP client (net::client()) has taken in from this
    // backend, for method + path, counted when their reply is deleted: the code that awaited a
    // reply deletes it once it has gone on with the answer.
    int replyCount(const QByteArray &method, const QString &path) const;
    bool waitForReplies(const QByteArray &method, const QString &path, int n,
                        int timeoutMs = ::norvane::test::kWaitMs) const;
    // Requests to this backend that the application's HTTP client has started and not finished.
    // Code sends synchronously up to its first wait, so right after an action this tells
    // whether the action sent anything, without waiting for the server to see it.
    // With a method and path, only those requests count.
    int pendingReplies(const QByteArray &method = {}, const QString &path = {}) const;

    // Recorded requests, oldest first.
    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const;
    qsizetype requestCount() const;
    void clear();
    // Runs the event loop until at least n requests (all, or to method + path) have arrived.
    bool waitForRequests(int n, int timeoutMs = ::norvane::test::kWaitMs) const;
    bool waitForRequests(const QByteArray &method, const QString &path, int n,
                         int timeoutMs = ::norvane::test::kWaitMs) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<norvane::stub::Server> m_server;
    QHash<QString, int> m_replies;         // "METHOD path" -> finished replies
    std::unique_ptr<QObject> m_replyWatch; // connections to the HTTP client's finished signal
};
