#include "features/leave/leave_routes.h"

#include "core/navigator.h"
#include "features/leave/screens/leave_approval_screen.h"
#include "features/leave/screens/leave_records_screen.h"

void registerLeaveDeskRoutes(Navigator &navigator)
{
    navigator.registerRoute(leave_routes::leaveApprovals(),
                            [](const QVariantMap &) -> QWidget * { return new LeaveApprovalScreen; });
    navigator.registerRoute(leave_routes::leaveRecords(),
                            [](const QVariantMap &) -> QWidget * { return new LeaveRecordsScreen; });
}
