#pragma once

// Route names of the performance screens and their registration.

#include <QString>

class Navigator;

namespace performance_routes {

inline QString teamPerformance() { return QStringLiteral("/hrms/team-performance"); }
inline QString myReviews() { return QStringLiteral("/hrms/my-reviews"); }
inline QString performanceCycles() { return QStringLiteral("/hrms/performance-cycles"); }
inline QString myGoals() { return QStringLiteral("/hrms/my-goals"); }
inline QString myKra() { return QStringLiteral("/hrms/my-kra"); }
inline QString kraTemplates() { return QStringLiteral("/hrms/kra-templates"); }
inline QString assignKra() { return QStringLiteral("/hrms/assign-kra"); }
inline QString myPip() { return QStringLiteral("/hrms/my-pip"); }
inline QString managePip() { return QStringLiteral("/hrms/manage-pip"); }
// One plan: argPlanId (whole number), optionally argPlan (the record to show until loaded).
inline QString pipDetail() { return QStringLiteral("/hrms/pip-detail"); }

// The KRA template editor: argTemplate (absent for a new one), argDepartments, argDesignations.
inline QString kraTemplateEditor() { return QStringLiteral("/hrms/kra-template-editor"); }

// One employee's scorecard: argEmployeeId, argFullName, argCycleId, argCycleName. Closes with
// true after a save or a removal.
inline QString employeeKraEditor() { return QStringLiteral("/hrms/employee-kra-editor"); }

// The plan editor: argPlan (a draft's record; absent for a new plan). Closes with the status.
inline QString pipEditor() { return QStringLiteral("/hrms/pip-editor"); }

inline const char *const argTemplate = "template";
inline const char *const argDepartments = "departments";
inline const char *const argDesignations = "designations";
inline const char *const argPlanId = "planId";
inline const char *const argPlan = "plan";
inline const char *const argEmployeeId = "employeeId";
inline const char *const argFullName = "fullName";
inline const char *const argCycleId = "cycleId";
inline const char *const argCycleName = "cycleName";

} // namespace performance_routes

void registerPerformanceRoutes(Navigator &navigator);
