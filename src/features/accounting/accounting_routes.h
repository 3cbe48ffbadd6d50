#pragma once

// Routes of the accounting books: the journal desk, the day book, the party ledger with the
// account statement, and the bank book. The CRM portal's route table names these.

#include "features/shell/models/notification_routes.h"

#include <QString>

class Navigator;

namespace accounting_routes {

inline const QString &journalEntries()
{
    return notification_routes::journalEntries;
}
inline QString dayBook()
{
    return QStringLiteral("/reports/day-book");
}
inline QString bankBook()
{
    return QStringLiteral("/reports/bank-book");
}
inline QString ledger()
{
    return QStringLiteral("/ledger");
}
inline QString accountStatement()
{
    return QStringLiteral("/statement");
}

} // namespace accounting_routes

// Registers every accounting route (each book registers its own below).
void registerAccountingRoutes(Navigator &navigator);
void registerJournalRoutes(Navigator &navigator);
void registerDayBookRoutes(Navigator &navigator);
void registerLedgerRoutes(Navigator &navigator);
void registerBankBookRoutes(Navigator &navigator);
