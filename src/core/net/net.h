#pragma once

// The HTTP wrapper every backend call goes through. It adds no headers of its own. Its rules:
// - every request has a time limit (see Timeout) and ends in a TimeoutError when it runs out;
// - when the server rejects a request's bearer token (401), the request is sent once more
//   with the token the refresh hook gives (the token that has replaced the rejected one, else
//   the one shared refresh); a refresh that gives nothing or a second 401 ends the session
//   through the logout hook, once per session.

#include "core/app_error.h"
#include "core/net/error_text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QUrl>
#include <QMap>
#include <QPair>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class QNetworkReply;
class QJsonObject;

namespace net {

using Headers = QMap<QString, QString>;

struct Response
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    bool isSuccess() const { return status >= 200 && status < 300; }
    QByteArray header(const QByteArray &name) const;
};

// The server could not be reached, or the connection broke (no HTTP status).
class TransportError : public AppError
{
public:
    explicit TransportError(const QString &message) : AppError(message, 0, ErrorKind::Transport) {}
};

// A caller's time limit ran out; the request was aborted and its outcome is unknown.
class TimeoutError : public AppError
{
public:
    explicit TimeoutError(const QString &message = timeoutMessage())
        : AppError(message, 0, ErrorKind::Timeout)
    {}

    // The user's text for a time-out.
    static QString timeoutMessage();
};

// The user's text for a connection failure (a QNetworkReply::NetworkError).
QString transportMessage(int networkError);

// A caller may limit the whole exchange. Without that (defaultTimeout), a request is aborted
// once nothing has moved for idleLimit(): no byte sent or received. So a server that never
// answers ends in a TimeoutError, while a large transfer that keeps moving goes on.
using Timeout = std::chrono::milliseconds;

// A request sent with a cancelled handle ended without an answer: its caller cancelled it.
class CancelledError : public AppError
{
public:
    CancelledError() : AppError(QStringLiteral("Request cancelled")) {}
};

// Cancels the requests sent with it (a superseded page load, a closing screen). A default
// handle cancels nothing; create() gives one that can. Copies share the handle. A request
// whose handle is cancelled is aborted and throws CancelledError, also when it is cancelled
// before it is sent or between a 401 and its resend.
class CancelToken
{
public:
    CancelToken() = default;
    static CancelToken create();
    void cancel() const;
    bool isCancelled() const;
    // The request's reply is aborted when the handle is cancelled (at once if it was before).
    void track(QNetworkReply *reply) const;
    // Throws CancelledError when cancelled.
    void check() const;

private:
    struct State;
    std::shared_ptr<State> d;
};
inline constexpr Timeout defaultTimeout{0};
inline constexpr Timeout kIdleLimit = std::chrono::seconds(60);
Timeout idleLimit();
// Tests shorten it; a limit of 0 or less restores kIdleLimit.
void setIdleLimit(Timeout limit);

QCoro::Task<Response> get(QString url, Headers headers, Timeout timeout = defaultTimeout);
// A GET as get() (the same 401 rule and time limits) whose answer is received and read on a
// worker thread with a client of its own, so that a large body is never handled on the UI
// thread. For the few large list answers.
QCoro::Task<Response> getLarge(QString url, Headers headers, Timeout timeout = defaultTimeout);
// Takes the body of a large 2xx answer as it arrives, in order, on the large answers' thread
// (one call at a time), so that the answer is never held whole.
using BodySink = std::function<void(QByteArrayView bytes)>;
// getLarge() with the body of a 2xx answer handed to sink instead of Response::body (which
// stays empty); any other answer's body (a 401 that is sent again included) is kept as usual.
QCoro::Task<Response> getLarge(QString url, Headers headers, BodySink sink,
                               Timeout timeout = defaultTimeout);
// The getLarge requests whose answers the UI thread has not taken in yet (address each), and
// a watch told on the UI thread as each answer (or failure) is taken in, while owner lives:
// for the tests' backend, which counts the answers the application has read.
QList<QUrl> largeRequestsInFlight();
void watchLargeAnswers(QObject *owner, std::function<void(const QUrl &url)> taken);
// A GET that cancel can abort (the 401 rule as above).
QCoro::Task<Response> get(QString url, Headers headers, CancelToken cancel,
                          Timeout timeout = defaultTimeout);
QCoro::Task<Response> post(QString url, Headers headers,
                           std::optional<QByteArray> body = std::nullopt,
                           Timeout timeout = defaultTimeout);
QCoro::Task<Response> put(QString url, QByteArray body, Headers headers,
                          Timeout timeout = defaultTimeout);
QCoro::Task<Response> patch(QString url, QByteArray body, Headers headers,
                            Timeout timeout = defaultTimeout);
// DELETE ("delete" is a C++ keyword).
QCoro::Task<Response> del(QString url, Headers headers,
                          std::optional<QByteArray> body = std::nullopt,
                          Timeout timeout = defaultTimeout);

// The refresh hook is given the bearer token the server rejected and yields the token to send
// the request again with, or nothing when the session cannot be renewed.
using RefreshHook = std::function<QCoro::Task<std::optional<QString>>(QString rejectedToken)>;
using LogoutHook = std::function<QCoro::Task<>()>;
void setOnRefreshToken(RefreshHook hook);
// A refresh hook that does not look at the rejected token.
void setOnRefreshToken(std::function<QCoro::Task<std::optional<QString>>()> hook);
void setOnRefreshToken(std::nullptr_t);
void setOnForceLogout(LogoutHook hook);
bool hasRefreshHook();

// Sessions ended so far. Every sign-out and sign-in moves it on (sessionEnded), so that the
// 401 of a request sent before then renews and ends nothing: its session is over and has been
// signed out once, and it is never sent again with another session's token.
quint64 sessionGeneration();
void sessionEnded();

// Paths containing "/auth/login" or "/auth/refresh" never trigger the refresh rule.
bool isAuthEndpoint(const QString &url);

// The one HTTP client of the process (UI thread). Redirects are followed only within the same
// origin, so a bearer header never travels to another host.
QNetworkAccessManager &client();

// Sends once without the 401 rule (the upload client and the refresh call itself use it).
QCoro::Task<Response> sendRaw(QByteArray method, QString url, Headers headers,
                              std::optional<QByteArray> body, Timeout timeout = defaultTimeout,
                              CancelToken cancel = {});

// Waits for a reply under the time limit and reads its answer; the reply is deleted later.
// Throws TimeoutError when the limit runs out (the reply is aborted) and TransportError when
// no HTTP answer came.
QCoro::Task<Response> finish(QNetworkReply *reply, Timeout timeout = defaultTimeout,
                             CancelToken cancel = {});

} // namespace net
