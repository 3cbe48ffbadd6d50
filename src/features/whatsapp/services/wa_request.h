#pragma once

// What both WhatsApp clients share: addresses under "/api/whatsapp/", the headers of every
// call and the sending of one request through the network layer.

#include "core/net/net.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class MultipartFile;

namespace wa_request {

// The backend base, "/api/whatsapp/" and path.
QString url(const QString &path);
// A value placed in a path, percent-encoded so it stays one segment.
QString segment(const QString &value);

QByteArray body(const QJsonObject &o);

// Bearer and JSON content-type headers, built afresh; throws SignedOutError without a token.
QCoro::Task<net::Headers> headers();

// Sends method ("GET", "POST", "PUT", "PATCH", "DELETE") to url(path) with fresh headers,
// without a body or with payload. Callers pass named values, never temporaries (GCC 12 keeps
// temporaries of a co_await expression badly).
QCoro::Task<net::Response> send(QByteArray method, QString path);
QCoro::Task<net::Response> send(QByteArray method, QString path, QByteArray payload);
// The same for a create: a non-empty idempotencyKey goes as the "Idempotency-Key" header.
QCoro::Task<net::Response> sendKeyed(QByteArray method, QString path, QByteArray payload,
                                     QString idempotencyKey);
inline const QByteArray kGet = QByteArrayLiteral("GET");
inline const QByteArray kPost = QByteArrayLiteral("POST");
inline const QByteArray kPut = QByteArrayLiteral("PUT");
inline const QByteArray kPatch = QByteArrayLiteral("PATCH");
inline const QByteArray kDelete = QByteArrayLiteral("DELETE");

// A multipart POST to url(path) with the bearer header only, the text fields in order and the
// file parts.
QCoro::Task<net::Response> sendMultipart(QString path, QList<QPair<QString, QString>> fields,
                                         QList<MultipartFile> files, QString idempotencyKey = {});

// The answer's body as a JSON object, or none when it is not one.
std::optional<QJsonObject> objectOf(const net::Response &response);

// A refusal's own messages: every entry of its "errors" list, else its "detail"; none when the
// answer names neither.
std::optional<QStringList> refusalMessages(const net::Response &response);

} // namespace wa_request
