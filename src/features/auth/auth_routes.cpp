/*
 * Ties the login route name to a factory that builds a new LoginScreen and ignores the route's
 * arguments.
 */
#include "features/auth/auth_routes.h"

#include "core/navigator.h"
#include "features/auth/screens/login_screen.h"

void registerAuthRoutes(Navigator &navigator)
{
    navigator.registerRoute(auth_routes::login(),
                            [](const QVariantMap &) { return new LoginScreen; });
}
