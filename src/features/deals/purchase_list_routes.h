#pragma once

// Routes of the purchase desk's lists: the buy report, the approval queue and the recycle
// bin of purchases. None takes arguments.

#include <QString>

class Navigator;

namespace purchase_list_routes {

// BuyShareListScreen; opens for holders of viewRight() (and super users and CRM admins).
inline QString buyList()
{
    return QStringLiteral("/buy-list");
}
// The permission code the buy report needs.
inline QString viewRight()
{
    return QStringLiteral("view_buy");
}
// PurchaseApprovalScreen.
inline QString approvalQueue()
{
    return QStringLiteral("/buy-approval");
}
// DeletedPurchaseScreen.
inline QString deletedPurchases()
{
    return QStringLiteral("/buy-list/deleted");
}

} // namespace purchase_list_routes

// Registers "/buy-list", "/buy-approval" and "/buy-list/deleted".
void registerPurchaseListRoutes(Navigator &navigator);
