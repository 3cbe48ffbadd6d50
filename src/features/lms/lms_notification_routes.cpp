/*
 * Binds the LMS notifications route to a factory that builds a new screen and ignores the
 * arguments.
 */
#include "features/lms/lms_notification_routes.h"

#include "core/navigator.h"
#include "features/lms/screens/lms_notifications_screen.h"

void registerLmsNotificationRoutes(Navigator &navigator)
{
    navigator.registerRoute(lms_notification_routes::notifications,
                            [](const QVariantMap &) { return new LmsNotificationsScreen; });
}
