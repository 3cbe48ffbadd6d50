// Accounting book endpoints of the CRM client: journal, ledger, party statement, bank book and
// day book. The server computes every balance; these carry the filters and bring its objects
// back.

#include "features/crm_client/services/crm_service.h"

#include "core/json.h"

namespace {

// Builds the address of each accounting report or journal action, sends the request and returns
// the answer largely as it came. Filtered reads collect key and value pairs for withQuery, while
// the two party statement calls join encodePairs to a fixed question mark and so need at least one
// pair. Journal entries are listed and created at the same base path, and a decision adds an id
// and a suffix to it. Only fetchStatementParties takes an answer apart, because its list sits
// inside an object.
const QString kEntries = QStringLiteral("/crm/journal/entries/");

} // namespace

QCoro::Task<CrmObject> CRMService::fetchJournalEntries(QString search, QString status)
{
    const QueryValues pairs{{QStringLiteral("status"), status}, {QStringLiteral("search"), search}};
    const QString path = withQuery(kEntries, pairs);
    co_return co_await getObject(path);
}

QCoro::Task<CrmObject> CRMService::fetchJournalOpenBalances(QString bucket, QString dealType,
                                                            QString direction, QString maxAmount,
                                                            QString search)
{
    // The parameters are all QString, so swapped arguments would still compile. The pairs also
    // stand in another order than the signature: bucket is the first parameter but the third pair.
    const QueryValues pairs{{QStringLiteral("deal_type"), dealType},
                            {QStringLiteral("direction"), direction},
                            {QStringLiteral("bucket"), bucket},
                            {QStringLiteral("max_amount"), maxAmount},
                            {QStringLiteral("search"), search}};
    const QString path = withQuery(QStringLiteral("/crm/journal/open-balances/"), pairs);
    co_return co_await getObject(path);
}

QCoro::Task<CrmObject> CRMService::fetchJournalMeta()
{
    const QString path = QStringLiteral("/crm/journal/meta/");
    co_return co_await getObject(path);
}

QCoro::Task<CrmOutcome> CRMService::createJournalEntry(QJsonObject entry, QString idempotencyKey)
{
    // Creating is the one journal post that passes an idempotency key; preview, approve and reject
    // send none.
    co_return co_await postJson(kEntries, entry, s_jsonTimeout, idempotencyKey);
}

QCoro::Task<CrmOutcome> CRMService::previewJournalEntry(QJsonObject draft)
{
    const QString path = QStringLiteral("/crm/journal/preview/");
    // The draft goes to an address of its own, not to kEntries where entries are created.
    co_return co_await postJson(path, draft, s_jsonTimeout);
}

QCoro::Task<CrmOutcome> CRMService::approveJournalEntry(qint64 id, QString remarks)
{
    QJsonObject body;
    // remarks is inserted even when it is empty, so the field is present in each approval.
    body.insert(QStringLiteral("remarks"), remarks);
    const IdPath path = idPath(kEntries, id, QStringLiteral("/approve/"));
    // An id that gives no path ends the call here, before any request is made.
    if (!path)
        co_return path.failed<CrmOutcome>();
    co_return co_await postJson(path.text, body, s_jsonTimeout);
}

QCoro::Task<CrmOutcome> CRMService::rejectJournalEntry(qint64 id, QString reason)
{
    QJsonObject body;
    // Takes the same steps as an approval, but the text travels under reason instead of remarks.
    body.insert(QStringLiteral("reason"), reason);
    const IdPath path = idPath(kEntries, id, QStringLiteral("/reject/"));
    if (!path)
        co_return path.failed<CrmOutcome>();
    co_return co_await postJson(path.text, body, s_jsonTimeout);
}

QCoro::Task<CrmObject> CRMService::fetchLedger()
{
    const QString path = QStringLiteral("/crm/ledger/");
    co_return co_await getObject(path);
}

QCoro::Task<CrmObject> CRMService::fetchPartyStatement(QString partyType,
                                                       std::optional<QString> partyId,
                                                       std::optional<QString> from,
                                                       std::optional<QString> to)
{
    // type is added unconditionally, which is what lets the path below end its fixed part with a
    // question mark.
    QueryTexts pairs{{QStringLiteral("type"), partyType}};
    if (partyId)
        pairs.append({QStringLiteral("id"), *partyId});
    // An unset optional leaves its pair out, but one that holds an empty text still adds it. With
    // partyId and to unset and from set, the pairs are type and from.
    if (from)
        pairs.append({QStringLiteral("from"), *from});
    if (to)
        pairs.append({QStringLiteral("to"), *to});
    const QString path = QStringLiteral("/crm/party-statement/?") + encodePairs(pairs);
    co_return co_await getObject(path);
}

QCoro::Task<CrmList> CRMService::fetchStatementParties(QString partyType)
{
    const QueryTexts pairs{{QStringLiteral("type"), partyType}};
    const QString path = QStringLiteral("/crm/statement-parties/?") + encodePairs(pairs);
    // Read with getObject although the caller gets a list, because the parties come under a key of
    // an object.
    const CrmObject reply = co_await getObject(path);

    CrmList result;
    // The status details are taken over before the check, so a failed reply reaches the caller
    // with them and with an empty list.
    result.takeStatusOf(reply);
    if (!reply.ok)
        co_return result;
    const QJsonValue parties = reply.value.value(QStringLiteral("parties"));
    // Missing and null both pass as "no parties". Another value that is not an array, such as a
    // text or an object, is an error and returns before ok is set.
    if (!parties.isUndefined() && !parties.isNull() && !parties.isArray()) {
        result.error = QStringLiteral("Unexpected response from the server.");
        co_return result;
    }
    // toArray() gives an empty array for a missing or null value, so that case ends as a
    // successful empty list. The reader hands each object on unchanged.
    const auto list =
        json::readList<QJsonObject>(parties.toArray(), [](const QJsonObject &o) { return o; });
    result.value = list.items;
    // The skipped count is passed on so that a caller can tell a shortened list from a full one.
    result.skipped = list.skipped;
    result.ok = true;
    co_return result;
}

QCoro::Task<CrmObject> CRMService::fetchBankBookBanks(QString dateFrom, QString dateTo,
                                                      QString status)
{
    // The bank book reports use the keys date_from and date_to, whereas the party statement uses
    // from and to.
    const QueryValues pairs{{QStringLiteral("date_from"), dateFrom},
                            {QStringLiteral("date_to"), dateTo},
                            {QStringLiteral("status"), status}};
    const QString path = withQuery(QStringLiteral("/crm/reports/bank-book/banks/"), pairs);
    co_return co_await getObject(path);
}

// The filters are taken by value, so the coroutine's frame owns them and does not depend on the
// caller's object staying alive.
QCoro::Task<CrmObject> CRMService::fetchBankBook(BankBookFilters filters)
{
    // These keys are not those of the day book: a party is party_id here and party there, and the
    // deal keys exist only here. A new field in BankBookFilters also needs a pair in this list, or
    // it is never sent.
    const QueryValues pairs{{QStringLiteral("bank_id"), filters.bankId},
                            {QStringLiteral("date_from"), filters.dateFrom},
                            {QStringLiteral("date_to"), filters.dateTo},
                            {QStringLiteral("txn_type"), filters.txnType},
                            {QStringLiteral("status"), filters.status},
                            {QStringLiteral("party_type"), filters.partyType},
                            {QStringLiteral("party_id"), filters.partyId},
                            {QStringLiteral("deal_type"), filters.dealType},
                            {QStringLiteral("deal_code"), filters.dealCode},
                            {QStringLiteral("product_id"), filters.productId},
                            {QStringLiteral("mode"), filters.mode},
                            {QStringLiteral("created_by_id"), filters.createdById},
                            {QStringLiteral("min_amount"), filters.minAmount},
                            {QStringLiteral("max_amount"), filters.maxAmount},
                            {QStringLiteral("search"), filters.search}};
    const QString path = withQuery(QStringLiteral("/crm/reports/bank-book/"), pairs);
    co_return co_await getObject(path);
}

QCoro::Task<CrmList> CRMService::fetchBankBookParties(QString bankId, QString partyType)
{
    // Only the bank and the party type narrow this list; the dates and other bank book filters are
    // not sent.
    const QueryValues pairs{{QStringLiteral("party_type"), partyType},
                            {QStringLiteral("bank_id"), bankId}};
    const QString path = withQuery(QStringLiteral("/crm/reports/bank-book/parties/"), pairs);
    co_return co_await getList(path);
}

// A plain function, so it can take the filters by reference: it is done with them when it returns.
// Both day book readers get their path here, which gives them the same query for the same filters,
// and a pair added here reaches both.
QString CRMService::dayBookPath(const DayBookFilters &filters)
{
    const QueryValues pairs{{QStringLiteral("search"), filters.search},
                            {QStringLiteral("vch_type"), filters.vchType},
                            {QStringLiteral("status"), filters.status},
                            {QStringLiteral("product_id"), filters.productId},
                            {QStringLiteral("bank_id"), filters.bankId},
                            {QStringLiteral("party_type"), filters.partyType},
                            {QStringLiteral("party"), filters.party},
                            {QStringLiteral("person"), filters.person},
                            {QStringLiteral("mode"), filters.mode},
                            {QStringLiteral("min_amount"), filters.minAmount},
                            {QStringLiteral("max_amount"), filters.maxAmount},
                            {QStringLiteral("date_from"), filters.dateFrom},
                            {QStringLiteral("date_to"), filters.dateTo}};
    return withQuery(QStringLiteral("/crm/reports/day-book/"), pairs);
}

QCoro::Task<CrmObject> CRMService::fetchDayBook(DayBookFilters filters)
{
    const QString path = dayBookPath(filters);
    co_return co_await getObject(path);
}

// Asks the same address as fetchDayBook but goes through getBody, so the caller receives a CrmBody
// instead of a CrmObject.
QCoro::Task<CrmBody> CRMService::fetchDayBookBody(DayBookFilters filters)
{
    const QString path = dayBookPath(filters);
    co_return co_await getBody(path);
}
