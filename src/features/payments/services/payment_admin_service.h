#pragma once

// The backend client of the payment approvers: the payments of one status, the approved deals
// the group desk shows beside them, and the decision on a payment group (sent for one payment
// of the group; the server applies it to the whole group). Static operations, no state; every
// request goes through the CRM client's exchanges (bearer header, one token refresh and resend
// after a 401, time-outs as their own kind). Any 2xx answer is success; results never throw.

#include "features/crm_client/services/crm_result.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

// Why an approval was refused: the reply's "error", else "detail", else "Approval failed";
// code "STAMP_PENDING" when stamp duty of some deals (stampPendingDeals, their codes) is still
// to be settled.
struct PaymentApprovalRefusal
{
    QString message;
    QString code;
    QStringList stampPendingDeals;

    static PaymentApprovalRefusal of(const CrmOutcome &outcome);
    bool isStampPending() const { return code == QLatin1String("STAMP_PENDING"); }
};

class PaymentAdminService
{
public:
    PaymentAdminService() = delete;

    // GET "/crm/payments/?status=<status>": the payment objects in the server's order (entries
    // that are not objects are left out and counted). A refusal tells the reply's "detail" or
    // "error", else "Failed to load payments".
    static QCoro::Task<CrmList> fetchPayments(QString status);
    // GET "/crm/approved-share-sales/" and "/crm/approved-share-purchases/".
    static QCoro::Task<CrmList> fetchApprovedShareSales();
    static QCoro::Task<CrmList> fetchApprovedSharePurchases();
    // POST "/crm/payments/<id>/approve/" {"remarks"}. A refusal keeps the reply's fields
    // (PaymentApprovalRefusal::of reads them). A time-out (kind Timeout) may still have
    // approved the group.
    static QCoro::Task<CrmOutcome> approve(qint64 id, QString remarks);
    // POST "/crm/payments/<id>/reject/" {"remarks"}. A refusal tells the reply's "error" or
    // "detail", else "Reject failed".
    static QCoro::Task<CrmOutcome> reject(qint64 id, QString remarks);

private:
    // POST {"remarks"} to the payment's step ("/approve/", "/reject/"); a refusal tells the
    // reply's "error" or "detail", else failure, and keeps the reply's fields when keepReply.
    static QCoro::Task<CrmOutcome> decide(qint64 id, QString step, QString remarks, QString failure,
                                          bool keepReply);
};
