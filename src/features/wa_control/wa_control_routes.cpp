#include "features/wa_control/wa_control_routes.h"

#include "core/navigator.h"
#include "features/wa_control/ads/wa_ad_sources_screen.h"
#include "features/wa_control/insights/wa_insights_screen.h"
#include "features/wa_control/screens/whatsapp_control_screen.h"
#include "features/whatsapp/whatsapp_routes.h"

void registerWaControlRoutes(Navigator &navigator)
{
    // The menu shows the entry to holders of the LMS right; the server serves root alone and
    // the screen shows its refusal as the owner-only view.
    navigator.registerRoute(wa_control_routes::control, [](const QVariantMap &) -> QWidget * {
        return new WhatsAppControlScreen;
    });
    // The inbox's tools open these; each checks the inbox's right before it loads.
    navigator.registerRoute(whatsapp_routes::insights,
                            [](const QVariantMap &) -> QWidget * { return new WaInsightsScreen; });
    navigator.registerRoute(whatsapp_routes::adSources,
                            [](const QVariantMap &) -> QWidget * { return new WaAdSourcesScreen; });
}
