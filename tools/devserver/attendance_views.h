#pragma once

// The HR attendance register of the development backend: one record a day an employee has
// ("register_days": employee, date, status, check in and out, hours; the signed-in
// employee's own days are "attendance_days"), the employees named by their payroll records
// ("payroll_employees" identity), so every screen gives a person the same name and code.

#include "store_views.h"

namespace norvane::devserver::attendance {

// GET attendance/?from_date&to_date&employee&status&late&register=1: the days of the period;
// with register=1 a day an employee has no record of is a "no_record" ABSENT row.
stub::Response registerPage(const ViewContext &c);
// GET attendance/by-employee/?from_date&to_date&employee: each employee's figures, worked out
// from the same rows.
stub::Response byEmployee(const ViewContext &c);
// PATCH attendance/{id}/: the day's fields.
stub::Response updateDay(const ViewContext &c);
// POST attendance/manual/ {employee, date, check_in, check_out, status, reason}: a day that
// had no record.
stub::Response manualDay(const ViewContext &c);
// POST attendance/override/ {days: [{employee, date}], status}: each day set to status.
stub::Response overrideDays(const ViewContext &c);

// GET attendance/location-report/?from_date&to_date&employee&department&flag&source&page&
// page_size: the register's days with an app punch, each with its evidence flag (worked out
// from the punches' stored locations), and the figures of the whole query.
stub::Response locationReport(const ViewContext &c);
// GET attendance/biometric-report/?from_date&to_date&employee&department&page&page_size: the
// register's days punched on a biometric device, and their figures.
stub::Response biometricReport(const ViewContext &c);
// GET attendance/biometric-unmatched/?from_date&to_date: the device users of the device punches
// no employee has taken in yet ("biometric_unmatched_punches"), with their count and last punch.
stub::Response biometricUnmatched(const ViewContext &c);
// POST attendance/biometric-mapping/ {employee, biometric_user_id}: names the device user on the
// employee and moves its punches into the employee's days; 409 with "clashes" when another
// employee has it.
stub::Response biometricMapping(const ViewContext &c);
// Minutes from the employee's shift start (the employee master's shift_start_time, 09:30 when it
// has none) to a check-in, in India time: 0 when on time or not checked in.
int lateMinutes(const RecordStore &store, qint64 employee, const QJsonValue &checkIn);
// The day with is_late and late_by_minutes worked out from its check-in.
QJsonObject withLateness(const RecordStore &store, qint64 employee, QJsonObject day);
// The employee master's id of a sign-in (0 when none).
qint64 employeeOf(const RecordStore &store, const QString &username);
// The stored location of a punch from the check-in or check-out body.
QJsonObject punchLocation(const QJsonObject &body);

} // namespace norvane::devserver::attendance
