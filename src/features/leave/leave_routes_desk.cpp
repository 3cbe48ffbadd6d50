#include "features/leave/leave_routes.h"

#include "core/navigator.h"

void registerLeaveDeskRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
