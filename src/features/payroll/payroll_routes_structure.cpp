#include "features/payroll/payroll_routes.h"

#include "core/navigator.h"

void registerSalaryStructureRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
}
