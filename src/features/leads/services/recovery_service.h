#pragma once

// The recovery-of-shares case of a lead.

#include <QJsonObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class RecoveryService
{
public:
    RecoveryService() = delete;

    // Multipart POST "/api/recovery/<lead id>/" with the bearer header and the text fields
    // "follow_up_stage" (when a stage is given) and "send_to_backend" ("true"/"false", when
    // given): the case from the answer's "case". Refused: AppError "Failed to save recovery
    // case: " followed by the answer body.
    static QCoro::Task<QJsonObject> saveCase(qint64 leadId, std::optional<QString> stage,
                                             std::optional<bool> sendToBackend);
};
