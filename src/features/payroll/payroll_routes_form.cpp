#include "features/payroll/payroll_routes.h"

#include "core/navigator.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/payroll/screens/salary_structure_form_screen.h"

#include <QJsonObject>
#include <QVariantMap>

namespace {

// A JSON object passed as QJsonObject or as a variant map; none otherwise.
std::optional<QJsonObject> formRouteObject(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QJsonObject>())
        return value.toJsonObject();
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return QJsonObject::fromVariantMap(value.toMap());
    return std::nullopt;
}

QWidget *salaryStructureFormPage(const QVariantMap &args)
{
    using namespace payroll_routes;
    bool ok = false;
    const qint64 id = args.value(QLatin1String(argEmployeeId)).toLongLong(&ok);
    if (!ok || id <= 0)
        return nullptr;
    SalaryStructureFormScreen::Options options;
    options.employeeId = id;
    options.employeeLabel = args.value(QLatin1String(argEmployeeName)).toString();
    options.recordedFormat = args.value(QLatin1String(argRecordedFormat)).toString();
    const QVariant org = args.value(QLatin1String(argOrgName));
    if (org.isValid() && !org.isNull())
        options.orgName = org.toString();
    options.current = formRouteObject(args.value(QLatin1String(argPrefill)));
    return new SalaryStructureFormScreen(std::move(options));
}

} // namespace

void registerSalaryStructureFormRoutes(Navigator &navigator)
{
    // Saving a structure needs the salary-structure edit grant.
    navigator.registerRoute(payroll_routes::salaryStructureForm(), salaryStructureFormPage,
                            Navigator::RouteKind::Page,
                            AccessRight::withPermission(
                                Hrms::code(QStringLiteral("salary_structure"), QStringLiteral("edit"))));
}
