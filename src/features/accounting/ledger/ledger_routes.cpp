#include "features/accounting/accounting_routes.h"

#include "core/navigator.h"
#include "features/accounting/ledger/account_statement_screen.h"
#include "features/accounting/ledger/ledger_screen.h"

void registerLedgerRoutes(Navigator &navigator)
{
    // Neither names a right: the backend refuses what the user may not read, and the screens
    // show that refusal.
    navigator.registerRoute(
        accounting_routes::ledger(),
        [](const QVariantMap &) -> QWidget * { return new LedgerScreen; },
        Navigator::RouteKind::Page);
    navigator.registerRoute(
        accounting_routes::accountStatement(),
        [](const QVariantMap &) -> QWidget * { return new AccountStatementScreen; },
        Navigator::RouteKind::Page);
}
