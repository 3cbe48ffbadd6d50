#include "features/recovery/recovery_routes.h"

#include "core/navigator.h"

void registerRecoveryRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
