#pragma once

// Route names of the user administration screens and their registration.

#include <QString>

class Navigator;

namespace users_routes {

// UserAccessManagementScreen (the HRMS menu's "/manage-users").
inline QString manageUsers() { return QStringLiteral("/hrms/manage-users"); }
// CreateUserScreen (the HRMS menu's "/create-user"): argRoles, the levels that may be created.
inline QString createUser() { return QStringLiteral("/hrms/create-user"); }
inline const char *const argRoles = "roles";
// ImpersonationScreen ("Login as User"): the HRMS menu's "/login-as-user" and the CRM home's
// quick action.
inline QString loginAsUser() { return QStringLiteral("/hrms/login-as-user"); }
inline QString crmLoginAsUser() { return QStringLiteral("/crm/login-as-user"); }
// RoleManagementScreen: argPortal ("HRMS", "CRM" or "LMS").
inline QString roleManagement() { return QStringLiteral("/hrms/role-management"); }
inline const char *const argPortal = "portal";
// EmailLinkRequestsScreen (the HRMS menu's "/email-management").
inline QString emailManagement() { return QStringLiteral("/hrms/email-management"); }
// TeamListScreen (the LMS menu's "/team").
inline QString team() { return QStringLiteral("/lms/team"); }

} // namespace users_routes

// The user directory.
void registerUserDirectoryRoutes(Navigator &navigator);
// Create user.
void registerCreateUserRoutes(Navigator &navigator);
// "Login as User" with its dialogs.
void registerImpersonationRoutes(Navigator &navigator);
// Role management.
void registerRoleManagementRoutes(Navigator &navigator);
// E-mail link requests.
void registerEmailLinkRoutes(Navigator &navigator);
// The LMS team list.
void registerTeamRoutes(Navigator &navigator);
