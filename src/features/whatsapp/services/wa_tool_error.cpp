#include "features/whatsapp/services/wa_tool_error.h"

namespace {
QString firstOf(const QStringList &messages)
{
    return messages.isEmpty() ? QStringLiteral("Something went wrong") : messages.first();
}
} // namespace

WaToolError::WaToolError(QStringList messages, int status)
    : AppError(firstOf(messages), status), m_messages(std::move(messages))
{}

QString WaToolError::toString() const
{
    return firstOf(m_messages);
}
