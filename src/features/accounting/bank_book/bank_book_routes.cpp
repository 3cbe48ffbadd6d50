#include "features/accounting/accounting_routes.h"

#include "core/navigator.h"

void registerBankBookRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
