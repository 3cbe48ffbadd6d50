#include "features/lms_dashboards/lms_dashboards_routes.h"

#include "core/navigator.h"
#include "features/lms_dashboards/screens/activity_monitor_screen.h"
#include "features/lms_dashboards/screens/broadcast_screen.h"
#include "features/lms_dashboards/screens/lms_home_screen.h"
#include "features/lms_dashboards/screens/lms_onboarding_screens.h"
#include "features/lms_dashboards/screens/pipeline_dashboard.h"
#include "features/lms_dashboards/screens/product_master_screen.h"
#include "features/lms_dashboards/screens/role_dashboard.h"
#include "features/lms_dashboards/screens/target_screen.h"
#include "features/lms_dashboards/screens/users_hierarchy_screen.h"

#include <QVariantMap>

// The server decides what each user's figures cover and refuses what a user may not do.
void registerLmsDashboardsRoutes(Navigator &navigator)
{
    navigator.registerRoute(lms_dashboards_routes::home,
                            [](const QVariantMap &) -> QWidget * { return new LmsHomeScreen; });
    navigator.registerRoute(lms_dashboards_routes::adminDashboard, [](const QVariantMap &) -> QWidget * {
        return new RoleDashboard(RoleDashboard::Kind::Admin);
    });
    navigator.registerRoute(lms_dashboards_routes::tlDashboard, [](const QVariantMap &) -> QWidget * {
        return new RoleDashboard(RoleDashboard::Kind::TeamLeader);
    });
    navigator.registerRoute(lms_dashboards_routes::userDashboard, [](const QVariantMap &) -> QWidget * {
        return new RoleDashboard(RoleDashboard::Kind::User);
    });
    navigator.registerRoute(lms_dashboards_routes::pipeline,
                            [](const QVariantMap &) -> QWidget * { return new PipelineDashboard; });
    navigator.registerRoute(lms_dashboards_routes::broadcasts,
                            [](const QVariantMap &) -> QWidget * { return new BroadcastScreen; });
    navigator.registerRoute(lms_dashboards_routes::targets,
                            [](const QVariantMap &) -> QWidget * { return new TargetScreen; });
    navigator.registerRoute(lms_dashboards_routes::hierarchy, [](const QVariantMap &) -> QWidget * {
        return new AdminUsersHierarchyScreen;
    });
    navigator.registerRoute(lms_dashboards_routes::lmsOnboarding, [](const QVariantMap &) -> QWidget * {
        return new LmsOnboardingListScreen;
    });
    navigator.registerRoute(lms_dashboards_routes::lmsOnboardingDetail, [](const QVariantMap &args) -> QWidget * {
        LMSLead lead;
        lead.id = args.value(QStringLiteral("lead")).toLongLong();
        lead.name = args.value(QStringLiteral("name")).toString();
        lead.phone = args.value(QStringLiteral("phone")).toString();
        lead.clientType = args.value(QStringLiteral("client_type")).toString();
        return new LMSOnboardingDetailScreen(lead);
    });
    navigator.registerRoute(lms_dashboards_routes::activityMonitor,
                            [](const QVariantMap &) -> QWidget * { return new ActivityMonitorScreen; });
    navigator.registerRoute(lms_dashboards_routes::hrmsActivityMonitor,
                            [](const QVariantMap &) -> QWidget * { return new ActivityMonitorScreen; });
    navigator.registerRoute(lms_dashboards_routes::productMaster,
                            [](const QVariantMap &) -> QWidget * { return new ProductMasterScreen; });
}
