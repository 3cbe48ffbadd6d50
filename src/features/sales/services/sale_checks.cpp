/*
 * Turns a fresh read of the server into one of three answers about an earlier change: found, not
 * found or unknown. saleShows fetches one sale and lets holds judge it, while leftDeletedSales
 * looks for an id in the deleted list. A read that fails gives unknown, except that a 404 on a
 * sale is itself an answer.
 */
#include "features/sales/services/sale_checks.h"

#include "core/json.h"
#include "core/net/record_path.h"
#include "features/crm_client/services/crm_service.h"

namespace sale_checks {

bool holds(const QJsonObject &sale, const Expect &expect)
{
    switch (expect.kind) {
    case Expect::Kind::Status:
        return json::text(sale, QStringLiteral("status")).trimmed().toUpper() ==
               expect.text.toUpper();
    case Expect::Kind::DeliveryStatus:
        return json::text(sale, QStringLiteral("delivery_status")).trimmed().toUpper() ==
               expect.text.toUpper();
    case Expect::Kind::RemainingAtMost: {
        const auto quantity = json::optInteger(sale.value(QStringLiteral("quantity")));
        // Without a quantity nothing can be proved, whereas a missing delivered quantity counts as
        // 0. Quantity 100, delivered 60 and number 40 pass, since 100 - 60 <= 40.
        if (!quantity)
            return false;
        const qint64 delivered =
            json::optInteger(sale.value(QStringLiteral("delivered_quantity"))).value_or(0);
        return *quantity - delivered <= expect.number;
    }
    case Expect::Kind::FieldChanged: {
        const QString now = json::text(sale, expect.text).trimmed();
        return !now.isEmpty() && now != expect.previous.trimmed();
    }
    case Expect::Kind::FieldEquals:
        // An empty value may match here, unlike in FieldChanged, so a cleared field can be
        // confirmed.
        return json::text(sale, expect.text).trimmed() == expect.previous.trimmed();
    case Expect::Kind::Gone:
        return sale.value(QStringLiteral("is_deleted")).toBool() ||
               sale.value(QStringLiteral("deleted")).toBool();
    }
    return false;
}

QCoro::Task<send::CheckResult> saleShows(qint64 saleId, Expect expect)
{
    const CrmObject reply = co_await CRMService::fetchSaleDetail(saleId);
    if (!reply.ok) {
        // A missing sale confirms Gone but counts against the other kinds.
        if (reply.status == 404)
            co_return expect.kind == Expect::Kind::Gone ? send::CheckResult::found()
                                                        : send::CheckResult::notFound();
        co_return send::CheckResult::unknown(reply.error);
    }
    if (holds(reply.value, expect))
        co_return send::CheckResult::found(reply.value);
    co_return send::CheckResult::notFound();
}

QCoro::Task<send::CheckResult> leftDeletedSales(qint64 saleId)
{
    const CrmList reply = co_await CRMService::fetchDeletedSales();
    if (!reply.ok)
        co_return send::CheckResult::unknown(reply.error);
    // The test is reversed: finding the sale here means the change did not happen.
    for (const QJsonObject &row : reply.value) {
        if (net::readRecordId(row.value(QStringLiteral("id"))) == saleId)
            co_return send::CheckResult::notFound();
    }
    co_return send::CheckResult::found();
}

} // namespace sale_checks
