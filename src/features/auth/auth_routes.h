#pragma once

#include <QString>

class Navigator;

// Route names of the sign-in and of the portal homes it opens.
namespace auth_routes {
inline QString login()
{
    return QStringLiteral("/login");
}
inline QString forgotPassword()
{
    return QStringLiteral("/forgot-password");
}
inline QString crmHome()
{
    return QStringLiteral("/crm/home");
}
inline QString hrmsHome()
{
    return QStringLiteral("/hrms/home");
}
inline QString lmsHome()
{
    return QStringLiteral("/lms/home");
}
} // namespace auth_routes

// Registers "/login" (LoginScreen, a page without arguments).
void registerAuthRoutes(Navigator &navigator);
