#include "features/sales/sales_routes.h"

#include "core/navigator.h"
#include "features/sales/screens/sale_share_screen.h"

#include <QJsonObject>

void registerSalesRoutes(Navigator &navigator)
{
    // Sale form.
    const auto saleForm = [](const QVariantMap &args) -> QWidget * {
        const QVariant batch = args.value(sales_routes::argStockBatch());
        if (!batch.isValid() || batch.isNull())
            return new SaleShareScreen;
        if (batch.metaType() == QMetaType::fromType<QJsonObject>())
            return new SaleShareScreen(batch.toJsonObject());
        return new SaleShareScreen(QJsonObject::fromVariantMap(batch.toMap()));
    };
    navigator.registerRoute(sales_routes::saleForm(), saleForm);
    navigator.registerRoute(sales_routes::saleFormAlias(), saleForm);

    // Sales register.

    // Sale approval and deleted sales.

    // Invoices and the emergency deal note.

    // Transfers and dues.

    // Sale detail and the signed deal note check.

    Q_UNUSED(navigator);
}
