#pragma once

// A refused call of the WhatsApp automation client, carrying the server's messages in its
// order. message() (and toString()) is the first; screens may show them all, one a line.

#include "core/app_error.h"

#include <QStringList>

class WaToolError : public AppError
{
public:
    explicit WaToolError(QStringList messages, int status = 0);

    const QStringList &messages() const { return m_messages; }
    // The first message, or "Something went wrong" when there is none.
    QString toString() const;

private:
    QStringList m_messages;
};

// The failure's message with every "Exception: " removed: a WaToolError's first message, an
// AppError's message, else the exception's text.
QString waFailureText(const std::exception &error);
