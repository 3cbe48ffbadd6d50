/*
 * Binds each masters path to a factory that builds a fresh screen, so the navigator can open the
 * vendor and product pages by name. The list and create routes ignore their arguments; the two
 * edit routes read the record from the argument map and return null when it is unusable.
 */
#include "features/masters/masters_routes.h"

#include "core/navigator.h"
#include "features/masters/products/product_screens.h"
#include "features/masters/vendor/vendor_form_screen.h"
#include "features/masters/vendor/vendor_list_screen.h"

// The masters name no right of their own: every CRM user opens them and the server decides
// what each may change.
void registerMastersRoutes(Navigator &navigator)
{
    navigator.registerRoute(masters_routes::vendors(), [](const QVariantMap &) -> QWidget * {
        return new VendorListScreen;
    });
    navigator.registerRoute(masters_routes::createVendors(), [](const QVariantMap &) -> QWidget * {
        return new VendorFormScreen;
    });
    navigator.registerRoute(masters_routes::editVendor(), [](const QVariantMap &args) -> QWidget * {
        const QVariant v = args.value(QLatin1String(masters_routes::argVendor));
        // A missing argument is an invalid QVariant, which does not convert to Vendor, so no form
        // opens without a record to edit.
        if (!v.canConvert<Vendor>())
            return nullptr;
        return new VendorFormScreen(v.value<Vendor>());
    });
    navigator.registerRoute(masters_routes::products(), [](const QVariantMap &) -> QWidget * {
        return new ProductListScreen;
    });
    navigator.registerRoute(masters_routes::createProducts(), [](const QVariantMap &) -> QWidget * {
        return new ProductFormScreen;
    });
    navigator.registerRoute(masters_routes::editProduct(), [](const QVariantMap &args) -> QWidget * {
        const QVariantMap product = args.value(QLatin1String(masters_routes::argProduct)).toMap();
        if (product.isEmpty())
            return nullptr;
        return new ProductFormScreen(product);
    });
}
