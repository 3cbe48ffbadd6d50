#pragma once

#include <QString>

// The outcome of one WhatsApp send: ok, or the text that says why not.
struct WaSendResult
{
    QString error; // the server's reason; empty when it gave none
    bool ok = false;
    int status = 0; // the answer's HTTP status
};
