#include "features/payroll/payroll_routes.h"

#include "core/navigator.h"

void registerPayslipRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
