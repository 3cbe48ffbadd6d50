#include "features/leave/leave_routes.h"

#include "core/navigator.h"

void registerLeaveOwnRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
