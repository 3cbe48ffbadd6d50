#pragma once

// Route names of the attendance screens and their registration.

#include <QString>

class Navigator;

namespace attendance_routes {

// The employee's own attendance page.
inline QString attendance()
{
    return QStringLiteral("/attendance");
}

} // namespace attendance_routes

void registerAttendanceRoutes(Navigator &navigator);
