/*
 * A fixed table pairs menu texts with route names and arguments, and registerCrmRoutes loads it
 * into NavRouteTable under the CRM portal. The same function first lets the areas register their
 * screens with the navigator, so the names in the table have something to lead to. Later,
 * handleRoute passes a clicked menu text to NavRouteTable, which resolves it under that same
 * portal key. The table itself is built once and does not change afterwards.
 */
#include "features/crm/crm_route_table.h"

#include "features/accounting/accounting_routes.h"
#include "features/assistant/assistant_routes.h"
#include "features/access/access_routes.h"
#include "features/approvals/approvals_routes.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/party_reports/party_reports_routes.h"
#include "features/clients/clients_routes.h"
#include "features/crm/crm_home_routes.h"
#include "features/deal_reports/deal_reports_routes.h"
#include "features/iepf/iepf_routes.h"
#include "features/lms_dashboards/lms_dashboards_routes.h"
#include "features/tasks/tasks_routes.h"
#include "features/deals/purchase_list_routes.h"
#include "features/deals/purchase_routes.h"
#include "features/masters/masters_routes.h"
#include "features/meetings/meetings_routes.h"
#include "features/meetings_hub/meetings_hub_routes.h"
#include "features/org/org_routes.h"
#include "features/payments/payments_routes.h"
#include "features/recovery/recovery_routes.h"
#include "features/recovery_tracking/recovery_tracking_routes.h"
#include "features/sales/sales_routes.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/shell/models/nav_route_table.h"
#include "features/shell/models/notification_routes.h"
#include "features/shell/screens/notification_screen_routes.h"
#include "features/stock/stock_routes.h"

namespace {

// The key under which the texts are cleared, added and looked up; the three uses must agree or
// navigation would miss the entries.
const QString kCrmPortal = QStringLiteral("CRM");

// Builds the rows from three small helpers: one() for a single text, two() for a text with an
// alias, and self() where text and route name are equal. To add a menu entry, add a row here;
// registerCrmRoutes picks it up by itself.
QList<crm_route_table::Row> buildRows()
{
    namespace nr = notification_routes;
    namespace dr = crm_desk_routes;
    namespace hr = crm_home_routes;
    using Row = crm_route_table::Row;
    // The texts are read as Latin-1, so a text with characters outside that set would not match
    // its menu entry.
    const auto one = [](const char *text, const QString &route, QVariantMap args = {}) {
        return Row{{QString::fromLatin1(text)}, route, std::move(args)};
    };
    // Both texts share a single row and therefore open the same screen with the same arguments, as
    // "/sale" and "/create-sale" do.
    const auto two = [](const char *text, const char *alias, const QString &route,
                        QVariantMap args = {}) {
        return Row{{QString::fromLatin1(text), QString::fromLatin1(alias)}, route, std::move(args)};
    };
    // The menu's own text where no area names the screen's route otherwise.
    const auto self = [](const char *text) {
        // For example, "/products" becomes a row whose only text and whose route are both
        // "/products", with no arguments. The screen has to be registered under exactly that name.
        const QString t = QString::fromLatin1(text);
        return Row{{t}, t, {}};
    };
    // Three menu texts open the one onboarding hub, and only these two flags tell the visits
    // apart: both false for "/onboarding", direct for "/direct-onboarding", edit for
    // "/edit-customer". Each map states both flags, so neither is left to a default.
    const QVariantMap hub{{nr::argDirectOnboarding, false}, {nr::argEditCustomer, false}};
    const QVariantMap directHub{{nr::argDirectOnboarding, true}, {nr::argEditCustomer, false}};
    const QVariantMap editHub{{nr::argDirectOnboarding, false}, {nr::argEditCustomer, true}};
    // The argument keys have to match what the hub reads; two of them are plain texts here, so the
    // compiler will not notice a misspelt one.
    const QVariantMap meetings{{nr::argInitialTab, 0},
                               {QStringLiteral("bucket"), QStringLiteral("ALL")},
                               {QStringLiteral("meetingsView"), QStringLiteral("upcoming")}};
    return {
        one("/buy", purchase_routes::buy()),
        two("/sale", "/create-sale", sales_routes::saleForm()),
        two("/payment", "/create-payment", payments_routes::paymentForm()),
        one("/signed-deal-note-check", sales_routes::signedDealNoteCheck()),
        one("/journal-entries", nr::journalEntries),
        one("/transfer-shares", sales_routes::transferShares()),
        one("/stock", dr::stockDesk),
        one("/buy-list", purchase_list_routes::buyList()),
        one("/sales-list", sales_routes::salesList()),
        two("/payments-list", "/payment-list", payments_routes::paymentList()),
        one("/approvals", dr::approvalsInbox),
        one("/buy-approval", purchase_list_routes::approvalQueue()),
        one("/sales-approval", sales_routes::saleApproval()),
        one("/payment-approval", payments_routes::paymentApproval()),
        two("/client-approval", "/associate-approval", nr::onboardingApproval),
        one("/edit-approval", nr::editApproval),
        one("/create-vendors", hr::vendorForm),
        one("/vendors", hr::vendorList),
        self("/create-products"),
        self("/products"),
        one("/customers", hr::customerSearch),
        one("/onboarding", nr::onboardingHub, hub),
        one("/direct-onboarding", nr::onboardingHub, directHub),
        one("/edit-customer", nr::onboardingHub, editHub),
        one("/mailbox", QStringLiteral("/mailbox"), {{nr::argPortal, QStringLiteral("CRM")}}),
        two("/users", "/users-hierarchy", lms_dashboards_routes::hierarchy),
        self("/hierarchy"),
        one("/team-report", deal_reports_routes::teamReport()),
        self("/client-connect"),
        // The meetings and follow-ups hub, opened on the Campaign Desk for both texts.
        two("/meetings-followups", "/campaign-desk", meetings_hub_routes::hub(), meetings),
        self("/reports/contact-views"),
        self("/pending-clients"),
        self("/approved-clients"),
        self("/rejected-clients"),
        one("/associate-creditial", dr::associateCredentials),
        self("/iepf"),
        one("/recovery/physical-share-sale", nr::physicalShareSale),
        one("/recovery/case-payment", nr::physicalShareCasePayment),
        one("/recovery/sale-approval", nr::physicalShareSaleApproval),
        one("/recovery/attach-documents", nr::attachDocuments),
        one("/recovery/status-update", nr::physicalShareStatusUpdate),
        one("/recovery/sign-up-list", nr::signUpList),
        one("/recovery/courier-entry", nr::courierEntry),
        one("/recovery/sale-report", nr::physicalShareSaleReport),
        one("/ledger", accounting_routes::ledger()),
        two("/statement", "/account-statement", accounting_routes::accountStatement()),
        one("/reports/pending-receivable", hr::pendingReceivableSummary),
        one("/reports/pending-payable", hr::pendingPayableSummary),
        one("/reports/ba-payable", party_reports_routes::associatePayable()),
        one("/reports/net-margin", deal_reports_routes::netMargin()),
        one("/reports/detailed-margin", deal_reports_routes::detailedMargin()),
        one("/reports/management-margin", deal_reports_routes::managementMargin()),
        one("/reports/margin", sales_routes::marginReport()),
        one("/reports/day-book", accounting_routes::dayBook()),
        one("/reports/bank-book", accounting_routes::bankBook()),
        one("/reports/sale-transfer-share-list", deal_reports_routes::saleTransferShareList()),
        one("/reports/buy-received-share-list", deal_reports_routes::buyReceivedShareList()),
        one("/reports/delivery-transactions", deal_reports_routes::deliveryTransactions()),
        one("/reports/receipt-transactions", deal_reports_routes::receiptTransactions()),
    };
}

} // namespace

namespace crm_route_table {

// The returned reference stays valid until the program ends, so callers may iterate over it
// without a copy.
const QList<Row> &rows()
{
    // Built on the first call and not at program start, because the rows copy route names that are
    // themselves global QStrings, such as those of crm_home_routes. Calling this from another
    // global's initialiser would bring back the question of which is set up first.
    static const QList<Row> table = buildRows();
    return table;
}

// routeText is taken by value so that the coroutine owns its text while it waits; a reference
// could outlive the caller's string.
QCoro::Task<> handleRoute(QWidget *context, QString routeText)
{
    // A menu entry without a route ends quietly here and does not reach the lookup.
    if (routeText.isEmpty())
        co_return;
    co_await NavRouteTable::navigate(context, kCrmPortal, routeText);
}

} // namespace crm_route_table

// Works in two steps: the areas register their screens with the navigator, then the portal's texts
// are replaced as a whole. Since the texts are cleared before they are added, a repeated call does
// not pile up entries in NavRouteTable. A new area needs its register call here, and a row in the
// table if the menu should reach it.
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
    registerMeetingsRoutes(navigator);
    registerMeetingsHubRoutes(navigator);
    registerRecoveryRoutes(navigator);
    registerRecoveryTrackingRoutes(navigator);
    registerAccountingRoutes(navigator);
    registerPartyReportsRoutes(navigator);
    registerDealReportsRoutes(navigator);
    registerAssistantRoutes(navigator);
    registerMastersRoutes(navigator);
    registerLmsDashboardsRoutes(navigator); // the users' hierarchy
    registerOrgRoutes(navigator);
    registerIepfRoutes(navigator);
    registerApprovalQueuesRoutes(navigator);
    registerTaskRoutes(navigator);

    // Exactly the table's texts: a text added earlier by another build step does not linger.
    NavRouteTable::clear(kCrmPortal);
    // Each alias becomes an entry of its own: the "/payment" row adds "/payment" and
    // "/create-payment", both with the same route and arguments.
    for (const crm_route_table::Row &row : crm_route_table::rows()) {
        for (const QString &text : row.texts)
            NavRouteTable::add(kCrmPortal, text, row.route, row.args);
    }
}
