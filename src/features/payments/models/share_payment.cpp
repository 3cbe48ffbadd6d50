/*
 * Reads payment objects into SharePayment values and answers two questions about them: what the
 * payment was for and whether it was reversed. fromJson takes its fields through a
 * DealRecordReader and lets an AppError pass to the caller. fromJsonList calls it row by row and
 * turns such an error into a skipped row. payeeKind and isReversed work only on the fields already
 * read.
 */
#include "features/payments/models/share_payment.h"

#include "core/app_error.h"
#include "features/deals/models/deal_record_reader.h"

namespace {

// Treats a missing name and an empty one alike, so that payeeKind does not take a blank name for a
// payee.
bool filled(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

SharePayment SharePayment::fromJson(const QJsonObject &o)
{
    const DealRecordReader r(o, QStringLiteral("payment"));
    SharePayment p;
    p.id = r.optWhole(QStringLiteral("id"));
    p.groupCode = r.text(QStringLiteral("group_code"));
    p.paymentType = r.text(QStringLiteral("payment_type"));
    p.payToCategory = r.optText(QStringLiteral("pay_to_category"));
    p.status = r.text(QStringLiteral("status"));
    // The key is chosen before the amount is read, so "amount" stands in only when
    // "payment_amount" is absent. A malformed "payment_amount" is still read under its own key,
    // not replaced.
    const QString amountKey = DealRecordReader::isAbsent(o.value(QStringLiteral("payment_amount")))
                                  ? QStringLiteral("amount")
                                  : QStringLiteral("payment_amount");
    p.paymentAmount = r.paise(amountKey);
    p.paymentDate = r.text(QStringLiteral("payment_date"));
    p.paymentMode = r.text(QStringLiteral("payment_mode"));
    p.utrNo = r.text(QStringLiteral("utr_no"));
    p.bankName = r.text(QStringLiteral("bank_name"));
    p.client = r.optWhole(QStringLiteral("client"));
    p.baName = r.optText(QStringLiteral("ba_name"));
    p.vendorName = r.optText(QStringLiteral("vendor_name"));
    p.clientName = r.optText(QStringLiteral("client_name"));
    p.saleCode = r.optText(QStringLiteral("sale_code"));
    p.purchaseCode = r.optText(QStringLiteral("purchase_code"));
    p.remainingVendor = r.paise(QStringLiteral("remaining_vendor"));
    p.remainingBa = r.paise(QStringLiteral("remaining_ba"));
    p.remainingClient = r.paise(QStringLiteral("remaining_client"));
    p.alreadyPaid = r.paise(QStringLiteral("already_paid"));
    p.netPayable = r.paise(QStringLiteral("net_payable"));
    p.alreadyReceived = r.paise(QStringLiteral("already_received"));
    p.netReceivable = r.paise(QStringLiteral("net_receivable"));
    p.baRate = r.number(QStringLiteral("ba_rate"));
    p.hasBa = r.optFlag(QStringLiteral("has_ba")).value_or(false);
    p.pendingApprovalAmount = r.paise(QStringLiteral("pending_approval_amount"));
    p.processedByName = r.optText(QStringLiteral("processed_by_name"));
    p.approvedByName = r.optText(QStringLiteral("approved_by_name"));
    p.approvedAt = r.optText(QStringLiteral("approved_at"));
    p.remarks = r.optText(QStringLiteral("remarks"));
    p.screenshot = r.optText(QStringLiteral("screenshot"));
    p.reversedByName = r.optText(QStringLiteral("reversed_by_name"));
    p.reversedAt = r.optText(QStringLiteral("reversed_at"));
    p.reversalReason = r.optText(QStringLiteral("reversal_reason"));
    p.reversalCode = r.text(QStringLiteral("reversal_code"));
    return p;
}

QList<SharePayment> SharePayment::fromJsonList(const QList<QJsonObject> &rows, int *skipped)
{
    QList<SharePayment> payments;
    payments.reserve(rows.size());
    int bad = 0;
    for (const QJsonObject &row : rows) {
        // The try sits inside the loop so that a bad row costs only itself: five rows with one
        // malformed give four payments, in input order, and a count of 1. Exceptions other than
        // AppError still leave the function.
        try {
            payments.append(fromJson(row));
        } catch (const AppError &) {
            ++bad;
        }
    }
    // Written even when no row was skipped, so the caller need not clear the counter first.
    if (skipped)
        *skipped = bad;
    return payments;
}

// The order of the tests decides. "RECEIVE" is a client receipt whatever the category, and a known
// category wins over the names. With a missing or unknown category the vendor name is tried first,
// so a row with both names reads "Vendor Payment".
QString SharePayment::payeeKind() const
{
    if (paymentType == QLatin1String("RECEIVE"))
        return QStringLiteral("Client Receipt");
    const QString category = payToCategory.value_or(QString());
    if (category == QLatin1String("BA"))
        return QStringLiteral("Associate Payment");
    if (category == QLatin1String("VENDOR"))
        return QStringLiteral("Vendor Payment");
    if (category == QLatin1String("TDS"))
        return QStringLiteral("TDS Payment");
    if (category == QLatin1String("STAMP_DUTY"))
        return QStringLiteral("Stamp Duty");
    if (filled(vendorName))
        return QStringLiteral("Vendor Payment");
    if (filled(baName))
        return QStringLiteral("Associate Payment");
    return QStringLiteral("-");
}

bool SharePayment::isReversed() const
{
    return status == QLatin1String("REVERSED");
}
