#include "features/recovery/recovery_routes.h"

#include "core/navigator.h"
#include "features/recovery/screens/physical_share_sale_approval_screen.h"
#include "features/recovery/screens/physical_share_sale_detail_screen.h"
#include "features/recovery/screens/physical_share_sale_report_screen.h"
#include "features/recovery/widgets/recovery_rejection_popup.h"
#include "features/shell/widgets/bell_popup_hooks.h"
#include "features/shell/models/notification_routes.h"

#include <QVariant>

namespace {

// A whole-number id above 0 among args, else none.
std::optional<qint64> routeId(const QVariantMap &args, const QString &key)
{
    bool ok = false;
    const qint64 id = args.value(key).toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

void registerRecoveryApprovalRoutes(Navigator &navigator)
{
    navigator.registerRoute(notification_routes::physicalShareSaleApproval,
                            [](const QVariantMap &) -> QWidget * {
                                return new PhysicalShareSaleApprovalScreen;
                            });
    // The deal detail needs its deal; a case and a documents record are optional.
    navigator.registerRoute(notification_routes::physicalShareSaleDetail,
                            [](const QVariantMap &args) -> QWidget * {
                                const auto dealId = routeId(args, notification_routes::argDealId);
                                if (!dealId)
                                    return nullptr;
                                return new PhysicalShareSaleDetailScreen(
                                    *dealId, routeId(args, notification_routes::argCaseId),
                                    routeId(args, notification_routes::argAttachmentId));
                            });
    navigator.registerRoute(notification_routes::physicalShareSaleReport,
                            [](const QVariantMap &) -> QWidget * {
                                return new PhysicalShareSaleReportScreen;
                            });
    // The CRM bell offers its items to the rejection pop-up after every change of the store.
    CrmBellPopups::setRecoveryRejection([](QWidget *context, QList<QJsonObject> items) {
        return RecoveryRejectionPopup::maybeShow(context, items);
    });
}
