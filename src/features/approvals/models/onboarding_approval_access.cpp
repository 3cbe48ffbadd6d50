/*
 * Names the permission codes of the onboarding desks and asks TokenStorage for them one at a time,
 * stopping at the first one held.
 */
#include "features/approvals/models/onboarding_approval_access.h"

#include "core/session/token_storage.h"

namespace onboarding_access {

QStringList approverCodes()
{
    return {QStringLiteral("approve_client_onboarding"),
            QStringLiteral("approve_associate_onboarding")};
}

QStringList hubCodes()
{
    return QStringList{QStringLiteral("view_onboarding")} + approverCodes();
}

// codes is taken by value so that the coroutine frame owns the list across each suspension. An
// empty list gives false.
QCoro::Task<bool> holdsAny(QStringList codes)
{
    for (const QString &code : codes) {
        try {
            auto holding = TokenStorage::hasCrmPermission(code);
            if (co_await std::move(holding))
                co_return true;
        } catch (...) {
            // A failed lookup ends the whole check; the codes after it aren't tried.
            co_return false;
        }
    }
    co_return false;
}

} // namespace onboarding_access
