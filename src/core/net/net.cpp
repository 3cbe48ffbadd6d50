/*
 * Sends HTTP requests through Qt's network classes and turns each reply into a Response or an
 * exception. Functions such as get() and post() pass through sendWithRule() to withAutoRefresh(),
 * which may send a second time after a 401, while sendRaw() and finish() carry out a single
 * exchange. getLarge() follows the same 401 rule but runs the exchange on a worker thread and gets
 * the answer back through a future. The hooks, the session generation and the idle limit are
 * process-wide and have no lock, so they are read and changed on the calling side, not on the
 * worker.
 */
#include "core/net/net.h"

#include <QFuture>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QPromise>
#include <QThread>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <utility>

namespace net {

namespace {

RefreshHook &refreshHook()
{
    // A function-local static is built on the first call, so a hook can be set whatever the order
    // in which other statics are initialized.
    static RefreshHook hook;
    return hook;
}

LogoutHook &logoutHook()
{
    static LogoutHook hook;
    return hook;
}

quint64 &generation()
{
    // Compared for equality only: a request remembers the value it was sent under, and a different
    // value later means its session is over.
    static quint64 value = 0;
    return value;
}

Timeout &idle()
{
    static Timeout limit = kIdleLimit;
    return limit;
}

const QString kAuthorization = QStringLiteral("Authorization");

QString bearerToken(const Headers &headers)
{
    static const QString prefix = QStringLiteral("Bearer ");
    const QString value = headers.value(kAuthorization);
    // "Bearer abc" gives "abc"; a value without that exact prefix is returned whole.
    return value.startsWith(prefix) ? value.mid(prefix.size()) : value;
}

// Ends the session a request was sent in, unless it has ended already.
QCoro::Task<> endSession(quint64 sentIn)
{
    if (sentIn != generation())
        co_return;
    // Moved on before the hook is awaited. If two requests sent in generation 4 both fail, the
    // first makes it 5 and the second returns above, so the logout hook runs once.
    sessionEnded();
    // The copy keeps the hook alive across the await even if setOnForceLogout() replaces it
    // meanwhile.
    const LogoutHook hook = logoutHook();
    if (hook)
        co_await hook();
}

using Sender = std::function<QCoro::Task<Response>(Headers)>;

QCoro::Task<Response> withAutoRefresh(QString url, Headers headers, Sender send)
{
    // Read before the first await, since a sign-out may happen while the request is under way.
    const quint64 sentIn = generation();
    Response first = co_await send(headers);
    if (first.status != 401)
        co_return first;
    // Read after the answer came, so a hook set in the meantime counts; the copy stays valid while
    // it is awaited.
    const RefreshHook hook = refreshHook();
    // Leaving out the auth endpoints keeps a rejected refresh call from starting another refresh.
    // The header is looked up by its exact spelling, as Headers is a QMap with case-sensitive
    // keys.
    if (isAuthEndpoint(url) || !hook || !headers.contains(kAuthorization))
        co_return first;
    // The session has been signed out since this request went: nothing is left to renew.
    if (sentIn != generation())
        co_return first;

    const std::optional<QString> token = co_await hook(bearerToken(headers));
    if (!token || token->isEmpty()) {
        // Uses the generation from the start, so a sign-out during the refresh makes this do
        // nothing. The caller still gets the original 401.
        co_await endSession(sentIn);
        co_return first;
    }
    Headers retry = headers;
    // insert() replaces the value under the same key, so the rejected token is not sent again.
    retry.insert(kAuthorization, QStringLiteral("Bearer ") + *token);
    Response second = co_await send(retry);
    // There is no third attempt: the second 401 ends the session and is returned to the caller.
    if (second.status == 401)
        co_await endSession(sentIn);
    co_return second;
}

// The thread the large answers are received on, with its own client; started on first use
// and stopped when the application ends.
class LargeAnswerThread
{
public:
    static LargeAnswerThread &instance()
    {
        static LargeAnswerThread t;
        return t;
    }
    // Runs work on the thread, with its client.
    void run(std::function<void(QNetworkAccessManager &)> work)
    {
        // m_context lives on m_thread, so a call from another thread is queued to that thread's
        // event loop and run() returns at once.
        QMetaObject::invokeMethod(m_context, [this, work = std::move(work)] {
            if (!m_client) {
                // Created inside the queued call because a QNetworkAccessManager must be used on
                // the thread it belongs to.
                m_client = new QNetworkAccessManager(m_context);
                m_client->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
            }
            work(*m_client);
        });
    }

private:
    LargeAnswerThread()
    {
        m_thread.setObjectName(QStringLiteral("large answers"));
        // Has no parent, because Qt cannot move an object with a parent to another thread.
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        // Qt still carries out deferred deletions after finished(), so the context goes then and
        // takes its child m_client with it.
        QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread.start();
    }
    ~LargeAnswerThread()
    {
        m_thread.quit();
        // A QThread must not be destroyed while it is still running.
        m_thread.wait();
    }

    QThread m_thread;
    QObject *m_context = nullptr;
    QNetworkAccessManager *m_client = nullptr; // lives on m_thread
};

QList<QUrl> &largeInFlight()
{
    // Two requests for the same address make two entries, and each one removes a single entry when
    // it ends.
    static QList<QUrl> urls;
    return urls;
}

QList<std::pair<QPointer<QObject>, std::function<void(const QUrl &)>>> &largeWatches()
{
    static QList<std::pair<QPointer<QObject>, std::function<void(const QUrl &)>>> watches;
    return watches;
}

// Marks a large request in flight until its answer is taken in on this thread.
class LargeInFlight
{
public:
    explicit LargeInFlight(QUrl url) : m_url(std::move(url)) { largeInFlight().append(m_url); }
    ~LargeInFlight()
    {
        // Removed before the watches are told, so a watch that calls largeRequestsInFlight() no
        // longer finds this request.
        largeInFlight().removeOne(m_url);
        largeWatches().removeIf([](const auto &w) { return w.first.isNull(); });
        // The loop walks a copy, so a watch may register another one. The owner is tested again
        // below because an earlier watch may have deleted it.
        const auto watches = largeWatches();
        for (const auto &w : watches) {
            if (w.first)
                w.second(m_url);
        }
    }
    // A copy would take the address off the list and tell the watches a second time.
    LargeInFlight(const LargeInFlight &) = delete;
    LargeInFlight &operator=(const LargeInFlight &) = delete;

private:
    QUrl m_url;
};

// 262144 bytes: both the limit of the reply's read buffer and the largest piece handed to a sink
// in one call.
constexpr qint64 kLargeReadAhead = 256 * 1024;

// One GET on the large answers' thread; resumes on the calling thread with its answer.
QCoro::Task<Response> getOffThread(QString url, Headers headers, Timeout timeout,
                                   BodySink sink = {})
{
    // Lives in the coroutine's frame, so its destructor runs when this ends with an answer or with
    // an exception.
    const LargeInFlight inFlight{QUrl(url)};
    // QPromise can only be moved, while std::function needs a copyable callable, hence the shared
    // pointer.
    auto promise = std::make_shared<QPromise<Response>>();
    QFuture<Response> answer = promise->future();
    promise->start();
    const bool whole = timeout.count() > 0;
    // idleLimit() is read here, on the calling thread, because the value behind it has no lock.
    const Timeout limit = whole ? timeout : idleLimit();
    // Everything is captured by value: the work runs later on another thread, and its signal
    // handlers outlive the call.
    LargeAnswerThread::instance().run([promise, url, headers, whole, limit,
                                       sink = std::move(sink)](QNetworkAccessManager &client) {
        QNetworkRequest request{QUrl(url)};
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        QNetworkReply *reply = client.get(request);
        // The network's own thread hands on at most this much ahead of what is taken out
        // below, so that a fast download is not held twice (in flight and in the body).
        reply->setReadBufferSize(kLargeReadAhead);
        auto *timer = new QTimer(reply);
        timer->setSingleShot(true);
        auto timedOut = std::make_shared<bool>(false);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, timedOut] {
            *timedOut = true;
            // abort() makes the reply emit finished(), whose handler reads the flag, so the flag
            // is set first.
            reply->abort();
        });
        if (!whole) {
            // Each progress signal starts the full limit again. With 60 seconds, a download that
            // pauses for 50 and then moves goes on.
            QObject::connect(reply, &QNetworkReply::downloadProgress, timer,
                             [timer, limit] { timer->start(limit); });
        }
        // Started here too, since a server that never answers causes no progress signal.
        timer->start(limit);
        // Taken out as it arrives into one buffer sized from Content-Length, so that the
        // reply's own chunks and a copy of the whole answer are never held at once; a 2xx
        // answer goes to the sink instead, when there is one.
        auto body = std::make_shared<QByteArray>();
        const auto toSink = [reply, sink] {
            if (!sink)
                return false;
            // Asked again on each signal, because the status is known only once the answer's
            // headers have arrived.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            return status >= 200 && status < 300;
        };
        const auto drain = [reply, sink] {
            for (;;) {
                // An empty read means that nothing more is buffered now; the next readyRead or
                // finished continues from there.
                const QByteArray bytes = reply->read(kLargeReadAhead);
                if (bytes.isEmpty())
                    return;
                // The view points into the local bytes, so a sink that needs the data after it
                // returns has to copy it.
                sink(bytes);
            }
        };
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, toSink, drain] {
            if (toSink()) {
                drain();
                return;
            }
            // A capacity of 0 marks the first piece, so the reservation is made before anything is
            // appended.
            if (body->capacity() == 0) {
                constexpr qint64 kMostReserved = 256LL * 1024 * 1024;
                const qint64 length =
                    reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                // A missing Content-Length reads as 0 and reserves nothing. Above 256 MB nothing
                // is reserved either, and the buffer grows with what really arrives.
                if (length > 0 && length <= kMostReserved)
                    body->reserve(qsizetype(length));
            }
            body->append(reply->readAll());
        });
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [reply, timer, timedOut, promise, body, toSink, drain] {
            timer->stop();
            // The timer and the handlers go with the reply, and with them their shares of the
            // promise and the body.
            reply->deleteLater();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Tested before the status: a reply aborted halfway may already have a valid one and
            // would pass for a complete answer.
            if (*timedOut) {
                promise->setException(std::make_exception_ptr(TimeoutError()));
            } else if (!status.isValid()) {
                promise->setException(
                    std::make_exception_ptr(TransportError(transportMessage(reply->error()))));
            } else {
                Response response;
                response.status = status.toInt();
                // Takes what arrived after the last readyRead, by the same choice between sink and
                // body.
                if (toSink())
                    drain();
                else
                    body->append(reply->readAll());
                response.body = std::move(*body);
                response.headers = reply->rawHeaderPairs();
                promise->addResult(std::move(response));
            }
            // Needed after an exception as well as after a result, as it completes the future that
            // the caller awaits.
            promise->finish();
        });
    });
    // Suspends without blocking the calling thread's event loop.
    co_await answer;
    // Rethrows what the thread set.
    co_return answer.result();
}

QCoro::Task<Response> sendWithRule(QByteArray method, QString url, Headers headers,
                                   std::optional<QByteArray> body, Timeout timeout,
                                   CancelToken cancel = {})
{
    // Captures copies because it may be called twice. It only passes on sendRaw()'s task and is no
    // coroutine itself, so a running request does not refer back to its captures.
    Sender sender = [method, url, body, timeout, cancel](Headers h) -> QCoro::Task<Response> {
        // Runs before the first send and before the resend, so a cancel during the token refresh
        // stops the request here.
        cancel.check();
        return sendRaw(method, url, std::move(h), body, timeout, cancel);
    };
    co_return co_await withAutoRefresh(url, std::move(headers), std::move(sender));
}

} // namespace

struct CancelToken::State
{
    bool cancelled = false;
    // Not owned: an entry turns null once its reply has been deleted.
    QList<QPointer<QNetworkReply>> replies;
};

CancelToken CancelToken::create()
{
    CancelToken token;
    token.d = std::make_shared<State>();
    return token;
}

void CancelToken::cancel() const
{
    // A default handle has no state, and a second cancel finds the flag set; both do nothing.
    if (!d || d->cancelled)
        return;
    d->cancelled = true;
    // The list is emptied before the loop, because abort() emits signals at once and code run by
    // them may reach this handle again.
    const auto replies = std::exchange(d->replies, {});
    for (const QPointer<QNetworkReply> &reply : replies) {
        if (reply && !reply->isFinished())
            reply->abort();
    }
}

bool CancelToken::isCancelled() const
{
    return d && d->cancelled;
}

void CancelToken::track(QNetworkReply *reply) const
{
    if (!d || !reply)
        return;
    if (d->cancelled) {
        reply->abort();
        return;
    }
    // Drops deleted replies, so a handle used for many requests does not keep gathering entries.
    d->replies.removeIf([](const QPointer<QNetworkReply> &r) { return r.isNull(); });
    d->replies.append(reply);
}

void CancelToken::check() const
{
    if (isCancelled())
        throw CancelledError();
}

QString transportMessage(int error)
{
    switch (static_cast<QNetworkReply::NetworkError>(error)) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("Could not reach the server. Check your connection and try again.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A secure connection to the server could not be made.");
    // Takes the errors not listed above, such as a connection closed by the server in the middle
    // of an answer.
    default:
        return QStringLiteral("The connection to the server was interrupted. Please try again.");
    }
}

QString TimeoutError::timeoutMessage()
{
    return QStringLiteral("Request timed out. Check your connection and try again.");
}

QByteArray Response::header(const QByteArray &name) const
{
    // The first match wins and letter case is ignored. A missing header and an empty one both give
    // an empty array.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

void setOnRefreshToken(RefreshHook hook)
{
    refreshHook() = std::move(hook);
}

void setOnRefreshToken(std::function<QCoro::Task<std::optional<QString>>()> hook)
{
    // Wrapping an empty function would give a hook that looks set: hasRefreshHook() would be true
    // and the call would throw std::bad_function_call.
    if (!hook) {
        refreshHook() = nullptr;
        return;
    }
    refreshHook() = [hook = std::move(hook)](QString) { return hook(); };
}

// Without this overload a plain nullptr would be ambiguous, as it converts to both std::function
// types.
void setOnRefreshToken(std::nullptr_t)
{
    refreshHook() = nullptr;
}

quint64 sessionGeneration()
{
    return generation();
}

void sessionEnded()
{
    // Requests still under way keep the older number and so can no longer renew or end a session.
    ++generation();
}

Timeout idleLimit()
{
    return idle();
}

void setIdleLimit(Timeout limit)
{
    // Applies to requests started from now on, as each one copies the limit when it starts. 200 ms
    // is kept as given, while 0 gives 60 seconds.
    idle() = limit.count() > 0 ? limit : kIdleLimit;
}

void setOnForceLogout(LogoutHook hook)
{
    logoutHook() = std::move(hook);
}

bool hasRefreshHook()
{
    return static_cast<bool>(refreshHook());
}

bool isAuthEndpoint(const QString &url)
{
    // Only the path counts: "/api/auth/login" matches, "/items?next=/auth/login" does not.
    const QString path = QUrl(url).path();
    return path.contains(QLatin1String("/auth/login")) ||
           path.contains(QLatin1String("/auth/refresh"));
}

QNetworkAccessManager &client()
{
    // Created on the first call, on that caller's thread, and never deleted, so no destructor runs
    // for it while statics are torn down.
    static QNetworkAccessManager *manager = [] {
        auto *m = new QNetworkAccessManager();
        m->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        return m;
    }();
    return *manager;
}

QCoro::Task<Response> sendRaw(QByteArray method, QString url, Headers headers,
                              std::optional<QByteArray> body, Timeout timeout, CancelToken cancel)
{
    QNetworkRequest request{QUrl(url)};
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    // A POST, PUT or PATCH without a body is sent with an empty one (Content-Length: 0), which
    // is the same message on the wire and is accepted by strict servers.
    if (!body && (method == "POST" || method == "PUT" || method == "PATCH"))
        body = QByteArray();

    QNetworkReply *reply = nullptr;
    // A DELETE or GET without a body arrives here with none, whereas a POST without one has just
    // been given an empty body.
    if (body)
        reply = client().sendCustomRequest(request, method, *body);
    else
        reply = client().sendCustomRequest(request, method);
    co_return co_await finish(reply, timeout, cancel);
}

QCoro::Task<Response> finish(QNetworkReply *reply, Timeout timeout, CancelToken cancel)
{
    // Covers the normal return and each throw below. Deletion is deferred because the coroutine
    // may resume from within one of the reply's own signals.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> guard(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    // A caller's limit counts from the start; the layer's own one from the last byte moved.
    const bool whole = timeout.count() > 0;
    const Timeout limit = whole ? timeout : idleLimit();
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    bool timedOut = false;
    // timedOut is held by reference: it lives in the coroutine's frame, and the timer is stopped
    // before the frame ends.
    QObject::connect(timer, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    if (!whole) {
        const auto moved = [timer, limit] { timer->start(limit); };
        // Upload progress counts too, so a long upload is not cut off while the server has yet to
        // answer.
        QObject::connect(reply, &QNetworkReply::uploadProgress, timer, moved);
        QObject::connect(reply, &QNetworkReply::downloadProgress, timer, moved);
    }
    timer->start(limit);
    // A handle cancelled earlier aborts the reply right here, which is why isFinished() is tested
    // before waiting: a finished signal already emitted would not come again.
    cancel.track(reply);

    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished();
    timer->stop();

    // The order matters: an aborted reply may carry a status, so cancel and time-out are tested
    // first. When both happened, CancelledError wins.
    cancel.check();
    if (timedOut)
        throw TimeoutError();

    // Qt reports an error for statuses such as 404 and 500 too, so the presence of a status
    // decides: those come back as a Response and do not throw.
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid())
        throw TransportError(transportMessage(reply->error()));

    Response response;
    response.status = statusAttr.toInt();
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    co_return response;
}

QCoro::Task<Response> get(QString url, Headers headers, Timeout timeout)
{
    co_return co_await sendWithRule("GET", std::move(url), std::move(headers), std::nullopt,
                                    timeout);
}

QList<QUrl> largeRequestsInFlight()
{
    // Returns a copy, which does not follow later changes.
    return largeInFlight();
}

void watchLargeAnswers(QObject *owner, std::function<void(const QUrl &url)> taken)
{
    // A watch stays registered until its owner is destroyed; there is no other way to remove it.
    largeWatches().append({QPointer<QObject>(owner), std::move(taken)});
}

QCoro::Task<Response> getLarge(QString url, Headers headers, Timeout timeout)
{
    Sender sender = [url, timeout](Headers h) -> QCoro::Task<Response> {
        // Each send makes its own entry in flight, so watches are told twice when a 401 is
        // followed by a resend.
        return getOffThread(url, std::move(h), timeout);
    };
    co_return co_await withAutoRefresh(url, std::move(headers), std::move(sender));
}

QCoro::Task<Response> getLarge(QString url, Headers headers, BodySink sink, Timeout timeout)
{
    Sender sender = [url, timeout, sink = std::move(sink)](Headers h) -> QCoro::Task<Response> {
        // Both sends are given the sink, but a 401 puts nothing into it, so it sees the resend's
        // body from the start. It is copied for each send; state to be shared with the caller must
        // be held by reference or pointer.
        return getOffThread(url, std::move(h), timeout, sink);
    };
    co_return co_await withAutoRefresh(url, std::move(headers), std::move(sender));
}

QCoro::Task<Response> get(QString url, Headers headers, CancelToken cancel, Timeout timeout)
{
    // The same token goes to both sends, so one cancel() covers the whole exchange.
    co_return co_await sendWithRule("GET", std::move(url), std::move(headers), std::nullopt,
                                    timeout, std::move(cancel));
}

QCoro::Task<Response> post(QString url, Headers headers, std::optional<QByteArray> body,
                           Timeout timeout)
{
    co_return co_await sendWithRule("POST", std::move(url), std::move(headers), std::move(body),
                                    timeout);
}

QCoro::Task<Response> put(QString url, QByteArray body, Headers headers, Timeout timeout)
{
    co_return co_await sendWithRule("PUT", std::move(url), std::move(headers), std::move(body),
                                    timeout);
}

QCoro::Task<Response> patch(QString url, QByteArray body, Headers headers, Timeout timeout)
{
    co_return co_await sendWithRule("PATCH", std::move(url), std::move(headers), std::move(body),
                                    timeout);
}

QCoro::Task<Response> del(QString url, Headers headers, std::optional<QByteArray> body,
                          Timeout timeout)
{
    // A missing body stays missing, since sendRaw() adds an empty one for POST, PUT and PATCH
    // only.
    co_return co_await sendWithRule("DELETE", std::move(url), std::move(headers), std::move(body),
                                    timeout);
}

} // namespace net
