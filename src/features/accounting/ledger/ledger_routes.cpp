#include "features/accounting/accounting_routes.h"

#include "core/navigator.h"

void registerLedgerRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
