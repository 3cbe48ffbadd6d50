/*
 * Awaits the case of a lead and answers whether the load that asked may still write to its screen.
 */
#include "features/lead_cases/widgets/case_fetch.h"

#include "core/widgets/loaded_state.h"
#include "features/lead_cases/models/case_rules.h"

#include <QPointer>

namespace case_fetch {

QCoro::Task<bool> forLoad(QObject *owner, LoadedStateView *state, int ticket, qint64 leadId,
                          std::optional<RecoveryCase> &found)
{
    // The owner can be destroyed while the fetch is awaited, so state is reached only once self
    // has been checked.
    QPointer<QObject> self(owner);
    try {
        auto fetching = RecoveryService::fetchCase(leadId);
        auto fetched = co_await std::move(fetching);
        found = std::move(fetched);
    } catch (const std::exception &e) {
        if (self && state->isCurrent(ticket))
            state->fail(ticket, case_rules::errorText(e));
        co_return false;
    }
    co_return self && state->isCurrent(ticket);
}

} // namespace case_fetch
