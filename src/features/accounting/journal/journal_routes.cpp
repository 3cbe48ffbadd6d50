#include "features/accounting/accounting_routes.h"

#include "core/navigator.h"
#include "features/accounting/journal/journal_entries_screen.h"

void registerJournalRoutes(Navigator &navigator)
{
    // Open to every CRM user: the server's journal meta decides who may raise and who may
    // approve, and a refusal reads as such on the screen.
    navigator.registerRoute(
        accounting_routes::journalEntries(),
        [](const QVariantMap &) -> QWidget * { return new JournalEntriesScreen; },
        Navigator::RouteKind::Page);
}
