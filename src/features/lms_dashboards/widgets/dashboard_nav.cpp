/*
 * Turns a dashboard's wish into a route: one function pushes the follow-up page and waits for it,
 * the other only names a dashboard.
 */
#include "features/lms_dashboards/widgets/dashboard_nav.h"

#include "core/navigator.h"
#include "features/lead_followups/lead_followups_routes.h"
#include "features/lms_dashboards/lms_dashboards_routes.h"

#include <QVariantMap>

QCoro::Task<> dashboard_nav::openFollowUps(QWidget *context, std::optional<qint64> leadId,
                                           bool openMeetings, bool openFollowUps)
{
    // Without a context the shared navigator serves; with none found, the call ends quietly.
    Navigator *nav = context ? Navigator::of(context) : Navigator::instance();
    if (!nav)
        co_return;
    QVariantMap args;
    // Both flags travel only with a lead; without one the map stays empty.
    if (leadId) {
        args.insert(lead_followups_routes::argLeadId, *leadId);
        args.insert(lead_followups_routes::argOpenMeetings, openMeetings);
        args.insert(lead_followups_routes::argOpenFollowUps, openFollowUps);
    }
    QCoro::Task<QVariant> pushing = nav->push(lead_followups_routes::followUps, args);
    co_await std::move(pushing);
}

QString dashboard_nav::dashboardRouteFor(const QString &role)
{
    // " tl " becomes "TL"; an empty role falls through to the user dashboard.
    const QString r = role.trimmed().toUpper();
    if (r == u"ADMIN")
        return lms_dashboards_routes::adminDashboard;
    if (r == u"TL")
        return lms_dashboards_routes::tlDashboard;
    return lms_dashboards_routes::userDashboard;
}
