#pragma once

// The save of a tracking entry (a courier entry, a status update) as the send guard runs it.

#include "core/send/send_guard.h"
#include "features/recovery/services/physical_share_sale_service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace tracking_entry_save {

// An entry service's save: a new entry without an id (POST with the key), a correction with one.
using Save = QCoro::Task<QJsonObject> (*)(std::optional<RecoveryPickedFile> file,
                                          std::optional<qint64> id, QJsonObject payload,
                                          QString idempotencyKey);

// What save makes of file, id and payload, read as an Outcome in trackingFailureText's wording;
// a correction is a PUT of its own record and carries no key.
QCoro::Task<send::Outcome> run(Save save, std::optional<RecoveryPickedFile> file,
                               std::optional<qint64> id, QJsonObject payload, QString key);

// The fingerprint of a save of payload with file, if any, as the part named part.
QByteArray fingerprint(const QJsonObject &payload, const QString &part,
                       const std::optional<RecoveryPickedFile> &file);

} // namespace tracking_entry_save
