#pragma once

// Routes of the attendance claim and report screens.

#include <QString>

class Navigator;

namespace attendance_routes {

inline const QString kRegularizeAttendance = QStringLiteral("/hrms/regularize-attendance");
inline const QString kMissedCheckouts = QStringLiteral("/hrms/missed-checkouts");
inline const QString kAttendanceLocations = QStringLiteral("/hrms/attendance-locations");
inline const QString kBiometricAttendance = QStringLiteral("/hrms/biometric-attendance");

} // namespace attendance_routes

// Registers the four screens; they take no arguments and the server decides whose records
// each one shows.
void registerAttendanceReportRoutes(Navigator &navigator);
