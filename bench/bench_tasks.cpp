// Times the long lists of the task and request screens: bench_tasks [rows] [rounds]
// Generates All Requests rows and All tasks rows as the server writes them and measures reading
// the answer into records, the All Requests people and year menus, a filter change, and
// showing both lists (the model and a paint of the view with its card delegate).

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "bench_support.h"
#include "core/theme/app_theme.h"
#include "features/tasks/forms/all_requests.h"
#include "features/tasks/forms/submission_list.h"
#include "features/tasks/tasks/task_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <cstdio>

namespace {

// The fields come from remainders of i, so two runs with the same count time the same data: 12
// form names, 17 departments, 900 submitters and four statuses take turns. A count of 20000 gives
// a submitter 22 or 23 rows.
QJsonArray submissions(int count)
{
    // The order matters: the i % 4 == 1 tests below fill approver_name and decided_on, and index 1
    // has to stay APPROVED for them to agree with the status.
    const char *const statuses[] = {"PENDING", "APPROVED", "REJECTED", "CANCELLED"};
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        // For i = 13 this writes FR-000014, Form 1, APPROVED, Dept 13 and a submission on
        // 2024-02-14. Days stop at 28, so the date exists in February too.
        out.append(QJsonObject{
            {"id", i + 1},
            {"reference", QStringLiteral("FR-%1").arg(i + 1, 6, 10, QLatin1Char('0'))},
            {"template_detail", QJsonObject{{"name", QStringLiteral("Form %1").arg(i % 12)}, {"icon", "description"}, {"category", "HR"}}},
            {"data", QJsonObject{{"reason", QStringLiteral("Reason %1").arg(i)}}},
            {"schema_snapshot", QJsonArray{QJsonObject{{"key", "reason"}, {"label", "Reason"}}}},
            {"status", statuses[i % 4]},
            {"submitted_by", 1 + i % 900},
            {"submitted_by_name", QStringLiteral("Person %1").arg(i % 900)},
            {"employee_code", QStringLiteral("EMP-%1").arg(i % 900)},
            {"department_name", QStringLiteral("Dept %1").arg(i % 17)},
            {"approver_name", i % 4 == 1 ? "Kavya Iyer" : ""},
            {"submitted_on", QStringLiteral("20%1-%2-%3T10:15:00Z").arg(23 + i % 3).arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
            {"decided_on", i % 4 == 1 ? "2025-03-04T10:00:00Z" : ""}});
    }
    return out;
}

// Different divisors mix the fields: row i = 4 has no description and is MEDIUM, PENDING and
// WEEKLY, with one review and not overdue. The overdue flag is set by row number and isn't worked
// out from due_at, which is the same on all rows.
QJsonArray tasks(int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"id", i + 1},
                               {"title", QStringLiteral("Task number %1").arg(i)},
                               {"description", i % 2 ? QStringLiteral("Some detail about task %1").arg(i) : QString()},
                               {"priority", i % 3 ? "MEDIUM" : "HIGH"},
                               {"status", i % 5 ? "PENDING" : "DONE"},
                               {"due_at", "2026-03-10T18:00:00+05:30"},
                               {"assigned_to_name", QStringLiteral("Person %1").arg(i % 300)},
                               {"assigned_by_name", "Kavya Iyer"},
                               {"recurrence", i % 4 ? "NONE" : "WEEKLY"},
                               {"review_count", i % 3},
                               {"is_overdue", i % 7 == 0}});
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    const int count = bench::argOr(argc, argv, 1, 20000);
    const int rounds = bench::argOr(argc, argv, 2, 3);
    // Both arrays are built once, ahead of the rounds, so making the data is in no measure. They
    // stay in memory to the end and count in the peak printed there.
    const QJsonArray subsJson = submissions(count);
    const QJsonArray tasksJson = tasks(count);
    bench::Results results;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        QList<FormSubmission> all;
        all.reserve(subsJson.size());
        for (const QJsonValue &v : subsJson)
            all.append(FormSubmission::fromJson(v.toObject()));
        // Results groups values by name, so this text must stay the same in all rounds and differ
        // from the other measures. The 400 is held against the median: of three rounds the middle
        // one decides between ok and OVER.
        results.add("read requests", 400, t.nsecsElapsed() / 1e6);
        t.restart();
        const auto people = all_requests::submitters(all);
        const auto years = all_requests::years(all, 0);
        results.add("people and year menus", 100, t.nsecsElapsed() / 1e6, QStringLiteral("%1 people").arg(people.size()));
        // The widget is created, shown and given its pending events before the clock restarts,
        // which keeps window set-up out of the next measure.
        SubmissionListView list(true);
        list.resize(900, 700);
        list.show();
        QApplication::processEvents();
        t.restart();
        list.setRows(all);
        // repaint() paints before it returns, where update() would just queue the paint and leave
        // it outside the reading.
        list.view()->viewport()->repaint();
        results.add("show all requests", 100, t.nsecsElapsed() / 1e6);
        t.restart();
        all_requests::Filters f;
        f.status = QStringLiteral("APPROVED");
        // first() needs a non-empty list, and there may be no years when the row count is zero.
        f.year = years.isEmpty() ? 0 : years.first();
        f.month = 3;
        list.setRows(all_requests::visible(all, f));
        list.view()->viewport()->repaint();
        results.add("filter change (status, month, year)", 100, t.nsecsElapsed() / 1e6);

        t.restart();
        QList<TaskItem> items;
        items.reserve(tasksJson.size());
        for (const QJsonValue &v : tasksJson)
            items.append(TaskItem::fromJson(v.toObject()));
        results.add("read tasks", 400, t.nsecsElapsed() / 1e6);
        TaskListView taskList(TaskListModel::Party::Both, QStringLiteral("No tasks anywhere yet."));
        taskList.resize(900, 700);
        taskList.show();
        QApplication::processEvents();
        t.restart();
        taskList.setTasks(items);
        taskList.view()->viewport()->repaint();
        results.add("show all tasks", 100, t.nsecsElapsed() / 1e6);
    }
    std::printf("task and request lists, %d rows each, %d rounds\n", count, rounds);
    results.print();
    // VmHWM is the highest resident memory of the whole run, not what is in use now.
    std::printf("  peak memory %.0f MiB\n", bench::statusKiB("VmHWM:") / 1024.0);
    return 0;
}
