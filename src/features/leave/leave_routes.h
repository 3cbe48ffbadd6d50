#pragma once

// Route names of the leave, holiday and loss-of-pay screens and their registration.

#include <QString>

class Navigator;

namespace leave_routes {

inline QString leave() { return QStringLiteral("/hrms/leave"); }
inline QString leaveApprovals() { return QStringLiteral("/hrms/leave-approvals"); }
inline QString leaveRecords() { return QStringLiteral("/hrms/leave-records"); }
inline QString holidays() { return QStringLiteral("/hrms/holidays"); }
// Full page opened by payroll: argMonth, argYear, optional argEmployeeId and argEmployeeName.
inline QString lopAdjust() { return QStringLiteral("/hrms/lop-adjust"); }

inline const char *const argMonth = "month";
inline const char *const argYear = "year";
inline const char *const argEmployeeId = "employeeId";
inline const char *const argEmployeeName = "employeeName";

} // namespace leave_routes

// The own leave page.
void registerLeaveOwnRoutes(Navigator &navigator);
// Approvals and leave records.
void registerLeaveDeskRoutes(Navigator &navigator);
// Holiday calendar and loss-of-pay adjustment.
void registerLeaveCalendarRoutes(Navigator &navigator);
