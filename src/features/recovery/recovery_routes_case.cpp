#include "features/recovery/recovery_routes.h"

#include "core/navigator.h"
#include "features/recovery/screens/physical_share_case_payment_screen.h"
#include "features/shell/models/notification_routes.h"

#include <QVariant>

void registerRecoveryCaseRoutes(Navigator &navigator)
{
    // The case and payment sheet: empty, or starting on the deal given by its id.
    navigator.registerRoute(notification_routes::physicalShareCasePayment, [](const QVariantMap &args) -> QWidget * {
        bool ok = false;
        const qint64 id = args.value(notification_routes::argDealId).toLongLong(&ok);
        return new PhysicalShareCasePaymentScreen(ok && id > 0 ? std::optional<qint64>(id) : std::nullopt);
    });
}
