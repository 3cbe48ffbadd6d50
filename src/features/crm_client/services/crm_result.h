#pragma once

// Result records of the CRM client. None of them is thrown: a failure carries the text to show,
// the HTTP status (0 when no answer came) and the network layer's kind of failure, so a screen
// can tell a refusal, a broken connection or a time-out from an empty answer.

#include "core/app_error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// A request that changes something: ok for any 2xx answer; message is the server's own text
// ("message", else "error", else "detail"), or the failure's text when no answer came.
struct CrmOutcome
{
    bool ok = false;
    QString message;
    int status = 0;
    // Transport or Timeout when no answer came; Other for any other failure.
    ErrorKind kind = ErrorKind::Other;
    // No answer came (not a time-out): message is net::unsentText for a send with nothing
    // typed; crm_send::outcome words it for a form that keeps its typing.
    bool unanswered = false;
    // The answer object's other fields (requests that keep the reply); never holds the keys
    // "ok", "message" and "status".
    QJsonObject reply;

    explicit operator bool() const { return ok; }
    // No answer within the time limit: the request may still have been carried out.
    bool timedOut() const { return !ok && kind == ErrorKind::Timeout; }
};

// A read: value is the answer when ok; otherwise value is empty and error says why.
template <typename T> struct CrmReply
{
    T value{};
    bool ok = false;
    int status = 0;
    QString error;
    // Transport or Timeout when no answer came; Other for any other failure.
    ErrorKind kind = ErrorKind::Other;
    int skipped = 0; // list answers: malformed entries left out

    explicit operator bool() const { return ok; }
    bool timedOut() const { return !ok && kind == ErrorKind::Timeout; }

    // Takes over other's status, error and kind (a reply read from another one); ok stays.
    template <typename U> void takeStatusOf(const CrmReply<U> &other)
    {
        status = other.status;
        error = other.error;
        kind = other.kind;
    }
};

using CrmList = CrmReply<QList<QJsonObject>>;
// A 2xx answer's body, not yet read (large lists read it off the UI thread).
using CrmBody = CrmReply<QByteArray>;
using CrmObject = CrmReply<QJsonObject>;
