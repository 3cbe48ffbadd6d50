#include "features/clients/clients_routes_lms.h"

#include "core/navigator.h"
#include "features/clients/screens/lms_onboarding_associate_screen.h"
#include "features/clients/screens/lms_onboarding_screen.h"

void registerLmsOnboardingRoutes(Navigator &navigator)
{
    navigator.registerRoute(lms_onboarding_routes::clientForm, [](const QVariantMap &args) {
        return new LMSOnboardingScreen(args.value(lms_onboarding_routes::argLeadId).toLongLong());
    });
    navigator.registerRoute(lms_onboarding_routes::associateForm, [](const QVariantMap &args) {
        return new AssociateLMSOnboardingScreen(
            args.value(lms_onboarding_routes::argLeadId).toLongLong());
    });
}
