#include "features/payroll/payroll_routes.h"

#include "core/navigator.h"

void registerSalaryStructureFormRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
