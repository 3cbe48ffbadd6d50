#include "features/sales/sales_routes.h"

#include "core/navigator.h"
#include "features/sales/screens/deleted_sale_screen.h"
#include "features/sales/screens/pending_receivables_screen.h"
#include "features/sales/screens/sale_approval_screen.h"
#include "features/sales/screens/transfer_shares_to_client_screen.h"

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
    navigator.registerRoute(
        sales_routes::transferShares(),
        [](const QVariantMap &) -> QWidget * { return new TransferSharesToClientScreen; },
        Navigator::RouteKind::Page,
        AccessRight::withPermission(QStringLiteral("view_transfer_shares")));
    navigator.registerRoute(
        sales_routes::pendingReceivables(),
        [](const QVariantMap &) -> QWidget * { return new PendingReceivablesScreen; },
        Navigator::RouteKind::Page, AccessRight::withPermission(QStringLiteral("view_sales")));

    // Sale detail and the signed deal note check.

    Q_UNUSED(navigator);
}
