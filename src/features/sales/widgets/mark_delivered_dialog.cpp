/*
 * Opens the quantity dialog for one sale's delivery, sends the entry through a send guard and
 * turns the way the dialog ended into a MarkDeliveredResult. The dialog calls config.send, which
 * runs sendDelivery; dialogOutcome then translates the guard's answer back for the dialog. The
 * result is read from the dialog's last outcome, so the dialog is deleted only after that. Widgets
 * needed after a wait are held in QPointers, since they may be destroyed while a coroutine is
 * suspended.
 */
#include "features/sales/widgets/mark_delivered_dialog.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/widgets/deal_quantity_dialog.h"
#include "features/sales/services/sale_checks.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QJsonValue>
#include <QPointer>
#include <QPushButton>
#include <qcoro/qcorosignal.h>

namespace {

// Quantity and invoice are filled only for a recorded delivery; otherwise they stay 0 and unset. A
// reply whose "invoice" is missing or null leaves the invoice unset too.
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

// The guard's outcome as the dialog reads it: recorded, refused with a text, or (no answer
// that a check could settle) timed out.
CrmOutcome dialogOutcome(const send::Outcome &outcome)
{
    CrmOutcome result;
    result.ok = outcome.ok();
    result.status = outcome.status;
    result.message = outcome.message;
    // A delivery confirmed only by the check passes on no reply, so deliveredResult then reports
    // it as saved without an invoice.
    if (outcome.ok() && !outcome.confirmedByCheck)
        result.reply = outcome.reply;
    if (outcome.kind == send::Outcome::Kind::Unconfirmed)
        result.kind = ErrorKind::Timeout;
    return result;
}

// Sends the delivery through the guard; after a time-out the sale is read again, and the
// delivery counts as recorded once no more than remaining - quantity shares are left.
QCoro::Task<CrmOutcome> sendDelivery(QPointer<send::SendGuard> guard, qint64 saleId,
                                     qint64 remaining, qint64 quantity, QString date)
{
    // The guard belongs to the dialog and may be gone with it; a default outcome is returned then
    // and nothing is sent.
    if (!guard)
        co_return CrmOutcome{};
    // Serves only as the fingerprint of this delivery. The request in the step is made from the
    // same three values, so a value added to one belongs in the other.
    const QJsonObject body{{QStringLiteral("sale"), saleId},
                           {QStringLiteral("quantity"), quantity},
                           {QStringLiteral("delivery_date"), date}};
    send::SendStep step = [saleId, quantity, date](QString) {
        return crm_send::outcomeOf(CRMService::markSaleDelivered(saleId, quantity, date),
                                   net::Typed::Kept);
    };
    sale_checks::Expect expect;
    expect.kind = sale_checks::Expect::Kind::RemainingAtMost;
    // With 100 shares remaining and 30 delivered, the check looks for at most 70 left; a sale that
    // still shows 100 does not confirm the delivery.
    expect.number = remaining - quantity;
    send::CheckStep check = [saleId, expect] { return sale_checks::saleShows(saleId, expect); };
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending = guard->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    co_return dialogOutcome(outcome);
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
    const qint64 remaining = options.remaining;
    // The send callback needs the guard before the dialog exists, so context is its parent at
    // first.
    auto *guard =
        new send::SendGuard(context, {QStringLiteral("the delivery"), QStringLiteral("recorded")});
    guard->setShowsErrors(false); // the dialog shows a refusal under its field
    QPointer<send::SendGuard> sender(guard);
    config.send = [sender, saleId, remaining](qint64 quantity, QString date) {
        return sendDelivery(sender, saleId, remaining, quantity, std::move(date));
    };
    QPointer<DealQuantityDialog> dialog =
        new DealQuantityDialog(std::move(config), options.remaining, context);
    // From here the guard is deleted with the dialog, which turns the callback's sender null.
    guard->setParent(dialog);
    guard->addControl(dialog->findChild<QPushButton *>(QStringLiteral("quantitySave")));
    const int code = co_await recovery_dialogs::run(dialog);
    // The dialog was destroyed while open, so nothing can be read from it and the result stays
    // neither saved nor unknown.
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
    // The closed dialog is kept until its save ends, because lastOutcome() is read from it. It is
    // tested again afterwards, as it may be gone by then.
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

QCoro::Task<std::optional<MarkDeliveredResult>>
markDeliveredWhileBusy(QWidget *context, MarkDeliveredOptions options,
                       std::function<void(bool)> setBusy)
{
    QPointer<QWidget> guard(context);
    setBusy(true);
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<MarkDeliveredResult> showing = showMarkDeliveredDialog(context, std::move(options));
    const MarkDeliveredResult result = co_await std::move(showing);
    // Once context is gone setBusy is not called again, so the callback is not run against a row
    // that went away with it.
    if (!guard)
        co_return std::nullopt;
    setBusy(false);
    co_return result;
}
