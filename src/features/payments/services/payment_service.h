#pragma once

// The backend client of the payment desk: approved payments for the register, new payments
// from the payment entry, and the company's own bank accounts. Static operations, no state;
// every request goes through the CRM client's exchanges (bearer header, one token refresh and
// resend after a 401 except for the multipart upload, time-outs as their own kind). Any 2xx
// answer is success; results never throw, so a refusal, a dropped connection or a time-out
// never looks like an empty answer. Amounts are in paise and are sent as rupees with two
// decimals.

#include "features/crm_client/services/crm_result.h"
#include "features/payments/models/share_payment.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// One payment record of a submission, as createPayment sends it.
struct NewPayment
{
    qint64 amount = 0;   // paise
    QString paymentType; // "PAY" or "RECEIVE"
    QString paymentDate; // yyyy-MM-dd
    QString paymentMode;
    QString utrNo;
    std::optional<qint64> bankId;
    QString remarks;
    QString groupCode;
    std::optional<qint64> purchaseId;
    std::optional<qint64> saleId;
    // "BA", "VENDOR", "TDS" or "STAMP_DUTY"; sent only for PAY.
    QString payToCategory;
    std::optional<qint64> baId;     // PAY to "BA" only
    std::optional<qint64> vendorId; // PAY to "VENDOR" only
    std::optional<qint64> clientId;
    std::optional<qint64> clientStampAmount; // paise
    std::optional<qint64> settleTdsAmount;   // paise
    std::optional<qint64> settleStampAmount; // paise
    std::optional<QString> stampDutyPaidBy;
    std::optional<QString> balanceReason; // "TO_PAY", "DISCOUNT" or "ROUND_OFF"
    QString proofPath;                    // the payment proof, a local file (required)
};

// A company bank account as the bank manager saves it.
struct CompanyBankDraft
{
    std::optional<qint64> id; // none for a new account
    QString bankName;
    QString accountNumber;
    QString ifsc;
    QString branch;
    std::optional<qint64> openingBalance; // paise, sent as rupees with two decimals
    // Sent as it is when there is no openingBalance: "" or a text that is not an amount, for
    // the server to refuse.
    QString openingBalanceText;
    QString openingBalanceDate; // yyyy-MM-dd or empty
};

class PaymentService
{
public:
    PaymentService() = delete;

    // The filters of the register; empty texts are not sent.
    struct PaymentFilters
    {
        QString dateFrom; // yyyy-MM-dd
        QString dateTo;
        QString payToCategory;
        QString paymentType;
    };

    // GET "/crm/payments/" with "status"=APPROVED, then "date_from", "date_to",
    // "payment_type" and "pay_to_category" when not empty. The payments in the server's
    // order; rows that cannot be read are left out and counted (skipped). A refusal tells the
    // reply's message, else "Request failed (<status>)".
    static QCoro::Task<CrmReply<QList<SharePayment>>> fetchPayments(PaymentFilters filters);
    // The same request with its answer left unread, for the register's reader off the UI
    // thread.
    static QCoro::Task<CrmBody> fetchPaymentsBody(PaymentFilters filters);
    // The path and query of fetchPayments.
    static QString paymentsPath(const PaymentFilters &filters);

    // Multipart POST "/crm/payments/create/" with the fields of NewPayment in their order and
    // the proof as the file part "screenshot". A proof that cannot be read fails at once with
    // the file system's text and sends nothing. A time-out (kind Timeout) may still have
    // created the payment: the caller checks before it sends again, with the same
    // idempotencyKey (sent as the "Idempotency-Key" header when not empty).
    static QCoro::Task<CrmOutcome> createPayment(NewPayment payment, QString idempotencyKey = {});
    // The text fields createPayment sends, in order.
    static QList<QPair<QString, QString>> paymentFields(const NewPayment &payment);

    // GET "/crm/company-banks/": the account objects as sent ("id", "bank_name",
    // "account_number", "ifsc", "branch", "opening_balance", "opening_balance_date"). A refusal
    // tells "Failed to load bank accounts".
    static QCoro::Task<CrmList> fetchCompanyBanks();
    // POST "/crm/company-banks/" (new) or PATCH "/crm/company-banks/<id>/" with the draft's
    // texts: the reply object. A refusal tells the reply's "error", else "Could not save the
    // bank account".
    // A new account carries idempotencyKey as its "Idempotency-Key" header when not empty.
    static QCoro::Task<CrmObject> saveCompanyBank(CompanyBankDraft bank,
                                                  QString idempotencyKey = {});
    // DELETE "/crm/company-banks/<id>/"; the answer's fields stay in reply ("retired": the
    // account is in use and was hidden instead). A refusal tells the reply's "error", else
    // "Could not remove the bank account".
    static QCoro::Task<CrmOutcome> deleteCompanyBank(qint64 id);

    // GET "/crm/entities/": the parties of the payment entry under "vendors", "associates"
    // and "clients" (lists of party objects). A refusal tells "Failed to load entities".
    static QCoro::Task<CrmObject> fetchEntities();

    // Paise as the rupee text sent: "1500.50", "-0.05".
    static QString rupeesText(qint64 paise);
};
