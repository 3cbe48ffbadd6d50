#pragma once

#include <QString>
#include <stdexcept>

// Where a failure came from. The network layer sets Transport (no answer: the server could not
// be reached or the connection broke) and Timeout (no answer within the caller's limit: the
// request may still have been carried out); every other failure is Other.
enum class ErrorKind { Other, Transport, Timeout };

// A failure whose message is meant for the user. Screens catch it and show message().
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message, int status = 0, ErrorKind kind = ErrorKind::Other);

    QString message() const { return m_message; }
    // HTTP status that caused the failure, 0 when none (connection, parsing, validation).
    int status() const { return m_status; }
    ErrorKind kind() const { return m_kind; }
    bool isTimeout() const { return m_kind == ErrorKind::Timeout; }

    // The text shown to the user: a leading "Exception: " is removed.
    static QString userText(const QString &raw);

private:
    QString m_message;
    int m_status = 0;
    ErrorKind m_kind = ErrorKind::Other;
};
