#pragma once

// Send steps of the task screens.

#include "core/send/send_guard.h"
#include "features/tasks/tasks/task_service.h"

#include <memory>
#include <optional>

namespace task_send {

// A write that answers the task: Done with the task kept in got (none when the answer had no
// body), else its failure.
QCoro::Task<send::Outcome> keepTask(QCoro::Task<std::optional<TaskItem>> call,
                                    std::shared_ptr<std::optional<TaskItem>> got);

} // namespace task_send
