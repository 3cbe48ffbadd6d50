#pragma once

// Routes of the deal reports: margins, share lists, transaction desks and the team report.
// The CRM portal's route table names these.

#include <QString>

class Navigator;

namespace deal_reports_routes {

inline QString netMargin()
{
    return QStringLiteral("/reports/net-margin");
}

inline QString detailedMargin()
{
    return QStringLiteral("/reports/detailed-margin");
}

inline QString saleTransferShareList()
{
    return QStringLiteral("/reports/sale-transfer-share-list");
}

inline QString managementMargin()
{
    return QStringLiteral("/reports/management-margin");
}

inline QString deliveryTransactions()
{
    return QStringLiteral("/reports/delivery-transactions");
}
inline QString receiptTransactions()
{
    return QStringLiteral("/reports/receipt-transactions");
}

inline QString teamReport()
{
    return QStringLiteral("/team-report");
}

inline QString buyReceivedShareList()
{
    return QStringLiteral("/reports/buy-received-share-list");
}

} // namespace deal_reports_routes

void registerDealReportsRoutes(Navigator &navigator);
