/*
 * Registers the routes of the four accounting books on the given navigator.
 */
#include "features/accounting/accounting_routes.h"

void registerAccountingRoutes(Navigator &navigator)
{
    registerJournalRoutes(navigator);
    registerDayBookRoutes(navigator);
    registerLedgerRoutes(navigator);
    registerBankBookRoutes(navigator);
}
