/*
 * Binds the insights route name to a factory that ignores its arguments and makes a new
 * LeadInsightsScreen per call.
 */
#include "features/lead_insights/lead_insights_routes.h"

#include "core/navigator.h"
#include "features/lead_insights/screens/lead_insights_screen.h"

void registerLeadInsightsRoutes(Navigator &navigator)
{
    navigator.registerRoute(lead_insights_routes::insights,
                            [](const QVariantMap &) -> QWidget * { return new LeadInsightsScreen; });
}
