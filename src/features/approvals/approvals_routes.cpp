#include "features/approvals/approvals_routes.h"

#include "core/navigator.h"

void registerApprovalsRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
