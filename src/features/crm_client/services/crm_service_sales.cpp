// Share sale endpoints of the CRM client. Sale objects are handed on as the server sent them.

#include "features/crm_client/services/crm_service.h"

#include "core/json.h"

namespace {

// Maps the work on share sales to addresses and request bodies, then leaves sending and reading
// the answer to helpers shared with the rest of the service. Calls on one sale pass kSales, the id
// and a suffix to a record helper or to idPath, whose failure is returned before any request goes
// out. Calls that need their own refusal text or an unusual reading of the reply run exchange
// themselves and pick objectOf or answerOf. Uploads hand onRecord a callback that receives the
// finished path.
const QString kSales = QStringLiteral("/crm/share-sales/");

} // namespace

QCoro::Task<CrmList> CRMService::fetchShareSales(bool payableOnly, std::optional<qint64> clientId,
                                                 std::optional<qint64> baId)
{
    const QString path =
        dealListPath(kSales, payableOnly, QStringLiteral("client_id"), clientId, baId);
    co_return co_await getList(path);
}

// Asks the same address as fetchShareSales but returns the body undecoded, leaving the parsing to
// the caller. Keep the two path calls alike, or the two readers will see different lists.
QCoro::Task<CrmBody> CRMService::fetchShareSalesBody(bool payableOnly,
                                                     std::optional<qint64> clientId,
                                                     std::optional<qint64> baId)
{
    const QString path =
        dealListPath(kSales, payableOnly, QStringLiteral("client_id"), clientId, baId);
    co_return co_await getBody(path);
}

QCoro::Task<CrmObject> CRMService::fetchSaleDetail(qint64 id)
{
    return recordObject(kSales, id, QStringLiteral("/"));
}

// The default timeout is spelled out because the key follows it in the argument list. A caller
// that repeats the same attempt should pass the same key, since a new one marks the request as a
// new sale.
QCoro::Task<CrmOutcome> CRMService::createShareSale(QJsonObject sale, QString idempotencyKey)
{
    co_return co_await postResult(kSales, sale, net::defaultTimeout, idempotencyKey);
}

QCoro::Task<CrmOutcome> CRMService::approveSale(qint64 id)
{
    return recordAction(kSales, id, QStringLiteral("/approve/"));
}

// The reason goes out as given, and an empty one still puts rejection_reason into the body.
QCoro::Task<CrmOutcome> CRMService::rejectSale(qint64 id, QString reason)
{
    QJsonObject body;
    body.insert(QStringLiteral("rejection_reason"), reason);
    return recordAction(kSales, id, QStringLiteral("/reject/"), body);
}

// Goes through recordAction like approve and restore, with the deletion named in the path.
// permanentDeleteSale uses recordDelete instead, so the two are not interchangeable.
QCoro::Task<CrmOutcome> CRMService::deleteSale(qint64 id)
{
    return recordAction(kSales, id, QStringLiteral("/delete_sale/"));
}

QCoro::Task<CrmList> CRMService::fetchDeletedSales()
{
    const QString path = kSales + QStringLiteral("deleted/");
    co_return co_await getList(path);
}

QCoro::Task<CrmOutcome> CRMService::restoreSale(qint64 id)
{
    return recordAction(kSales, id, QStringLiteral("/restore/"));
}

QCoro::Task<CrmOutcome> CRMService::permanentDeleteSale(qint64 id)
{
    return recordDelete(kSales, id, QStringLiteral("/permanent_delete/"));
}

QCoro::Task<CrmObject> CRMService::fetchSaleInvoice(qint64 id)
{
    const IdPath path = idPath(kSales, id, QStringLiteral("/invoice/"));
    // A failed idPath carries its own error, which is turned into the return type here, so
    // path.text is not used for a bad id.
    if (!path)
        co_return path.failed<CrmObject>();
    const QByteArray method("GET");
    const Refusal refusal{{QStringLiteral("error")}, QStringLiteral("Could not load the invoice")};
    const Exchange x = co_await exchange(method, path.text, std::nullopt);
    // This is a read, so objectOf reports a 200 without a body as an error rather than as an empty
    // invoice.
    co_return objectOf(x, refusal);
}

QCoro::Task<CrmObject> CRMService::sendSaleInvoice(qint64 id, QString recipient)
{
    QJsonObject body;
    body.insert(QStringLiteral("to"), recipient);
    const IdPath path = idPath(kSales, id, QStringLiteral("/send_invoice/"));
    if (!path)
        co_return path.failed<CrmObject>();
    const QByteArray method("POST");
    const Refusal refusal{{QStringLiteral("error")}, QStringLiteral("Could not send the invoice")};
    const Exchange x = co_await exchange(method, path.text, jsonBody(body));
    // The last argument makes any 2xx answer count as done, because the sending has been accepted
    // and an error would invite a second mail. A 200 with an HTML body thus gives ok with an empty
    // value, while a 500 still gives the refusal text.
    co_return objectOf(x, refusal, true);
}

QCoro::Task<CrmOutcome> CRMService::updateSaleDeliveryStatus(qint64 id, QString state)
{
    return setDeliveryStatus(kSales, id, state);
}

// Posts to the same address as updateSaleDeliveryStatus but fixes the state and adds quantity and
// date. The final true keeps the server's reply in the outcome for the caller to read.
QCoro::Task<CrmOutcome> CRMService::markSaleDelivered(qint64 id, qint64 quantity,
                                                      QString deliveryDate)
{
    return recordDelivery(kSales, id, QStringLiteral("DELIVERED"), quantity, deliveryDate, true);
}

// The file is optional: with an empty filePath, upload leaves out the file part and sends
// deal_note alone.
QCoro::Task<CrmOutcome> CRMService::uploadDeliveryAttachment(qint64 id, QString dealNote,
                                                             QString filePath)
{
    const QueryTexts fields{{QStringLiteral("deal_note"), dealNote}};
    const QString field = QStringLiteral("delivery_attachment");
    // The callback captures copies and no this, since upload is static. It is not a coroutine, so
    // upload has taken its own copies by the time the callback returns.
    return onRecord<CrmOutcome>(kSales, id, QStringLiteral("/upload_delivery_proof/"),
                                [fields, field, filePath](QString path) {
                                    return upload(path, fields, field, filePath, answerRefusal());
                                });
}

// Shares its address with uploadDeliveryAttachment, and the name of the file part is what tells
// the two apart. Here an empty filePath ends in "No file selected." without an upload.
QCoro::Task<CrmOutcome> CRMService::uploadConsiderationCopy(qint64 id, QString filePath)
{
    const QString field = QStringLiteral("consideration_copy");
    return onRecord<CrmOutcome>(kSales, id, QStringLiteral("/upload_delivery_proof/"),
                                [field, filePath](QString path) {
                                    return uploadFile(path, field, filePath, answerRefusal());
                                });
}

QCoro::Task<CrmOutcome> CRMService::uploadSignedDealNote(qint64 id, QString filePath)
{
    const QString field = QStringLiteral("signed_deal_note");
    // Unlike answerRefusal, this looks at "error" and "detail" but not at "message", and it has no
    // fallback text of its own.
    const Refusal refusal{{QStringLiteral("error"), QStringLiteral("detail")}, {}};
    return onRecord<CrmOutcome>(kSales, id, QStringLiteral("/upload_signed_deal_note/"),
                                [field, filePath, refusal](QString path) {
                                    return uploadFile(path, field, filePath, refusal);
                                });
}

QCoro::Task<CrmList> CRMService::fetchSignedDealNoteCheck()
{
    const QString path = QStringLiteral("/crm/signed-deal-note-check/?status=all");
    co_return co_await getList(path);
}

// Posts to the address that fetchSignedDealNoteCheck reads, without the status query. The id
// travels in the body, so it is checked here rather than by idPath.
QCoro::Task<CrmOutcome> CRMService::verifySignedDealNote(qint64 saleId)
{
    if (isBadId(saleId))
        co_return badIdFailure<CrmOutcome>(saleId);
    QJsonObject body;
    body.insert(QStringLiteral("sale"), saleId);
    const QString path = QStringLiteral("/crm/signed-deal-note-check/");
    co_return co_await postResult(path, body, s_resultTimeout);
}

// A false value has two meanings: the server said no, or the read failed. The caller has to look
// at ok to tell them apart; a missing can_generate also counts as no.
QCoro::Task<CrmReply<bool>> CRMService::canGenerateEmergencyDealNote()
{
    const QString path = QStringLiteral("/crm/emergency-deal-note/");
    const CrmObject reply = co_await getObject(path);
    CrmReply<bool> result;
    result.ok = reply.ok;
    result.takeStatusOf(reply);
    // Only the JSON value true grants it; "true" as text does not.
    result.value =
        reply.ok && reply.value.value(QStringLiteral("can_generate")) == QJsonValue(true);
    co_return result;
}

// Sends JSON but receives the note as raw bytes, which is why it uses answerOf and not one of the
// JSON readers. The client name is sent in every case, the client id only when there is one.
QCoro::Task<CrmReply<QByteArray>>
CRMService::generateEmergencyDealNote(std::optional<qint64> clientId, QString clientName,
                                      QString productName, qint64 quantity, QString saleDate,
                                      double rate, double stampPercent, double tdsPercent)
{
    QJsonObject body;
    if (clientId)
        body.insert(QStringLiteral("client_id"), *clientId);
    body.insert(QStringLiteral("client_name"), clientName);
    body.insert(QStringLiteral("product_name"), productName);
    body.insert(QStringLiteral("sale_date"), saleDate);
    body.insert(QStringLiteral("quantity"), quantity);
    body.insert(QStringLiteral("rate"), rate);
    body.insert(QStringLiteral("stamp_percent"), stampPercent);
    body.insert(QStringLiteral("tds_percent"), tdsPercent);
    const QString path = QStringLiteral("/crm/emergency-deal-note/");
    const QByteArray method("POST");
    const Refusal refusal{{QStringLiteral("error")},
                          QStringLiteral("Failed to generate deal note")};
    const Exchange x = co_await exchange(method, path, jsonBody(body), s_resultTimeout);

    CrmReply<QByteArray> result;
    // The pointer refers to the response inside x, so x must stay alive while the body is copied.
    // On failure answerOf has already filled in the error, and ok stays unset.
    if (const net::Response *r = answerOf(x, refusal, result.status, result.error, result.kind)) {
        result.value = r->body;
        result.ok = true;
    }
    co_return result;
}

QCoro::Task<CrmList> CRMService::searchSaleClients(QString text)
{
    // The text is encoded and not appended as typed, since a raw & or # would cut the value short:
    // "A&B" would arrive as "A".
    const QueryTexts pairs{{QStringLiteral("q"), text}};
    const QString path = QStringLiteral("/crm/sale-clients/?") + encodePairs(pairs);
    co_return co_await getList(path);
}

// The id goes into the query as text, so no path helper checks it and the test here has to come
// first.
QCoro::Task<CrmList> CRMService::fetchSaleBatches(qint64 productId)
{
    if (isBadId(productId))
        co_return badIdFailure<CrmList>(productId);
    const QueryTexts pairs{{QStringLiteral("product_id"), QString::number(productId)}};
    const QString path = QStringLiteral("/crm/stock/batches/sale/?") + encodePairs(pairs);
    co_return co_await getList(path);
}

QCoro::Task<CrmList> CRMService::fetchSaleProducts()
{
    const QString path = kSales + QStringLiteral("products/");
    co_return co_await getList(path);
}

QCoro::Task<CrmList> CRMService::fetchSalesPersons()
{
    const QString path = QStringLiteral("/crm/crm-users-dropdown/");
    co_return co_await getList(path);
}

QCoro::Task<CrmList> CRMService::fetchSalePayments(qint64 id)
{
    return recordList(kSales, id, QStringLiteral("/payments/"));
}

QCoro::Task<CrmList> CRMService::fetchTransferShares()
{
    const QString path = QStringLiteral("/crm/transfer-shares/");
    co_return co_await getList(path);
}

// The address ends in "pending-receivables/", in the plural, and is not the "pending-receivable/"
// that fetchPendingReceivableSummary reads.
QCoro::Task<CrmList> CRMService::fetchPendingReceivables()
{
    const QString path = QStringLiteral("/crm/reports/pending-receivables/");
    co_return co_await getList(path);
}

QCoro::Task<CrmList> CRMService::fetchMarginReport()
{
    const QString path = QStringLiteral("/crm/reports/margin/");
    co_return co_await getList(path);
}

// Reads the same address as fetchMarginReport, for callers that want the bytes and not decoded
// rows.
QCoro::Task<CrmBody> CRMService::fetchMarginReportBody()
{
    const QString path = QStringLiteral("/crm/reports/margin/");
    co_return co_await getBody(path);
}
