#pragma once

#include <QString>
#include <stdexcept>

// A failure whose message is meant for the user. Screens catch it and show message().
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString &message, int status = 0);

    QString message() const { return m_message; }
    // HTTP status that caused the failure, 0 when none (connection, parsing, validation).
    int status() const { return m_status; }

    // The text shown to the user: a leading "Exception: " is removed.
    static QString userText(const QString &raw);

private:
    QString m_message;
    int m_status = 0;
};
