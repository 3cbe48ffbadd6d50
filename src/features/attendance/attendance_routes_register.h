#pragma once

// The route of the attendance register. Screens of other areas open it by name.

#include <QString>

class Navigator;

namespace attendance_register_routes {

// AllAttendanceScreen, no arguments.
inline QString allAttendance()
{
    return QStringLiteral("/hrms/all-attendance");
}

} // namespace attendance_register_routes

// Registers the route above.
void registerAttendanceRegisterRoutes(Navigator &navigator);
