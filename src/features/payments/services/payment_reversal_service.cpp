/*
 * Previews and posts the reversal of a payment, with all addresses built by one helper. preview
 * and reverse report trouble by throwing, while fetchNote turns every failure into an empty
 * optional, so a missing note cannot block the reversal itself. The POST is handed to
 * DealReversalService, which payment reversals share with deal reversals.
 */
#include "features/payments/services/payment_reversal_service.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/services/deal_reversal_service.h"

#include <QJsonDocument>
#include <QJsonValue>

// Does not check the id; the three callers do that first. The base ends in a slash, so a suffix
// starts without one: "preview/" for payment 42 ends in "/crm/payments/42/reverse/preview/".
QString PaymentReversalService::address(qint64 paymentId, const QString &suffix)
{
    return ApiConfig::api(
        net::recordPath(QStringLiteral("/crm/payments/"), paymentId, QStringLiteral("/reverse/")) +
        suffix);
}

QCoro::Task<ReversalImpact> PaymentReversalService::preview(qint64 paymentId)
{
    // As this is a coroutine, the exception reaches the caller when the task is awaited, not at
    // the call.
    if (CRMService::isBadId(paymentId))
        throw ReversalException(CRMService::badIdText(paymentId));
    const net::Headers headers = co_await CRMService::headers();
    const net::Response r =
        co_await net::get(address(paymentId, QStringLiteral("preview/")), headers);
    if (!r.isSuccess()) {
        const QString fallback = QStringLiteral("Could not work out what this reversal does");
        throw ReversalException(DealReversalService::errorFrom(r.body, fallback), {}, r.status);
    }
    co_return ReversalImpact::fromJson(json::parseObject(r.body));
}

QCoro::Task<std::optional<ReversalNote>> PaymentReversalService::fetchNote(qint64 paymentId)
{
    if (CRMService::isBadId(paymentId))
        co_return std::nullopt;
    try {
        const net::Headers headers = co_await CRMService::headers();
        const net::Response r =
            co_await net::get(address(paymentId, QStringLiteral("preview/?ai=1")), headers);
        if (!r.isSuccess())
            co_return std::nullopt;
        // Unparsable JSON gives a null document, which fails the isObject test and so counts as no
        // note.
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (!doc.isObject())
            co_return std::nullopt;
        const QJsonObject reply = doc.object();
        ReversalNote note;
        note.text = json::text(reply, QStringLiteral("ai_note")).trimmed();
        if (note.text.isEmpty())
            co_return std::nullopt;
        note.source = json::text(reply, QStringLiteral("ai_note_source"), QStringLiteral("rules"));
        co_return note;
    } catch (...) {
        // Also covers exceptions from fetching the headers and from the request, which keeps the
        // promise that this method never throws.
        co_return std::nullopt;
    }
}

QCoro::Task<QJsonObject> PaymentReversalService::reverse(qint64 paymentId, QString reason,
                                                         bool confirm)
{
    if (CRMService::isBadId(paymentId))
        throw ReversalException(CRMService::badIdText(paymentId));
    co_return co_await DealReversalService::postReversal(address(paymentId), reason, confirm);
}
