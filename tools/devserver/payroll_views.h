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

// The payslip of an employee's record (exposed for the story test's arithmetic).
QJsonObject payslipOf(const QJsonObject &employee);

} // namespace norvane::devserver::payroll
