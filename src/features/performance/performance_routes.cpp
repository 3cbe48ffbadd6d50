#include "features/performance/performance_routes.h"

#include "core/navigator.h"
#include "core/widgets/app_messages.h"
#include "features/performance/screens/employee_kra_editor_screen.h"
#include "features/performance/screens/kra_template_editor_screen.h"
#include "features/performance/screens/my_reviews_screen.h"
#include "features/performance/screens/perf_screens.h"
#include "features/performance/screens/pip_editor_screen.h"
#include "features/performance/screens/team_performance_screen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>

void registerPerformanceRoutes(Navigator &navigator)
{
    using namespace performance_routes;
    navigator.registerRoute(teamPerformance(), [](const QVariantMap &) -> QWidget * {
        return new TeamPerformanceScreen;
    });
    navigator.registerRoute(myReviews(),
                            [](const QVariantMap &) -> QWidget * { return new MyReviewsScreen; });
    navigator.registerRoute(performanceCycles(), [](const QVariantMap &) -> QWidget * {
        return new PerformanceCycleScreen;
    });
    navigator.registerRoute(myGoals(), [](const QVariantMap &) -> QWidget * { return new MyGoalsScreen; });
    navigator.registerRoute(myKra(), [](const QVariantMap &) -> QWidget * { return new MyKraScreen; });
    navigator.registerRoute(kraTemplates(),
                            [](const QVariantMap &) -> QWidget * { return new KraTemplateScreen; });
    navigator.registerRoute(assignKra(), [](const QVariantMap &) -> QWidget * { return new AssignKraScreen; });
    navigator.registerRoute(myPip(), [](const QVariantMap &) -> QWidget * { return new MyPipScreen; });
    navigator.registerRoute(managePip(), [](const QVariantMap &) -> QWidget * { return new ManagePipScreen; });
    navigator.registerRoute(kraTemplateEditor(), [](const QVariantMap &args) -> QWidget * {
        const QVariant t = args.value(QLatin1String(argTemplate));
        std::optional<QJsonObject> held;
        if (t.isValid())
            held = QJsonObject::fromVariantMap(t.toMap());
        return new KraTemplateEditorScreen(
            held, QJsonArray::fromVariantList(args.value(QLatin1String(argDepartments)).toList()),
            QJsonArray::fromVariantList(args.value(QLatin1String(argDesignations)).toList()));
    });
    navigator.registerRoute(employeeKraEditor(), [](const QVariantMap &args) -> QWidget * {
        bool employeeOk = false;
        bool cycleOk = false;
        const qint64 employee = args.value(QLatin1String(argEmployeeId)).toLongLong(&employeeOk);
        const qint64 cycle = args.value(QLatin1String(argCycleId)).toLongLong(&cycleOk);
        employeeOk = employeeOk && employee > 0;
        cycleOk = cycleOk && cycle > 0;
        if (!employeeOk || !cycleOk) {
            const QString missing = !employeeOk && !cycleOk ? QStringLiteral("no employee and no cycle")
                                    : !employeeOk           ? QStringLiteral("no employee")
                                                            : QStringLiteral("no cycle");
            app_messages::showErrorMessage(
                QStringLiteral("No scorecard to open: the link names %1. Open it from Assign KRA.").arg(missing));
            return nullptr;
        }
        return new EmployeeKraEditorScreen(employee, args.value(QLatin1String(argFullName)).toString(), cycle,
                                           args.value(QLatin1String(argCycleName)).toString());
    });
    navigator.registerRoute(pipEditor(), [](const QVariantMap &args) -> QWidget * {
        const QVariant plan = args.value(QLatin1String(argPlan));
        std::optional<QJsonObject> held;
        if (plan.isValid())
            held = QJsonObject::fromVariantMap(plan.toMap());
        return new PipEditorScreen(held);
    });
    navigator.registerRoute(pipDetail(), [](const QVariantMap &args) -> QWidget * {
        const QVariant plan = args.value(QLatin1String(argPlan));
        std::optional<QJsonObject> held;
        if (plan.isValid())
            held = QJsonObject::fromVariantMap(plan.toMap());
        return new PipDetailScreen(args.value(QLatin1String(argPlanId)).toLongLong(), held);
    });
}
