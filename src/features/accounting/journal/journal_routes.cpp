#include "features/accounting/accounting_routes.h"

#include "core/navigator.h"

void registerJournalRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
