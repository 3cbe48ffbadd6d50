#include "features/users/users_routes.h"

#include "core/navigator.h"

void registerRoleManagementRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
