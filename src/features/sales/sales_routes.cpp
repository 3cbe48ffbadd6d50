#include "features/sales/sales_routes.h"

#include "core/navigator.h"
#include "features/sales/screens/sale_detail_screen.h"
#include "features/sales/screens/signed_deal_note_check_screen.h"

void registerSalesRoutes(Navigator &navigator)
{
    // Sale form.

    // Sales register.

    // Sale approval and deleted sales.

    // Invoices and the emergency deal note.

    // Transfers and dues.

    // Sale detail and the signed deal note check.
    navigator.registerRoute(sales_routes::saleDetail(), [](const QVariantMap &args) -> QWidget * {
        return new SaleDetailScreen(args.value(sales_routes::argSaleId()).toLongLong());
    });
    navigator.registerRoute(
        sales_routes::signedDealNoteCheck(),
        [](const QVariantMap &) -> QWidget * { return new SignedDealNoteCheckScreen; });

    Q_UNUSED(navigator);
}
