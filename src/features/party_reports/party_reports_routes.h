#pragma once

// Routes of the receivable and payable reports. The CRM portal's route table and home cards
// name these.

#include <QString>

class Navigator;

namespace party_reports_routes {

inline QString pendingReceivable()
{
    return QStringLiteral("/reports/pending-receivable");
}
inline QString pendingPayable()
{
    return QStringLiteral("/reports/pending-payable");
}
inline QString associatePayable()
{
    return QStringLiteral("/reports/ba-payable");
}

} // namespace party_reports_routes

void registerPartyReportsRoutes(Navigator &navigator);
