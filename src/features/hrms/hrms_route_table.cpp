#include "features/hrms/hrms_route_table.h"

#include "core/navigator.h"
#include "features/attendance/attendance_routes.h"
#include "features/attendance/attendance_routes_register.h"
#include "features/attendance/attendance_routes_reports.h"
#include "features/attendance/widgets/missed_checkout_dialog.h"
#include "features/attendance/widgets/punch_location_prompt.h"
#include "features/auth/auth_routes.h"
#include "features/employees/employees_routes.h"
#include "features/hrms_client/screens/my_profile_screen.h"
#include "features/leave/leave_routes.h"
#include "features/leave/widgets/apply_leave_sheet.h"
#include "features/leave/widgets/leave_approvals_card_panel.h"
#include "features/hrms/screens/hrms_home_hooks.h"
#include "features/payroll/payroll_routes.h"
#include "features/tasks/tasks_routes.h"
#include "features/reimbursement/screens/reimbursement_screen.h"
#include "features/assets/screens/asset_list_screen.h"
#include "features/performance/performance_routes.h"
#include "features/recruitment/recruitment_routes.h"
#include "features/training/training_routes.h"
#include "features/users/users_routes.h"
#include "features/hrms/screens/hrms_notifications_screen.h"
#include "features/hrms/widgets/hrms_page_shell.h"
#include "features/shell/models/nav_route_table.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QPointer>
#include <QVariantMap>

namespace {

const QString kPortal = QStringLiteral("HRMS");

// The menu routes, each opening the screen "/hrms" + route with its arguments.
struct Row
{
    const char *route;
    QVariantMap args;
};

const QList<Row> &rows()
{
    using namespace hrms_routes;
    static const QList<Row> table{
        {"/home", {}},
        {"/employees", {}},
        {"/org", {}},
        {"/onboarding-reviews", {}},
        {"/offboarding", {}},
        {"/departments", {}},
        {"/designations", {}},
        {"/my-profile", {}},
        {"/attendance", {}},
        {"/regularize-attendance", {}},
        {"/all-attendance", {}},
        {"/attendance-locations", {}},
        {"/biometric-attendance", {}},
        {"/missed-checkouts", {}},
        {"/holidays", {}},
        {"/leave", {}},
        {"/leave-approvals", {}},
        {"/leave-records", {}},
        {"/salary-structure", {}},
        {"/payroll", {}},
        {"/my-payslips", {}},
        {"/job-postings", {}},
        {"/open-positions", {}},
        {"/candidates", {}},
        {"/interviews", {{argStartOnPendingScorecards, false}}},
        {"/recruitment-reports", {}},
        {"/performance-cycles", {}},
        {"/team-performance", {}},
        {"/my-goals", {}},
        {"/my-kra", {}},
        {"/kra-templates", {}},
        {"/assign-kra", {}},
        {"/my-reviews", {}},
        {"/my-pip", {}},
        {"/manage-pip", {}},
        {"/training-calendar", {}},
        {"/learning-material", {}},
        {"/assets", {}},
        {"/asset-policies", {}},
        {"/asset-requests", {}},
        {"/my-assets", {}},
        {"/documents", {}},
        {"/employee-documents", {}},
        {"/reimbursements", {}},
        {"/forms", {{argInitialTab, 0}}},
        {"/create-user",
         {{argRoles, QStringList{QStringLiteral("ADMIN"), QStringLiteral("TL"),
                                 QStringLiteral("OFFICER"), QStringLiteral("USER")}}}},
        {"/manage-users", {}},
        {"/role-management", {{argPortal, QStringLiteral("HRMS")}}},
        {"/login-access", {}},
        {"/login-as-user", {}},
        {"/activity-monitor", {}},
        {"/email-management", {}},
    };
    return table;
}

} // namespace

QString hrms_routes::screenRoute(const QString &menuRoute)
{
    if (menuRoute == u"/home")
        return auth_routes::hrmsHome();
    return QStringLiteral("/hrms") + menuRoute;
}

QStringList hrms_routes::menuRoutes()
{
    QStringList out;
    for (const Row &row : rows())
        out << QString::fromLatin1(row.route);
    return out;
}

void registerHrmsPortalFrame()
{
    PortalPageShell::setFrameFactory(PortalPageShell::Frame::Hrms,
                                     [](const PortalPageShell::Options &options, QWidget *parent) {
                                         HrmsPageShell::Options o;
                                         o.title = options.title;
                                         o.builder = options.builder;
                                         return new HrmsPageShell(o, parent);
                                     });
}

void registerHrmsMenuRoutes()
{
    for (const Row &row : rows()) {
        const QString route = QString::fromLatin1(row.route);
        NavRouteTable::add(kPortal, route, hrms_routes::screenRoute(route), row.args);
    }
}

void registerHrmsRoutes(Navigator &navigator)
{
    navigator.registerRoute(hrms_routes::notifications,
                            [](const QVariantMap &) { return new HrmsNotificationsScreen; });
    navigator.registerRoute(hrms_routes::myProfile,
                            [](const QVariantMap &) { return new MyProfileScreen; });
    registerAttendanceRoutes(navigator);
    registerAttendanceRegisterRoutes(navigator);
    registerAttendanceReportRoutes(navigator);
    registerLeaveOwnRoutes(navigator);
    registerLeaveDeskRoutes(navigator);
    registerLeaveCalendarRoutes(navigator);
    registerPayslipRoutes(navigator);
    registerSalaryStructureFormRoutes(navigator);
    registerSalaryStructureRoutes(navigator);
    registerPayrollRunRoutes(navigator);
    registerSalaryCalculationRoutes(navigator);
    registerUserDirectoryRoutes(navigator);
    registerCreateUserRoutes(navigator);
    registerImpersonationRoutes(navigator);
    registerRoleManagementRoutes(navigator);
    registerEmailLinkRoutes(navigator);
    registerEmployeeRoutes(navigator);
    registerTaskRoutes(navigator);
    registerFormRoutes(navigator);
    registerReimbursementRoutes(navigator);
    registerPerformanceRoutes(navigator);
    registerRecruitmentRoutes(navigator);
    registerTrainingRoutes(navigator);
    registerAssetRoutes(navigator);
    // The home's clock card and start-up prompt use the attendance area.
    hrms_home::Hooks hooks = hrms_home::hooks();
    hooks.locatePunch = resolvePunchLocation;
    hooks.missedCheckouts = &MissedCheckoutDialog::promptIfAny;
    hooks.onboarding = &recruitment_routes::openOnboarding;
    hooks.applyLeave = &apply_leave_sheet::showApplyLeaveSheet;
    hooks.leaveApprovals = [](QJsonArray queue,
                              std::function<QCoro::Task<>(qint64, bool)> decide) -> QWidget * {
        return new LeaveApprovalsCardPanel(queue, std::move(decide));
    };
    hrms_home::setHooks(hooks);
}

QCoro::Task<> navigateHrmsRoute(QWidget *context, QString route, std::function<void()> onReturn)
{
    QPointer<QWidget> guard(context);
    const bool known = NavRouteTable::isAvailable(kPortal, route);
    co_await NavRouteTable::navigate(context, kPortal, route);
    if (known && guard && onReturn)
        onReturn();
}
