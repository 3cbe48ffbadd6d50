#pragma once

// A send guard's run whose check after a time-out runs inside the guarded send: the controls
// stay locked until the check has ended, a record found is a success, a record not found
// offers the action again with the same key, and a check that cannot tell leaves the outcome
// unconfirmed. It stands in for handing the check to SendGuard::run, whose check phase reads
// coroutine-frame memory that was never written once a check returns (GCC 12: the time-out
// text passed on as a temporary before the check's co_await is destroyed again after it).
// The texts are the guard's; notify gets the ones the guard's notifier would.

#include "core/send/send_guard.h"

namespace send_check {

QCoro::Task<send::Outcome> run(send::SendGuard *guard, QByteArray fingerprint, send::SendStep step,
                               send::CheckStep check, send::SendGuard::Notifier notify);

} // namespace send_check
