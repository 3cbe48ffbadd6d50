#include "features/users/users_routes.h"

#include "core/navigator.h"

void registerUserDirectoryRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
