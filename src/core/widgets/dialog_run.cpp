/*
 * Turns the end of a dialog into a value a coroutine can await. run() connects to the dialog's
 * signals, shows it and waits; finished and destroyed each post a result to the application's
 * event loop, where deliver() stores the first and resumes the coroutine.
 */
#include "core/widgets/dialog_run.h"

#include "core/widgets/dialog_backdrop.h"

#include <QCoreApplication>
#include <QDialog>
#include <coroutine>
#include <memory>

namespace dialog_run {

namespace {

struct RunState
{
    bool done = false;
    int result = QDialog::Rejected;
    std::coroutine_handle<> waiter;

    void deliver(int value)
    {
        // The first value wins: a dialog accepted with 1 and then deleted posts 1 and later 0, and
        // the 0 is dropped here.
        if (done)
            return;
        done = true;
        result = value;
        if (waiter) {
            auto h = std::exchange(waiter, {});
            h.resume();
        }
    }
};

} // namespace

QCoro::Task<int> run(QDialog *dialog, QWidget *context)
{
    auto state = std::make_shared<RunState>();
    // Delivered from the event loop, never from inside the dialog's own signal.
    const auto later = [state](int value) {
        // Posted to the application, not the dialog, so the call still arrives once the dialog is
        // gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [state, value] { state->deliver(value); },
            Qt::QueuedConnection);
    };
    QObject::connect(dialog, &QDialog::finished, dialog, later);
    QObject::connect(dialog, &QObject::destroyed, QCoreApplication::instance(),
                     [later] { later(QDialog::Rejected); });
    DialogBackdrop::present(dialog, context);

    struct Awaiter
    {
        std::shared_ptr<RunState> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> h) { state->waiter = h; }
        int await_resume() const { return state->result; }
    };
    // A named awaiter: GCC 12 may destroy a temporary of a co_await expression twice.
    Awaiter awaiter{state};
    const int result = co_await awaiter;
    co_return result;
}

} // namespace dialog_run
