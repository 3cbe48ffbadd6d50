/*
 * Maps four route names to factories that ignore their argument map and return a new, parentless
 * screen. Registering builds no screen; one comes into being when its lambda runs.
 */
#include "features/attendance/attendance_routes_reports.h"

#include "core/navigator.h"
#include "features/attendance/screens/attendance_location_report_screen.h"
#include "features/attendance/screens/attendance_regularize_screen.h"
#include "features/attendance/screens/biometric_attendance_report_screen.h"
#include "features/attendance/screens/missed_checkout_approval_screen.h"

void registerAttendanceReportRoutes(Navigator &navigator)
{
    // The route names are global QString objects, so call this from main onwards, not from another
    // global's initialiser.
    navigator.registerRoute(attendance_routes::kRegularizeAttendance,
                            [](const QVariantMap &) { return new AttendanceRegularizeScreen; });
    navigator.registerRoute(attendance_routes::kMissedCheckouts,
                            [](const QVariantMap &) { return new MissedCheckoutApprovalScreen; });
    navigator.registerRoute(attendance_routes::kBiometricAttendance, [](const QVariantMap &) {
        return new BiometricAttendanceReportScreen;
    });
    navigator.registerRoute(attendance_routes::kAttendanceLocations,
                            [](const QVariantMap &) { return new AttendanceLocationReportScreen; });
}
