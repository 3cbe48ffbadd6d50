#include "stub_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace norvane::stub {

namespace {

QByteArray toBytes(const std::string &s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

// httplib adds the connection's addresses to the request headers; they were never sent.
bool isConnectionInfo(const std::string &name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
           name == "LOCAL_PORT";
}

// The library compresses an answer with the first encoding the client accepts, brotli before
// gzip, and its brotli (at the highest quality) takes seconds a megabyte: a large answer would
// mostly measure that. The request's accepted encodings, which the library reads again as it
// writes the answer, are read here without brotli, so that gzip serves instead.
void offerNoBrotli(const httplib::Request &req)
{
    // The request is the connection's own, not a constant: only the const view is handed out.
    auto &headers = const_cast<httplib::Request &>(req).headers;
    const auto [first, last] = headers.equal_range("Accept-Encoding"); // names compare caseless
    for (auto it = first; it != last; ++it) {
        QList<QByteArray> kept;
        for (const QByteArray &coding : toBytes(it->second).split(',')) {
            if (coding.trimmed().split(';').value(0).trimmed().toLower() != "br")
                kept.append(coding.trimmed());
        }
        it->second = kept.join(", ").toStdString();
    }
}

Request convert(const httplib::Request &req)
{
    Request r;
    r.method = toBytes(req.method);
    r.path = QString::fromUtf8(toBytes(req.path));
    const auto q = req.target.find('?');
    if (q != std::string::npos)
        r.query = QUrlQuery(QString::fromUtf8(toBytes(req.target.substr(q + 1))));
    for (const auto &[name, value] : req.headers) {
        if (!isConnectionInfo(name))
            r.headers.append({toBytes(name), toBytes(value)});
    }
    r.body = toBytes(req.body);
    for (const auto &[name, file] : req.files) {
        r.parts.append({QString::fromUtf8(toBytes(file.name)),
                        QString::fromUtf8(toBytes(file.filename)),
                        QString::fromUtf8(toBytes(file.content_type)), toBytes(file.content)});
    }
    return r;
}

QByteArray encodeJson(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isUndefined())
        return {};
    // A bare value: written inside an array, then unwrapped.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

QByteArray Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool Request::hasHeader(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QJsonValue Request::json() const
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError) {
        if (doc.isObject())
            return doc.object();
        return doc.array();
    }
    // A bare value such as "true" or "42".
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return wrapped.array().first();
    return QJsonValue(QJsonValue::Undefined);
}

const Part *Request::part(const QString &name) const
{
    for (const Part &p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

Response &Response::withDelay(int ms)
{
    delayMs = ms;
    return *this;
}

Response &Response::withChunk(int pauseMs, const QByteArray &data)
{
    chunks.append({pauseMs, data});
    return *this;
}

Response &Response::cutShort()
{
    cut = true;
    return *this;
}

Response &Response::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

Response Response::json(int status, const QJsonValue &value)
{
    return bytes(status, encodeJson(value), "application/json");
}

Response Response::bytes(int status, const QByteArray &body, const QByteArray &contentType)
{
    Response r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

struct Server::Impl
{
    Handler handler;
    int threads = 16;
    httplib::Server http;
    std::thread listener;
    int port = 0;
    bool started = false;

    std::mutex stopMutex;
    std::condition_variable stopped;
    bool stopping = false;

    void serve(const httplib::Request &req, httplib::Response &res)
    {
        Response answer;
        try {
            answer = handler(convert(req));
        } catch (const std::exception &e) {
            answer = Response::json(
                500, QJsonObject{
                         {QStringLiteral("detail"),
                          QStringLiteral("Handler failed: %1").arg(QString::fromUtf8(e.what()))}});
        } catch (...) {
            answer = Response::json(
                500, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Handler failed")}});
        }
        if (answer.delayMs > 0) {
            std::unique_lock lock(stopMutex);
            stopped.wait_for(lock, std::chrono::milliseconds(answer.delayMs),
                             [this] { return stopping; });
        }
        res.status = answer.status;
        offerNoBrotli(req);
        for (const auto &[name, value] : answer.headers)
            res.set_header(name.toStdString(), value.toStdString());
        if (!answer.chunks.isEmpty()) {
            auto pieces = std::make_shared<Response>(answer);
            res.set_chunked_content_provider(
                answer.contentType.isEmpty() ? std::string("application/octet-stream")
                                             : answer.contentType.toStdString(),
                [this, pieces](size_t, httplib::DataSink &sink) {
                    for (const Response::Chunk &c : pieces->chunks) {
                        if (c.pauseMs > 0) {
                            std::unique_lock lock(stopMutex);
                            if (stopped.wait_for(lock, std::chrono::milliseconds(c.pauseMs),
                                                 [this] { return stopping; }))
                                return false;
                        }
                        if (!sink.write(c.data.constData(), size_t(c.data.size())))
                            return false;
                    }
                    if (pieces->cut)
                        return false;
                    sink.done();
                    return true;
                });
        } else if (answer.contentType.isEmpty())
            res.body = answer.body.toStdString();
        else
            res.set_content(answer.body.constData(), size_t(answer.body.size()),
                            answer.contentType.toStdString());
    }
};

Server::Server(Handler handler, int threads) : d(std::make_unique<Impl>())
{
    d->handler = std::move(handler);
    d->threads = threads;
}

Server::~Server()
{
    stop();
}

bool Server::start(int port)
{
    if (d->started)
        return false;
    d->started = true;

    auto &http = d->http;
    const size_t threads = size_t(d->threads);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // One request per connection: an idle keep-alive connection would hold a worker thread
    // and delay stop() until the client lets go.
    http.set_keep_alive_max_count(1);
    http.set_keep_alive_timeout(2);
    http.set_read_timeout(10);
    http.set_write_timeout(10);

    const auto route = [impl = d.get()](const httplib::Request &req, httplib::Response &res) {
        impl->serve(req, res);
    };
    // Every path, including decoded control characters that "." would not match.
    const std::string any = R"([\s\S]*)";
    http.Get(any, route);
    http.Post(any, route);
    http.Put(any, route);
    http.Patch(any, route);
    http.Delete(any, route);
    http.Options(any, route);

    // The library listens with a backlog of 5; a burst of connections beyond that would wait
    // for the client's SYN retry (a second). Raise it once the socket listens.
    auto listening = std::make_shared<std::atomic<socket_t>>(INVALID_SOCKET);
    // The library's default shares the port (SO_REUSEPORT), so a second server on a port in use
    // would start without a word and take half of the first one's requests. Only a port left in
    // TIME_WAIT may be bound again.
    http.set_socket_options([listening](socket_t sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char *>(&yes),
                     sizeof(yes));
        *listening = sock;
    });

    const std::string host = "127.0.0.1";
    if (port == 0) {
        const int bound = http.bind_to_any_port(host);
        if (bound <= 0)
            return false;
        d->port = bound;
    } else {
        if (!http.bind_to_port(host, port))
            return false;
        d->port = port;
    }
    ::listen(*listening, SOMAXCONN);
    d->listener = std::thread([impl = d.get()] { impl->http.listen_after_bind(); });
    // stop() only takes effect once the accept loop runs.
    while (!http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void Server::stop()
{
    if (!d->listener.joinable())
        return;
    {
        std::lock_guard lock(d->stopMutex);
        d->stopping = true;
    }
    d->stopped.notify_all();
    d->http.stop();
    d->listener.join();
}

int Server::port() const
{
    return d->port;
}

} // namespace norvane::stub
