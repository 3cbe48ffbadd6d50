#include "features/recovery/recovery_routes.h"

#include "core/navigator.h"

void registerRecoveryApprovalRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
