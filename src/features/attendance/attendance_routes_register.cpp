/*
 * Ties the register's path to a factory that ignores its arguments and returns a new, parentless
 * screen.
 */
#include "features/attendance/attendance_routes_register.h"

#include "core/navigator.h"
#include "features/attendance/screens/all_attendance_screen.h"

void registerAttendanceRegisterRoutes(Navigator &navigator)
{
    navigator.registerRoute(
        attendance_register_routes::allAttendance(),
        [](const QVariantMap &) -> QWidget * { return new AllAttendanceScreen; });
}
