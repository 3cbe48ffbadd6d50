#include "features/sales/sales_routes.h"

#include "core/navigator.h"
#include "features/sales/screens/emergency_deal_note_screen.h"
#include "features/sales/widgets/sale_invoice_dialog.h"

#include <QJsonObject>

void registerSalesRoutes(Navigator &navigator)
{
    // Sale form.

    // Sales register.

    // Sale approval and deleted sales.

    // Invoices and the emergency deal note.
    navigator.registerRoute(
        sales_routes::saleInvoice(),
        [](const QVariantMap &args) -> QWidget * {
            const QVariant id = args.value(sales_routes::argSaleId());
            const QVariant given = args.value(sales_routes::argInvoice());
            std::optional<QJsonObject> invoice;
            if (given.metaType() == QMetaType::fromType<QJsonObject>())
                invoice = given.value<QJsonObject>();
            else if (given.metaType() == QMetaType::fromType<QVariantMap>())
                invoice = QJsonObject::fromVariantMap(given.toMap());
            return new SaleInvoiceDialog(id.toLongLong(), invoice);
        },
        Navigator::RouteKind::Dialog);
    navigator.registerRoute(
        sales_routes::emergencyDealNote(),
        [](const QVariantMap &) -> QWidget * { return new EmergencyDealNoteScreen; });

    // Transfers and dues.

    // Sale detail and the signed deal note check.

    Q_UNUSED(navigator);
}
