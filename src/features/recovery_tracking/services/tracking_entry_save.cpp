#include "features/recovery_tracking/services/tracking_entry_save.h"

#include "features/recovery/services/recovery_send.h"
#include "features/recovery_tracking/models/tracking_failure.h"

namespace tracking_entry_save {

QCoro::Task<send::Outcome> run(Save save, std::optional<RecoveryPickedFile> file,
                               std::optional<qint64> id, QJsonObject payload, QString key)
{
    return recovery_send::savedOutcome(
        [save, file, id, payload, key] {
            const QString sentKey = id ? QString() : key;
            return save(file, id, payload, sentKey);
        },
        [](std::exception_ptr error) { return trackingSaveFailureText(error, net::Typed::Kept); });
}

QByteArray fingerprint(const QJsonObject &payload, const QString &part,
                       const std::optional<RecoveryPickedFile> &file)
{
    QList<QPair<QString, RecoveryPickedFile>> parts;
    if (file)
        parts.append({part, *file});
    return recovery_send::payloadFingerprint(payload, parts);
}

} // namespace tracking_entry_save
