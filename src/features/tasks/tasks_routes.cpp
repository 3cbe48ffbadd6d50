/*
 * Maps the task route names to factories that build a new screen on each call from the route's
 * arguments.
 */
#include "features/tasks/tasks_routes.h"

#include "core/navigator.h"
#include "features/tasks/tasks/assign_task_screen.h"
#include "features/tasks/tasks/task_detail_screen.h"
#include "features/tasks/tasks/tasks_screen.h"

void registerTaskRoutes(Navigator &navigator)
{
    using namespace tasks_routes;
    navigator.registerRoute(tasks, [](const QVariantMap &args) -> QWidget * {
        return new TasksScreen(args.value(argPortal).toString());
    });
    navigator.registerRoute(taskDetail, [](const QVariantMap &args) -> QWidget * {
        // A missing or non-numeric id converts to 0, so the check below builds the screen for
        // positive ids only.
        const qint64 id = args.value(argTaskId).toLongLong();
        return id > 0 ? new TaskDetailScreen(id) : nullptr;
    });
    navigator.registerRoute(assignTask, [](const QVariantMap &) -> QWidget * { return new AssignTaskScreen; });
}
