/*
 * Ties the route names of the sales desk to factories that build their screens. Each factory
 * receives the arguments of the navigation as a QVariantMap, unpacks what its screen needs and
 * returns a new widget. Some routes also carry a kind, page or dialog, and the access right they
 * are registered with. Nothing is built while registering; the lambdas capture nothing, so they
 * can outlive this call.
 */
#include "features/sales/sales_routes.h"

#include "core/navigator.h"
#include "features/sales/screens/deleted_sale_screen.h"
#include "features/sales/screens/emergency_deal_note_screen.h"
#include "features/sales/screens/pending_receivables_screen.h"
#include "features/sales/screens/sale_approval_screen.h"
#include "features/sales/screens/sale_detail_screen.h"
#include "features/sales/screens/sale_share_list_screen.h"
#include "features/sales/screens/sale_share_screen.h"
#include "features/sales/screens/signed_deal_note_check_screen.h"
#include "features/sales/screens/transfer_shares_to_client_screen.h"
#include "features/sales/widgets/sale_invoice_dialog.h"
#include <QJsonObject>

void registerSalesRoutes(Navigator &navigator)
{
    // Sale form.
    const auto saleForm = [](const QVariantMap &args) -> QWidget * {
        // A missing key gives an invalid QVariant, so the form opens empty both without a batch
        // and with a null one.
        const QVariant batch = args.value(sales_routes::argStockBatch());
        if (!batch.isValid() || batch.isNull())
            return new SaleShareScreen;
        // A batch may arrive as a QJsonObject or as a QVariantMap. The exact type is tested first;
        // what is left goes through toMap(), which gives an empty map, and so an empty object, for
        // a value that is no map.
        if (batch.metaType() == QMetaType::fromType<QJsonObject>())
            return new SaleShareScreen(batch.toJsonObject());
        return new SaleShareScreen(QJsonObject::fromVariantMap(batch.toMap()));
    };
    // Both names share one factory, so the alias takes the same batch argument and opens the same
    // form.
    navigator.registerRoute(sales_routes::saleForm(), saleForm);
    navigator.registerRoute(sales_routes::saleFormAlias(), saleForm);

    // Sales register.
    const auto ledger = [](const QVariantMap &) -> QWidget * {
        return new SaleShareListScreen(false);
    };
    // One right for the ledger under its two names and for the margin report, which is the same
    // screen built with true instead of false.
    const AccessRight viewSales = AccessRight::withPermission(QStringLiteral("view_sales"));
    navigator.registerRoute(sales_routes::salesList(), ledger, Navigator::RouteKind::Page,
                            viewSales);
    navigator.registerRoute(sales_routes::salesLedger(), ledger, Navigator::RouteKind::Page,
                            viewSales);
    navigator.registerRoute(
        sales_routes::marginReport(),
        [](const QVariantMap &) -> QWidget * { return new SaleShareListScreen(true); },
        Navigator::RouteKind::Page, viewSales);

    // Sale approval and deleted sales.
    navigator.registerRoute(sales_routes::saleApproval(), [](const QVariantMap &) -> QWidget * {
        return new SaleApprovalScreen;
    });
    // Registered without a right argument; DeletedSaleScreen asks for the user's role itself
    // before it loads.
    navigator.registerRoute(sales_routes::deletedSales(),
                            [](const QVariantMap &) -> QWidget * { return new DeletedSaleScreen; });

    // Invoices and the emergency deal note.
    navigator.registerRoute(
        sales_routes::saleInvoice(),
        [](const QVariantMap &args) -> QWidget * {
            const QVariant id = args.value(sales_routes::argSaleId());
            const QVariant given = args.value(sales_routes::argInvoice());
            // Stays empty when no invoice was given or the value has another type; the dialog then
            // gets just the sale id. An empty object that was given still counts as an invoice,
            // which is why this is an optional.
            std::optional<QJsonObject> invoice;
            if (given.metaType() == QMetaType::fromType<QJsonObject>())
                invoice = given.value<QJsonObject>();
            else if (given.metaType() == QMetaType::fromType<QVariantMap>())
                invoice = QJsonObject::fromVariantMap(given.toMap());
            // toLongLong() turns a missing or non-numeric id into 0.
            return new SaleInvoiceDialog(id.toLongLong(), invoice);
        },
        Navigator::RouteKind::Dialog);
    navigator.registerRoute(
        sales_routes::emergencyDealNote(),
        [](const QVariantMap &) -> QWidget * { return new EmergencyDealNoteScreen; });

    // Transfers and dues.
    navigator.registerRoute(
        sales_routes::transferShares(),
        [](const QVariantMap &) -> QWidget * { return new TransferSharesToClientScreen; },
        Navigator::RouteKind::Page,
        AccessRight::withPermission(QStringLiteral("view_transfer_shares")));
    navigator.registerRoute(
        sales_routes::pendingReceivables(),
        [](const QVariantMap &) -> QWidget * { return new PendingReceivablesScreen; },
        Navigator::RouteKind::Page, AccessRight::withPermission(QStringLiteral("view_sales")));

    // Sale detail and the signed deal note check.
    navigator.registerRoute(sales_routes::saleDetail(), [](const QVariantMap &args) -> QWidget * {
        // A call without argSaleId builds the screen with id 0, so callers have to pass it.
        return new SaleDetailScreen(args.value(sales_routes::argSaleId()).toLongLong());
    });
    navigator.registerRoute(
        sales_routes::signedDealNoteCheck(),
        [](const QVariantMap &) -> QWidget * { return new SignedDealNoteCheckScreen; });
}
