/*
 * Tells the navigator how to build the lead detail page from a map of arguments, and the add-lead
 * panel as a dialog that takes none.
 */
#include "features/leads/leads_routes.h"

#include "core/navigator.h"
#include "features/leads/screens/add_lead_panel.h"
#include "features/leads/screens/lead_detail_screen.h"

#include <QVariantMap>

void registerLeadRoutes(Navigator &navigator)
{
    navigator.registerRoute(
        leads_routes::leadTimeline,
        [](const QVariantMap &args) -> QWidget * {
            // Stays unset when no owner was passed, which differs from an owner passed as empty
            // text.
            std::optional<QString> owner;
            if (args.contains(leads_routes::argOwner))
                owner = args.value(leads_routes::argOwner).toString();
            return new LeadDetailScreen(args.value(leads_routes::argLeadId).toLongLong(),
                                        args.value(leads_routes::argLeadName).toString(), owner);
        },
        Navigator::RouteKind::Page);
    navigator.registerRoute(
        leads_routes::addLeadPanel, [](const QVariantMap &) -> QWidget * { return new AddLeadPanel; },
        Navigator::RouteKind::Dialog);
}
