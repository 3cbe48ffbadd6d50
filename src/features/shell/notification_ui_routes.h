#pragma once

// Routes of the CRM notification screens.

#include <QString>

namespace notification_ui_routes {
// NotificationScreen; optional argType (a type key) preselects that type.
inline const QString notifications = QStringLiteral("/crm/notifications");
// NotificationSettingsScreen, no argument.
inline const QString settings = QStringLiteral("/crm/notification-settings");
inline const QString argType = QStringLiteral("type");
} // namespace notification_ui_routes
