#include "features/payroll/payroll_routes.h"

#include "core/navigator.h"

void registerSalaryCalculationRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
