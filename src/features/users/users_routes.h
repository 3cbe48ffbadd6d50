#pragma once

// Route names of the user administration screens and their registration.

#include <QString>

class Navigator;

namespace users_routes {

// UserAccessManagementScreen (the HRMS menu's "/manage-users").
inline QString manageUsers() { return QStringLiteral("/hrms/manage-users"); }

} // namespace users_routes

// The user directory.
void registerUserDirectoryRoutes(Navigator &navigator);
