// Receivable, payable, margin and share-list reports and the two transaction desks of the CRM
// client. Every read sends only the filters that are not empty.

#include "features/crm_client/services/crm_service.h"

#include "core/register/parallel.h"

#include <QtConcurrent>
#include <qcoro/qcorofuture.h>

namespace {

// Turns a set of filters into an address under kReports and reads the answer as a list, except for
// the management margin, which is a single object. reportPairs picks from ReportFilters the values
// named by a key list, so a filter that a report does not list is silently ignored. The pending
// and BA reports have their rows decoded on a background pool through getListInBackground, while
// the others go through getList. The two transaction desks share fetchTransactions and
// saveTransactionId and differ in nothing but the address.
const QString kReports = QStringLiteral("/crm/reports/");
const QString kDelivery = QStringLiteral("/crm/delivery-transactions/");
const QString kReceipt = QStringLiteral("/crm/receipt-transactions/");

const QString kSearch = QStringLiteral("search");
const QString kProduct = QStringLiteral("product_id");
const QString kSalesPerson = QStringLiteral("sales_person_id");
const QString kBaStatus = QStringLiteral("ba_status");
const QString kDelivered = QStringLiteral("delivery_status");
const QString kFrom = QStringLiteral("date_from");
const QString kTo = QStringLiteral("date_to");

} // namespace

// Awaits the exchange first and gives only the decoding of the reply to the pool, so a long report
// does not hold up the thread that asked for it. The path is taken by value because the coroutine
// can outlive the caller's argument.
QCoro::Task<CrmList> CRMService::getListInBackground(QString path)
{
    const QByteArray method("GET");
    Exchange x = co_await exchange(method, path, std::nullopt);
    // The reply is moved into the lambda, so x must not be read again below. No this is captured,
    // which works because listOf and answerRefusal are static; keep them free of service state, as
    // they run on another thread here.
    QFuture<CrmList> reading = QtConcurrent::run(
        register_core::backgroundPool(), [x = std::move(x)] { return listOf(x, answerRefusal()); });
    CrmList list = co_await reading;
    co_return list;
}

CRMService::QueryValues CRMService::reportPairs(const ReportFilters &filters,
                                                const QStringList &keys)
{
    QueryValues pairs;
    // One pair comes out per key, in the order of the keys, and an empty filter is not dropped at
    // this point. With the keys product_id and date_from, a productId of "7" and no start date,
    // the result is product_id with "7", then date_from with an empty value.
    for (const QString &key : keys) {
        // Starts empty for each key, so a key that no branch knows yields a pair with an empty
        // value. A new filter needs both a constant above and a branch here.
        QString value;
        if (key == kSearch)
            value = filters.search;
        else if (key == kProduct)
            value = filters.productId;
        else if (key == kSalesPerson)
            value = filters.salesPersonId;
        else if (key == kBaStatus)
            value = filters.baStatus;
        else if (key == kDelivered)
            value = filters.deliveryStatus;
        else if (key == kFrom)
            value = filters.dateFrom;
        else if (key == kTo)
            value = filters.dateTo;
        pairs.append({key, value});
    }
    return pairs;
}

QCoro::Task<CrmList> CRMService::fetchPendingReceivableSummary(ReportFilters filters)
{
    const QStringList keys{kSearch, kProduct, kFrom, kTo};
    const QString path =
        withQuery(kReports + QStringLiteral("pending-receivable/"), reportPairs(filters, keys));
    co_return co_await getListInBackground(path);
}

// A null clientId leaves client_id out of the query, while a bad one ends the call with a failure
// before anything is sent. filters.search has no effect here, unlike in the summary.
QCoro::Task<CrmList> CRMService::fetchPendingReceivableDetail(std::optional<qint64> clientId,
                                                              ReportFilters filters)
{
    if (clientId && isBadId(*clientId))
        co_return badIdFailure<CrmList>(*clientId);
    const QStringList keys{kProduct, kFrom, kTo};
    QueryValues pairs;
    if (clientId)
        pairs.append({QStringLiteral("client_id"), *clientId});
    pairs.append(reportPairs(filters, keys));
    const QString path = withQuery(kReports + QStringLiteral("pending-receivable/detail/"), pairs);
    co_return co_await getListInBackground(path);
}

QCoro::Task<CrmList> CRMService::fetchPendingPayableSummary(ReportFilters filters)
{
    const QStringList keys{kSearch, kProduct, kFrom, kTo};
    const QString path =
        withQuery(kReports + QStringLiteral("pending-payable/"), reportPairs(filters, keys));
    co_return co_await getListInBackground(path);
}

// Works like the receivable detail with vendor_id as the party key. A null id is valid input and
// is tested first, since reading an empty optional is undefined.
QCoro::Task<CrmList> CRMService::fetchPendingPayableDetail(std::optional<qint64> vendorId,
                                                           ReportFilters filters)
{
    if (vendorId && isBadId(*vendorId))
        co_return badIdFailure<CrmList>(*vendorId);
    const QStringList keys{kProduct, kFrom, kTo};
    QueryValues pairs;
    if (vendorId)
        pairs.append({QStringLiteral("vendor_id"), *vendorId});
    pairs.append(reportPairs(filters, keys));
    const QString path = withQuery(kReports + QStringLiteral("pending-payable/detail/"), pairs);
    co_return co_await getListInBackground(path);
}

// Of the reports here, the BA summary and detail are the two that pass on delivery_status.
QCoro::Task<CrmList> CRMService::fetchBAPayableSummary(ReportFilters filters)
{
    const QStringList keys{kSearch, kProduct, kSalesPerson, kDelivered, kFrom, kTo};
    const QString path =
        withQuery(kReports + QStringLiteral("ba-payable/"), reportPairs(filters, keys));
    co_return co_await getListInBackground(path);
}

QCoro::Task<CrmList> CRMService::fetchBAPayableDetail(std::optional<qint64> baId,
                                                      ReportFilters filters)
{
    if (baId && isBadId(*baId))
        co_return badIdFailure<CrmList>(*baId);
    const QStringList keys{kProduct, kSalesPerson, kDelivered, kFrom, kTo};
    QueryValues pairs;
    if (baId)
        pairs.append({QStringLiteral("ba_id"), *baId});
    pairs.append(reportPairs(filters, keys));
    const QString path = withQuery(kReports + QStringLiteral("ba-payable/detail/"), pairs);
    co_return co_await getListInBackground(path);
}

// Takes ba_status but neither search nor delivery_status, so values set for those two do not
// change the request.
QCoro::Task<CrmList> CRMService::fetchNetMarginReport(ReportFilters filters)
{
    const QStringList keys{kProduct, kSalesPerson, kBaStatus, kFrom, kTo};
    const QString path =
        withQuery(kReports + QStringLiteral("net-margin/"), reportPairs(filters, keys));
    co_return co_await getList(path);
}

QCoro::Task<CrmList> CRMService::fetchDetailedMarginReport(ReportFilters filters)
{
    const QStringList keys{kProduct, kSalesPerson, kBaStatus, kFrom, kTo};
    const QString path =
        withQuery(kReports + QStringLiteral("detailed-margin/"), reportPairs(filters, keys));
    co_return co_await getList(path);
}

// Takes no filters and expects a JSON object, so the caller gets a CrmObject where the other
// reports give a CrmList.
QCoro::Task<CrmObject> CRMService::fetchManagementMarginReport()
{
    const QString path = kReports + QStringLiteral("management-margin/");
    co_return co_await getObject(path);
}

QCoro::Task<CrmList> CRMService::fetchBuyReceivedShareListReport(ReportFilters filters)
{
    const QStringList keys{kSearch, kProduct, kFrom, kTo};
    const QString path = withQuery(kReports + QStringLiteral("buy-received-share-list/"),
                                   reportPairs(filters, keys));
    co_return co_await getList(path);
}

QCoro::Task<CrmList> CRMService::fetchSaleTransferShareListReport(ReportFilters filters)
{
    const QStringList keys{kSearch, kProduct, kFrom, kTo};
    const QString path = withQuery(kReports + QStringLiteral("sale-transfer-share-list/"),
                                   reportPairs(filters, keys));
    co_return co_await getList(path);
}

// The "status" pair has a key of its own, distinct from the ba_status and delivery_status of the
// reports. The parameters are by value because both callers return the task without awaiting it,
// and their own copies may be gone before it ends.
QCoro::Task<CrmList> CRMService::fetchTransactions(QString path, TransactionFilters filters)
{
    const QueryValues pairs{{kSearch, filters.search},
                            {QStringLiteral("status"), filters.status},
                            {kFrom, filters.dateFrom},
                            {kTo, filters.dateTo}};
    const QString address = withQuery(path, pairs);
    co_return co_await getList(address);
}

QCoro::Task<CrmOutcome> CRMService::saveTransactionId(QString path, qint64 batchId,
                                                      QString transactionId,
                                                      std::optional<QString> remarks)
{
    if (isBadId(batchId))
        co_return badIdFailure<CrmOutcome>(batchId);
    QJsonObject body;
    body.insert(QStringLiteral("batch"), batchId);
    body.insert(QStringLiteral("transaction_id"), transactionId);
    // Null remarks leave the key out, whereas an empty string is sent as an empty text, so the
    // server can tell the two apart.
    if (remarks)
        body.insert(QStringLiteral("remarks"), *remarks);
    const QByteArray method("POST");
    // The fallback serves a refusal that has no usable "error" entry. When no answer came at all,
    // outcomeOf picks its text elsewhere and does not use this one.
    const Refusal refusal{{QStringLiteral("error")},
                          QStringLiteral("Could not save the transaction ID")};
    const Exchange x = co_await exchange(method, path, jsonBody(body));
    co_return outcomeOf(x, refusal);
}

// Not a coroutine itself: it returns the task of fetchTransactions, which holds its own copies of
// the address and the filters.
QCoro::Task<CrmList> CRMService::fetchDeliveryTransactions(TransactionFilters filters)
{
    return fetchTransactions(kDelivery, filters);
}

QCoro::Task<CrmList> CRMService::fetchReceiptTransactions(TransactionFilters filters)
{
    return fetchTransactions(kReceipt, filters);
}

QCoro::Task<CrmOutcome> CRMService::saveDeliveryTransactionId(qint64 batchId, QString transactionId,
                                                              std::optional<QString> remarks)
{
    return saveTransactionId(kDelivery, batchId, transactionId, remarks);
}

QCoro::Task<CrmOutcome> CRMService::saveReceiptTransactionId(qint64 batchId, QString transactionId,
                                                             std::optional<QString> remarks)
{
    return saveTransactionId(kReceipt, batchId, transactionId, remarks);
}
