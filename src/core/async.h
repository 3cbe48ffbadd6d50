#pragma once

#include <qcoro/qcorotask.h>
#include <utility>

// Starts a task without awaiting it: QCoro tasks run eagerly and their frame ends by itself
// when the Task object is gone. Its result and any error are dropped; callers that need
// either must await instead.
template <typename T> void detach(QCoro::Task<T> &&task)
{
    QCoro::Task<T> dropped = std::move(task);
}
