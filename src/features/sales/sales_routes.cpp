#include "features/sales/sales_routes.h"

#include "core/navigator.h"
#include "features/sales/screens/deleted_sale_screen.h"
#include "features/sales/screens/sale_approval_screen.h"

void registerSalesRoutes(Navigator &navigator)
{
    // Sale form.

    // Sales register.

    // Sale approval and deleted sales.
    navigator.registerRoute(sales_routes::saleApproval(), [](const QVariantMap &) -> QWidget * {
        return new SaleApprovalScreen;
    });
    navigator.registerRoute(sales_routes::deletedSales(),
                            [](const QVariantMap &) -> QWidget * { return new DeletedSaleScreen; });

    // Invoices and the emergency deal note.

    // Transfers and dues.

    // Sale detail and the signed deal note check.

    Q_UNUSED(navigator);
}
