/*
 * Ties each stock route name to a lambda that builds a new screen on every call and returns it as
 * a bare pointer without a parent.
 */
#include "features/stock/stock_routes.h"

#include "core/navigator.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/stock/screens/allocation_list_screen.h"
#include "features/stock/screens/available_stock_report_screen.h"
#include "features/stock/screens/stock_dashboard.h"

#include <QJsonObject>

void registerStockRoutes(Navigator &navigator)
{
    navigator.registerRoute(crm_desk_routes::stockDesk,
                            [](const QVariantMap &) -> QWidget * { return new StockDashboard; });
    navigator.registerRoute(notification_routes::allocationList,
                            [](const QVariantMap &) -> QWidget * {
                                return new AllocationListScreen;
                            });
    navigator.registerRoute(crm_desk_routes::availableStockReport,
                            [](const QVariantMap &args) -> QWidget * {
                                const QVariant batches =
                                    args.value(AvailableStockReportScreen::argBatches());
                                std::optional<QList<QJsonObject>> given;
                                // An unset optional means that no batches were passed, which is
                                // not the same as an empty list. The type is compared first
                                // because value() on a missing or unconvertible argument would
                                // also give an empty list.
                                if (batches.metaType() == QMetaType::fromType<QList<QJsonObject>>())
                                    given = batches.value<QList<QJsonObject>>();
                                return new AvailableStockReportScreen(given);
                            });
}
