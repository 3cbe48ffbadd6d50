/*
 * Sends the payment approvers' requests and turns each answer into a result object for the caller
 * to check. A request builds its path, awaits CRMService::exchange, then passes the exchange to
 * listOf or outcomeOf with a refusal: the reply fields to read for a message and a fallback text.
 * approve and reject both run through decide, and PaymentApprovalRefusal::of later reads the
 * fields that approve keeps.
 */
#include "features/payments/services/payment_admin_service.h"

#include "core/json.h"
#include "features/crm_client/services/crm_service.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
namespace payment_admin_local {

const QString kPayments = QStringLiteral("/crm/payments/");

QStringList errorKeys()
{
    return {QStringLiteral("error"), QStringLiteral("detail")};
}

} // namespace payment_admin_local
} // namespace

// Works on an outcome of approve, whose reply fields decide keeps; an outcome of reject is built
// without them. A missing "stamp_pending_deals" becomes an empty array, so the list is then simply
// empty.
PaymentApprovalRefusal PaymentApprovalRefusal::of(const CrmOutcome &outcome)
{
    PaymentApprovalRefusal refusal;
    refusal.message = outcome.message;
    const QJsonValue code = outcome.reply.value(QStringLiteral("code"));
    refusal.code = json::text(code);
    for (const QJsonValue &deal :
         outcome.reply.value(QStringLiteral("stamp_pending_deals")).toArray())
        refusal.stampPendingDeals.append(json::text(deal));
    return refusal;
}

QCoro::Task<CrmList> PaymentAdminService::fetchPayments(QString status)
{
    const QByteArray method("GET");
    const QString path =
        CRMService::withQuery(payment_admin_local::kPayments, {{QStringLiteral("status"), status}});
    const CRMService::Exchange x = co_await CRMService::exchange(method, path, std::nullopt);
    // "detail" is listed ahead of "error" here, the reverse of errorKeys(), so the shared list
    // cannot stand in for it.
    const CRMService::Refusal refusal{{QStringLiteral("detail"), QStringLiteral("error")},
                                      QStringLiteral("Failed to load payments")};
    co_return CRMService::listOf(x, refusal);
}

QCoro::Task<CrmList> PaymentAdminService::fetchApprovedShareSales()
{
    const QByteArray method("GET");
    const CRMService::Exchange x = co_await CRMService::exchange(
        method, QStringLiteral("/crm/approved-share-sales/"), std::nullopt);
    co_return CRMService::listOf(x, {payment_admin_local::errorKeys(),
                                     QStringLiteral("Failed to load approved sale deals")});
}

QCoro::Task<CrmList> PaymentAdminService::fetchApprovedSharePurchases()
{
    const QByteArray method("GET");
    const CRMService::Exchange x = co_await CRMService::exchange(
        method, QStringLiteral("/crm/approved-share-purchases/"), std::nullopt);
    co_return CRMService::listOf(x, {payment_admin_local::errorKeys(),
                                     QStringLiteral("Failed to load approved purchase deals")});
}

QCoro::Task<CrmOutcome> PaymentAdminService::approve(qint64 id, QString remarks)
{
    QCoro::Task<CrmOutcome> deciding =
        decide(id, QStringLiteral("/approve/"), remarks, QStringLiteral("Approval failed"), true);
    co_return co_await std::move(deciding);
}

QCoro::Task<CrmOutcome> PaymentAdminService::reject(qint64 id, QString remarks)
{
    QCoro::Task<CrmOutcome> deciding =
        decide(id, QStringLiteral("/reject/"), remarks, QStringLiteral("Reject failed"), false);
    co_return co_await std::move(deciding);
}

// The texts are taken by value because they must outlive the suspension at the exchange: failure
// is used only after the answer arrives.
QCoro::Task<CrmOutcome> PaymentAdminService::decide(qint64 id, QString step, QString remarks,
                                                    QString failure, bool keepReply)
{
    // The step carries its own slashes: id 42 with "/approve/" gives "/crm/payments/42/approve/".
    // An id that idPath turns down ends here, before any request is sent.
    const CRMService::IdPath path = CRMService::idPath(payment_admin_local::kPayments, id, step);
    if (!path)
        co_return path.failed<CrmOutcome>();
    const QByteArray method("POST");
    const QByteArray body = CRMService::jsonBody({{QStringLiteral("remarks"), remarks}});
    const CRMService::Exchange x = co_await CRMService::exchange(method, path.text, body);
    const CRMService::Refusal refusal{payment_admin_local::errorKeys(), failure};
    co_return CRMService::outcomeOf(x, refusal, keepReply);
}
