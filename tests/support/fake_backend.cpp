/*
 * Answers HTTP requests on server threads from routes that the test registers on its own thread.
 * Both sides meet in a shared State whose mutex guards routes, holds and the record of requests.
 * Each request is recorded, parked if a hold matches, then matched to a route, and its handler
 * runs after that mutex is let go. Separately, the application's HTTP client is watched, so a test
 * can also wait for what the client has done with an answer. The wait methods poll these counts
 * while the event loop runs.
 */
#include "support/fake_backend.h"

#include "core/net/net.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <list>
#include <mutex>

namespace {

// Only Regex uses pattern; the other two kinds use path. The method is upper case once add() has
// stored the route.
struct Route
{
    enum class Kind { Exact, Prefix, Regex };
    QByteArray method; // upper case, or "*"
    Kind kind = Kind::Exact;
    QString path;
    QRegularExpression pattern;
    FakeBackend::Handler handler;

    bool matches(const RecordedRequest &request) const
    {
        if (method != "*" && method.compare(request.method, Qt::CaseInsensitive) != 0)
            return false;
        switch (kind) {
        case Kind::Exact:
            return request.path == path;
        case Kind::Prefix:
            return request.path.startsWith(path);
        case Kind::Regex:
            return pattern.match(request.path).hasMatch();
        }
        return false;
    }
};

// The response is copied into the handler, so it does not depend on the caller's object staying
// alive.
FakeBackend::Handler constant(const FakeBackend::Response &response)
{
    return [response](const RecordedRequest &) { return response; };
}

// Here "*" is no wildcard: the method must be equal apart from case. The condition runs on a
// server thread with the state's mutex held, so it must not call back into the backend, which
// would deadlock.
struct Hold
{
    QByteArray method; // upper case
    QString path;
    FakeBackend::Condition when;
    // Only ever goes up; the count disappears together with the hold.
    int parked = 0;

    bool matches(const RecordedRequest &request) const
    {
        return method.compare(request.method, Qt::CaseInsensitive) == 0 && request.path == path &&
               (!when || when(request));
    }
};

QByteArray verbOf(const QNetworkReply *reply)
{
    switch (reply->operation()) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::GetOperation:
        return "GET";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    default:
        // Other verbs, such as PATCH, are sent as custom requests and carry their name in this
        // attribute.
        return reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    }
}

// "get" and "/api/me/" give "GET /api/me/"; counting and lookup both build the key here, so the
// case of the method does not matter.
QString replyKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path;
}

} // namespace

struct FakeBackend::State
{
    mutable std::mutex mutex;
    QList<Route> exact;    // one per method + path
    QList<Route> patterns; // prefix and regex routes, latest last
    QList<RecordedRequest> recorded;
    // Kept apart from mutex so that a handler may register routes or read the record, and a slow
    // one does not block the test's own calls.
    std::mutex handlerMutex; // handlers run one at a time

    // Held requests wait on this; guarded by mutex.
    std::condition_variable released;
    std::list<Hold> holds; // stable addresses: a parked request keeps a pointer to its hold
    bool stopping = false;

    // Parks the request while a hold matches it; false when the backend stops meanwhile.
    bool waitWhileHeld(const RecordedRequest &request, std::unique_lock<std::mutex> &lock)
    {
        // A request parks on the first matching hold only. Once that one ends it goes on, even if
        // another hold would match it.
        auto hold = std::find_if(holds.begin(), holds.end(),
                                 [&](const Hold &h) { return h.matches(request); });
        if (hold == holds.end())
            return true;
        ++hold->parked;
        const Hold *mine = &*hold;
        // wait() gives up the mutex while parked, which is what lets release() and heldCount() get
        // in. The hold is looked for by address because it may be erased by then, so mine must not
        // be dereferenced.
        released.wait(lock, [&] {
            return stopping || std::none_of(holds.cbegin(), holds.cend(),
                                            [mine](const Hold &h) { return &h == mine; });
        });
        return !stopping;
    }

    // The caller must hold mutex. Exact routes are tried in the order they were added, so "*"
    // registered before "GET" on the same path answers the GET too.
    Handler find(const RecordedRequest &request) const
    {
        for (const Route &route : exact) {
            if (route.matches(request))
                return route.handler;
        }
        for (auto it = patterns.crbegin(); it != patterns.crend(); ++it) {
            if (it->matches(request))
                return it->handler;
        }
        return {};
    }

    // Recording comes first so that parked requests already show in requests(). The route is
    // looked up only after the wait, so a route changed during a hold takes effect. The handler is
    // a copy, which stays valid if the routes are cleared meanwhile.
    Response dispatch(const RecordedRequest &request)
    {
        Handler handler;
        {
            std::unique_lock lock(mutex);
            recorded.append(request);
            if (!waitWhileHeld(request, lock))
                return FakeBackend::json(503, QJsonObject{{QStringLiteral("detail"),
                                                           QStringLiteral("Backend stopped")}});
            handler = find(request);
        }
        if (!handler)
            return FakeBackend::json(
                404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
        std::lock_guard lock(handlerMutex);
        return handler(request);
    }

    // An exact route is replaced in place and keeps its position; "*" and "GET" on one path count
    // as different routes. Prefix and regex routes are always appended, and find() reads them
    // backwards.
    void add(Route route)
    {
        route.method = route.method.toUpper();
        std::lock_guard lock(mutex);
        if (route.kind == Route::Kind::Exact) {
            for (Route &existing : exact) {
                if (existing.method == route.method && existing.path == route.path) {
                    existing = std::move(route);
                    return;
                }
            }
            exact.append(std::move(route));
        } else {
            patterns.append(std::move(route));
        }
    }
};

FakeBackend::FakeBackend() : m_state(std::make_shared<State>())
{
    // Enough workers for a screen's worth of concurrent, held-back answers.
    m_server = std::make_unique<norvane::stub::Server>(
        [state = m_state](const RecordedRequest &request) { return state->dispatch(request); }, 32);
    if (!m_server->start(0))
        qFatal("FakeBackend: cannot listen on 127.0.0.1");

    // A reply is counted when it is deleted: the code that awaited it deletes it once it has
    // read the answer, and its resumption may be queued after the finished signal.
    m_replyWatch = std::make_unique<QObject>();
    QObject::connect(&net::client(), &QNetworkAccessManager::finished, m_replyWatch.get(),
                     [this](QNetworkReply *reply) {
                         const QUrl url = reply->url();
                         // The client is shared by the whole application, so replies from other
                         // servers, another FakeBackend included, are left out by host and port.
                         if (url.host() != QLatin1String("127.0.0.1") || url.port() != port())
                             return;
                         // Built now because by the time destroyed() is emitted the QNetworkReply
                         // part of the object is gone and its URL can no longer be read.
                         const QString key = replyKey(verbOf(reply), url.path());
                         QObject::connect(reply, &QObject::destroyed, m_replyWatch.get(),
                                          [this, key] { ++m_replies[key]; });
                     });
    // The large list answers come in on a client of their own (net::getLarge, always a GET).
    net::watchLargeAnswers(m_replyWatch.get(), [this](const QUrl &url) {
        if (url.host() == QLatin1String("127.0.0.1") && url.port() == port())
            ++m_replies[replyKey("GET", url.path())];
    });
}

FakeBackend::~FakeBackend()
{
    {
        // Set under the mutex so that a request about to park cannot miss it between testing its
        // condition and going to sleep.
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    // Wakes the parked requests before the server stops; they answer 503 instead of running a
    // handler.
    m_state->released.notify_all();
    m_server->stop();
}

QString FakeBackend::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->port());
}

QUrl FakeBackend::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl() + pathAndQuery);
}

int FakeBackend::port() const
{
    return m_server->port();
}

FakeBackend::Response FakeBackend::json(int status, const QJsonValue &value)
{
    return Response::json(status, value);
}

FakeBackend::Response FakeBackend::bytes(int status, const QByteArray &body,
                                         const QByteArray &contentType)
{
    return Response::bytes(status, body, contentType);
}

FakeBackend::Response FakeBackend::empty(int status)
{
    return Response::bytes(status, {}, {});
}

void FakeBackend::on(const QByteArray &method, const QString &path, const Response &response)
{
    on(method, path, constant(response));
}

void FakeBackend::on(const QByteArray &method, const QString &path, Handler handler)
{
    m_state->add({method, Route::Kind::Exact, path, {}, std::move(handler)});
}

void FakeBackend::onHandler(const QByteArray &method, const QString &path, Handler handler)
{
    on(method, path, std::move(handler));
}

// The list must not be empty, which is asserted in debug builds only. With answers 401 and 200,
// the calls use index 0, 1, then min(2, 1) = 1 from there on.
void FakeBackend::onSequence(const QByteArray &method, const QString &path,
                             const QList<Response> &responses)
{
    Q_ASSERT(!responses.isEmpty());
    // Shared because find() hands out copies of the handler; a counter held by value would start
    // again in each copy. Handlers run one at a time, so it needs no lock.
    auto next = std::make_shared<qsizetype>(0);
    on(method, path, [responses, next](const RecordedRequest &) {
        const Response response = responses.at(std::min(*next, responses.size() - 1));
        ++*next;
        return response;
    });
}

void FakeBackend::onPrefix(const QByteArray &method, const QString &prefix,
                           const Response &response)
{
    onPrefix(method, prefix, constant(response));
}

void FakeBackend::onPrefix(const QByteArray &method, const QString &prefix, Handler handler)
{
    m_state->add({method, Route::Kind::Prefix, prefix, {}, std::move(handler)});
}

void FakeBackend::onRegex(const QByteArray &method, const QRegularExpression &pattern,
                          const Response &response)
{
    onRegex(method, pattern, constant(response));
}

void FakeBackend::onRegex(const QByteArray &method, const QRegularExpression &pattern,
                          Handler handler)
{
    // Anchoring makes "/api/\d+/" match "/api/12/" but not "/api/12/notes/". The options are
    // passed on separately, as pattern() returns only the text.
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern.pattern()),
                                   pattern.patternOptions());
    m_state->add({method, Route::Kind::Regex, {}, whole, std::move(handler)});
}

// Holds and recorded requests stay. A request parked at this point gets 404 on release unless a
// route is registered again first.
void FakeBackend::clearRoutes()
{
    std::lock_guard lock(m_state->mutex);
    m_state->exact.clear();
    m_state->patterns.clear();
}

void FakeBackend::hold(const QByteArray &method, const QString &path, Condition when)
{
    std::lock_guard lock(m_state->mutex);
    m_state->holds.push_back({method.toUpper(), path, std::move(when), 0});
}

void FakeBackend::release(const QByteArray &method, const QString &path)
{
    {
        std::lock_guard lock(m_state->mutex);
        // Removes every hold on this method and path, whatever its condition.
        m_state->holds.remove_if(
            [&](const Hold &h) { return h.method == method.toUpper() && h.path == path; });
    }
    // Wakes all parked requests, since they share one condition variable; those whose hold still
    // stands go back to waiting.
    m_state->released.notify_all();
}

void FakeBackend::releaseAll()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->holds.clear();
    }
    m_state->released.notify_all();
}

// Falls back to 0 after release(), because the counts go with the holds, so wait for a parked
// request before letting it go.
qsizetype FakeBackend::heldCount(const QByteArray &method, const QString &path) const
{
    std::lock_guard lock(m_state->mutex);
    qsizetype parked = 0;
    for (const Hold &h : m_state->holds) {
        if (h.method == method.toUpper() && h.path == path)
            parked += h.parked;
    }
    return parked;
}

bool FakeBackend::waitForHeld(const QByteArray &method, const QString &path, int n,
                              int timeoutMs) const
{
    // The mutex is taken only briefly inside each poll, so requests can still arrive and park
    // between polls.
    return QTest::qWaitFor([&] { return heldCount(method, path) >= n; }, timeoutMs);
}

int FakeBackend::replyCount(const QByteArray &method, const QString &path) const
{
    // A key that was never counted gives 0.
    return m_replies.value(replyKey(method, path));
}

bool FakeBackend::waitForReplies(const QByteArray &method, const QString &path, int n,
                                 int timeoutMs) const
{
    return QTest::qWaitFor([&] { return replyCount(method, path) >= n; }, timeoutMs);
}

// An empty path turns off the method filter as well, so a method given alone still counts every
// open request to this backend.
int FakeBackend::pendingReplies(const QByteArray &method, const QString &path) const
{
    int pending = 0;
    // Replies are children of their access manager. Finished ones that still await deletion are
    // skipped.
    for (const QNetworkReply *reply : net::client().findChildren<QNetworkReply *>()) {
        const QUrl url = reply->url();
        if (reply->isFinished() || url.host() != QLatin1String("127.0.0.1") || url.port() != port())
            continue;
        if (!path.isEmpty() &&
            (url.path() != path || verbOf(reply).compare(method, Qt::CaseInsensitive) != 0))
            continue;
        ++pending;
    }
    for (const QUrl &url : net::largeRequestsInFlight()) {
        if (url.host() != QLatin1String("127.0.0.1") || url.port() != port())
            continue;
        // These requests are always GET, so asking for another method on a path finds none of
        // them.
        if (!path.isEmpty() && (url.path() != path || method.compare("GET", Qt::CaseInsensitive) != 0))
            continue;
        ++pending;
    }
    return pending;
}

// Returns a copy made under the lock, so the caller can go through it while new requests arrive.
QList<RecordedRequest> FakeBackend::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->recorded;
}

QList<RecordedRequest> FakeBackend::requests(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> matching;
    std::lock_guard lock(m_state->mutex);
    for (const RecordedRequest &request : m_state->recorded) {
        if (request.method.compare(method, Qt::CaseInsensitive) == 0 && request.path == path)
            matching.append(request);
    }
    return matching;
}

qsizetype FakeBackend::requestCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->recorded.size();
}

// Empties only the record of requests. Routes, holds and reply counts stay, so waitForReplies()
// still counts from the start of the backend.
void FakeBackend::clear()
{
    std::lock_guard lock(m_state->mutex);
    m_state->recorded.clear();
}

// n counts from the last clear(), not from the moment of the call, so requests already recorded
// can satisfy it at once.
bool FakeBackend::waitForRequests(int n, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return requestCount() >= n; }, timeoutMs);
}

bool FakeBackend::waitForRequests(const QByteArray &method, const QString &path, int n,
                                  int timeoutMs) const
{
    return QTest::qWaitFor([&] { return requests(method, path).size() >= n; }, timeoutMs);
}
