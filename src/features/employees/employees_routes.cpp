#include "features/employees/employees_routes.h"

#include "core/navigator.h"
#include "features/employees/screens/employee_detail_screen.h"
//DOCS
#include "features/employees/screens/employee_list_screen.h"
//LA

#include <QVariantMap>

void registerEmployeeRoutes(Navigator &navigator)
{
    using namespace employees_routes;
    navigator.registerRoute(employees(),
                            [](const QVariantMap &) -> QWidget * { return new EmployeeListScreen; });
    navigator.registerRoute(employee(), [](const QVariantMap &args) -> QWidget * {
        return new EmployeeDetailScreen(args.value(QLatin1String(argEmployeeId)).toLongLong());
    });
    //MORE
}
