#include "features/users/users_routes.h"

#include "core/navigator.h"

void registerCreateUserRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
