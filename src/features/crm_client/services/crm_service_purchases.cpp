// Share purchase endpoints of the CRM client.

#include "features/crm_client/services/crm_service.h"

#include "core/app_error.h"
#include "core/utils/money.h"

namespace {

// Carries share purchases through their life on the server: listing, creating, delivery, charges,
// approval, deletion and restoring, plus the lookups the purchase form needs. Most calls only pair
// kPurchases with an id and a suffix and leave the request to shared helpers such as recordAction,
// recordDelete and recordList. Creating a purchase first rounds its money fields, and the charge
// update and the new entity call exchange directly to choose their own refusal keys. Fixed
// sub-paths are appended straight to the base, which therefore has to keep its closing slash.
const QString kPurchases = QStringLiteral("/crm/share-purchases/");

// The purchase form works in full-precision doubles; its amounts go out rounded to paise.
QJsonObject withAmountsInPaise(QJsonObject body)
{
    // Only the fields named here are rounded; a new amount in the form has to be added, or it goes
    // out in full precision.
    const QStringList amounts{
        QStringLiteral("cost_to_brevanta"),      QStringLiteral("stamp_duty_value"),
        QStringLiteral("vendor_tds_amount"),     QStringLiteral("total_buy_payment"),
        QStringLiteral("due_payment_vendor"),    QStringLiteral("due_payment_ba"),
        QStringLiteral("due_payment_introducer")};
    // The body was passed by value, so the caller's object keeps its unrounded amounts.
    for (const QString &key : amounts) {
        const QJsonValue v = body.value(key);
        // A missing key reads as Undefined and fails this test, so no field is added that the form
        // did not send; texts and nulls also pass unchanged. A number such as 1234.567 is rounded
        // to 1234.57.
        if (v.isDouble())
            body.insert(key, money::jsonRupees(v.toDouble()));
    }
    return body;
}

} // namespace

QCoro::Task<CrmList> CRMService::fetchSharePurchases(bool payableOnly,
                                                     std::optional<qint64> supplierId,
                                                     std::optional<qint64> baId)
{
    // The list and the body variant build this path with the same arguments, so a change to one
    // has to be made in the other to keep them on the same purchases.
    const QString path =
        dealListPath(kPurchases, payableOnly, QStringLiteral("supplier_id"), supplierId, baId);
    co_return co_await getList(path);
}

QCoro::Task<CrmBody> CRMService::fetchSharePurchasesBody(bool payableOnly,
                                                         std::optional<qint64> supplierId,
                                                         std::optional<qint64> baId)
{
    const QString path =
        dealListPath(kPurchases, payableOnly, QStringLiteral("supplier_id"), supplierId, baId);
    co_return co_await getBody(path);
}

QCoro::Task<CrmOutcome> CRMService::createSharePurchase(QJsonObject purchase,
                                                        QString idempotencyKey)
{
    const QJsonObject body = withAmountsInPaise(purchase);
    // The rounded copy is sent, not the purchase as it was passed in.
    co_return co_await postResult(kPurchases, body, s_resultTimeout, idempotencyKey);
}

QCoro::Task<CrmOutcome> CRMService::markPurchaseReceived(qint64 id, qint64 quantity,
                                                         QString deliveryDate)
{
    // The state is fixed here, while updateDeliveryStatus lets the caller name one but sends no
    // quantity or date.
    return recordDelivery(kPurchases, id, QStringLiteral("RECEIVED_IN_DP"), quantity, deliveryDate,
                          false);
}

QCoro::Task<CrmOutcome> CRMService::updateDeliveryStatus(qint64 id, QString state)
{
    return setDeliveryStatus(kPurchases, id, state);
}

QCoro::Task<CrmObject> CRMService::updatePendingBuyCharges(qint64 id, QString stampDutyPaidBy,
                                                           QString vendorTdsMode)
{
    QJsonObject body;
    body.insert(QStringLiteral("stamp_duty_paid_by"), stampDutyPaidBy);
    body.insert(QStringLiteral("vendor_tds_mode"), vendorTdsMode);
    // An id without a path returns the failure before the PATCH is sent.
    const IdPath path = idPath(kPurchases, id, QStringLiteral("/edit-charges/"));
    if (!path)
        co_return path.failed<CrmObject>();
    const QByteArray method("PATCH");
    // Names two answer keys, error and detail, and gives no fallback text of its own.
    const Refusal refusal{{QStringLiteral("error"), QStringLiteral("detail")}, {}};
    const Exchange x = co_await exchange(method, path.text, jsonBody(body), s_resultTimeout);
    co_return objectOf(x, refusal, true);
}

QCoro::Task<CrmOutcome> CRMService::approvePurchase(qint64 id)
{
    return recordAction(kPurchases, id, QStringLiteral("/approve/"));
}

QCoro::Task<CrmOutcome> CRMService::rejectPurchase(qint64 id, QString reason)
{
    QJsonObject body;
    body.insert(QStringLiteral("reason"), reason);
    // The reason goes along as the body; approving, deleting and restoring use the same helper
    // without one.
    return recordAction(kPurchases, id, QStringLiteral("/reject/"), body);
}

QCoro::Task<CrmOutcome> CRMService::deletePurchase(qint64 id)
{
    // This goes through recordAction like approving and restoring do, and restorePurchase is its
    // counterpart; permanentDeletePurchase uses recordDelete instead.
    return recordAction(kPurchases, id, QStringLiteral("/delete_purchase/"));
}

QCoro::Task<CrmList> CRMService::fetchDeletedPurchases()
{
    // Gives /crm/share-purchases/deleted/, a fixed word where other calls have an id.
    const QString path = kPurchases + QStringLiteral("deleted/");
    co_return co_await getList(path);
}

QCoro::Task<CrmOutcome> CRMService::restorePurchase(qint64 id)
{
    return recordAction(kPurchases, id, QStringLiteral("/restore/"));
}

QCoro::Task<CrmOutcome> CRMService::permanentDeletePurchase(qint64 id)
{
    return recordDelete(kPurchases, id, QStringLiteral("/permanent_delete/"));
}

QCoro::Task<CrmList> CRMService::fetchPurchasePayments(qint64 id)
{
    return recordList(kPurchases, id, QStringLiteral("/payments/"));
}

QCoro::Task<CrmObject> CRMService::fetchVendorTdsPreview(qint64 supplierId, QString dealDate,
                                                         QString quantity, QString landingRate,
                                                         QString landingRateToBa, QString tdsMode)
{
    // The supplier id travels in the query, not in the path, so idPath cannot check it; the test
    // is made here, before any request.
    if (isBadId(supplierId))
        co_return badIdFailure<CrmObject>(supplierId);
    QueryTexts pairs{{QStringLiteral("supplier"), QString::number(supplierId)},
                     {QStringLiteral("deal_date"), dealDate},
                     {QStringLiteral("quantity"), quantity},
                     {QStringLiteral("landing_rate"), landingRate}};
    // Only this rate is optional. The other values are sent even when empty, and tds_mode is added
    // afterwards so that it stays last.
    if (!landingRateToBa.isEmpty())
        pairs.append({QStringLiteral("landing_rate_to_ba"), landingRateToBa});
    pairs.append({QStringLiteral("tds_mode"), tdsMode});
    const QString path = QStringLiteral("/crm/vendor-tds-preview/?") + encodePairs(pairs);
    co_return co_await getObject(path);
}

QCoro::Task<CrmList> CRMService::fetchPurchaseVendors()
{
    const QString path = kPurchases + QStringLiteral("vendors/");
    co_return co_await getList(path);
}

QCoro::Task<CrmList> CRMService::fetchPurchaseProducts()
{
    const QString path = kPurchases + QStringLiteral("products/");
    co_return co_await getList(path);
}

QCoro::Task<CrmList> CRMService::fetchEntities()
{
    const QString path = QStringLiteral("/crm/share-entities/");
    co_return co_await getList(path);
}

QCoro::Task<CrmObject> CRMService::createEntity(QString name)
{
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    const QString path = QStringLiteral("/crm/share-entities/");
    const QByteArray method("POST");
    // Three answer keys are named here, message first, where the charge update names only error
    // and detail.
    const Refusal refusal{
        {QStringLiteral("message"), QStringLiteral("error"), QStringLiteral("detail")}, {}};
    const Exchange x = co_await exchange(method, path, jsonBody(body));
    // Kept in a variable that can still be changed, because a reply objectOf accepts may be turned
    // into a failure below.
    CrmObject result = objectOf(x, refusal);
    // An answer without the new entity cannot be chosen in the form.
    if (result.ok && result.value.isEmpty()) {
        // Only ok and error change; the other details set by objectOf stay, so the status can
        // still be that of an accepted request.
        result.ok = false;
        result.error = QStringLiteral("Unexpected response from the server.");
    }
    co_return result;
}
