/*
 * Turns the server's purchase objects into SharePurchase values. fromJson pulls the fields through
 * one DealRecordReader, whose errors leave it as exceptions; fromJsonList catches them row by row,
 * so a malformed row costs only itself. The static readers for numbers and ids forward to the same
 * reader class, which keeps other callers on the same parsing rules.
 */
#include "features/deals/models/share_purchase.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/utils/money.h"
#include "features/deals/models/deal_record_reader.h"

#include <QJsonValue>

namespace {

QString normalisedPaymentStatus(const DealRecordReader &r, const QString &key)
{
    // Upper-casing comes before the comparison, so "no", "No" and "NO" all end as "UNPAID"; a
    // missing status takes the same value through the default.
    const QString status = r.anyText(key, QStringLiteral("UNPAID")).toUpper();
    return status == QLatin1String("NO") ? QStringLiteral("UNPAID") : status;
}

} // namespace

double SharePurchase::toDouble(const QJsonValue &value)
{
    return DealRecordReader::toDouble(value);
}

qint64 SharePurchase::toPaise(const QJsonValue &value)
{
    return DealRecordReader::toPaise(value);
}

std::optional<qint64> SharePurchase::readId(const QJsonObject &json)
{
    return DealRecordReader::readId(json);
}

bool SharePurchase::isReversed() const
{
    return status == QLatin1String("REVERSED");
}

SharePurchase SharePurchase::fromJson(const QJsonObject &o)
{
    const DealRecordReader r(o, QStringLiteral("purchase"));
    SharePurchase p;
    // A record without an id is still built, with id 0; readId is the stricter test, as it gives
    // none in that case.
    p.id = r.optWhole(QStringLiteral("id")).value_or(0);
    p.rejectionReason = r.optText(QStringLiteral("rejection_reason"));
    p.reversalCode = r.text(QStringLiteral("reversal_code"));
    // Takes the text before the first empty line: "Wrong rate\n\nVoucher 12" gives "Wrong rate",
    // and a text without an empty line stays whole.
    p.reversalReason = r.anyText(QStringLiteral("reversal_reason"), QString())
                           .section(QStringLiteral("\n\n"), 0, 0);
    p.reversedByName = r.text(QStringLiteral("reversed_by_name"));

    const QString notePath = r.anyText(QStringLiteral("buy_deal_note_pdf"), QString());
    if (!notePath.isEmpty())
        p.buyDealNotePdf = notePath;

    p.dealCode = r.text(QStringLiteral("deal_code"));
    // Read before the name because nameOrId takes the id as well. The product id itself is not
    // kept in the struct.
    const auto product = r.optWhole(QStringLiteral("product"));
    const QString productKey = QStringLiteral("product_name");
    p.productName = r.nameOrId(productKey, product);
    // Short and long names fall back to the plain product_name text, not to productName, so
    // whatever nameOrId makes from an id does not reach them.
    p.productShortName = r.text(QStringLiteral("product_short_name"), r.text(productKey));
    p.productLongName = r.text(QStringLiteral("product_long_name"), r.text(productKey));

    p.supplier = r.optWhole(QStringLiteral("supplier"));
    p.supplierName = r.nameOrId(QStringLiteral("supplier_name"), p.supplier);
    p.vendorCode = r.optText(QStringLiteral("vendor_code"));
    p.contactPerson = r.optText(QStringLiteral("contact_person"));
    p.baName = r.optText(QStringLiteral("ba_name"));
    p.ba = r.optWhole(QStringLiteral("ba"));
    p.createdByName = r.text(QStringLiteral("created_by_name"));
    p.dealDate = r.text(QStringLiteral("deal_date"));
    p.quantity = r.optWhole(QStringLiteral("quantity")).value_or(0);
    p.baRate = r.number(QStringLiteral("ba_rate"));
    p.pendingApprovalAmount = r.paise(QStringLiteral("pending_approval_amount"));

    p.hasBa = r.optFlag(QStringLiteral("has_ba")).value_or(false);

    p.landingRate = r.number(QStringLiteral("landing_rate"));
    p.costToBrevanta = r.paise(QStringLiteral("cost_to_brevanta"));
    // The optional readers keep "not sent" apart from 0, which the plain number and paise readers
    // cannot do. The associate's TDS fields below are read the same way.
    p.landingRateToBa = r.optNumber(QStringLiteral("landing_rate_to_ba"));
    p.totalBuyPayment = r.paise(QStringLiteral("total_buy_payment"));
    p.duePaymentVendor = r.paise(QStringLiteral("due_payment_vendor"));
    p.duePaymentBa = r.paise(QStringLiteral("due_payment_ba"));
    p.duePaymentIntroducer = r.paise(QStringLiteral("due_payment_introducer"));
    p.alreadyPaid = r.paise(QStringLiteral("already_paid"));
    p.netPayable = r.paise(QStringLiteral("net_payable"));
    p.stampDutyPaidBy = r.text(QStringLiteral("stamp_duty_paid_by"), QStringLiteral("VENDOR"));
    p.stampDutyPercent = r.number(QStringLiteral("stamp_duty_percent"));
    p.stampDutyValue = r.paise(QStringLiteral("stamp_duty_value"));
    p.vendorTdsPercent = r.number(QStringLiteral("vendor_tds_percent"));
    p.vendorTdsAmount = r.paise(QStringLiteral("vendor_tds_amount"));
    p.baTdsPercent = r.optNumber(QStringLiteral("ba_tds_percent"));
    p.baTdsAmount = r.optPaise(QStringLiteral("ba_tds_amount"));
    p.remainingTds = r.paise(QStringLiteral("remaining_tds"));
    p.remainingVendor = r.paise(QStringLiteral("remaining_vendor"));
    p.remainingBa = r.paise(QStringLiteral("remaining_ba"));
    p.remainingStamp = r.paise(QStringLiteral("remaining_stamp"));
    p.status = r.text(QStringLiteral("status"));
    p.vendorPaymentStatus = normalisedPaymentStatus(r, QStringLiteral("vendor_payment_status"));
    p.baPaymentStatus = normalisedPaymentStatus(r, QStringLiteral("ba_payment_status"));
    p.tdsPaymentStatus = normalisedPaymentStatus(r, QStringLiteral("tds_payment_status"));
    // Does not go through normalisedPaymentStatus, so "NO" is kept here and a comparison with
    // "UNPAID" alone would miss it.
    p.stampDutyStatus =
        r.anyText(QStringLiteral("stamp_duty_status"), QStringLiteral("UNPAID")).toUpper();
    p.paymentStatus = r.text(QStringLiteral("payment_status"), QStringLiteral("NO"));
    p.deliveryStatus = r.text(QStringLiteral("delivery_status"), QStringLiteral("IN_PROCESS"));
    p.receivedQuantity = r.optWhole(QStringLiteral("received_quantity")).value_or(0);
    p.associatePaymentStatus = r.optText(QStringLiteral("associate_payment_status"));
    p.associateCommission = r.paise(QStringLiteral("associate_commission"));
    p.approvedAt = r.optText(QStringLiteral("approved_at"));
    p.createdAt = r.text(QStringLiteral("created_at"));

    // Checked for shape only; not kept.
    r.optWhole(QStringLiteral("created_by"));
    r.optWhole(QStringLiteral("approved_by"));
    return p;
}

QList<SharePurchase> SharePurchase::fromJsonList(const QList<QJsonObject> &rows, int *skipped)
{
    QList<SharePurchase> purchases;
    purchases.reserve(rows.size());
    int bad = 0;
    for (const QJsonObject &row : rows) {
        // Only AppError marks a row as bad; any other exception ends the whole read. Of 50 rows
        // with 2 malformed, the result holds 48 and skipped reads 2.
        try {
            purchases.append(fromJson(row));
        } catch (const AppError &) {
            ++bad;
        }
    }
    // Written even when no row was bad, so a count left from an earlier call does not linger.
    if (skipped)
        *skipped = bad;
    return purchases;
}
