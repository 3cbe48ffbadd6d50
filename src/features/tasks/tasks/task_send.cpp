/*
 * Awaits a write call and reports it as a send outcome: success stores the answered task in got, a
 * failed call leaves got untouched.
 */
#include "features/tasks/tasks/task_send.h"

namespace task_send {

QCoro::Task<send::Outcome> keepTask(QCoro::Task<std::optional<TaskItem>> call,
                                    std::shared_ptr<std::optional<TaskItem>> got)
{
    try {
        std::optional<TaskItem> task = co_await std::move(call);
        *got = std::move(task);
    } catch (...) {
        co_return send::Outcome::fromError(std::current_exception());
    }
    co_return send::Outcome::done();
}

} // namespace task_send
