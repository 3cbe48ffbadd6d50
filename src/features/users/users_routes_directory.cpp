#include "features/users/users_routes.h"

#include "core/navigator.h"
#include "features/users/screens/user_access_management_screen.h"

void registerUserDirectoryRoutes(Navigator &navigator)
{
    navigator.registerRoute(users_routes::manageUsers(), [](const QVariantMap &) -> QWidget * {
        return new UserAccessManagementScreen;
    });
}
