#pragma once

// Routes of the payments desk: the payment entry, the register of approved payments, the
// approval queue and group desk, and the stamp-duty and TDS settlement desks. Screens of other
// areas open these by name.

#include "features/shell/models/notification_routes.h"

#include <QString>

class Navigator;

namespace payments_routes {

// PaymentFormScreen, no arguments. Closes with true after a payment group was submitted.
inline QString paymentForm()
{
    return QStringLiteral("/payment");
}
inline QString paymentFormAlias()
{
    return QStringLiteral("/create-payment");
}

// PaymentListScreen: the register of approved payments.
inline QString paymentList()
{
    return QStringLiteral("/payments-list");
}
inline QString paymentListAlias()
{
    return QStringLiteral("/payment-list");
}

// PaymentApprovalListScreen: the approval queue grouped by group code (menu and notification
// names).
inline QString paymentApproval()
{
    return QStringLiteral("/payment-approval");
}
inline QString paymentApprovalList()
{
    return notification_routes::paymentApprovalList;
}

// AdminPaymentApprovalScreen: one payment group, with argGroupCode, argPaymentType (the
// effective type, "PAY" or "RECEIVE") and argStatus (texts). Closes with true after the group
// was approved or rejected.
inline QString paymentGroupApproval()
{
    return QStringLiteral("/payment-approval/group");
}
inline QString argGroupCode()
{
    return QStringLiteral("groupCode");
}
inline QString argPaymentType()
{
    return QStringLiteral("paymentType");
}
inline QString argStatus()
{
    return QStringLiteral("status");
}

// StampSettlementScreen and TdsSettlementScreen, no arguments.
inline QString stampSettlement()
{
    return QStringLiteral("/stamp-settlement");
}
inline QString tdsSettlement()
{
    return QStringLiteral("/tds-settlement");
}

} // namespace payments_routes

// Registers every route above.
void registerPaymentRoutes(Navigator &navigator);
