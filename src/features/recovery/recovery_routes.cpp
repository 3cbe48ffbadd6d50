#include "features/recovery/recovery_routes.h"

#include "core/navigator.h"
#include "features/recovery/screens/physical_share_sale_screen.h"
#include "features/shell/models/notification_routes.h"

#include <QVariant>

void registerRecoveryRoutes(Navigator &navigator)
{
    // The agreement sheet: empty, or on the deal given by its id.
    navigator.registerRoute(notification_routes::physicalShareSale, [](const QVariantMap &args) -> QWidget * {
        bool ok = false;
        const qint64 id = args.value(notification_routes::argDealId).toLongLong(&ok);
        return new PhysicalShareSaleScreen(ok && id > 0 ? std::optional<qint64>(id) : std::nullopt);
    });
    registerRecoveryCaseRoutes(navigator);
    registerRecoveryApprovalRoutes(navigator);
}
