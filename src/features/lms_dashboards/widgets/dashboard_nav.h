#pragma once

// Opening the follow-up page from a dashboard, and the role dashboard of an LMS role.

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace dashboard_nav {
// Pushes the follow-up page (on a lead when given) and completes once it has closed.
QCoro::Task<> openFollowUps(QWidget *context, std::optional<qint64> leadId, bool openMeetings,
                            bool openFollowUps);
// The dashboard route of a role: ADMIN, TL, else the user dashboard.
QString dashboardRouteFor(const QString &role);
} // namespace dashboard_nav
