#include "features/deals/models/share_purchase.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/utils/money.h"

#include <QJsonValue>

namespace {

bool isAbsent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

[[noreturn]] void malformed(const QString &key)
{
    throw AppError(QStringLiteral("Unreadable purchase record (field \"%1\").").arg(key));
}

// A text field: numbers and true/false are taken in their text form; an object or a list
// makes the record malformed.
std::optional<QString> optText(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (v.isObject() || v.isArray())
        malformed(key);
    return json::text(v);
}

QString text(const QJsonObject &o, const QString &key, const QString &fallback = {})
{
    return optText(o, key).value_or(fallback);
}

// A whole number, also as numeric text; anything else makes the record malformed.
std::optional<qint64> optWhole(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    const auto n = json::optInteger(v);
    if (!n)
        malformed(key);
    return n;
}

// Any value in its text form (statuses and paths accept whatever the server sends).
QString anyText(const QJsonObject &o, const QString &key, const QString &fallback)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return fallback;
    return json::text(v);
}

QString normalisedPaymentStatus(const QJsonObject &o, const QString &key)
{
    const QString status = anyText(o, key, QStringLiteral("UNPAID")).toUpper();
    return status == QLatin1String("NO") ? QStringLiteral("UNPAID") : status;
}

// A number in rupees (an amount, a rate or a percentage): lenient as SharePurchase::toDouble,
// but one beyond any real deal makes the record malformed.
std::optional<double> optNumber(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (isAbsent(v))
        return std::nullopt;
    const double value = SharePurchase::toDouble(v);
    if (!money::isDealAmount(value))
        malformed(key);
    return value;
}

std::optional<qint64> optPaise(const QJsonObject &o, const QString &key)
{
    if (!optNumber(o, key))
        return std::nullopt;
    return SharePurchase::toPaise(o.value(key));
}

double number(const QJsonObject &o, const QString &key)
{
    return optNumber(o, key).value_or(0.0);
}

qint64 paise(const QJsonObject &o, const QString &key)
{
    return optPaise(o, key).value_or(0);
}

// The name, else the id written as text.
QString nameOrId(const QJsonObject &o, const QString &nameKey, const std::optional<qint64> &id)
{
    if (const auto name = optText(o, nameKey))
        return *name;
    return id ? QString::number(*id) : QString();
}

} // namespace

double SharePurchase::toDouble(const QJsonValue &value)
{
    return json::optDecimal(value).value_or(0.0);
}

qint64 SharePurchase::toPaise(const QJsonValue &value)
{
    return money::paiseFromJson(value).value_or(0);
}

std::optional<qint64> SharePurchase::readId(const QJsonObject &json)
{
    const std::optional<qint64> id = json::optInteger(json.value(QStringLiteral("id")));
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}

bool SharePurchase::isReversed() const
{
    return status == QLatin1String("REVERSED");
}

SharePurchase SharePurchase::fromJson(const QJsonObject &o)
{
    SharePurchase p;
    p.id = optWhole(o, QStringLiteral("id")).value_or(0);
    p.rejectionReason = optText(o, QStringLiteral("rejection_reason"));
    p.reversalCode = text(o, QStringLiteral("reversal_code"));
    p.reversalReason = anyText(o, QStringLiteral("reversal_reason"), QString())
                           .section(QStringLiteral("\n\n"), 0, 0);
    p.reversedByName = text(o, QStringLiteral("reversed_by_name"));

    const QString notePath = anyText(o, QStringLiteral("buy_deal_note_pdf"), QString());
    if (!notePath.isEmpty())
        p.buyDealNotePdf = notePath;

    p.dealCode = text(o, QStringLiteral("deal_code"));
    const auto product = optWhole(o, QStringLiteral("product"));
    const QString productKey = QStringLiteral("product_name");
    p.productName = nameOrId(o, productKey, product);
    p.productShortName = text(o, QStringLiteral("product_short_name"), text(o, productKey));
    p.productLongName = text(o, QStringLiteral("product_long_name"), text(o, productKey));

    p.supplier = optWhole(o, QStringLiteral("supplier"));
    p.supplierName = nameOrId(o, QStringLiteral("supplier_name"), p.supplier);
    p.vendorCode = optText(o, QStringLiteral("vendor_code"));
    p.contactPerson = optText(o, QStringLiteral("contact_person"));
    p.baName = optText(o, QStringLiteral("ba_name"));
    p.ba = optWhole(o, QStringLiteral("ba"));
    p.createdByName = text(o, QStringLiteral("created_by_name"));
    p.dealDate = text(o, QStringLiteral("deal_date"));
    p.quantity = optWhole(o, QStringLiteral("quantity")).value_or(0);
    p.baRate = number(o, QStringLiteral("ba_rate"));
    p.pendingApprovalAmount = paise(o, QStringLiteral("pending_approval_amount"));

    const QJsonValue hasBa = o.value(QStringLiteral("has_ba"));
    if (!isAbsent(hasBa)) {
        const auto flag = json::optBoolean(hasBa);
        if (!flag)
            malformed(QStringLiteral("has_ba"));
        p.hasBa = *flag;
    }

    p.landingRate = number(o, QStringLiteral("landing_rate"));
    p.costToBrevanta = paise(o, QStringLiteral("cost_to_brevanta"));
    p.landingRateToBa = optNumber(o, QStringLiteral("landing_rate_to_ba"));
    p.totalBuyPayment = paise(o, QStringLiteral("total_buy_payment"));
    p.duePaymentVendor = paise(o, QStringLiteral("due_payment_vendor"));
    p.duePaymentBa = paise(o, QStringLiteral("due_payment_ba"));
    p.duePaymentIntroducer = paise(o, QStringLiteral("due_payment_introducer"));
    p.alreadyPaid = paise(o, QStringLiteral("already_paid"));
    p.netPayable = paise(o, QStringLiteral("net_payable"));
    p.stampDutyPaidBy = text(o, QStringLiteral("stamp_duty_paid_by"), QStringLiteral("VENDOR"));
    p.stampDutyPercent = number(o, QStringLiteral("stamp_duty_percent"));
    p.stampDutyValue = paise(o, QStringLiteral("stamp_duty_value"));
    p.vendorTdsPercent = number(o, QStringLiteral("vendor_tds_percent"));
    p.vendorTdsAmount = paise(o, QStringLiteral("vendor_tds_amount"));
    p.baTdsPercent = optNumber(o, QStringLiteral("ba_tds_percent"));
    p.baTdsAmount = optPaise(o, QStringLiteral("ba_tds_amount"));
    p.remainingTds = paise(o, QStringLiteral("remaining_tds"));
    p.remainingVendor = paise(o, QStringLiteral("remaining_vendor"));
    p.remainingBa = paise(o, QStringLiteral("remaining_ba"));
    p.remainingStamp = paise(o, QStringLiteral("remaining_stamp"));
    p.status = text(o, QStringLiteral("status"));
    p.vendorPaymentStatus = normalisedPaymentStatus(o, QStringLiteral("vendor_payment_status"));
    p.baPaymentStatus = normalisedPaymentStatus(o, QStringLiteral("ba_payment_status"));
    p.tdsPaymentStatus = normalisedPaymentStatus(o, QStringLiteral("tds_payment_status"));
    p.stampDutyStatus =
        anyText(o, QStringLiteral("stamp_duty_status"), QStringLiteral("UNPAID")).toUpper();
    p.paymentStatus = text(o, QStringLiteral("payment_status"), QStringLiteral("NO"));
    p.deliveryStatus = text(o, QStringLiteral("delivery_status"), QStringLiteral("IN_PROCESS"));
    p.receivedQuantity = optWhole(o, QStringLiteral("received_quantity")).value_or(0);
    p.associatePaymentStatus = optText(o, QStringLiteral("associate_payment_status"));
    p.associateCommission = paise(o, QStringLiteral("associate_commission"));
    p.approvedAt = optText(o, QStringLiteral("approved_at"));
    p.createdAt = text(o, QStringLiteral("created_at"));

    // Checked for shape only; not kept.
    optWhole(o, QStringLiteral("created_by"));
    optWhole(o, QStringLiteral("approved_by"));
    return p;
}

QList<SharePurchase> SharePurchase::fromJsonList(const QList<QJsonObject> &rows, int *skipped)
{
    QList<SharePurchase> purchases;
    purchases.reserve(rows.size());
    int bad = 0;
    for (const QJsonObject &row : rows) {
        try {
            purchases.append(fromJson(row));
        } catch (const AppError &) {
            ++bad;
        }
    }
    if (skipped)
        *skipped = bad;
    return purchases;
}
