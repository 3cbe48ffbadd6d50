#include "features/hrms/widgets/hrms_notification_bell.h"

#include "core/navigator.h"

HrmsNotificationBell::HrmsNotificationBell(QWidget *parent, int pollMs)
    : PortalShellBell(QStringLiteral("HRMS"), hrms_routes::notifications,
                      QStringLiteral("notifications_none_outlined"), parent, pollMs)
{
    setObjectName(QStringLiteral("hrmsNotificationBell"));
    startPolling();
}

void HrmsNotificationBell::showEvent(QShowEvent *event)
{
    PortalShellBell::showEvent(event);
    // The notifications page belongs to the HRMS screens; without it the bell only counts.
    Navigator *nav = Navigator::of(this);
    setEnabled(nav && nav->hasRoute(hrms_routes::notifications));
}
