#pragma once

// Registrar (RTA) status updates of a deal code with their attachment, and the deal record
// behind the status update screen, under "/api/crm/physical-share-status-updates/". A refused
// answer throws StatusUpdateException with the message to show.

#include "core/app_error.h"
#include "features/recovery/services/physical_share_sale_service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class StatusUpdateException : public AppError
{
public:
    explicit StatusUpdateException(const QString &message, int status = 0)
        : AppError(message, status)
    {}
};

class StatusUpdateService
{
public:
    StatusUpdateService() = delete;

    static QCoro::Task<QJsonObject> fetchOptions();
    static QCoro::Task<QJsonObject> fetch(qint64 id);
    // "deals/<sale id>/", with "deal_code" when not empty.
    static QCoro::Task<QJsonObject> fetchDeal(qint64 saleId, QString dealCode);
    static QCoro::Task<QList<QJsonObject>> fetchList(int *skipped = nullptr);
    // A new update without an id (POST, carrying idempotencyKey), a correction with one (PUT).
    // The file goes as the part "attachment"; no file, no part.
    static QCoro::Task<QJsonObject> save(std::optional<RecoveryPickedFile> attachment,
                                         std::optional<qint64> id, QJsonObject payload,
                                         QString idempotencyKey = {});

    static QString errorText(const QByteArray &body, int status);
    // The status update form's label of a field key; the key itself when it has none.
    static QString fieldLabel(const QString &key);
};
