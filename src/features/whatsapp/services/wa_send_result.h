#pragma once

#include "core/app_error.h"

#include <QString>

// The outcome of one WhatsApp send: ok, or the text that says why not.
struct WaSendResult
{
    QString error; // the server's reason; empty when it gave none
    bool ok = false;
    int status = 0;                    // the answer's HTTP status; 0 without an answer
    ErrorKind kind = ErrorKind::Other; // a time-out or transport failure without an answer

    // A failure without an answer, from what the call threw.
    static WaSendResult failed(const std::exception &error, const QString &text)
    {
        WaSendResult r;
        r.error = text;
        if (const auto *app = dynamic_cast<const AppError *>(&error)) {
            r.status = app->status();
            r.kind = app->kind();
        }
        return r;
    }
};
