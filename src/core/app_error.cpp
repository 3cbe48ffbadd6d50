/*
 * Keeps the message as a QString and as what(), and tidies raw error text.
 */
#include "core/app_error.h"

AppError::AppError(const QString &message, int status, ErrorKind kind)
    : std::runtime_error(message.toStdString()), m_message(message), m_status(status), m_kind(kind)
{}

QString AppError::userText(const QString &raw)
{
    static const QString prefix = QStringLiteral("Exception: ");
    QString text = raw.trimmed();
    // Only one prefix is removed: "Exception: Exception: x" becomes "Exception: x".
    if (text.startsWith(prefix))
        text = text.mid(prefix.size()).trimmed();
    return text;
}
