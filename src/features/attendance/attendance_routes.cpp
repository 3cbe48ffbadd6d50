/*
 * Binds the attendance path to a factory that ignores its arguments and returns a new, parentless
 * screen.
 */
#include "features/attendance/attendance_routes.h"

#include "core/navigator.h"
#include "features/attendance/screens/attendance_screen.h"

void registerAttendanceRoutes(Navigator &navigator)
{
    navigator.registerRoute(attendance_routes::attendance(),
                            [](const QVariantMap &) -> QWidget * { return new AttendanceScreen; });
}
