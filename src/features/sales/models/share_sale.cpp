/*
 * Builds ShareSale values from JSON in two layers. fromJson reads one object key by key, filling
 * gaps with 0, a fallback text or an empty optional, and lets the reader's exception escape.
 * fromJsonList calls it for each row and turns an AppError into a count, so one bad row does not
 * cost the caller the rest of the list.
 */
#include "features/sales/models/share_sale.h"

#include "core/app_error.h"
#include "features/deals/models/deal_record_reader.h"

ShareSale ShareSale::fromJson(const QJsonObject &o)
{
    const DealRecordReader r(o, QStringLiteral("sale"));
    ShareSale s;
    // A missing id ends up as 0 and cannot be told apart from an id sent as 0; ba and client below
    // stay empty instead.
    s.id = r.optWhole(QStringLiteral("id")).value_or(0);
    s.status = r.text(QStringLiteral("status"), QStringLiteral("PENDING"));
    // Read first because the short and long names take it as their fallback: with product_name
    // "Acme" and no product_short_name, the short name is also "Acme".
    const QString productName = r.text(QStringLiteral("product_name"));
    s.productName = productName;
    s.productShortName = r.text(QStringLiteral("product_short_name"), productName);
    s.productLongName = r.text(QStringLiteral("product_long_name"), productName);
    s.clientName = r.text(QStringLiteral("client_name"));
    s.clientCode = r.optText(QStringLiteral("client_code"));
    s.baName = r.optText(QStringLiteral("ba_name"));
    s.baCode = r.optText(QStringLiteral("ba_code"));
    s.ba = r.optWhole(QStringLiteral("ba"));
    s.baStatus = r.optText(QStringLiteral("ba_status"));
    s.client = r.optWhole(QStringLiteral("client"));
    s.saleCode = r.text(QStringLiteral("sale_code"));
    s.saleDate = r.text(QStringLiteral("sale_date"));
    s.quantity = r.optWhole(QStringLiteral("quantity")).value_or(0);
    s.deliveryAttachment = r.optText(QStringLiteral("delivery_attachment"));
    s.dealNote = r.optText(QStringLiteral("deal_note"));
    s.rmName = r.optText(QStringLiteral("rm_name"));
    s.salesManagerName = r.optText(QStringLiteral("sales_manager_name"));
    s.serviceManagerName = r.optText(QStringLiteral("service_manager_name"));
    s.accountManagerName = r.optText(QStringLiteral("account_manager_name"));
    s.operationExecutiveName = r.optText(QStringLiteral("operation_executive_name"));
    s.employeeCode = r.optText(QStringLiteral("employee_code"));
    s.landingRateToClient = r.number(QStringLiteral("landing_rate_to_client"));
    // Kept optional, so a missing rate stays distinct from a rate of 0; landingRateToClient and
    // baRate lose that difference.
    s.landingRateToBa = r.optNumber(QStringLiteral("landing_rate_to_ba"));
    s.baRate = r.number(QStringLiteral("ba_rate"));
    // Taken from its own flag alone: ba, baName and baCode are not consulted, so this can be false
    // while they hold values.
    s.hasBa = r.optFlag(QStringLiteral("has_ba")).value_or(false);
    s.rejectionReason = r.optText(QStringLiteral("rejection_reason"));
    s.reversalCode = r.text(QStringLiteral("reversal_code"));
    // "Wrong price\n\nSee note" gives "Wrong price"; a text without two newlines in a row is kept
    // whole, and one that starts with them gives an empty reason.
    s.reversalReason = r.anyText(QStringLiteral("reversal_reason"), QString())
                           .section(QStringLiteral("\n\n"), 0, 0);
    s.reversedByName = r.text(QStringLiteral("reversed_by_name"));
    s.baSaleAmount = r.paise(QStringLiteral("ba_sale_amount"));
    s.pendingApprovalAmount = r.paise(QStringLiteral("pending_approval_amount"));
    s.baCommitment = r.paise(QStringLiteral("ba_commitment"));
    s.stampDutyPercent = r.number(QStringLiteral("stamp_duty_percent"));
    s.stampDutyValue = r.paise(QStringLiteral("stamp_duty_value"));
    s.tdsPercent = r.number(QStringLiteral("tds_percent"));
    s.tdsValue = r.paise(QStringLiteral("tds_value"));
    s.baTdsPercent = r.number(QStringLiteral("ba_tds_percent"));
    s.baTdsAmount = r.paise(QStringLiteral("ba_tds_amount"));
    s.totalPayment = r.paise(QStringLiteral("total_payment"));
    s.netSale = r.paise(QStringLiteral("net_sale"));
    s.duePaymentClient = r.paise(QStringLiteral("due_payment_client"));
    s.duePaymentBa = r.paise(QStringLiteral("due_payment_ba"));
    s.ageing = r.optWhole(QStringLiteral("ageing")).value_or(0);
    s.lastFollowup = r.optText(QStringLiteral("last_followup"));
    s.nextAction = r.text(QStringLiteral("next_action"));
    s.alreadyReceived = r.paise(QStringLiteral("already_received"));
    s.netReceivable = r.paise(QStringLiteral("net_receivable"));
    s.remainingTdsTotal = r.paise(QStringLiteral("remaining_tds_total"));
    s.remainingStamp = r.paise(QStringLiteral("remaining_stamp"));
    s.remainingBa = r.paise(QStringLiteral("remaining_ba"));
    s.dealNotePdf = r.optText(QStringLiteral("deal_note_pdf"));
    s.signedDealNotePdf = r.optText(QStringLiteral("signed_deal_note_pdf"));
    s.deliveryStatus = r.optText(QStringLiteral("delivery_status"));
    s.deliveredQuantity = r.optWhole(QStringLiteral("delivered_quantity"));
    s.paymentStatus = r.optText(QStringLiteral("payment_status"));
    s.associateCommission = r.optPaise(QStringLiteral("associate_commission"));
    s.clientTdsStatus = r.optText(QStringLiteral("client_tds_status"));
    s.associatePaymentStatus = r.optText(QStringLiteral("associate_payment_status"));
    s.stampDutyStatus = r.optText(QStringLiteral("stamp_duty_status"));
    s.stampDutyPaidBy = r.optText(QStringLiteral("stamp_duty_paid_by"));
    // Checked for shape only; not kept.
    r.optText(QStringLiteral("reversed_at"));
    return s;
}

QList<ShareSale> ShareSale::fromJsonList(const QList<QJsonObject> &rows, int *skipped)
{
    QList<ShareSale> sales;
    sales.reserve(rows.size());
    int bad = 0;
    // Only AppError is caught; another exception type would leave the function and lose the sales
    // read so far. Five rows with two malformed give three sales in their original order and a
    // count of 2.
    for (const QJsonObject &row : rows) {
        try {
            sales.append(fromJson(row));
        } catch (const AppError &) {
            ++bad;
        }
    }
    // Overwritten, not added to, so a caller summing over several lists must keep its own total;
    // null means the count is not wanted.
    if (skipped)
        *skipped = bad;
    return sales;
}

bool ShareSale::isReversed() const
{
    return status == QLatin1String("REVERSED");
}
