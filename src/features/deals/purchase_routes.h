#pragma once

// Routes of the purchase entry form and the purchase approval detail, and how the approval
// queue hands its row to the detail.

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <memory>

class Navigator;

// The queue's object of one purchase, shared with the detail: a saved charge edit is written
// into it, so the queue shows the change without a reload.
using SharedPurchaseRecord = std::shared_ptr<QJsonObject>;
Q_DECLARE_METATYPE(SharedPurchaseRecord)

namespace purchase_routes {

// BuyShareScreen, no arguments; closes with true after a save.
inline QString buy()
{
    return QStringLiteral("/buy");
}
// PurchaseApproveDetail: argPurchase() holds the purchase; closes with true after a decision.
inline QString approvalDetail()
{
    return QStringLiteral("/buy-approval/detail");
}
// A SharedPurchaseRecord (shared with the caller), or the purchase as a QJsonObject or
// QVariantMap (a copy).
inline QString argPurchase()
{
    return QStringLiteral("purchase");
}

// The arguments of approvalDetail() for a record the caller keeps.
QVariantMap approvalDetailArgs(const SharedPurchaseRecord &record);

} // namespace purchase_routes

// Registers "/buy" and the approval detail.
void registerPurchaseFormRoutes(Navigator &navigator);
