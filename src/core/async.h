#pragma once

#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>
#include <utility>

namespace async {

// What happens to an error that escaped a started task nobody awaits: by default it is logged
// (category "norvane.task") and shown in the application's message bar. Tests may take it.
using ErrorReporter = std::function<void(std::exception_ptr)>;
void setErrorReporter(ErrorReporter reporter); // empty restores the default
void reportError(std::exception_ptr error);

namespace detail {
template <typename T> QCoro::Task<> reportingTask(QCoro::Task<T> task)
{
    try {
        co_await task;
    } catch (...) {
        reportError(std::current_exception());
    }
}
} // namespace detail

} // namespace async

// Starts a task without awaiting it: QCoro tasks run eagerly and their frame ends by itself
// when the Task object is gone. Its result is dropped; an error it ends with is never dropped
// unseen: async::reportError gets it.
template <typename T> void detach(QCoro::Task<T> &&task)
{
    QCoro::Task<> running = async::detail::reportingTask<T>(std::move(task));
}
