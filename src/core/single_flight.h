#pragma once

// Work that must not run twice at once (token refresh, forced logout, machine identifier):
// the running work sits in a pending slot; callers that arrive meanwhile await that same
// work and get its result or its error; the slot empties when the work completes.

#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>
#include <utility>

class SingleFlightSignal : public QObject
{
    Q_OBJECT
signals:
    void finished();
};

template <typename T> class SingleFlight
{
public:
    bool isRunning() const { return static_cast<bool>(m_pending); }

    QCoro::Task<T> run(std::function<QCoro::Task<T>()> work)
    {
        if (std::shared_ptr<State> state = m_pending) {
            if (!state->done)
                co_await qCoro(&state->signal, &SingleFlightSignal::finished);
            if (state->error)
                std::rethrow_exception(state->error);
            co_return std::as_const(*state->value);
        }
        auto state = std::make_shared<State>();
        m_pending = state;
        try {
            state->value.emplace(co_await work());
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        if (m_pending == state)
            m_pending.reset();
        emit state->signal.finished();
        if (state->error)
            std::rethrow_exception(state->error);
        co_return std::as_const(*state->value);
    }

private:
    struct State
    {
        std::optional<T> value;
        std::exception_ptr error;
        SingleFlightSignal signal;
        bool done = false;
    };
    std::shared_ptr<State> m_pending;
};

// The same for work without a result.
class SingleFlightVoid
{
public:
    bool isRunning() const { return m_inner.isRunning(); }
    QCoro::Task<> run(std::function<QCoro::Task<>()> work)
    {
        // A named argument: GCC 12 destroys a capturing lambda made inside a co_await twice.
        std::function<QCoro::Task<bool>()> wrapped = [work]() -> QCoro::Task<bool> {
            co_await work();
            co_return true;
        };
        co_await m_inner.run(std::move(wrapped));
    }

private:
    SingleFlight<bool> m_inner;
};
