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

} // namespace norvane::devserver::attendance
