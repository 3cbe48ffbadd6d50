/*
 * Fills the Navigator's route table for the deal reports. registerDealReportsRoutes pairs each
 * path from deal_reports_routes with a factory that builds a new screen every time it runs. The
 * factories capture nothing, so they can outlive the registering call. Only the team report reads
 * the route's arguments; the other factories ignore them.
 */
#include "features/deal_reports/deal_reports_routes.h"

#include "core/navigator.h"
#include "features/deal_reports/buy_received/buy_received_share_list_screen.h"
#include "features/deal_reports/detailed_margin/detailed_margin_report_screen.h"
#include "features/deal_reports/management_margin/management_margin_report_screen.h"
#include "features/deal_reports/net_margin/net_margin_report_screen.h"
#include "features/deal_reports/sale_transfer/sale_transfer_share_list_screen.h"
#include "features/deal_reports/team/team_report_screen.h"
#include "features/deal_reports/transactions/transaction_id_screen.h"

// Each factory returns a screen made without a parent, so whoever calls the factory has to take
// ownership of it.
void registerDealReportsRoutes(Navigator &navigator)
{
    navigator.registerRoute(deal_reports_routes::netMargin(), [](const QVariantMap &) -> QWidget * {
        return new NetMarginReportScreen;
    });
    navigator.registerRoute(deal_reports_routes::detailedMargin(),
                            [](const QVariantMap &) -> QWidget * {
                                return new DetailedMarginReportScreen;
                            });
    navigator.registerRoute(deal_reports_routes::saleTransferShareList(),
                            [](const QVariantMap &) -> QWidget * {
                                return new SaleTransferShareListScreen;
                            });
    navigator.registerRoute(deal_reports_routes::buyReceivedShareList(),
                            [](const QVariantMap &) -> QWidget * {
                                return new BuyReceivedShareListScreen;
                            });
    navigator.registerRoute(deal_reports_routes::managementMargin(),
                            [](const QVariantMap &) -> QWidget * {
                                return new ManagementMarginReportScreen;
                            });
    navigator.registerRoute(deal_reports_routes::deliveryTransactions(),
                            [](const QVariantMap &) -> QWidget * {
                                return new DeliveryTransactionScreen;
                            });
    navigator.registerRoute(deal_reports_routes::receiptTransactions(),
                            [](const QVariantMap &) -> QWidget * {
                                return new ReceiptTransactionScreen;
                            });
    navigator.registerRoute(deal_reports_routes::teamReport(), [](const QVariantMap &args) -> QWidget * {
        // The user id stays empty unless the argument converts to a whole number above 0. An id of
        // 42 is passed on as 42, while a missing argument, "abc", 0 or -3 opens the report with no
        // user id. The name is passed on either way.
        std::optional<qint64> userId;
        bool ok = false;
        const qint64 id = args.value(TeamReportScreen::argUserId()).toLongLong(&ok);
        if (ok && id > 0)
            userId = id;
        return new TeamReportScreen(userId, args.value(TeamReportScreen::argUserName()).toString());
    });
}
