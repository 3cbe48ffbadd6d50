#pragma once

// The payroll of the development backend: each employee's structure, month days and manual
// lines are one record of "payroll_employees"; the payslip, the payslip list and the salary
// preview are worked out from it by the rules the screens show:
//   earned  = each structure amount × paid days ÷ days of the month (to the paisa);
//   PF      = 12 % of the earned Basic, the Basic capped at 15,000 (to the rupee);
//   loss of pay = the structure's month less what was earned, charged as a deduction;
//   net     = gross − deductions.

#include "store_views.h"

namespace norvane::devserver::payroll {

stub::Response payslipList(const ViewContext &c);
stub::Response payslipDetail(const ViewContext &c);
stub::Response payslipFinalize(const ViewContext &c);
stub::Response payslipDeduction(const ViewContext &c);
stub::Response preview(const ViewContext &c);
stub::Response myPayslips(const ViewContext &c);
// GET payroll/lop-days/?month=&year=[&employee=]: each employee's unpaid days of that payroll
// month (the newest without a month), as the slips charge them, and their total.
stub::Response lopDays(const ViewContext &c);
// POST payslips/{id}/adjustments/ {arrear, arrear_label, incentive, incentive_label}: a draft's
// manual earnings; PATCH or DELETE payslips/{id}/deductions/{line}/: a draft's manual deduction.
stub::Response payslipAdjust(const ViewContext &c);
stub::Response payslipDeductionEdit(const ViewContext &c);
// POST payslips/bulk-finalize/ {ids} or {month, year}: every named draft finalised.
stub::Response bulkFinalize(const ViewContext &c);
// POST payroll/generate/ {month, year, regenerate}: a draft for every employee with a salary
// structure and no slip of that month (a full month of paid days).
stub::Response generate(const ViewContext &c);
// GET salary-structures/?employee=N: the employee's structures, newest first;
// POST salary-structures/: a new structure, its figures worked out; one in force for the
// employee's payroll month becomes the structure that month's slip is worked out from.
stub::Response structures(const ViewContext &c);
stub::Response structureCreate(const ViewContext &c);

// The payslip of an employee's record (exposed for the story test's arithmetic).
QJsonObject payslipOf(const QJsonObject &employee);

} // namespace norvane::devserver::payroll
