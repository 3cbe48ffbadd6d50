#pragma once

#include <QString>

class Navigator;

namespace lms_notification_routes {
// LmsNotificationsScreen, no argument.
inline const QString notifications = QStringLiteral("/lms/notifications");
} // namespace lms_notification_routes

// Registers the LMS notifications page.
void registerLmsNotificationRoutes(Navigator &navigator);
