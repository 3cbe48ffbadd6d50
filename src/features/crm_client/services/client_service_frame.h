#pragma once

// What every ClientService operation shares: addresses, headers, status tests, decoding and the
// multipart bodies. Private to the client service files.

#include "core/net/net.h"
#include "core/net/record_path.h"
#include "features/crm_client/services/client_service.h"

#include <QJsonObject>
#include <QJsonValue>
#include <optional>

class MultipartRequest;

namespace client_service_frame {

enum class Content { Json, BearerOnly };

// "<base>/api" + path.
QString url(const QString &path);
// The bearer header, with the JSON content type unless BearerOnly.
QCoro::Task<net::Headers> headers(Content content = Content::Json);

// GET / POST path with the headers of content.
QCoro::Task<net::Response> get(QString path, Content content = Content::Json);
// idempotencyKey, when not empty, as the "Idempotency-Key" header (here and below).
QCoro::Task<net::Response> post(QString path, QJsonObject body, QString idempotencyKey = {});

// The usual failure text: "<prefix>(<status>)", then the answer's own message when it has one
// (net::answerMessage); never the raw body (an error page, a traceback).
QString statusBodyText(const QString &prefix, const net::Response &r);
// A refused write's text: the answer's JSON message or a short plain-text body (never an error
// page), after "<head>: " when withHead; with nothing readable, "<head> (<status>)".
QString readableFailure(const QString &head, const net::Response &r, bool withHead = true);
// Throws AppError(message) unless r is 2xx.
void require(const net::Response &r, const QString &message);

// Decoded bodies; an AppError when the body is not the expected JSON.
QVariantMap objectOf(const net::Response &r);
QList<QVariantMap> listOf(const net::Response &r);
// Whether a 2xx answer is read (an empty body is a failure, but for a 204) or follows a write
// (an empty body gives an empty object).
enum class Answer { Read, Write };
// Replies that may carry {"error"}: the object on 2xx; otherwise an AppError with the reply's
// "error" when it has one, else fallback.
QVariantMap errorObject(const net::Response &r, const QString &fallback,
                        Answer answer = Answer::Write);
// Rows of a JSON array that are objects (others are skipped).
QList<QVariantMap> objectRows(const QJsonValue &v);

// A customer type placed in a path: one of the five onboarding codes (trimmed, upper case),
// else an AppError and nothing is sent.
QString customerType(const QString &type);

// A field's text form: null gives none; numbers in decimal, flags "true"/"false".
std::optional<QString> fieldText(const QVariant &value);

// Adds the text fields by the blank rule, then the files that are picked local paths.
void addFields(MultipartRequest &request, const ClientService::Fields &fields,
               ClientService::Blanks blanks);
void addPickedFiles(MultipartRequest &request, const ClientService::Files &files);
// A file value that is read from disk and sent: not empty, not a stored server file.
bool isPickedFile(const QString &value);

// Sends a multipart request with the bearer header alone.
QCoro::Task<net::Response> sendMultipart(MultipartRequest request, QString idempotencyKey = {});
// h with the key header added when idempotencyKey is not empty.
void addKey(net::Headers &h, const QString &idempotencyKey);

} // namespace client_service_frame
