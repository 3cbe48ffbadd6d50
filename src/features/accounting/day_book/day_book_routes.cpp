#include "features/accounting/accounting_routes.h"

#include "core/navigator.h"

void registerDayBookRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
