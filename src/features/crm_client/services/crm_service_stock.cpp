// Stock desk and stamp-duty / TDS settlement endpoints of the CRM client. Every action is an
// outcome; nothing here throws.

#include "features/crm_client/services/crm_service.h"

#include "core/utils/money.h"

#include <QJsonDocument>

// Reads stock, stamp and TDS data and posts stock movements and settlements, each call building a
// JSON body and giving it to a shared helper. Stock movements pass the caller's object on
// unchanged together with an idempotency key, whereas the settle calls assemble their body here
// and send no key. Single amounts pass through money::jsonRupees before they enter a body. The raw
// stock read is the exception to the pattern, as it runs the exchange itself to keep the details
// of a refusal.
QCoro::Task<CrmList> CRMService::fetchBatchStock()
{
    const QString path = QStringLiteral("/crm/stock/batches/");
    co_return co_await getList(path);
}

// The exchange is not const because bodyOf moves the reply's bytes out of it.
QCoro::Task<CrmBody> CRMService::fetchBatchStockBody()
{
    const QByteArray method("GET");
    const QString path = QStringLiteral("/crm/stock/batches/");
    Exchange x = co_await exchange(method, path, std::nullopt);
    // Handles just the case where the server answered and refused. Without any answer, the call
    // falls through to bodyOf, which fills in the failure text and its kind.
    if (x.response && !x.response->isSuccess()) {
        CrmBody refused;
        refused.status = x.response->status;
        // A JSON refusal goes on whole: the desk composes its text from "error" and
        // "permission". Anything else as the shared failure text, never an error page.
        const QByteArray &body = x.response->body;
        // The test is for a JSON object, so {"error":"No access"} is passed on with its braces for
        // the desk to parse. A JSON array or an HTML page fails the test and goes through
        // readableBody.
        const QString said = QJsonDocument::fromJson(body).isObject()
                                 ? QString::fromUtf8(body).trimmed()
                                 : net::readableBody(body);
        // An empty text would leave the desk with nothing to show, so refusalText steps in.
        refused.error = said.isEmpty() ? refusalText(*x.response, answerRefusal()) : said;
        co_return refused;
    }
    co_return bodyOf(x, answerRefusal());
}

// The allocation is not checked or changed here. When the same attempt is repeated, the same key
// should come with it; the transfer and the return below follow the same rule.
QCoro::Task<CrmOutcome> CRMService::allocateBatch(QJsonObject allocation, QString idempotencyKey)
{
    const QString path = QStringLiteral("/crm/stock/allocate/");
    co_return co_await postJson(path, allocation, s_resultTimeout, idempotencyKey);
}

QCoro::Task<CrmOutcome> CRMService::transferStock(QJsonObject transfer, QString idempotencyKey)
{
    const QString path = QStringLiteral("/crm/stock-transfer/");
    co_return co_await postJson(path, transfer, s_resultTimeout, idempotencyKey);
}

QCoro::Task<CrmOutcome> CRMService::returnStock(QJsonObject stockReturn, QString idempotencyKey)
{
    const QString path = QStringLiteral("/crm/stock-return/");
    co_return co_await postJson(path, stockReturn, s_resultTimeout, idempotencyKey);
}

QCoro::Task<CrmList> CRMService::fetchAllocations()
{
    const QString path = QStringLiteral("/crm/allocations/");
    co_return co_await getList(path);
}

// The ids that are set decide what is settled; a null one leaves its key out instead of sending
// null.
QCoro::Task<CrmOutcome> CRMService::settleStamp(QString paidBy, std::optional<qint64> purchaseId,
                                                std::optional<qint64> saleId, double amount)
{
    QJsonObject body;
    if (saleId)
        body.insert(QStringLiteral("sale_id"), *saleId);
    if (purchaseId)
        body.insert(QStringLiteral("purchase_id"), *purchaseId);
    body.insert(QStringLiteral("paid_by"), paidBy);
    body.insert(QStringLiteral("amount"), money::jsonRupees(amount));
    const QString path = QStringLiteral("/crm/stamp/settle/");
    co_return co_await postResult(path, body, s_resultTimeout);
}

QCoro::Task<CrmObject> CRMService::fetchStampPending()
{
    const QString path = QStringLiteral("/crm/stamp/pending/?scope=all&include_zero=1");
    co_return co_await getObject(path);
}

// Wraps the array in an object under "items". The entries go out as the caller built them, so
// their amounts do not pass through money::jsonRupees here.
QCoro::Task<CrmOutcome> CRMService::bulkSettleStamp(QJsonArray items)
{
    QJsonObject body;
    body.insert(QStringLiteral("items"), items);
    const QString path = QStringLiteral("/crm/stamp/bulk-settle/");
    co_return co_await postJson(path, body, s_jsonTimeout);
}

QCoro::Task<CrmObject> CRMService::fetchTdsPending()
{
    const QString path = QStringLiteral("/crm/tds/pending/?scope=all&include_zero=1");
    co_return co_await getObject(path);
}

QCoro::Task<CrmObject> CRMService::fetchClientTdsReport()
{
    const QString path = QStringLiteral("/crm/tds/client-report/");
    co_return co_await getObject(path);
}

// The bad id check comes first, so no settlement is posted for a deal that cannot exist.
QCoro::Task<CrmOutcome> CRMService::settleTds(qint64 dealId, QString dealType, QString paymentDate,
                                              QString remarks, QString settledBy, QString utrNo,
                                              double amount)
{
    if (isBadId(dealId))
        co_return badIdFailure<CrmOutcome>(dealId);
    QJsonObject body;
    body.insert(QStringLiteral("deal_type"), dealType);
    body.insert(QStringLiteral("deal_id"), dealId);
    body.insert(QStringLiteral("amount"), money::jsonRupees(amount));
    body.insert(QStringLiteral("utr_no"), utrNo);
    body.insert(QStringLiteral("payment_date"), paymentDate);
    body.insert(QStringLiteral("remarks"), remarks);
    // An empty settledBy leaves the key out, whereas empty remarks or an empty utr_no are still
    // sent as empty texts.
    if (!settledBy.isEmpty())
        body.insert(QStringLiteral("settled_by"), settledBy);
    const QString path = QStringLiteral("/crm/tds/settle/");
    co_return co_await postResult(path, body, s_resultTimeout);
}

// Sends neither an amount nor a deal type, and its date key is settled_date where settleTds uses
// payment_date.
QCoro::Task<CrmOutcome> CRMService::settleClientTds(qint64 dealId, QString ref, QString remarks,
                                                    QString settledBy, QString settledDate)
{
    if (isBadId(dealId))
        co_return badIdFailure<CrmOutcome>(dealId);
    QJsonObject body;
    body.insert(QStringLiteral("deal_id"), dealId);
    body.insert(QStringLiteral("ref"), ref);
    body.insert(QStringLiteral("settled_date"), settledDate);
    body.insert(QStringLiteral("remarks"), remarks);
    if (!settledBy.isEmpty())
        body.insert(QStringLiteral("settled_by"), settledBy);
    const QString path = QStringLiteral("/crm/tds/client-settle/");
    co_return co_await postResult(path, body, s_resultTimeout);
}
