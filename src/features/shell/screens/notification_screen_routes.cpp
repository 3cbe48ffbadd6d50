/*
 * Ties two route names to factories that build a new screen on each call; the settings route also
 * carries an administrators-only access right.
 */
#include "features/shell/screens/notification_screen_routes.h"

#include "core/navigator.h"
#include "features/shell/notification_ui_routes.h"
#include "features/shell/screens/notification_screen.h"
#include "features/shell/screens/notification_settings_screen.h"

void registerNotificationRoutes(Navigator &navigator)
{
    navigator.registerRoute(notification_ui_routes::notifications, [](const QVariantMap &args) {
        // A missing argument reads as an empty string, which becomes nullopt, so the screen opens
        // with no type selected instead of filtering on an empty key.
        const QString type = args.value(notification_ui_routes::argType).toString();
        return new NotificationScreen(type.isEmpty() ? std::nullopt : std::optional<QString>(type));
    });
    // Who is told of what is for administrators only.
    navigator.registerRoute(
        notification_ui_routes::settings,
        [](const QVariantMap &) { return new NotificationSettingsScreen; },
        Navigator::RouteKind::Page, AccessRight::adminOnly());
}
