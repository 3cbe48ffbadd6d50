#include "features/sales/sales_routes.h"

#include "core/navigator.h"

void registerSalesRoutes(Navigator &navigator)
{
    // Sale form.

    // Sales register.

    // Sale approval and deleted sales.

    // Invoices and the emergency deal note.

    // Transfers and dues.

    // Sale detail and the signed deal note check.

    Q_UNUSED(navigator);
}
