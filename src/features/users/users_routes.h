#pragma once

// Route names of the user administration screens and their registration.

#include <QString>

class Navigator;

namespace users_routes {

// UserAccessManagementScreen (the HRMS menu's "/manage-users").
inline QString manageUsers() { return QStringLiteral("/hrms/manage-users"); }
// TeamListScreen (the LMS menu's "/team").
inline QString team() { return QStringLiteral("/lms/team"); }

} // namespace users_routes

// The user directory.
void registerUserDirectoryRoutes(Navigator &navigator);
// The LMS team list.
void registerTeamRoutes(Navigator &navigator);
