/*
 * Ties a form dialog to a guarded send, so the dialog may close while the request still runs. The
 * coroutines meet in the shared SendDialogState: settleSend() stores the reply and accepts the
 * dialog, which ends the wait in showSendDialog(), while the closed flag set there tells
 * settleSend() to leave the dialog alone.
 */
#include "features/training/widgets/training_send_dialog.h"
#include "core/send/told.h"

#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QDialog>
#include <QTimer>
#include <qcoro/qcorosignal.h>

namespace training_ui {

QPointer<send::SendGuard> sendDialogGuard(WfFormDialog *dialog, send::Texts texts)
{
    // The guard has no parent, so it outlives the dialog until showSendDialog() deletes it; for
    // the same reason the notifier holds the dialog through a QPointer.
    QPointer<send::SendGuard> guard = new send::SendGuard(nullptr, std::move(texts));
    guard->addControl(dialog->submitButton());
    QPointer<WfFormDialog> shown(dialog);
    guard->setNotifier([shown](const QString &t, send::SendGuard::Tone tone) {
        if (shown && shown->isVisible())
            workforce_ui::wfSnack(shown, training_kit::failureText(t), send::toldAsFailure(tone));
    });
    return guard;
}

void beginSend(const std::shared_ptr<SendDialogState> &state, const std::function<void()> &start)
{
    state->sending = true;
    // The button's own action is running: redraw it after this call.
    std::weak_ptr<SendDialogState> weak = state;
    // The weak pointer keeps this queued call from prolonging the state's life, and refresh may
    // have been emptied by then.
    QTimer::singleShot(0, [weak] {
        if (auto st = weak.lock(); st && st->refresh)
            st->refresh();
    });
    start();
}

QCoro::Task<> settleSend(QPointer<WfFormDialog> dialog, std::shared_ptr<SendDialogState> state,
                         QPointer<send::SendGuard> guard, QByteArray fingerprint,
                         send::SendStep step)
{
    if (!guard)
        co_return;
    auto running = guard->run(fingerprint, step);
    const send::Outcome outcome = co_await std::move(running);
    state->sending = false;
    if (outcome.ok())
        state->reply = outcome.reply;
    if (state->closed)
        co_return; // the dialog's opener is told, and the guard let go, by showSendDialog
    if (dialog && outcome.ok())
        dialog->accept();
    else if (state->refresh)
        state->refresh();
}

QCoro::Task<DialogResult> showSendDialog(QPointer<WfFormDialog> dialog, QWidget *context,
                                         std::shared_ptr<SendDialogState> state,
                                         QPointer<send::SendGuard> guard)
{
    auto waiting = workforce_ui::wfShowDialog(dialog, context);
    const int answer = co_await std::move(waiting);
    state->closed = true;
    // Copied now, because settleSend() clears the flag while this coroutine waits below.
    const bool sending = state->sending;
    state->refresh = {};
    state->submit = {};
    if (dialog)
        dialog->deleteLater();
    if (!sending && guard)
        guard->deleteLater();
    // Closed while the request runs: the opener hears once it has ended, to show what the
    // server took.
    if (sending && guard && guard->isBusy()) {
        auto ended = qCoro(guard.data(), &send::SendGuard::busyChanged);
        co_await std::move(ended);
    }
    if (sending && guard)
        guard->deleteLater();
    DialogResult result;
    // A plain cancel leaves the result empty.
    if (answer == QDialog::Accepted && state->reply)
        result.record = state->reply;
    else if (sending)
        result.closedWhileSending = true;
    co_return result;
}

} // namespace training_ui
