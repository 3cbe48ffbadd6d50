#pragma once

// The CRM client's results as the send guard reads them: a 2xx answer is Done with the reply,
// any other failure keeps its status and text. A time-out is thrown as the network layer's
// TimeoutError, which the guard reads as not confirmed (a step's time-out goes the same way
// whether the request threw it or returned it).

#include "core/net/error_text.h"
#include "core/send/send_guard.h"
#include "features/crm_client/services/crm_result.h"

#include <qcoro/qcorotask.h>

namespace crm_send {

// fallback stands for a failure's text when the answer named none. A request that got no answer
// says what is left of the typing (net::unsentText(typed)): nothing, unless a form says Kept.
send::Outcome outcome(const CrmOutcome &result, const QString &fallback = {});
send::Outcome outcome(const CrmOutcome &result, net::Typed typed, const QString &fallback = {});
send::Outcome outcome(const CrmObject &result, const QString &fallback = {});
// A CRM request as a send step: awaits it and reads its result as outcome does.
QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<CrmOutcome> request, QString fallback = {});
QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<CrmOutcome> request, net::Typed typed,
                                     QString fallback = {});

} // namespace crm_send
