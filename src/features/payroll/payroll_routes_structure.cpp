#include "features/payroll/payroll_routes.h"

#include "core/navigator.h"
#include "features/payroll/screens/salary_structure_screen.h"

void registerSalaryStructureRoutes(Navigator &navigator)
{
    // Open to every HRMS user: without the view grant the screen shows the user's own history.
    navigator.registerRoute(payroll_routes::salaryStructure(),
                            [](const QVariantMap &) -> QWidget * {
                                return new SalaryStructureScreen;
                            });
}
