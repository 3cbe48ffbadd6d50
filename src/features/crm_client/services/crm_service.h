#pragma once

// The CRM portal's client of the backend: one static operation per endpoint, never
// instantiated, no state. Every request goes through the network layer (one token refresh and
// resend after a 401) with the bearer and JSON headers; paths are relative to the API root
// ("<base>/api") and end with "/" before any query. Any 2xx answer is success. Operations
// return the records of crm_result.h, so a refusal or a dropped connection never looks like
// an empty answer; only the ones documented as throwing raise AppError. A record id that was
// never read (0 or below) is never sent: an operation given one fails at once with
// "Invalid record id (<id>): nothing was sent." and sends nothing.

#include "core/net/net.h"
#include "core/net/record_path.h"
#include "features/crm_client/services/crm_result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

class CRMService
{
public:
    CRMService() = delete;

    // Query pairs in the order they are sent.
    using QueryValues = QList<QPair<QString, QVariant>>;
    using QueryTexts = QList<QPair<QString, QString>>;

    // ---- Notifications (portal codes "CRM", "LMS", "HRMS")

    // GET "/crm/notifications/" with "?portal=<code>" (no query for an empty code). The
    // notification objects in the server's order; entries that are not objects are skipped.
    static QCoro::Task<CrmList> fetchNotifications(QString portal);
    // POST "/crm/notifications/<id>/read/" without a body.
    static QCoro::Task<CrmOutcome> markNotificationRead(qint64 id);
    // POST "/crm/notifications/mark-all-read/" with {"type", "ids", "portal"}, each only when
    // not empty (an empty object when none).
    static QCoro::Task<CrmOutcome> markAllNotificationsRead(QString portal, QString type = {},
                                                            QList<qint64> ids = {});
    // GET "/crm/notifications/briefing/?portal=<code>" (also for an empty code), with
    // "&refresh=1" when the server is to compute it afresh. Keys read: "text", "engine",
    // "unread_count".
    static QCoro::Task<CrmObject> fetchNotificationBriefing(QString portal, bool refresh = false);
    // GET "/crm/notification-settings/": objects with "notification_type", "role_ids",
    // "user_ids".
    static QCoro::Task<CrmList> fetchNotificationSettings();
    // POST "/crm/notification-settings/" with {"notification_type", "role_ids", "user_ids"}.
    static QCoro::Task<CrmOutcome>
    saveNotificationSetting(QString notificationType, QList<qint64> roleIds, QList<qint64> userIds);
    // GET "/crm/roles/": objects with "id" and "name".
    static QCoro::Task<CrmList> fetchRoles();
    // GET "/crm/users/": objects with "id" and "name"; entries that are not objects are
    // skipped and counted.
    static QCoro::Task<CrmList> fetchCRMUsers();

    // ---- Share purchases ("/crm/share-purchases/")

    // GET with "payable=1" (payableOnly), "supplier_id" and "ba_id", in that order, each only
    // when given; no query when none applies. Purchase objects (see SharePurchase).
    static QCoro::Task<CrmList> fetchSharePurchases(bool payableOnly = false,
                                                    std::optional<qint64> supplierId = {},
                                                    std::optional<qint64> baId = {});
    // The same request with its answer left unread, for a list that reads it off the UI
    // thread (core/register's RowReader); failures as fetchSharePurchases tells them.
    static QCoro::Task<CrmBody> fetchSharePurchasesBody(bool payableOnly = false,
                                                        std::optional<qint64> supplierId = {},
                                                        std::optional<qint64> baId = {});
    // POST of the purchase form's object with idempotencyKey as its "Idempotency-Key" header
    // (none when empty), waiting at most 30 s. Its amounts (cost_to_brevanta,
    // stamp_duty_value, vendor_tds_amount, total_buy_payment and the three due_payment_* keys)
    // are sent rounded to paise.
    static QCoro::Task<CrmOutcome> createSharePurchase(QJsonObject purchase,
                                                       QString idempotencyKey = {});
    // POST "<id>/update_delivery/" {"delivery_status": "RECEIVED_IN_DP", "quantity",
    // "delivery_date"}. A refusal tells the reply's "error", else "Failed to update delivery
    // status".
    static QCoro::Task<CrmOutcome> markPurchaseReceived(qint64 id, qint64 quantity,
                                                        QString deliveryDate);
    // POST "<id>/update_delivery/" {"delivery_status": state}.
    static QCoro::Task<CrmOutcome> updateDeliveryStatus(qint64 id, QString state);
    // PATCH "<id>/edit-charges/" {"stamp_duty_paid_by", "vendor_tds_mode"}, waiting at most
    // 30 s. value: the reply object (the purchase's updated fields, "status" included; empty
    // when a 2xx answer cannot be read); error:
    // the reply's "error", else "detail", else "Request failed (<status>)"; the time-out text (kind
    // Timeout) when no answer came in time.
    static QCoro::Task<CrmObject> updatePendingBuyCharges(qint64 id, QString stampDutyPaidBy,
                                                          QString vendorTdsMode);
    // POST "<id>/approve/" without a body.
    static QCoro::Task<CrmOutcome> approvePurchase(qint64 id);
    // POST "<id>/reject/" {"reason"}.
    static QCoro::Task<CrmOutcome> rejectPurchase(qint64 id, QString reason);
    // POST "<id>/delete_purchase/" without a body (to the recycle bin).
    static QCoro::Task<CrmOutcome> deletePurchase(qint64 id);
    // GET "deleted/".
    static QCoro::Task<CrmList> fetchDeletedPurchases();
    // POST "<id>/restore/" without a body.
    static QCoro::Task<CrmOutcome> restorePurchase(qint64 id);
    // DELETE "<id>/permanent_delete/".
    static QCoro::Task<CrmOutcome> permanentDeletePurchase(qint64 id);
    // GET "<id>/payments/".
    static QCoro::Task<CrmList> fetchPurchasePayments(qint64 id);
    // GET "/crm/vendor-tds-preview/" with "supplier", "deal_date", "quantity", "landing_rate"
    // (always, empty texts included), "landing_rate_to_ba" (only when not empty) and
    // "tds_mode" (always). Keys read by the form: "tds_percent", "tds_amount", "over_limit",
    // "tds_applies", "taxable_value", "deal_value".
    static QCoro::Task<CrmObject> fetchVendorTdsPreview(qint64 supplierId, QString dealDate,
                                                        QString quantity, QString landingRate,
                                                        QString landingRateToBa, QString tdsMode);
    // GET "vendors/" and "products/".
    static QCoro::Task<CrmList> fetchPurchaseVendors();
    static QCoro::Task<CrmList> fetchPurchaseProducts();
    // GET "/crm/share-entities/": the buying entities.
    static QCoro::Task<CrmList> fetchEntities();
    // POST "/crm/share-entities/" {"name"}: the new entity object.
    static QCoro::Task<CrmObject> createEntity(QString name);

    // ---- Share sales ("/crm/share-sales/"). Sale objects are handed on as the server sent
    // them; the sale record is built by its callers.

    // GET with "payable=1", "client_id", "ba_id", in that order, each only when given.
    static QCoro::Task<CrmList> fetchShareSales(bool payableOnly = false,
                                                std::optional<qint64> clientId = {},
                                                std::optional<qint64> baId = {});
    // The same request with its answer left unread (lists that accept other answer shapes or
    // read it off the UI thread); failures as fetchShareSales tells them.
    static QCoro::Task<CrmBody> fetchShareSalesBody(bool payableOnly = false,
                                                    std::optional<qint64> clientId = {},
                                                    std::optional<qint64> baId = {});
    // GET "<id>/": the sale object.
    static QCoro::Task<CrmObject> fetchSaleDetail(qint64 id);
    // POST of the sale form's object with idempotencyKey as its "Idempotency-Key" header (none
    // when empty), under the network layer's own limit.
    static QCoro::Task<CrmOutcome> createShareSale(QJsonObject sale, QString idempotencyKey = {});
    // POST "<id>/approve/" without a body; POST "<id>/reject/" {"rejection_reason"}.
    static QCoro::Task<CrmOutcome> approveSale(qint64 id);
    static QCoro::Task<CrmOutcome> rejectSale(qint64 id, QString reason);
    // POST "<id>/delete_sale/" without a body; GET "deleted/"; POST "<id>/restore/" without a
    // body; DELETE "<id>/permanent_delete/".
    static QCoro::Task<CrmOutcome> deleteSale(qint64 id);
    static QCoro::Task<CrmList> fetchDeletedSales();
    static QCoro::Task<CrmOutcome> restoreSale(qint64 id);
    static QCoro::Task<CrmOutcome> permanentDeleteSale(qint64 id);
    // GET "<id>/invoice/": the invoice object; a refusal tells the reply's "error", else
    // "Could not load the invoice".
    static QCoro::Task<CrmObject> fetchSaleInvoice(qint64 id);
    // POST "<id>/send_invoice/" {"to": "CLIENT" | "BA" | "BOTH"}: the result per recipient
    // (empty when a 2xx answer cannot be read); a refusal tells the reply's "error", else
    // "Could not send the invoice".
    static QCoro::Task<CrmObject> sendSaleInvoice(qint64 id, QString recipient);
    // POST "<id>/update_delivery/" {"delivery_status": state}.
    static QCoro::Task<CrmOutcome> updateSaleDeliveryStatus(qint64 id, QString state);
    // POST "<id>/update_delivery/" {"delivery_status": "DELIVERED", "quantity",
    // "delivery_date"}. reply["invoice"] is the invoice object when the answer carried one. A
    // refusal tells the reply's "error", else "Failed to update delivery status".
    static QCoro::Task<CrmOutcome> markSaleDelivered(qint64 id, qint64 quantity,
                                                     QString deliveryDate);
    // Multipart uploads (bearer header only, no resend after a 401; JPEG parts recompressed).
    // POST "<id>/upload_delivery_proof/" with the text field "deal_note" and, when a file is
    // given, the file part "delivery_attachment".
    static QCoro::Task<CrmOutcome> uploadDeliveryAttachment(qint64 id, QString dealNote,
                                                            QString filePath = {});
    // POST "<id>/upload_delivery_proof/" with the file part "consideration_copy"; without a
    // file nothing is sent and the outcome is a failure.
    static QCoro::Task<CrmOutcome> uploadConsiderationCopy(qint64 id, QString filePath);
    // POST "<id>/upload_signed_deal_note/" with the file part "signed_deal_note"; a refusal
    // tells the reply's "error", else "detail".
    static QCoro::Task<CrmOutcome> uploadSignedDealNote(qint64 id, QString filePath);
    // GET "/crm/signed-deal-note-check/?status=all"; POST "/crm/signed-deal-note-check/"
    // {"sale"} waiting at most 30 s.
    static QCoro::Task<CrmList> fetchSignedDealNoteCheck();
    static QCoro::Task<CrmOutcome> verifySignedDealNote(qint64 saleId);
    // GET "/crm/emergency-deal-note/": true only when the reply's "can_generate" is the JSON
    // value true.
    static QCoro::Task<CrmReply<bool>> canGenerateEmergencyDealNote();
    // POST "/crm/emergency-deal-note/" {"client_id" (only when given), "client_name",
    // "product_name", "sale_date", "quantity", "rate", "stamp_percent", "tds_percent"},
    // waiting at most 30 s: the PDF's bytes. A refusal tells the reply's "error", else "Failed
    // to generate deal note"; a time-out gives the time-out text (kind Timeout) (the server may
    // still have made the note).
    static QCoro::Task<CrmReply<QByteArray>>
    generateEmergencyDealNote(std::optional<qint64> clientId, QString clientName,
                              QString productName, qint64 quantity, QString saleDate, double rate,
                              double stampPercent, double tdsPercent);
    // GET "/crm/sale-clients/?q=<text>" (the text encoded whole).
    static QCoro::Task<CrmList> searchSaleClients(QString text);
    // GET "/crm/stock/batches/sale/?product_id=<id>": batches a sale can draw from.
    static QCoro::Task<CrmList> fetchSaleBatches(qint64 productId);
    // GET "products/", "/crm/crm-users-dropdown/", "<id>/payments/", "/crm/transfer-shares/",
    // "/crm/reports/pending-receivables/" and "/crm/reports/margin/".
    static QCoro::Task<CrmList> fetchSaleProducts();
    static QCoro::Task<CrmList> fetchSalesPersons();
    static QCoro::Task<CrmList> fetchSalePayments(qint64 id);
    static QCoro::Task<CrmList> fetchTransferShares();
    static QCoro::Task<CrmList> fetchPendingReceivables();
    static QCoro::Task<CrmList> fetchMarginReport();
    // The margin report's GET, the answer's body left unread (read off the UI thread).
    static QCoro::Task<CrmBody> fetchMarginReportBody();

    // ---- Approvals, onboarding and home

    // GET "/crm/approvals/queue/" with every filter whose value is not blank (sent
    // untrimmed), in the given order: the inbox page ("results", "allowed_kinds",
    // "truncated", "total").
    static QCoro::Task<CrmObject> fetchApprovalQueue(QueryTexts filters);
    // GET "/crm/approvals/people/": person objects.
    static QCoro::Task<CrmList> fetchApprovalPeople();
    // GET "/crm/approvals/report/" with the filters as above: the report object.
    static QCoro::Task<CrmObject> fetchApprovalReport(QueryTexts filters);
    // GET "/crm/approvals/report/export/" with the filters, then "ext" (format, "xlsx" or
    // "pdf") and "scope" (only when not blank): the whole answer (bytes and headers; the file
    // name is in "content-disposition"). A 403 tells "You are not allowed to download this
    // report.".
    static QCoro::Task<CrmReply<net::Response>>
    downloadApprovalReport(QueryTexts filters, QString format, QString scope = {});
    // GET "/crm/edit-requests/" with "status", "party_type", "q", each only when not empty.
    static QCoro::Task<CrmObject> fetchEditRequests(QString partyType, QString search,
                                                    QString status);
    // GET "/crm/edit-requests/<id>/".
    static QCoro::Task<CrmObject> fetchEditRequest(qint64 id);
    // POST "/crm/edit-requests/<id>/approve/" {} and ".../reject/" {"reason"}, waiting at most
    // 60 s; the reply's fields are kept.
    // idempotencyKey, when not empty, goes as the "Idempotency-Key" header (so do the other
    // decisions' and the stock movements' below).
    static QCoro::Task<CrmOutcome> approveEditRequest(qint64 id, QString idempotencyKey = {});
    static QCoro::Task<CrmOutcome> rejectEditRequest(qint64 id, QString reason,
                                                     QString idempotencyKey = {});
    // GET "/admin/onboarding-approvals/" (bearer header only). A refusal tells "Failed to load
    // pending onboarding approvals".
    static QCoro::Task<CrmList> fetchOnboardingApprovals();
    // POST "/admin/clients/<id>/approve/" {"product": "ASSOCIATE" for the onboarding type
    // "ASSOCIATE", else product (null when none), then every entry of furtherFields}. value:
    // the welcome mail's note (the reply's "welcome_email" "detail", trimmed), empty when
    // there is none. A refusal tells the reply's "error", else "Failed to approve".
    static QCoro::Task<CrmReply<QString>> approveOnboarding(qint64 customerId,
                                                            QString onboardingType,
                                                            std::optional<QString> product = {},
                                                            QJsonObject furtherFields = {},
                                                            QString idempotencyKey = {});
    // POST "/admin/clients/<id>/reject/" {"product" (as above), "reason"}. A refusal tells the
    // reply's "error", else "Failed to reject".
    static QCoro::Task<CrmOutcome> rejectOnboarding(qint64 customerId, QString onboardingType,
                                                    std::optional<QString> product, QString reason,
                                                    QString idempotencyKey = {});
    // GET "/lms/onboarding-list/" and "/lms/onboarding-approved/" (bearer header only). A
    // refusal tells "Failed to load LMS onboarding list" / "Failed to load approved
    // onboarding list".
    static QCoro::Task<CrmList> fetchLMSOnboardingList();
    static QCoro::Task<CrmList> fetchOnboardingApproved();
    // GET "/crm/stats/": the dashboard counters.
    static QCoro::Task<CrmObject> fetchStats();
    // GET "/crm/reports/pending-payable/total/" and ".../pending-receivable/total/": the
    // reply's "total" in paise (0 when absent or null; a number or numeric text, grouping
    // allowed; anything else, or an amount beyond any real one, is a failure).
    static QCoro::Task<CrmReply<qint64>> fetchPendingPayableTotal();
    static QCoro::Task<CrmReply<qint64>> fetchPendingReceivableTotal();
    // GET "/crm/crm-vendors/": the number of vendors of the answer's list (malformed entries
    // included).
    static QCoro::Task<CrmReply<qint64>> fetchVendorCount();

    // ---- Stock and settlements

    // GET "/crm/stock/batches/".
    static QCoro::Task<CrmList> fetchBatchStock();
    // The same request with its answer left unread (the stock desk reads it off the UI
    // thread). A refusal's error is the answer's body as it came (the desk reads "error",
    // "permission" and "role" from it), else "Request failed (<status>)".
    static QCoro::Task<CrmBody> fetchBatchStockBody();
    // POST "/crm/stock/allocate/" {batch, user, quantity, rate}, "/crm/stock-transfer/"
    // {batch, from_user, to_user, quantity, rate}, "/crm/stock-return/" {batch, user_id,
    // quantity}: the desk's object as passed, waiting at most 30 s. The reply's other fields
    // are kept (a refusal's "error", "permission" and "role").
    static QCoro::Task<CrmOutcome> allocateBatch(QJsonObject allocation,
                                                 QString idempotencyKey = {});
    static QCoro::Task<CrmOutcome> transferStock(QJsonObject transfer, QString idempotencyKey = {});
    static QCoro::Task<CrmOutcome> returnStock(QJsonObject stockReturn,
                                               QString idempotencyKey = {});
    // GET "/crm/allocations/".
    static QCoro::Task<CrmList> fetchAllocations();
    // POST "/crm/stamp/settle/" {"sale_id", "purchase_id" (each only when given), "paid_by",
    // "amount" (rupees, rounded to paise)}, waiting at most 30 s.
    static QCoro::Task<CrmOutcome> settleStamp(QString paidBy, std::optional<qint64> purchaseId,
                                               std::optional<qint64> saleId, double amount);
    // GET "/crm/stamp/pending/?scope=all&include_zero=1".
    static QCoro::Task<CrmObject> fetchStampPending();
    // POST "/crm/stamp/bulk-settle/" {"items": [{deal_type, deal_id, deal_code, paid_by}]},
    // waiting at most 60 s; the reply's "settled_count", "failed_count" and "results" are
    // kept.
    static QCoro::Task<CrmOutcome> bulkSettleStamp(QJsonArray items);
    // GET "/crm/tds/pending/?scope=all&include_zero=1" and "/crm/tds/client-report/".
    static QCoro::Task<CrmObject> fetchTdsPending();
    static QCoro::Task<CrmObject> fetchClientTdsReport();
    // POST "/crm/tds/settle/" {"deal_type", "deal_id", "amount" (rounded to paise), "utr_no",
    // "payment_date", "remarks", "settled_by" (only when not empty)}, waiting at most 30 s.
    static QCoro::Task<CrmOutcome> settleTds(qint64 dealId, QString dealType, QString paymentDate,
                                             QString remarks, QString settledBy, QString utrNo,
                                             double amount);
    // POST "/crm/tds/client-settle/" {"deal_id", "ref", "settled_date", "remarks",
    // "settled_by" (only when not empty)}, waiting at most 30 s.
    static QCoro::Task<CrmOutcome> settleClientTds(qint64 dealId, QString ref, QString remarks,
                                                   QString settledBy, QString settledDate);

    // ---- Accounting books. Filters are texts as the book screens format them (dates
    // yyyy-MM-dd); an empty filter is not sent.

    struct BankBookFilters
    {
        QString bankId, dateFrom, dateTo, txnType, status, partyType, partyId, dealType, dealCode,
            productId, mode, createdById, minAmount, maxAmount, search;
    };
    struct DayBookFilters
    {
        QString search, vchType, status, productId, bankId, partyType, party, person, mode,
            minAmount, maxAmount, dateFrom, dateTo;
    };

    // GET "/crm/journal/entries/" with "status", "search".
    static QCoro::Task<CrmObject> fetchJournalEntries(QString search, QString status);
    // GET "/crm/journal/open-balances/" with "deal_type", "direction", "bucket", "max_amount",
    // "search".
    static QCoro::Task<CrmObject> fetchJournalOpenBalances(QString bucket, QString dealType,
                                                           QString direction, QString maxAmount,
                                                           QString search);
    // GET "/crm/journal/meta/".
    static QCoro::Task<CrmObject> fetchJournalMeta();
    // POST "/crm/journal/entries/", "/crm/journal/preview/", "/crm/journal/entries/<id>/
    // approve/" {"remarks"} and ".../reject/" {"reason"}, waiting at most 60 s; the reply's
    // fields are kept. The create carries idempotencyKey as its "Idempotency-Key" header (none
    // when empty), so a resend after a time-out raises no second entry.
    static QCoro::Task<CrmOutcome> createJournalEntry(QJsonObject entry,
                                                      QString idempotencyKey = {});
    static QCoro::Task<CrmOutcome> previewJournalEntry(QJsonObject draft);
    static QCoro::Task<CrmOutcome> approveJournalEntry(qint64 id, QString remarks);
    static QCoro::Task<CrmOutcome> rejectJournalEntry(qint64 id, QString reason);
    // GET "/crm/ledger/".
    static QCoro::Task<CrmObject> fetchLedger();
    // GET "/crm/party-statement/" with "type" (always), then "id", "from", "to", each only
    // when given (a given empty text is sent).
    static QCoro::Task<CrmObject> fetchPartyStatement(QString partyType,
                                                      std::optional<QString> partyId = {},
                                                      std::optional<QString> from = {},
                                                      std::optional<QString> to = {});
    // GET "/crm/statement-parties/?type=<type>": the reply's "parties" (none: an empty list).
    static QCoro::Task<CrmList> fetchStatementParties(QString partyType);
    // GET "/crm/reports/bank-book/banks/" with "date_from", "date_to", "status".
    static QCoro::Task<CrmObject> fetchBankBookBanks(QString dateFrom, QString dateTo,
                                                     QString status);
    // GET "/crm/reports/bank-book/" with the filters in the order of BankBookFilters.
    static QCoro::Task<CrmObject> fetchBankBook(BankBookFilters filters);
    // GET "/crm/reports/bank-book/parties/" with "party_type", "bank_id".
    static QCoro::Task<CrmList> fetchBankBookParties(QString bankId, QString partyType);
    // GET "/crm/reports/day-book/" with the filters in the order of DayBookFilters.
    static QCoro::Task<CrmObject> fetchDayBook(DayBookFilters filters);
    // The same request leaving a 2xx answer's body unread (a month of vouchers is read off the
    // UI thread).
    static QCoro::Task<CrmBody> fetchDayBookBody(DayBookFilters filters);
    static QString dayBookPath(const DayBookFilters &filters);

    // ---- Reports and transaction desks. Every filter is a text; an empty one is not sent.

    struct ReportFilters
    {
        QString search, productId, salesPersonId, baStatus, deliveryStatus, dateFrom, dateTo;
    };
    struct TransactionFilters
    {
        QString search, status, dateFrom, dateTo;
    };

    // "/crm/reports/pending-receivable/": search, product_id, date_from, date_to.
    static QCoro::Task<CrmList> fetchPendingReceivableSummary(ReportFilters filters);
    // ".../pending-receivable/detail/": client_id, product_id, date_from, date_to. Without a
    // client id the key is left out (every client's deals).
    static QCoro::Task<CrmList> fetchPendingReceivableDetail(std::optional<qint64> clientId,
                                                             ReportFilters filters);
    // "/crm/reports/pending-payable/": search, product_id, date_from, date_to.
    static QCoro::Task<CrmList> fetchPendingPayableSummary(ReportFilters filters);
    // ".../pending-payable/detail/": vendor_id, product_id, date_from, date_to; vendor_id only
    // when given.
    static QCoro::Task<CrmList> fetchPendingPayableDetail(std::optional<qint64> vendorId,
                                                          ReportFilters filters);
    // "/crm/reports/ba-payable/": search, product_id, sales_person_id, delivery_status,
    // date_from, date_to.
    static QCoro::Task<CrmList> fetchBAPayableSummary(ReportFilters filters);
    // ".../ba-payable/detail/": ba_id, product_id, sales_person_id, delivery_status,
    // date_from, date_to; ba_id only when given.
    static QCoro::Task<CrmList> fetchBAPayableDetail(std::optional<qint64> baId,
                                                     ReportFilters filters);
    // "/crm/reports/net-margin/" and ".../detailed-margin/": product_id, sales_person_id,
    // ba_status, date_from, date_to.
    static QCoro::Task<CrmList> fetchNetMarginReport(ReportFilters filters);
    static QCoro::Task<CrmList> fetchDetailedMarginReport(ReportFilters filters);
    // "/crm/reports/management-margin/": the report object.
    static QCoro::Task<CrmObject> fetchManagementMarginReport();
    // ".../buy-received-share-list/" and ".../sale-transfer-share-list/": search, product_id,
    // date_from, date_to.
    static QCoro::Task<CrmList> fetchBuyReceivedShareListReport(ReportFilters filters);
    static QCoro::Task<CrmList> fetchSaleTransferShareListReport(ReportFilters filters);
    // GET "/crm/delivery-transactions/" and "/crm/receipt-transactions/": search, status,
    // date_from, date_to.
    static QCoro::Task<CrmList> fetchDeliveryTransactions(TransactionFilters filters = {});
    static QCoro::Task<CrmList> fetchReceiptTransactions(TransactionFilters filters = {});
    // POST to the same paths {"batch", "transaction_id", "remarks" (only when given)}. A
    // refusal tells the reply's "error", else "Could not save the transaction ID".
    static QCoro::Task<CrmOutcome> saveDeliveryTransactionId(qint64 batchId, QString transactionId,
                                                             std::optional<QString> remarks = {});
    static QCoro::Task<CrmOutcome> saveReceiptTransactionId(qint64 batchId, QString transactionId,
                                                            std::optional<QString> remarks = {});

private:
    friend class TstCrmServiceFrame;
    friend class TstCrmServicePurchases;
    friend class TstCrmServiceApprovals;
    friend class TstCrmServiceStockBooks;
    friend class TstCrmServiceReports;
    friend class TstJournalForm;
    friend class TstBuyShareScreen;
    friend class TstSignedNoteCheck;
    friend class TstPurchaseApprovalDetail;
    friend class TstPaymentStampScreen;
    friend class TstPaymentTdsDesk;
    friend class TstPaymentFormSettle;
    friend class DealReversalService;
    friend class ClientService;
    friend class PaymentService;
    friend class PaymentReversalService;
    friend class PaymentAdminService;

    // Time limits of the two outcome posts on the whole exchange; every other request has the
    // network layer's own limit.
    static constexpr net::Timeout kResultTimeout = std::chrono::seconds(30);
    static constexpr net::Timeout kJsonTimeout = std::chrono::seconds(60);
    // The limits the endpoints pass (tests shorten them).
    static inline net::Timeout s_resultTimeout = kResultTimeout;
    static inline net::Timeout s_jsonTimeout = kJsonTimeout;

    // How a refusal is told: the first of keys in the reply, else fallback, else
    // "Request failed (<status>)".
    struct Refusal
    {
        QStringList keys;
        QString fallback;
    };
    // An answer, or why none came (kind Timeout: the request was aborted after its time limit).
    struct Exchange
    {
        std::optional<net::Response> response;
        QString failure;
        ErrorKind kind = ErrorKind::Other;
        bool signedOut = false; // nothing was sent: no access token
        bool read = false;      // a GET: a 2xx answer must hold something (204 aside)
    };

    // "Authorization": "Bearer <token>" and "Content-Type": "application/json". Without a
    // stored token nothing may be sent: throws SignedOutError (the login route is opened).
    static QCoro::Task<net::Headers> headers();
    // The API root followed by path.
    static QString url(const QString &path);
    // Whether id cannot name a record (0 or below: never read from an answer); for ids sent in
    // a query or a body.
    static bool isBadId(qint64 id) { return !net::isRecordId(id); }
    static QString badIdText(qint64 id);
    // The failure of an operation given such an id; nothing was sent.
    template <typename R> static R badIdFailure(qint64 id) { return failedWith<R>(badIdText(id)); }
    template <typename R> static R failedWith(const QString &text)
    {
        R failed;
        if constexpr (std::is_same_v<R, CrmOutcome>)
            failed.message = text;
        else
            failed.error = text;
        return failed;
    }
    // A path that carries a record id, built by net::recordPath. An id it refuses leaves text
    // empty and failure set: the operation returns failed<R>() and sends nothing.
    struct IdPath
    {
        QString text;
        QString failure;
        explicit operator bool() const { return failure.isEmpty(); }
        template <typename R> R failed() const { return failedWith<R>(failure); }
    };
    static IdPath idPath(const QString &prefix, qint64 id, const QString &suffix = {});
    // A request on one record: request(path) on the path of collection, id and suffix. An id
    // the path refuses sends nothing and gives failed<R>().
    template <typename R, typename Request>
    static QCoro::Task<R> onRecord(QString collection, qint64 id, QString suffix, Request request)
    {
        const IdPath path = idPath(collection, id, suffix);
        if (!path)
            co_return path.failed<R>();
        QCoro::Task<R> task = request(path.text);
        co_return co_await std::move(task);
    }

    // One request with the frame's headers (and an "Idempotency-Key" header when
    // idempotencyKey is not empty); network errors pass through.
    static QCoro::Task<net::Response> send(QByteArray method, QString path,
                                           std::optional<QByteArray> body,
                                           net::Timeout timeout = net::defaultTimeout,
                                           QString idempotencyKey = {});
    // A read that never throws: a 2xx list (or object) answer, or the reason it failed (the
    // answer's message, else "Request failed (<status>)"; an empty body on any 2xx but 204:
    // "Empty response from the server.").
    static QCoro::Task<CrmList> getList(QString path);
    // The same read with the answer decoded on the thread pool (large reports).
    static QCoro::Task<CrmList> getListInBackground(QString path);
    static QCoro::Task<CrmObject> getObject(QString path);
    // The same read leaving a 2xx answer's body unread.
    static QCoro::Task<CrmBody> getBody(QString path);
    // Outcome of any request; never throws. A time-out gives the time-out text (kind Timeout) and
    // status 0, any other failure without an answer "Network error: " and its text.
    static QCoro::Task<CrmOutcome> sendOutcome(QByteArray method, QString path,
                                               std::optional<QByteArray> body, net::Timeout timeout,
                                               bool keepReply, QString idempotencyKey = {});
    // POST of body, waiting at most 30 s; the outcome without the reply's fields.
    static QCoro::Task<CrmOutcome> postResult(QString path, QJsonObject body,
                                              net::Timeout timeout = kResultTimeout,
                                              QString idempotencyKey = {});
    // The same waiting at most 60 s and keeping the reply's own fields.
    static QCoro::Task<CrmOutcome> postJson(QString path, QJsonObject body,
                                            net::Timeout timeout = kJsonTimeout,
                                            QString idempotencyKey = {});
    // Deal actions: POST of body (no body when none is given) and DELETE, under the network
    // layer's own limit; the outcome without the reply's fields.
    static QCoro::Task<CrmOutcome> postAction(QString path,
                                              std::optional<QJsonObject> body = std::nullopt);
    static QCoro::Task<CrmOutcome> deleteAction(QString path);
    // The same reads and actions on one record (see onRecord).
    static QCoro::Task<CrmList> recordList(QString collection, qint64 id, QString suffix);
    static QCoro::Task<CrmObject> recordObject(QString collection, qint64 id, QString suffix);
    static QCoro::Task<CrmOutcome> recordAction(QString collection, qint64 id, QString suffix,
                                                std::optional<QJsonObject> body = std::nullopt);
    static QCoro::Task<CrmOutcome> recordDelete(QString collection, qint64 id, QString suffix);

    // path + "?" + the pairs whose value is not null and whose text is not empty; path alone
    // when none is left.
    static QString withQuery(const QString &path, const QueryValues &values);
    // "?" + the pairs whose value is not blank (sent untrimmed); empty when none is left.
    static QString query(const QueryTexts &values);
    // "?portal=<code>", empty for an empty code.
    static QString portalQuery(const QString &portal);
    // Pairs form-encoded (space as "+", everything but letters, digits and "-._~"
    // percent-encoded) and joined with "&".
    static QString encodePairs(const QueryTexts &pairs);

    // The message of an answer: its "message", else "error", else "detail" (net::answerMessage:
    // the first that is not blank, lists and numbers as text); empty when the body is not a
    // JSON object.
    static QString outcomeMessage(const QByteArray &body);
    // net::answerMessage: the first of keys that is not blank in a reply object, as text; empty
    // otherwise.
    static QString replyMessage(const QByteArray &body, const QStringList &keys);

    // ---- Exchanges: requests that never throw, told by their own refusal texts

    // One request with the frame's headers (without the JSON content type when jsonContent is
    // false: GET or POST only; with the "Idempotency-Key" header when idempotencyKey is not
    // empty).
    static QCoro::Task<Exchange> exchange(QByteArray method, QString path,
                                          std::optional<QByteArray> body,
                                          net::Timeout timeout = net::defaultTimeout,
                                          bool jsonContent = true, QString idempotencyKey = {});
    // Multipart POST with the bearer header only (and the "Idempotency-Key" header when
    // idempotencyKey is not empty); a file part only when filePath is not empty.
    static QCoro::Task<CrmOutcome> upload(QString path, QueryTexts fields, QString fileField,
                                          QString filePath, Refusal refusal,
                                          QString idempotencyKey = {});
    // A file alone: without one nothing is sent and the outcome tells "No file selected.".
    static QCoro::Task<CrmOutcome> uploadFile(QString path, QString fileField, QString filePath,
                                              Refusal refusal);
    // The exchange of a request that threw error (rethrown when it is no std::exception).
    static Exchange failedExchange(std::exception_ptr error);
    // The answer's "message", else "error", else "detail", else "Request failed (<status>)".
    static Refusal answerRefusal();
    static QString refusalText(const net::Response &response, const Refusal &refusal);
    // The 2xx answer; otherwise null, with status (0 when no answer came) and error (the
    // refusal text or why no answer came) set.
    static const net::Response *answerOf(const Exchange &exchange, const Refusal &refusal,
                                         int &status, QString &error, ErrorKind &kind);
    // ok for 2xx; otherwise the refusal text (the answer's own message when refusal is not
    // given), "Network error: ..." or the time-out text (kind Timeout).
    static CrmOutcome outcomeOf(const Exchange &exchange, const std::optional<Refusal> &refusal,
                                bool keepReply = false);
    // A 2xx answer that is a JSON object or a list of objects. An empty body counts as {} (or
    // an empty list) after a write and for a 204; for any other answer to a read it fails.
    // done: the request changed something, so a 2xx answer that cannot be read is still a
    // success (with an empty object), never a failure that invites a second try.
    static CrmObject objectOf(const Exchange &exchange, const Refusal &refusal, bool done = false);
    static CrmList listOf(const Exchange &exchange, const Refusal &refusal);
    // A 2xx answer's body as it came (moved out of exchange), or why none came; an empty body
    // fails as in objectOf.
    static CrmBody bodyOf(Exchange &exchange, const Refusal &refusal);
    static QByteArray jsonBody(const QJsonObject &object);

    // ---- Helpers shared by the purchase and sale endpoints

    // collection with "payable=1" (payableOnly), partyKey=partyId and "ba_id", in that order,
    // each only when given.
    static QString dealListPath(const QString &collection, bool payableOnly,
                                const QString &partyKey, std::optional<qint64> partyId,
                                std::optional<qint64> baId);
    // POST "<collection><id>/update_delivery/" {"delivery_status": state}.
    static QCoro::Task<CrmOutcome> setDeliveryStatus(QString collection, qint64 id, QString state);
    // The same with "quantity" and "delivery_date"; a refusal tells the reply's "error", else
    // "Failed to update delivery status".
    static QCoro::Task<CrmOutcome> recordDelivery(QString collection, qint64 id, QString state,
                                                  qint64 quantity, QString deliveryDate,
                                                  bool keepReply);

    // ---- Helpers of the other desks

    // A bearer-only GET of a list; a refusal tells failure.
    static QCoro::Task<CrmList> bearerList(QString path, QString failure);
    // The reports' filters for keys, in the order given.
    static QueryValues reportPairs(const ReportFilters &filters, const QStringList &keys);
    // A transaction desk's list (search, status, date_from, date_to) and its transaction id
    // save; a refusal tells the reply's "error", else "Could not save the transaction ID".
    static QCoro::Task<CrmList> fetchTransactions(QString path, TransactionFilters filters);
    static QCoro::Task<CrmOutcome> saveTransactionId(QString path, qint64 batchId,
                                                     QString transactionId,
                                                     std::optional<QString> remarks);
};
