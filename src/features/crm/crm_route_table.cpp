#include "features/crm/crm_route_table.h"

#include "features/access/access_routes.h"
#include "features/approvals/approvals_routes.h"
#include "features/clients/clients_routes.h"
#include "features/deals/purchase_list_routes.h"
#include "features/deals/purchase_routes.h"
#include "features/payments/payments_routes.h"
#include "features/sales/sales_routes.h"
#include "features/shell/models/nav_route_table.h"
#include "features/shell/screens/notification_screen_routes.h"
#include "features/stock/stock_routes.h"

#include <QString>

void registerCrmRoutes(Navigator &navigator)
{
    registerNotificationRoutes(navigator);
    registerPurchaseFormRoutes(navigator);
    registerPurchaseListRoutes(navigator);
    registerSalesRoutes(navigator);
    registerPaymentRoutes(navigator);
    registerStockRoutes(navigator);
    registerApprovalsRoutes(navigator);
    registerAccessRoutes(navigator);
    registerClientsRoutes(navigator);

    const QString crm = QStringLiteral("CRM");
    for (const QString &route :
         {QStringLiteral("/buy"), QStringLiteral("/buy-list"), QStringLiteral("/buy-approval"),
          QStringLiteral("/crm/notification-settings")})
        NavRouteTable::add(crm, route, route);
    const QList<QPair<QString, QString>> sales{
        {QStringLiteral("/sale"), sales_routes::saleForm()},
        {QStringLiteral("/create-sale"), sales_routes::saleForm()},
        {QStringLiteral("/sales-list"), sales_routes::salesList()},
        {QStringLiteral("/reports/margin"), sales_routes::marginReport()},
        {QStringLiteral("/sales-approval"), sales_routes::saleApproval()},
        {QStringLiteral("/signed-deal-note-check"), sales_routes::signedDealNoteCheck()},
        {QStringLiteral("/transfer-shares"), sales_routes::transferShares()}};
    for (const auto &[menuRoute, route] : sales)
        NavRouteTable::add(crm, menuRoute, route);
    const QList<QPair<QString, QString>> payments{
        {QStringLiteral("/payment"), payments_routes::paymentForm()},
        {QStringLiteral("/create-payment"), payments_routes::paymentForm()},
        {QStringLiteral("/payments-list"), payments_routes::paymentList()},
        {QStringLiteral("/payment-list"), payments_routes::paymentList()},
        {QStringLiteral("/payment-approval"), payments_routes::paymentApproval()},
        {QStringLiteral("/crm/payment-approval"), payments_routes::paymentApproval()},
        {QStringLiteral("/stamp-settlement"), payments_routes::stampSettlement()},
        {QStringLiteral("/tds-settlement"), payments_routes::tdsSettlement()}};
    for (const auto &[menuRoute, route] : payments)
        NavRouteTable::add(crm, menuRoute, route);
}
