#include "features/approvals/approvals_routes.h"

#include "core/navigator.h"
#include "features/approvals/onboarding_desk_routes.h"

void registerApprovalsRoutes(Navigator &navigator)
{
    registerOnboardingDeskRoutes(navigator);
}
