#include "features/recovery_tracking/recovery_tracking_routes.h"

#include "core/navigator.h"
#include "features/recovery_tracking/screens/sign_up_list_screen.h"
#include "features/shell/models/notification_routes.h"

void registerSignUpRoutes(Navigator &navigator)
{
    navigator.registerRoute(notification_routes::signUpList,
                            [](const QVariantMap &) -> QWidget * { return new SignUpListScreen; });
}
