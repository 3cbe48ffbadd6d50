#pragma once

// The approval decisions as steps of a send guard: the request with its answer read as the
// guard's outcome, and the check after a time-out (the decision counts as made once the record
// no longer waits for one).

#include "core/net/error_text.h"
#include "core/send/send_guard.h"
#include "features/crm_client/services/crm_result.h"

#include <QJsonObject>
#include <optional>

namespace decision_send {

// A CRM answer as an outcome: Done with the reply (the server's text as "message"), or the
// failure by its status and kind.
// fallback stands for a failure that came without a text; one that got no answer says what is
// left of the typing (net::unsentText(typed)).
send::Outcome outcomeOf(const CrmOutcome &answer, const QString &fallback = {},
                        net::Typed typed = net::Typed::Nothing);

// The onboarding decisions, key sent as the "Idempotency-Key" header. An approval's
// welcome-mail note comes back as the reply's "welcome_email".
QCoro::Task<send::Outcome> approveOnboarding(qint64 id, QString type,
                                             std::optional<QString> product, QJsonObject further,
                                             QString key = {});
QCoro::Task<send::Outcome> rejectOnboarding(qint64 id, QString type, std::optional<QString> product,
                                            QString reason, QString key = {});
// Found when the pending onboardings no longer hold the record of rowKey.
QCoro::Task<send::CheckResult> onboardingDecided(QString rowKey);

// The edit-request decisions, and found when the request is no longer pending.
QCoro::Task<send::Outcome> approveEdit(qint64 id, QString key = {});
QCoro::Task<send::Outcome> rejectEdit(qint64 id, QString reason, QString key = {});
QCoro::Task<send::CheckResult> editDecided(qint64 id);

} // namespace decision_send
