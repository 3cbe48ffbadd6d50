#include "features/accounting/accounting_routes.h"

#include "core/navigator.h"
#include "features/accounting/ledger/ledger_screen.h"

void registerLedgerRoutes(Navigator &navigator)
{
    navigator.registerRoute(
        accounting_routes::ledger(), [](const QVariantMap &) -> QWidget * { return new LedgerScreen; },
        Navigator::RouteKind::Page);
}
