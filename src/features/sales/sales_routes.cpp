#include "features/sales/sales_routes.h"

#include "core/navigator.h"
#include "features/sales/screens/sale_share_list_screen.h"

void registerSalesRoutes(Navigator &navigator)
{
    // Sale form.

    // Sales register.
    const auto ledger = [](const QVariantMap &) -> QWidget * {
        return new SaleShareListScreen(false);
    };
    const AccessRight viewSales = AccessRight::withPermission(QStringLiteral("view_sales"));
    navigator.registerRoute(sales_routes::salesList(), ledger, Navigator::RouteKind::Page,
                            viewSales);
    navigator.registerRoute(sales_routes::salesLedger(), ledger, Navigator::RouteKind::Page,
                            viewSales);
    navigator.registerRoute(
        sales_routes::marginReport(),
        [](const QVariantMap &) -> QWidget * { return new SaleShareListScreen(true); },
        Navigator::RouteKind::Page, viewSales);

    // Sale approval and deleted sales.

    // Invoices and the emergency deal note.

    // Transfers and dues.

    // Sale detail and the signed deal note check.

    Q_UNUSED(navigator);
}
