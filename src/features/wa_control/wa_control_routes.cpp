#include "features/wa_control/wa_control_routes.h"

#include "core/navigator.h"
#include "features/wa_control/screens/whatsapp_control_screen.h"

void registerWaControlRoutes(Navigator &navigator)
{
    // The menu shows the entry to holders of the LMS right; the server serves root alone and
    // the screen shows its refusal as the owner-only view.
    navigator.registerRoute(wa_control_routes::control, [](const QVariantMap &) -> QWidget * {
        return new WhatsAppControlScreen;
    });
}
