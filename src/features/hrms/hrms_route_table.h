#pragma once

// The HRMS route table: which screen each HRMS menu route opens. The screens belong to the
// areas that build them; each registers its navigator route under the name given here. A
// route whose screen the navigator does not know yet is offered disabled by the docks, and
// opening it shows the update notice.

#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class Navigator;
class QWidget;

namespace hrms_routes {
// HrmsNotificationsScreen, no argument.
inline const QString notifications = QStringLiteral("/hrms/notifications");
// MyProfileScreen, no argument.
inline const QString myProfile = QStringLiteral("/hrms/my-profile");

// The navigator route of the screen behind an HRMS menu route: "/hrms" followed by the menu
// route ("/home" opens the portal's home).
QString screenRoute(const QString &menuRoute);
// The menu routes of the table, in its order.
QStringList menuRoutes();

// InterviewListScreen: open on the pending scorecards (false: the upcoming interviews).
inline const QString argStartOnPendingScorecards = QStringLiteral("startOnPendingScorecards");
// FormsHubScreen: the tab shown first.
inline const QString argInitialTab = QStringLiteral("initialTab");
// CreateUserScreen: the role codes offered, in order.
inline const QString argRoles = QStringLiteral("roles");
// RoleManagementScreen: the portal whose roles are managed.
inline const QString argPortal = QStringLiteral("portal");
} // namespace hrms_routes

// Gives the shared frames the HRMS page shell as the HRMS frame of the pages that several
// portals open.
void registerHrmsPortalFrame();

// Adds every HRMS menu route to the portal's route table (NavRouteTable); those whose screen
// this build lacks stay unavailable.
void registerHrmsMenuRoutes();

// Registers the navigator routes of the HRMS screens this build has: the notifications page and
// My Profile.
void registerHrmsRoutes(Navigator &navigator);

// Opens the menu route's screen as a new page and completes once it has been closed, then runs
// onReturn (when context is still there). A route the table does not hold, or whose screen this
// build lacks, shows the update notice instead and onReturn is not run.
QCoro::Task<> navigateHrmsRoute(QWidget *context, QString route,
                                std::function<void()> onReturn = {});
