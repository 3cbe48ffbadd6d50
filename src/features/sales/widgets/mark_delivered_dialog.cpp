#include "features/sales/widgets/mark_delivered_dialog.h"

#include "core/async.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/deal_quantity_dialog.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QJsonValue>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace {

MarkDeliveredResult deliveredResult(const DealQuantityDialog &dialog, bool recorded, bool unknown)
{
    MarkDeliveredResult result;
    result.saved = recorded;
    result.unknown = unknown;
    if (recorded) {
        result.quantity = dialog.savedQuantity();
        const QJsonValue invoice = dialog.lastOutcome().reply.value(QStringLiteral("invoice"));
        if (invoice.isObject())
            result.invoice = invoice.toObject();
    }
    return result;
}

} // namespace

QCoro::Task<MarkDeliveredResult> showMarkDeliveredDialog(QWidget *context,
                                                         MarkDeliveredOptions options)
{
    DealQuantityDialog::Config config;
    config.objectName = QStringLiteral("markDeliveredDialog");
    config.title = QStringLiteral("Mark Delivered");
    config.icon =
        options.truckIcon ? QStringLiteral("local_shipping") : QStringLiteral("delivery_dining");
    config.quantityLabel = QStringLiteral("Quantity delivered");
    config.datePrefix = QStringLiteral("Delivery date: ");
    config.dateFormat = options.dateFormat;
    config.fallbackError = options.fallbackError;
    const qint64 saleId = options.saleId;
    config.send = [saleId](qint64 quantity, QString date) {
        return CRMService::markSaleDelivered(saleId, quantity, std::move(date));
    };
    QPointer<DealQuantityDialog> dialog =
        new DealQuantityDialog(std::move(config), options.remaining, context);
    const int code = co_await recovery_dialogs::run(dialog);
    if (!dialog)
        co_return MarkDeliveredResult{};
    if (code == QDialog::Accepted || code == DealQuantityDialog::UnknownOutcome) {
        const MarkDeliveredResult result =
            deliveredResult(*dialog, code == QDialog::Accepted, code != QDialog::Accepted);
        dialog->deleteLater();
        co_return result;
    }
    if (!dialog->isSaving()) {
        dialog->deleteLater();
        co_return MarkDeliveredResult{};
    }
    // Cancelled while the delivery was being sent: its answer still decides.
    bool recorded = false;
    bool unknown = false;
    co_await qCoro(dialog.data(), &DealQuantityDialog::saveFinished);
    if (dialog) {
        recorded = dialog->lastOutcome().ok;
        unknown = dialog->lastOutcome().timedOut();
    }
    MarkDeliveredResult result =
        dialog ? deliveredResult(*dialog, recorded, unknown) : MarkDeliveredResult{};
    if (dialog)
        dialog->deleteLater();
    co_return result;
}
