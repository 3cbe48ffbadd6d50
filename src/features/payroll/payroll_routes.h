#pragma once

// Route names of the payroll, salary structure and payslip screens and their registration.

#include <QString>

class Navigator;

namespace payroll_routes {

// Menu pages.
inline QString salaryStructure() { return QStringLiteral("/hrms/salary-structure"); }
inline QString payrollRun() { return QStringLiteral("/hrms/payroll"); }
inline QString myPayslips() { return QStringLiteral("/hrms/my-payslips"); }

// Pages opened by other payroll screens.
// The salary structure form: argEmployeeId, argEmployeeName, optional argPrefill (the current
// version's JSON object, when revising), optional argRecordedFormat (the employee's stored
// "payslip_format" code) and argOrgName (the employee's organisation name).
inline QString salaryStructureForm() { return QStringLiteral("/hrms/salary-structure-form"); }
// One payslip: argPayslipId, argHrMode (true: HR's view with its actions; false: the
// employee's own view).
inline QString payslipDetail() { return QStringLiteral("/hrms/payslip-detail"); }
// One employee's salary for a month or range: argEmployeeId, argEmployeeName, optional
// argMonth and argYear.
inline QString salaryCalculation() { return QStringLiteral("/hrms/salary-calculation"); }
// The payslip PDF on screen: argPayslip (the payslip record's JSON object), optional argTitle
// and argSubtitle.
inline QString payslipView() { return QStringLiteral("/hrms/payslip-view"); }
// A letterhead on a sample payslip: argFormat (the letterhead code).
inline QString letterheadPreview() { return QStringLiteral("/hrms/letterhead-preview"); }

inline const char *const argEmployeeId = "employeeId";
inline const char *const argEmployeeName = "employeeName";
inline const char *const argPrefill = "prefill";
inline const char *const argPayslipId = "payslipId";
inline const char *const argPayslip = "payslip";
inline const char *const argHrMode = "hrMode";
inline const char *const argTitle = "title";
inline const char *const argSubtitle = "subtitle";
inline const char *const argMonth = "month";
inline const char *const argYear = "year";
inline const char *const argFormat = "format";
inline const char *const argRecordedFormat = "recordedFormat";
inline const char *const argOrgName = "orgName";

} // namespace payroll_routes

// Payslip detail, PDF view and letterhead preview.
void registerPayslipRoutes(Navigator &navigator);
// The salary structure form.
void registerSalaryStructureFormRoutes(Navigator &navigator);
// The salary structure screen.
void registerSalaryStructureRoutes(Navigator &navigator);
// The payroll run.
void registerPayrollRunRoutes(Navigator &navigator);
// Salary calculation and the employee's own payslips.
void registerSalaryCalculationRoutes(Navigator &navigator);
