#include "features/recovery/recovery_routes.h"

#include "core/navigator.h"

void registerRecoveryCaseRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
