/*
 * Gives the Navigator one factory per route name, so that opening a route builds its screen
 * afresh. The names and argument keys come from the routes header, which openers share, so the
 * strings have to match only there. The factories capture nothing and take what they need from the
 * argument map at the time of the call.
 */
#include "features/employees/employees_routes.h"

#include "core/navigator.h"
#include "features/employees/library/company_documents_screen.h"
#include "features/employees/library/document_upload_screen.h"
#include "features/employees/masters/master_screens.h"
#include "features/employees/screens/employee_detail_screen.h"
#include "features/employees/screens/employee_documents_screen.h"
#include "features/employees/screens/employee_list_screen.h"
#include "features/employees/screens/org_chart_screen.h"
#include "features/employees/screens/login_access_screen.h"

#include <QVariantMap>

// Has to run before one of these routes is opened, as the names mean nothing to the navigator
// until then.
void registerEmployeeRoutes(Navigator &navigator)
{
    using namespace employees_routes;
    navigator.registerRoute(employees(),
                            [](const QVariantMap &) -> QWidget * { return new EmployeeListScreen; });
    navigator.registerRoute(employee(), [](const QVariantMap &args) -> QWidget * {
        // An absent or non-numeric id becomes 0 here, not an error, so the opener has to supply
        // argEmployeeId.
        return new EmployeeDetailScreen(args.value(QLatin1String(argEmployeeId)).toLongLong());
    });
    navigator.registerRoute(employeeDocuments(), [](const QVariantMap &) -> QWidget * {
        return new EmployeeDocumentsScreen;
    });
    navigator.registerRoute(employeeFile(), [](const QVariantMap &args) -> QWidget * {
        // A missing argCanEdit reads as false, so the file opens without edit rights unless the
        // opener grants them.
        return new EmployeeDocumentsDetailScreen(
            args.value(QLatin1String(argEmployeeId)).toLongLong(),
            args.value(QLatin1String(argName)).toString(),
            args.value(QLatin1String(argCanEdit)).toBool());
    });
    navigator.registerRoute(org(), [](const QVariantMap &) -> QWidget * { return new OrgChartScreen; });
    navigator.registerRoute(departments(), [](const QVariantMap &) -> QWidget * {
        // Departments and designations share one screen class; the Kind alone tells them apart.
        return new MasterScreen(MasterScreen::Kind::Departments);
    });
    navigator.registerRoute(designations(), [](const QVariantMap &) -> QWidget * {
        return new MasterScreen(MasterScreen::Kind::Designations);
    });
    navigator.registerRoute(documents(), [](const QVariantMap &) -> QWidget * { return new CompanyDocumentsScreen; });
    navigator.registerRoute(documentUpload(), [](const QVariantMap &) -> QWidget * { return new DocumentUploadScreen; });
    navigator.registerRoute(loginAccess(),
                            [](const QVariantMap &) -> QWidget * { return new LoginAccessScreen; });
}
