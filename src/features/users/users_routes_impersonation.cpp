#include "features/users/users_routes.h"

#include "core/navigator.h"

void registerImpersonationRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
