#pragma once

// Result records of the CRM client. None of them is thrown: a failure carries the text to show
// and the HTTP status (0 when no answer came), so a screen can tell a refusal or a broken
// connection from an empty answer.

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
    // The answer object's other fields (requests that keep the reply); never holds the keys
    // "ok", "message" and "status".
    QJsonObject reply;

    explicit operator bool() const { return ok; }
};

// A read: value is the answer when ok; otherwise value is empty and error says why.
template <typename T> struct CrmReply
{
    T value{};
    bool ok = false;
    int status = 0;
    QString error;
    int skipped = 0; // list answers: malformed entries left out

    explicit operator bool() const { return ok; }
};

using CrmList = CrmReply<QList<QJsonObject>>;
// A 2xx answer's body, not yet read (large lists read it off the UI thread).
using CrmBody = CrmReply<QByteArray>;
using CrmObject = CrmReply<QJsonObject>;
