#include "features/payments/payments_routes.h"

#include "core/navigator.h"
#include "core/session/access_right.h"
#include "features/payments/screens/stamp_settlement_screen.h"

void registerPaymentRoutes(Navigator &navigator)
{
    // Payment entry.

    // Register of approved payments.

    // Approval queue and the group approval desk.

    // Stamp-duty settlement desk.
    navigator.registerRoute(
        payments_routes::stampSettlement(),
        [](const QVariantMap &) -> QWidget * { return new StampSettlementScreen; },
        Navigator::RouteKind::Page,
        AccessRight::withPermission(QStringLiteral("settle_stamp_duty")));

    // TDS settlement desk.

    // Payment detail and reversal.

    Q_UNUSED(navigator);
}
