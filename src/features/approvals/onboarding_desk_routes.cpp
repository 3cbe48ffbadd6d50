#include "features/approvals/onboarding_desk_routes.h"

#include "core/navigator.h"

void registerOnboardingDeskRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
