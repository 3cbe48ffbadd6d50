#include "features/users/users_routes.h"

#include "core/navigator.h"
#include "features/users/screens/email_link_requests_screen.h"

void registerEmailLinkRoutes(Navigator &navigator)
{
    navigator.registerRoute(users_routes::emailManagement(),
                            [](const QVariantMap &) { return new EmailLinkRequestsScreen; });
}
