#pragma once

// Routes of the CRM notification screens.

#include <QString>

class Navigator;

namespace notification_ui_routes {
// NotificationScreen; optional argType (a type key) preselects that type.
inline const QString notifications = QStringLiteral("/crm/notifications");
// NotificationSettingsScreen, no argument.
inline const QString settings = QStringLiteral("/crm/notification-settings");
inline const QString argType = QStringLiteral("type");
} // namespace notification_ui_routes

// Registers the two routes as pages.
void registerNotificationRoutes(Navigator &navigator);
