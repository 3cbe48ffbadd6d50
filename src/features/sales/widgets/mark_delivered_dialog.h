#pragma once

// "Mark Delivered": records shares delivered to the client for one sale, in full or in part,
// on a chosen date (CRMService::markSaleDelivered). The sales register and the transfer desk
// open it; it completes once the dialog has closed and any save it started has ended.

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct MarkDeliveredOptions
{
    qint64 saleId = 0;
    qint64 remaining = 0;
    // How the chosen date is shown.
    QString dateFormat = QStringLiteral("dd-MM-yyyy");
    // Shown when a refusal carries no text of its own.
    QString fallbackError;
    // The shipping icon instead of the delivery one.
    bool truckIcon = false;
};

struct MarkDeliveredResult
{
    // The server recorded quantity shares as delivered.
    bool saved = false;
    // No answer in time: the delivery may or may not have been recorded.
    bool unknown = false;
    qint64 quantity = 0;
    // The invoice the server made for the delivery, when it sent one.
    std::optional<QJsonObject> invoice;
};

// The dialog's object name is "markDeliveredDialog"; its fields are those of
// DealQuantityDialog ("dealQuantity", "pickQuantityDate", "quantitySave", "quantityError", ...).
QCoro::Task<MarkDeliveredResult> showMarkDeliveredDialog(QWidget *context,
                                                         MarkDeliveredOptions options);
// The same with the sale's row busy (setBusy) while the dialog is open; none when context went
// away meanwhile.
QCoro::Task<std::optional<MarkDeliveredResult>>
markDeliveredWhileBusy(QWidget *context, MarkDeliveredOptions options,
                       std::function<void(bool)> setBusy);
