#include "features/payroll/payroll_routes.h"

#include "core/navigator.h"
#include "features/payroll/screens/payroll_run_screen.h"

void registerPayrollRunRoutes(Navigator &navigator)
{
    navigator.registerRoute(payroll_routes::payrollRun(),
                            [](const QVariantMap &) -> QWidget * { return new PayrollRunScreen; });
}
