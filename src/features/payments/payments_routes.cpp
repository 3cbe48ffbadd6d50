#include "features/payments/payments_routes.h"

#include "core/navigator.h"

void registerPaymentRoutes(Navigator &navigator)
{
    // Payment entry.

    // Register of approved payments.

    // Approval queue and the group approval desk.

    // Stamp-duty settlement desk.

    // TDS settlement desk.

    // Payment detail and reversal.

    Q_UNUSED(navigator);
}
