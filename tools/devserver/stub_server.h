#pragma once

// A small HTTP server on 127.0.0.1 shared by the test fake backend and the development backend.
// Every request goes to one handler that runs on one of the server's worker threads, so the
// handler must guard whatever state it shares.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <utility>

namespace norvane::stub {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One part of a multipart/form-data body. Plain fields have an empty filename.
struct Part
{
    QString name;
    QString filename;
    QString contentType;
    QByteArray data;
};

struct Request
{
    QByteArray method; // as sent, e.g. "POST"
    QString path;      // percent-decoded, without the query
    QUrlQuery query;
    HeaderList headers;
    QByteArray body; // empty for multipart/form-data bodies: see parts
    QList<Part> parts;

    // First value of a header, name compared case-insensitively; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The body as JSON; undefined when the body is not valid JSON.
    QJsonValue json() const;
    // First part with this name, or nullptr.
    const Part *part(const QString &name) const;
};

struct Response
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    HeaderList headers;
    int delayMs = 0; // held back this long before it is sent; other requests still run

    // A body sent in timed pieces (chunked): each piece after its pause. With cut set, the
    // connection is closed after the last piece, before the body is complete.
    struct Chunk
    {
        int pauseMs = 0;
        QByteArray data;
    };
    QList<Chunk> chunks = {};
    bool cut = false;

    Response &withDelay(int ms);
    Response &withHeader(const QByteArray &name, const QByteArray &value);
    Response &withChunk(int pauseMs, const QByteArray &data);
    Response &cutShort();

    static Response json(int status, const QJsonValue &value);
    static Response bytes(int status, const QByteArray &body, const QByteArray &contentType);
};

using Handler = std::function<Response(const Request &)>;

class Server
{
public:
    explicit Server(Handler handler, int threads = 16);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Listens on 127.0.0.1 in a thread of its own; port 0 picks a free port. Returns false
    // when the port cannot be bound. A server starts once.
    bool start(int port = 0);
    // Stops listening, cuts held-back answers short and waits for the worker threads.
    void stop();
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace norvane::stub
