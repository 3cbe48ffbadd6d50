#pragma once

// The navigator routes of the LMS dashboards and admin tools.

#include <QString>

class Navigator;

namespace lms_dashboards_routes {
inline const QString home = QStringLiteral("/lms/home");
inline const QString adminDashboard = QStringLiteral("/lms/dashboard/admin");
inline const QString tlDashboard = QStringLiteral("/lms/dashboard/tl");
inline const QString userDashboard = QStringLiteral("/lms/dashboard/user");
inline const QString pipeline = QStringLiteral("/lms/pipeline");
inline const QString targets = QStringLiteral("/lms/targets");
inline const QString hierarchy = QStringLiteral("/lms/hierarchy");
inline const QString lmsOnboarding = QStringLiteral("/lms/onboarding-list");
// LMSOnboardingDetailScreen: "lead" (id), "name", "phone", "client_type".
inline const QString lmsOnboardingDetail = QStringLiteral("/lms/onboarding-list/detail");
inline const QString broadcasts = QStringLiteral("/crm/broadcast");
inline const QString activityMonitor = QStringLiteral("/crm/activity-monitor");
// The same monitor from the HRMS menus.
inline const QString hrmsActivityMonitor = QStringLiteral("/hrms/activity-monitor");
inline const QString productMaster = QStringLiteral("/crm/product-master");
} // namespace lms_dashboards_routes

void registerLmsDashboardsRoutes(Navigator &navigator);
