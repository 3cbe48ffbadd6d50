#include "features/users/users_routes.h"

#include "core/navigator.h"
#include "features/users/screens/create_user_screen.h"

void registerCreateUserRoutes(Navigator &navigator)
{
    navigator.registerRoute(users_routes::createUser(), [](const QVariantMap &args) -> QWidget * {
        return new CreateUserScreen(
            args.value(QLatin1String(users_routes::argRoles)).toStringList());
    });
}
