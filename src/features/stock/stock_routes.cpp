#include "features/stock/stock_routes.h"

#include "core/navigator.h"

void registerStockRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
