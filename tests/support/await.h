/*
 * Bridges coroutines to plain blocking test code. A wrapper coroutine awaits the task and stores
 * its value or exception in a state object on the caller's stack, then marks it done and quits the
 * caller's event loop. The caller runs that loop only if the task is still unfinished, then reads
 * the state: not done means a time-out, then an error is rethrown, then the value is handed out.
 */
#pragma once

// Runs a task to completion in a nested event loop and gives its result, rethrowing its
// error. QCoro::waitFor of this QCoro version never returns when the task throws; tests use
// this instead.

#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace norvane::test {

namespace detail {
// The optional lets T lack a default constructor.
template <typename T> struct AwaitState
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <typename T>
QCoro::Task<> runTask(QCoro::Task<T> task, AwaitState<T> *state, QEventLoop *loop)
{
    try {
        state->value.emplace(co_await task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    loop->quit();
}

// Separate from the template because a void result has nothing to store in an optional; the bool
// stands in for it.
inline QCoro::Task<> runVoidTask(QCoro::Task<> task, AwaitState<bool> *state, QEventLoop *loop)
{
    try {
        co_await task;
        state->value = true;
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    loop->quit();
}
} // namespace detail

template <typename T> T await(QCoro::Task<T> &&task, int timeoutMs = 30000)
{
    QEventLoop loop;
    detail::AwaitState<T> state;
    QCoro::Task<> runner = detail::runTask<T>(std::move(task), &state, &loop);
    // A task that never suspends is done already, and its quit() came before exec(), where it has
    // no effect; entering the loop now would wait out the whole time-out.
    if (!state.done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!state.done)
        throw std::runtime_error("the awaited task did not finish in time");
    if (state.error)
        std::rethrow_exception(state.error);
    return std::move(*state.value);
}

inline void await(QCoro::Task<> &&task, int timeoutMs = 30000)
{
    QEventLoop loop;
    detail::AwaitState<bool> state;
    QCoro::Task<> runner = detail::runVoidTask(std::move(task), &state, &loop);
    if (!state.done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!state.done)
        throw std::runtime_error("the awaited task did not finish in time");
    if (state.error)
        std::rethrow_exception(state.error);
}

} // namespace norvane::test
