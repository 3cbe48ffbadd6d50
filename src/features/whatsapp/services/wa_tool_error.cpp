/*
 * Turns failures into text to show: WaToolError keeps the server's messages, and waFailureText
 * picks one text from whatever was thrown.
 */
#include "features/whatsapp/services/wa_tool_error.h"

namespace {
QString firstOf(const QStringList &messages)
{
    return messages.isEmpty() ? QStringLiteral("Something went wrong") : messages.first();
}
} // namespace

// The base is initialised before the member, so firstOf reads the list before it is moved away.
WaToolError::WaToolError(QStringList messages, int status)
    : AppError(firstOf(messages), status), m_messages(std::move(messages))
{}

QString WaToolError::toString() const
{
    return firstOf(m_messages);
}

QString waFailureText(const std::exception &error)
{
    QString text;
    // WaToolError is also an AppError, so it must be tested first.
    if (const auto *tool = dynamic_cast<const WaToolError *>(&error))
        text = tool->toString();
    else if (const auto *app = dynamic_cast<const AppError *>(&error))
        text = app->message();
    else
        text = QString::fromUtf8(error.what());
    return text.remove(QStringLiteral("Exception: "));
}
