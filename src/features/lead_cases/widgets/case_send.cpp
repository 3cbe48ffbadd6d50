/*
 * Builds a send outcome from the exception in flight, so failed must be called inside a catch
 * block.
 */
#include "features/lead_cases/widgets/case_send.h"

#include "features/lead_cases/models/case_rules.h"

namespace case_send {

send::Outcome failed(const QString &what, const std::exception &e)
{
    send::Outcome out = send::Outcome::fromError(std::current_exception());
    out.message = what + QStringLiteral(" failed: ") + case_rules::errorText(e);
    return out;
}

} // namespace case_send
