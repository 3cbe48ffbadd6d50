#include "features/users/users_routes.h"

#include "core/navigator.h"

void registerEmailLinkRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
