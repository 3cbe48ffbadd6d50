/*
 * Pairs the status request with a check that reads the sale back, and runs both through the
 * caller's guard, which must not be null.
 */
#include "features/sales/services/sale_sends.h"

#include "features/crm_client/services/crm_service.h"
#include "features/crm_client/services/crm_send.h"
#include "features/sales/services/sale_checks.h"

namespace sale_sends {

// The fingerprint is taken over the id followed by the status, such as 42CANCELLED, so another
// status for the same sale gives a different input.
QCoro::Task<send::Outcome> sendDeliveryStatus(send::SendGuard *guard, qint64 saleId, QString status)
{
    send::SendStep step = [saleId, status](QString) {
        return crm_send::outcomeOf(CRMService::updateSaleDeliveryStatus(saleId, status));
    };
    sale_checks::Expect expect;
    expect.kind = sale_checks::Expect::Kind::DeliveryStatus;
    expect.text = status;
    // Captures copies, so the check does not depend on this function's locals.
    send::CheckStep check = [saleId, expect] { return sale_checks::saleShows(saleId, expect); };
    // Named first: temporaries inside a co_await expression are not safe with every compiler.
    QCoro::Task<send::Outcome> sending =
        guard->run(send::fingerprint(QByteArray::number(saleId) + status.toUtf8()), step, check);
    co_return co_await std::move(sending);
}

} // namespace sale_sends
