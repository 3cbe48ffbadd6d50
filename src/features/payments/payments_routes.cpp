/*
 * Tells the navigator which screen to build for each payments route and which permission goes with
 * it. Every registration pairs a name from payments_routes with a factory that makes a new screen
 * without a parent. The entry form and the register are registered without an access right, the
 * approval and settlement desks with one.
 */
#include "features/payments/payments_routes.h"

#include "core/navigator.h"
#include "core/session/access_right.h"
#include "features/payments/screens/admin_payment_approval_screen.h"
#include "features/payments/screens/payment_approval_list_screen.h"
#include "features/payments/screens/payment_form_screen.h"
#include "features/payments/screens/payment_list_screen.h"
#include "features/payments/screens/stamp_settlement_screen.h"
#include "features/payments/screens/tds_settlement_screen.h"

void registerPaymentRoutes(Navigator &navigator)
{
    // Payment entry.
    for (const QString &name :
         {payments_routes::paymentForm(), payments_routes::paymentFormAlias()})
        navigator.registerRoute(
            name, [](const QVariantMap &) -> QWidget * { return new PaymentFormScreen; },
            Navigator::RouteKind::Page);

    // Register of approved payments.
    for (const QString &name :
         {payments_routes::paymentList(), payments_routes::paymentListAlias()})
        navigator.registerRoute(
            name, [](const QVariantMap &) -> QWidget * { return new PaymentListScreen; },
            Navigator::RouteKind::Page);

    // Approval queue and the group approval desk.
    const AccessRight approvalRight =
        AccessRight::withPermission(QStringLiteral("payment_approval"));
    // Both queue names share this factory, so the menu route and the notification route open the
    // same kind of screen and a change here reaches both.
    const auto approvalList = [](const QVariantMap &) -> QWidget * {
        return new PaymentApprovalListScreen;
    };
    navigator.registerRoute(payments_routes::paymentApproval(), approvalList,
                            Navigator::RouteKind::Page, approvalRight);
    // The text of this name lives in notification_routes, so changing it there moves this
    // registration too.
    navigator.registerRoute(payments_routes::paymentApprovalList(), approvalList,
                            Navigator::RouteKind::Page, approvalRight);
    navigator.registerRoute(
        payments_routes::paymentGroupApproval(),
        [](const QVariantMap &args) -> QWidget * {
            // An absent group code or type arrives as empty text, and only an absent status
            // becomes PENDING: groupCode "G7" with paymentType "PAY" alone opens G7, PAY, PENDING.
            // A status that is present but empty is passed on as it is.
            return new AdminPaymentApprovalScreen(
                args.value(payments_routes::argGroupCode()).toString(),
                args.value(payments_routes::argPaymentType()).toString(),
                args.value(payments_routes::argStatus(), QStringLiteral("PENDING")).toString());
        },
        Navigator::RouteKind::Page, approvalRight);

    // Stamp-duty settlement desk.
    navigator.registerRoute(
        payments_routes::stampSettlement(),
        [](const QVariantMap &) -> QWidget * { return new StampSettlementScreen; },
        Navigator::RouteKind::Page,
        AccessRight::withPermission(QStringLiteral("settle_stamp_duty")));

    // TDS settlement desk.
    navigator.registerRoute(
        payments_routes::tdsSettlement(),
        [](const QVariantMap &) -> QWidget * { return new TdsSettlementScreen; },
        Navigator::RouteKind::Page,
        AccessRight::withPermission(QStringLiteral("settle_stamp_duty")));

    // Payment detail and reversal.
}
