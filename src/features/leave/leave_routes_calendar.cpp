#include "features/leave/leave_routes.h"

#include "core/navigator.h"

void registerLeaveCalendarRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
