/*
 * Registers the three purchase list screens with the navigator, each through a factory that
 * ignores its arguments and builds a new screen. The buy list also names the permission it needs,
 * while the other two pass no access right here.
 */
#include "features/deals/purchase_list_routes.h"

#include "core/navigator.h"
#include "features/deals/screens/buy_share_list_screen.h"
#include "features/deals/screens/deleted_purchase_screen.h"
#include "features/deals/screens/purchase_approval_screen.h"

void registerPurchaseListRoutes(Navigator &navigator)
{
    navigator.registerRoute(
        purchase_list_routes::buyList(),
        [](const QVariantMap &) -> QWidget * { return new BuyShareListScreen; },
        Navigator::RouteKind::Page, AccessRight::withPermission(purchase_list_routes::viewRight()));
    navigator.registerRoute(
        purchase_list_routes::approvalQueue(),
        [](const QVariantMap &) -> QWidget * { return new PurchaseApprovalScreen; });
    navigator.registerRoute(
        purchase_list_routes::deletedPurchases(),
        [](const QVariantMap &) -> QWidget * { return new DeletedPurchaseScreen; });
}
