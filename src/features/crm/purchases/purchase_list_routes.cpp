/*
 * Binds three purchase routes to factories, each of which builds a new screen whenever the
 * navigator calls it. The screens are created without a parent, and the route's argument map is
 * ignored, so arguments passed with these routes have no effect.
 */
#include "features/crm/purchases/purchase_list_routes.h"

#include "core/navigator.h"
#include "features/crm/purchases/deleted_purchases_screen.h"
#include "features/crm/purchases/purchase_approval_queue_screen.h"
#include "features/crm/purchases/purchase_list_screen.h"

void registerPurchaseListRoutes(Navigator &navigator)
{
    navigator.registerRoute(purchase_list_routes::buyList(), [](const QVariantMap &) -> QWidget * {
        return new BuyShareListScreen;
    });
    navigator.registerRoute(
        purchase_list_routes::approvalQueue(),
        [](const QVariantMap &) -> QWidget * { return new PurchaseApprovalScreen; });
    navigator.registerRoute(
        purchase_list_routes::deletedPurchases(),
        [](const QVariantMap &) -> QWidget * { return new DeletedPurchaseScreen; });
}
