#include "features/payroll/payroll_routes.h"

#include "core/navigator.h"

void registerPayrollRunRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
