#include "features/payroll/payroll_routes.h"

#include "core/navigator.h"
#include "features/payroll/screens/my_payslips_screen.h"
#include "features/payroll/screens/salary_calculation_screen.h"
#include "core/utils/date_utils.h"

#include <QDate>

namespace {

// argEmployeeId is required; argMonth and argYear default to the current month together.
QWidget *salaryCalculationPage(const QVariantMap &args)
{
    bool okId = false;
    const qint64 employeeId =
        args.value(QLatin1String(payroll_routes::argEmployeeId)).toLongLong(&okId);
    if (!okId)
        return nullptr;
    const QDate today = date_utils::todayIst();
    int month = today.month();
    int year = today.year();
    const QVariant monthArg = args.value(QLatin1String(payroll_routes::argMonth));
    const QVariant yearArg = args.value(QLatin1String(payroll_routes::argYear));
    if (monthArg.isValid() || yearArg.isValid()) {
        bool okMonth = false;
        bool okYear = false;
        month = monthArg.toInt(&okMonth);
        year = yearArg.toInt(&okYear);
        if (!okMonth || !okYear || month < 1 || month > 12)
            return nullptr;
    }
    const QString name = args.value(QLatin1String(payroll_routes::argEmployeeName)).toString();
    return new SalaryCalculationScreen(employeeId, month, year, name);
}

} // namespace

void registerSalaryCalculationRoutes(Navigator &navigator)
{
    navigator.registerRoute(payroll_routes::salaryCalculation(), salaryCalculationPage);
    navigator.registerRoute(payroll_routes::myPayslips(),
                            [](const QVariantMap &) -> QWidget * { return new MyPayslipsScreen; });
}
