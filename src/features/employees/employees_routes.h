#pragma once

// Route names of the employee, document, org chart and login access screens and their
// registration.

#include <QString>

class Navigator;

namespace employees_routes {

inline QString employees() { return QStringLiteral("/hrms/employees"); }
// One employee's record: argEmployeeId (whole number).
inline QString employee() { return QStringLiteral("/hrms/employee"); }
inline QString employeeDocuments() { return QStringLiteral("/hrms/employee-documents"); }
// One employee's document file: argEmployeeId, argName, argCanEdit.
inline QString employeeFile() { return QStringLiteral("/hrms/employee-file"); }
inline QString org() { return QStringLiteral("/hrms/org"); }
inline QString loginAccess() { return QStringLiteral("/hrms/login-access"); }
inline QString departments() { return QStringLiteral("/hrms/departments"); }
inline QString designations() { return QStringLiteral("/hrms/designations"); }
inline QString documents() { return QStringLiteral("/hrms/documents"); }
inline QString documentUpload() { return QStringLiteral("/hrms/document-upload"); }

inline const char *const argEmployeeId = "employeeId";
inline const char *const argName = "name";
inline const char *const argCanEdit = "canEdit";

} // namespace employees_routes

void registerEmployeeRoutes(Navigator &navigator);
