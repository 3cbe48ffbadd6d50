#pragma once

// Requests about one sale sent through a screen's send guard.

#include "core/send/send_guard.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace sale_sends {

// Sends the sale's new delivery status, keyed by the sale and the status; after a time-out the
// sale is read afresh for that status.
QCoro::Task<send::Outcome> sendDeliveryStatus(send::SendGuard *guard, qint64 saleId,
                                              QString status);

} // namespace sale_sends
