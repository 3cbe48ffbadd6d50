#include "features/leave/leave_routes.h"

#include "core/navigator.h"
#include "features/leave/screens/leave_screen.h"

void registerLeaveOwnRoutes(Navigator &navigator)
{
    navigator.registerRoute(leave_routes::leave(),
                            [](const QVariantMap &) -> QWidget * { return new LeaveScreen; });
}
