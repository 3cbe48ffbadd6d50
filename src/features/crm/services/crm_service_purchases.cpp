// Share purchase endpoints of the CRM client.

#include "features/crm/services/crm_service.h"

#include "core/app_error.h"
#include "core/utils/money.h"

namespace {

// Ends with a slash, so fixed sub-paths such as "deleted/" and the ids of purchasePath() are
// appended directly.
const QString kPurchases = QStringLiteral("/crm/share-purchases/");

// The action brings its own trailing slash: id 7 with "approve/" gives
// "/crm/share-purchases/7/approve/".
QString purchasePath(qint64 id, const QString &action)
{
    return kPurchases + QString::number(id) + QLatin1Char('/') + action;
}

// The purchase form works in full-precision doubles; its amounts go out rounded to paise.
QJsonObject withAmountsInPaise(QJsonObject body)
{
    // Keys that hold rupee amounts. A new amount field of the form has to be listed here, or it
    // goes out with all its digits.
    const QStringList amounts{
        QStringLiteral("cost_to_brevanta"),      QStringLiteral("stamp_duty_value"),
        QStringLiteral("vendor_tds_amount"),     QStringLiteral("total_buy_payment"),
        QStringLiteral("due_payment_vendor"),    QStringLiteral("due_payment_ba"),
        QStringLiteral("due_payment_introducer")};
    for (const QString &key : amounts) {
        // A missing key reads as undefined and fails isDouble(), so rounding never adds a key to
        // the body; amounts sent as text or null also stay as they are.
        const QJsonValue v = body.value(key);
        if (v.isDouble())
            body.insert(key, money::jsonRupees(v.toDouble()));
    }
    return body;
}

} // namespace

// Each filter goes out only when it is set. With payableOnly and supplier 12 the path becomes
// "/crm/share-purchases/?payable=1&supplier_id=12"; without filters withQuery() returns the bare
// path.
QCoro::Task<CrmList> CRMService::fetchSharePurchases(bool payableOnly,
                                                     std::optional<qint64> supplierId,
                                                     std::optional<qint64> baId)
{
    QueryValues pairs;
    if (payableOnly)
        pairs.append({QStringLiteral("payable"), QStringLiteral("1")});
    // Tests whether an id was given, not its value: an id of 0 is still sent as a filter.
    if (supplierId)
        pairs.append({QStringLiteral("supplier_id"), *supplierId});
    if (baId)
        pairs.append({QStringLiteral("ba_id"), *baId});
    const QString path = withQuery(kPurchases, pairs);
    co_return co_await getList(path);
}

// The caller's object stays unrounded; only the copy that is sent has its amounts in paise.
QCoro::Task<CrmOutcome> CRMService::createSharePurchase(QJsonObject purchase)
{
    const QJsonObject body = withAmountsInPaise(purchase);
    co_return co_await postResult(kPurchases, body, s_resultTimeout);
}

// Uses the same endpoint as updateDeliveryStatus(), but fixes the state to RECEIVED_IN_DP and adds
// the quantity and date that go with it. It runs through exchange() and outcomeOf() instead of
// sendOutcome() because it has its own refusal text.
QCoro::Task<CrmOutcome> CRMService::markPurchaseReceived(qint64 id, qint64 quantity,
                                                         QString deliveryDate)
{
    QJsonObject body;
    body.insert(QStringLiteral("delivery_status"), QStringLiteral("RECEIVED_IN_DP"));
    body.insert(QStringLiteral("quantity"), quantity);
    body.insert(QStringLiteral("delivery_date"), deliveryDate);
    const QString path = purchasePath(id, QStringLiteral("update_delivery/"));
    const QByteArray method("POST");
    // Only "error" is read from a refusal. An answer without it shows the fixed sentence, so a
    // "detail" or "message" of the server does not appear.
    const Refusal refusal{{QStringLiteral("error")},
                          QStringLiteral("Failed to update delivery status")};
    const Exchange x = co_await exchange(method, path, jsonBody(body));
    co_return outcomeOf(x, refusal);
}

// Sends the state as given, without checking it against a list, and with no quantity or date.
QCoro::Task<CrmOutcome> CRMService::updateDeliveryStatus(qint64 id, QString state)
{
    QJsonObject body;
    body.insert(QStringLiteral("delivery_status"), state);
    const QString path = purchasePath(id, QStringLiteral("update_delivery/"));
    const QByteArray method("POST");
    co_return co_await sendOutcome(method, path, jsonBody(body), net::noTimeout, false);
}

// The one call here that passes done to objectOf(): once the server answers 2xx the change counts
// as made, even when the body cannot be read. The result is then ok with an empty value, so
// callers must not take ok as proof that the purchase's fields are present.
QCoro::Task<CrmObject> CRMService::updatePendingBuyCharges(qint64 id, QString stampDutyPaidBy,
                                                           QString vendorTdsMode)
{
    QJsonObject body;
    body.insert(QStringLiteral("stamp_duty_paid_by"), stampDutyPaidBy);
    body.insert(QStringLiteral("vendor_tds_mode"), vendorTdsMode);
    const QString path = purchasePath(id, QStringLiteral("edit-charges/"));
    const QByteArray method("PATCH");
    // "error" wins over "detail". The fallback is empty, so a refusal with neither reads "Request
    // failed (<status>)".
    const Refusal refusal{{QStringLiteral("error"), QStringLiteral("detail")}, {}};
    const Exchange x = co_await exchange(method, path, jsonBody(body), s_resultTimeout);
    co_return objectOf(x, refusal, true);
}

QCoro::Task<CrmOutcome> CRMService::approvePurchase(qint64 id)
{
    const QString path = purchasePath(id, QStringLiteral("approve/"));
    const QByteArray method("POST");
    // std::nullopt sends no body at all, which differs from the "{}" that an empty object would
    // produce.
    co_return co_await sendOutcome(method, path, std::nullopt, net::noTimeout, false);
}

QCoro::Task<CrmOutcome> CRMService::rejectPurchase(qint64 id, QString reason)
{
    QJsonObject body;
    body.insert(QStringLiteral("reason"), reason);
    const QString path = purchasePath(id, QStringLiteral("reject/"));
    const QByteArray method("POST");
    co_return co_await sendOutcome(method, path, jsonBody(body), net::noTimeout, false);
}

// A POST to an action path, unlike permanentDeletePurchase(), which uses the DELETE method on a
// path of its own.
QCoro::Task<CrmOutcome> CRMService::deletePurchase(qint64 id)
{
    const QString path = purchasePath(id, QStringLiteral("delete_purchase/"));
    const QByteArray method("POST");
    co_return co_await sendOutcome(method, path, std::nullopt, net::noTimeout, false);
}

QCoro::Task<CrmList> CRMService::fetchDeletedPurchases()
{
    const QString path = kPurchases + QStringLiteral("deleted/");
    co_return co_await getList(path);
}

QCoro::Task<CrmOutcome> CRMService::restorePurchase(qint64 id)
{
    const QString path = purchasePath(id, QStringLiteral("restore/"));
    const QByteArray method("POST");
    co_return co_await sendOutcome(method, path, std::nullopt, net::noTimeout, false);
}

QCoro::Task<CrmOutcome> CRMService::permanentDeletePurchase(qint64 id)
{
    const QString path = purchasePath(id, QStringLiteral("permanent_delete/"));
    const QByteArray method("DELETE");
    co_return co_await sendOutcome(method, path, std::nullopt, net::noTimeout, false);
}

QCoro::Task<CrmList> CRMService::fetchPurchasePayments(qint64 id)
{
    const QString path = purchasePath(id, QStringLiteral("payments/"));
    co_return co_await getList(path);
}

// Quantity and rates arrive as text and are sent as typed, with no conversion to a number that
// could change their digits.
QCoro::Task<CrmObject> CRMService::fetchVendorTdsPreview(qint64 supplierId, QString dealDate,
                                                         QString quantity, QString landingRate,
                                                         QString landingRateToBa, QString tdsMode)
{
    QueryTexts pairs{{QStringLiteral("supplier"), QString::number(supplierId)},
                     {QStringLiteral("deal_date"), dealDate},
                     {QStringLiteral("quantity"), quantity},
                     {QStringLiteral("landing_rate"), landingRate}};
    // encodePairs() does not drop empty values the way withQuery() does, so this optional rate has
    // to be left out by hand. The other pairs are sent even when empty.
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

// Succeeds only when the answer carries an object with at least one field, since the caller needs
// the created record and not just a 2xx status.
QCoro::Task<CrmObject> CRMService::createEntity(QString name)
{
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    const QString path = QStringLiteral("/crm/share-entities/");
    const QByteArray method("POST");
    const Refusal refusal{
        {QStringLiteral("message"), QStringLiteral("error"), QStringLiteral("detail")}, {}};
    const Exchange x = co_await exchange(method, path, jsonBody(body));
    // Without done, an unreadable 2xx body already comes back as a failure. An empty body,
    // however, is decoded as an empty object with ok set, which the next check has to catch.
    CrmObject result = objectOf(x, refusal);
    // An answer without the new entity cannot be chosen in the form.
    if (result.ok && result.value.isEmpty()) {
        // The status keeps its 2xx value here, so callers must decide by ok and not by status.
        result.ok = false;
        result.error = QStringLiteral("Unexpected response from the server.");
    }
    co_return result;
}
