#include "features/users/users_routes.h"

#include "core/navigator.h"
#include "features/users/screens/team_list_screen.h"

void registerTeamRoutes(Navigator &navigator)
{
    navigator.registerRoute(users_routes::team(),
                            [](const QVariantMap &) { return new TeamListScreen; });
}
