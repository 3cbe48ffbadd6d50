/*
 * Registers the purchase entry form and the approval detail, and packs the queue's record into the
 * detail's arguments.
 */
#include "features/deals/purchase_routes.h"

#include "core/navigator.h"
#include "features/deals/screens/buy_share_screen.h"
#include "features/deals/screens/purchase_approve_detail.h"

namespace purchase_routes {

QVariantMap approvalDetailArgs(const SharedPurchaseRecord &record)
{
    return {{argPurchase(), QVariant::fromValue(record)}};
}

} // namespace purchase_routes

void registerPurchaseFormRoutes(Navigator &navigator)
{
    navigator.registerRoute(purchase_routes::buy(),
                            [](const QVariantMap &) -> QWidget * { return new BuyShareScreen; });
    navigator.registerRoute(
        purchase_routes::approvalDetail(), [](const QVariantMap &args) -> QWidget * {
            const QVariant value = args.value(purchase_routes::argPurchase());
            // The shared pointer is tried first, so that the detail edits the caller's own object.
            // A null pointer falls through to the last line and opens the detail on an empty
            // object.
            if (value.canConvert<SharedPurchaseRecord>()) {
                if (auto record = value.value<SharedPurchaseRecord>())
                    return new PurchaseApproveDetail(record);
            }
            if (value.metaType() == QMetaType::fromType<QJsonObject>())
                return new PurchaseApproveDetail(value.toJsonObject());
            // A missing argument ends here too, as an empty map.
            return new PurchaseApproveDetail(QJsonObject::fromVariantMap(value.toMap()));
        });
}
