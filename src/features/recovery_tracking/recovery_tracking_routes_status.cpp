#include "features/recovery_tracking/recovery_tracking_routes.h"

#include "core/navigator.h"
#include "features/recovery_tracking/screens/physical_share_status_update_screen.h"
#include "features/shell/models/notification_routes.h"

#include <QVariant>

void registerStatusUpdateRoutes(Navigator &navigator)
{
    // The status update form: empty, or starting on a deal (with a preferred deal code and a
    // case status to preset).
    navigator.registerRoute(
        notification_routes::physicalShareStatusUpdate, [](const QVariantMap &args) -> QWidget * {
            PhysicalShareStatusUpdateScreen::Params params;
            bool ok = false;
            const qint64 id = args.value(notification_routes::argDealId).toLongLong(&ok);
            if (ok && id > 0)
                params.dealId = id;
            params.dealCode = args.value(notification_routes::argDealCode).toString();
            params.caseStatus = args.value(notification_routes::argCaseStatus).toString();
            return new PhysicalShareStatusUpdateScreen(params);
        });
}
