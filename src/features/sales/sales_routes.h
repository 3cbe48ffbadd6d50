#pragma once

// Routes of the sales desk: the sale form, the sales register, approvals, deal notes,
// transfers and dues. Screens of other areas open these by name.

#include "features/shell/models/notification_routes.h"

#include <QString>

class Navigator;

namespace sales_routes {

// SaleShareScreen; optional argStockBatch (a QVariantMap copy of a stock desk batch).
// Closes with true after a sale was recorded.
inline QString saleForm()
{
    return QStringLiteral("/sale");
}
inline QString saleFormAlias()
{
    return QStringLiteral("/create-sale");
}
inline QString argStockBatch()
{
    return QStringLiteral("stockBatch");
}

// SaleShareListScreen as the sales ledger (menu and notification names).
inline QString salesList()
{
    return QStringLiteral("/sales-list");
}
inline QString salesLedger()
{
    return notification_routes::saleShareList;
}
// SaleShareListScreen in margin mode (the margin report).
inline QString marginReport()
{
    return QStringLiteral("/reports/margin");
}
// DeletedSaleScreen.
inline QString deletedSales()
{
    return QStringLiteral("/sales-list/deleted");
}

// SaleApprovalScreen.
inline QString saleApproval()
{
    return QStringLiteral("/sales-approval");
}

// SaleDetailScreen: argSaleId (qint64).
inline QString saleDetail()
{
    return notification_routes::saleDetail;
}
inline QString argSaleId()
{
    return notification_routes::argSaleId;
}

// SignedDealNoteCheckScreen.
inline QString signedDealNoteCheck()
{
    return QStringLiteral("/signed-deal-note-check");
}
// EmergencyDealNoteScreen, no arguments.
inline QString emergencyDealNote()
{
    return QStringLiteral("/emergency-deal-note");
}

// The sale invoice dialog (a Dialog route): argSaleId and, optionally, argInvoice (a
// QJsonObject to show at once). Push it and await the task: it completes when the dialog closes.
inline QString saleInvoice()
{
    return QStringLiteral("/sale-invoice");
}
inline QString argInvoice()
{
    return QStringLiteral("invoice");
}

// TransferSharesToClientScreen.
inline QString transferShares()
{
    return notification_routes::transferSharesToClient;
}

// PendingReceivablesScreen (my due payments).
inline QString pendingReceivables()
{
    return notification_routes::pendingReceivables;
}

} // namespace sales_routes

// Registers every route above.
void registerSalesRoutes(Navigator &navigator);
