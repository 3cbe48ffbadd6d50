#pragma once

// Multipart/form-data uploads. Every multipart request of the application is a
// MultipartRequest; send() hands it to the upload client, which recompresses large JPEG file
// parts first and then sends it once through the shared HTTP client. Uploads are not resent
// after a 401: the caller sees the answer as it came.

#include "core/net/net.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>
#include <qcoro/qcorotask.h>

class QHttpPart;
class QObject;

// One file part. Its stream can be taken once; copies share it.
class MultipartFile
{
public:
    static MultipartFile fromBytes(const QString &field, const QByteArray &bytes,
                                   const QString &filename, const QString &contentType = {});
    // The length is read from the file system now; the contents when the stream is taken.
    // Throws AppError when the file cannot be found.
    static MultipartFile fromPath(const QString &field, const QString &path,
                                  const QString &filename = {}, const QString &contentType = {});

    QString field() const;
    qint64 length() const;
    // May carry a query part ("scan.jpg?token=1").
    QString filename() const;
    // "application/octet-stream" unless given.
    QString contentType() const;
    bool isFinalized() const;

    // Takes the stream and returns all of it. Throws AppError when it was taken before, or
    // when the file cannot be read.
    QByteArray finalize();

    // The part as sent (takes the stream); a file-backed part is streamed from disk, its
    // device parented to owner.
    QHttpPart toHttpPart(QObject *owner);

private:
    struct State;
    std::shared_ptr<State> d;
};

class MultipartRequest
{
public:
    MultipartRequest(QByteArray method, QUrl url);

    QByteArray method() const { return m_method; }
    QUrl url() const { return m_url; }

    // Header fields sent with the request. A Content-Type given here is ignored: the body's
    // own multipart type and boundary are always sent.
    net::Headers &headers() { return m_headers; }
    const net::Headers &headers() const { return m_headers; }

    // Text fields, in the order they are sent.
    QList<QPair<QString, QString>> &fields() { return m_fields; }
    const QList<QPair<QString, QString>> &fields() const { return m_fields; }
    void addField(const QString &name, const QString &value) { m_fields.append({name, value}); }

    QList<MultipartFile> &files() { return m_files; }
    const QList<MultipartFile> &files() const { return m_files; }
    void addFile(const MultipartFile &file) { m_files.append(file); }

    // Sends the request through the upload client (a request can be sent once). Throws
    // net::TransportError when the server cannot be reached, net::TimeoutError when nothing
    // moved for net::idleLimit() or, when timeout is given, once the whole exchange took longer;
    // AppError when a file part cannot be read or was already sent.
    QCoro::Task<net::Response> send(net::Timeout timeout = net::defaultTimeout);

private:
    QByteArray m_method;
    QUrl m_url;
    net::Headers m_headers;
    QList<QPair<QString, QString>> m_fields;
    QList<MultipartFile> m_files;
};
