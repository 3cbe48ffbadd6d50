/*
 * Gives the fixed message that reads report for a malformed answer.
 */
#include "core/register/row_reader.h"

namespace register_core {

QString unreadableAnswerText()
{
    return QStringLiteral("Unexpected response from the server.");
}

} // namespace register_core
