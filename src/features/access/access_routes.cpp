#include "features/access/access_routes.h"

#include "core/navigator.h"

void registerAccessRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
