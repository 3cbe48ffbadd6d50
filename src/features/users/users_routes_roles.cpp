#include "features/users/users_routes.h"

#include "core/navigator.h"
#include "features/users/screens/role_management_screen.h"

void registerRoleManagementRoutes(Navigator &navigator)
{
    navigator.registerRoute(
        users_routes::roleManagement(), [](const QVariantMap &args) -> QWidget * {
            const QString portal =
                args.value(QString::fromLatin1(users_routes::argPortal)).toString();
            return new RoleManagementScreen(portal.isEmpty() ? QStringLiteral("HRMS") : portal);
        });
}
