#pragma once

// What the onboarding forms hand to their send guard: a multipart body's fingerprint (its text
// fields and, for each file, the field, the file's name and size), and a service call's
// exception or result read as the guard's outcome. The run's idempotency key goes to the
// service call, which sends it as the "Idempotency-Key" header.

#include "core/send/send_guard.h"
#include "features/crm_client/services/client_service.h"

#include <QJsonObject>
#include <QStringList>
#include <optional>

namespace onboarding_send {

// Equal fields and the same files, equal fingerprints; a file picked again with other contents
// (another size) changes it.
QByteArray fingerprint(const ClientService::Fields &fields, const ClientService::Files &files = {});
QByteArray fingerprint(const QList<QVariantMap> &fieldList, const ClientService::Files &files);

// A look-up for a check: found with the record it gives, not found without one, unknown when
// it throws.
QCoro::Task<send::CheckResult> foundOf(QCoro::Task<std::optional<QJsonObject>> lookUp);
// The check of a master form's first save: its record reloaded, found once the answer holds
// a record under key ("introducer", "associate").
using RecordFetch = QCoro::Task<QVariantMap> (*)(qint64 leadId);
QCoro::Task<send::CheckResult> recordSaved(RecordFetch reload, qint64 leadId, QString key);

// Sends a master onboarding's rejection through guard (no look-up settles a time-out: it stays
// unconfirmed); true when it went through. Failures go to the guard's notifier.
QCoro::Task<bool> sendReject(send::SendGuard *guard, qint64 leadId, QString reason,
                             QString product);

} // namespace onboarding_send
