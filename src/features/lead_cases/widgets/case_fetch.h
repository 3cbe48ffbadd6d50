#pragma once

// The recovery case fetched for a load of a lead's case form or section.

#include "features/leads/services/recovery_service.h"

#include <optional>
#include <qcoro/qcorotask.h>

class LoadedStateView;
class QObject;

namespace case_fetch {

// Fetches the case of lead leadId for the load under ticket of state, which owner holds: whether
// that load still has the last word with owner there; the case (none when the lead has none)
// goes to found. A failure is shown in state, in case_rules::errorText's words.
QCoro::Task<bool> forLoad(QObject *owner, LoadedStateView *state, int ticket, qint64 leadId,
                          std::optional<RecoveryCase> &found);

} // namespace case_fetch
