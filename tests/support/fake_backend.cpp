#include "support/fake_backend.h"

#include <QJsonObject>
#include <QtTest/QtTest>

#include <mutex>

namespace {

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

FakeBackend::Handler constant(const FakeBackend::Response &response)
{
    return [response](const RecordedRequest &) { return response; };
}

} // namespace

struct FakeBackend::State
{
    mutable std::mutex mutex;
    QList<Route> exact;    // one per method + path
    QList<Route> patterns; // prefix and regex routes, latest last
    QList<RecordedRequest> recorded;
    std::mutex handlerMutex; // handlers run one at a time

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

    Response dispatch(const RecordedRequest &request)
    {
        Handler handler;
        {
            std::lock_guard lock(mutex);
            recorded.append(request);
            handler = find(request);
        }
        if (!handler)
            return FakeBackend::json(
                404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
        std::lock_guard lock(handlerMutex);
        return handler(request);
    }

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
}

FakeBackend::~FakeBackend()
{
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

void FakeBackend::onSequence(const QByteArray &method, const QString &path,
                             const QList<Response> &responses)
{
    Q_ASSERT(!responses.isEmpty());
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
    const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern.pattern()),
                                   pattern.patternOptions());
    m_state->add({method, Route::Kind::Regex, {}, whole, std::move(handler)});
}

void FakeBackend::clearRoutes()
{
    std::lock_guard lock(m_state->mutex);
    m_state->exact.clear();
    m_state->patterns.clear();
}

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

void FakeBackend::clear()
{
    std::lock_guard lock(m_state->mutex);
    m_state->recorded.clear();
}

bool FakeBackend::waitForRequests(int n, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return requestCount() >= n; }, timeoutMs);
}

bool FakeBackend::waitForRequests(const QByteArray &method, const QString &path, int n,
                                  int timeoutMs) const
{
    return QTest::qWaitFor([&] { return requests(method, path).size() >= n; }, timeoutMs);
}
