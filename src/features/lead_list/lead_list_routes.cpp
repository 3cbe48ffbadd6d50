/*
 * Registers the route that opens the lead list, optionally at one lead taken from the arguments.
 */
#include "features/lead_list/lead_list_routes.h"

#include "core/navigator.h"
#include "features/lead_list/screens/lead_list_screen.h"
#include "features/shell/models/notification_routes.h"

#include <QVariantMap>

void registerLeadListRoutes(Navigator &navigator)
{
    navigator.registerRoute(notification_routes::leadList, [](const QVariantMap &args) -> QWidget * {
        std::optional<qint64> leadId;
        bool ok = false;
        const qint64 id = args.value(notification_routes::argLeadId).toLongLong(&ok);
        // A missing or non-numeric id clears ok; the list then opens without a lead.
        if (ok && id > 0)
            leadId = id;
        return new LeadListScreen(leadId);
    });
}
