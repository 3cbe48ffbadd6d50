#pragma once

// What the training form dialogs that send (feedback, reschedule) share: the state of the one
// send, the guard on the dialog's button, settling a send, and showing the dialog until it and
// any send still running have ended.

#include "core/send/send_guard.h"
#include "features/training/widgets/training_controls.h"

#include <QByteArray>
#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class WfFormDialog;

namespace training_ui {

struct SendDialogState
{
    bool sending = false;
    bool closed = false;
    std::optional<QJsonObject> reply; // the server's record after a send
    std::function<void()> refresh;    // redraws the dialog's button
    std::function<void()> submit;
};

// A guard on dialog's submit button; its texts show in the dialog's snack bar while it is up.
// The caller lets it go through showSendDialog.
QPointer<send::SendGuard> sendDialogGuard(WfFormDialog *dialog, send::Texts texts);

// Marks state sending and runs start; the button is redrawn after its own action.
void beginSend(const std::shared_ptr<SendDialogState> &state, const std::function<void()> &start);

// Runs step through guard. Success keeps the reply and accepts the dialog; anything else
// redraws it. Once the dialog has closed, only the state is updated.
QCoro::Task<> settleSend(QPointer<WfFormDialog> dialog, std::shared_ptr<SendDialogState> state,
                         QPointer<send::SendGuard> guard, QByteArray fingerprint,
                         send::SendStep step);

// Shows dialog until it closes. Closed while a send runs: waits for the send to end, so the
// opener hears what the server took. Deletes the dialog and the guard.
QCoro::Task<DialogResult> showSendDialog(QPointer<WfFormDialog> dialog, QWidget *context,
                                         std::shared_ptr<SendDialogState> state,
                                         QPointer<send::SendGuard> guard);

} // namespace training_ui
