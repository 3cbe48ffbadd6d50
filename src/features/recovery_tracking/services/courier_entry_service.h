#pragma once

// Courier dispatches of a deal code with their proof of delivery, under
// "/api/crm/physical-share-couriers/". A refused answer throws CourierEntryException with the
// message to show.

#include "core/app_error.h"
#include "features/recovery/services/physical_share_sale_service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class CourierEntryException : public AppError
{
public:
    explicit CourierEntryException(const QString &message, int status = 0)
        : AppError(message, status)
    {}
};

class CourierEntryService
{
public:
    CourierEntryService() = delete;

    static QCoro::Task<QJsonObject> fetchOptions();
    static QCoro::Task<QJsonObject> fetch(qint64 id);
    // Every entry without a sale id; with one, that deal's entries ("sale", and "deal_code"
    // when not empty).
    // Items without a readable id are left out and counted in skipped (tracking_http::getList).
    static QCoro::Task<QList<QJsonObject>> fetchList(std::optional<qint64> saleId = {},
                                                     QString dealCode = {},
                                                     int *skipped = nullptr);
    // A new entry without an id (POST, carrying idempotencyKey), a correction with one (PUT).
    // The proof of delivery goes as the file part "pod"; no file, no part.
    static QCoro::Task<QJsonObject> save(std::optional<RecoveryPickedFile> pod,
                                         std::optional<qint64> id, QJsonObject payload,
                                         QString idempotencyKey = {});

    static QString errorText(const QByteArray &body, int status);
    // The courier form's label of a field key; the key itself when it has none.
    static QString fieldLabel(const QString &key);
};
