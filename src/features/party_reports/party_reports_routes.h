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

// The details, opened from a summary's row (argPartyId, argPartyName) or its "View Full Detail
// List" (no argument: every party). The payable detail for every vendor is also the
// notification route "/crm/reports/pending-payable-detail".
inline QString pendingReceivableDetail()
{
    return QStringLiteral("/reports/pending-receivable/detail");
}
inline QString pendingPayableDetail()
{
    return QStringLiteral("/reports/pending-payable/detail");
}
inline QString associatePayableDetail()
{
    return QStringLiteral("/reports/ba-payable/detail");
}

// The party's id (qint64 above 0) and name (text).
inline QString argPartyId()
{
    return QStringLiteral("partyId");
}
inline QString argPartyName()
{
    return QStringLiteral("partyName");
}

// The rights the reports need.
inline QString receivableRight()
{
    return QStringLiteral("view_pending_receivable_report");
}
inline QString payableRight()
{
    return QStringLiteral("view_pending_payable_report");
}

} // namespace party_reports_routes

void registerPartyReportsRoutes(Navigator &navigator);
