/*
 * Builds a form dialog with its send guard, runs the send and shows the dialog until it closes. A
 * successful send() accepts the dialog, which lets the wait in show() finish with the result and
 * schedule the deletion; a refusal leaves both running.
 */
#include "features/recruitment/widgets/recruit_form.h"

#include "core/async.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/dialog_leave.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace recruit_form {

Form create(const WfFormDialog::Options &options, const QString &objectName,
            const send::Texts &texts, QWidget *parent)
{
    auto *dialog = new WfFormDialog(options, parent);
    dialog->setObjectName(objectName);
    auto *guard = new send::SendGuard(dialog, texts);
    guard->setShowsErrors(false);
    guard->addControl(dialog->submitButton());
    return {dialog, guard};
}

void send(const Form &form, const QJsonObject &body, send::SendStep step, QLabel *refusal)
{
    // The lambda captures nothing: its parameters are copied into the coroutine frame, while
    // captures would die with the temporary lambda.
    detach([](QPointer<WfFormDialog> dlg, send::SendGuard *guard, QByteArray fp,
              send::SendStep step, QLabel *refusal) -> QCoro::Task<> {
        auto sending = guard->run(fp, step);
        const send::Outcome outcome = co_await std::move(sending);
        // The dialog can be gone after the wait. refusal is a plain pointer used only past this
        // check, so it must live as long as the dialog.
        if (!dlg)
            co_return;
        if (outcome.ok()) {
            dlg->accept();
            co_return;
        }
        if (outcome.kind == send::Outcome::Kind::Ignored)
            co_return;
        refusal->setText(outcome.message);
        refusal->setVisible(!outcome.message.isEmpty());
    }(form.dialog, form.guard, send::fingerprint(body), std::move(step), refusal));
}

QCoro::Task<int> show(WfFormDialog *dialog, QWidget *context)
{
    QPointer<WfFormDialog> dlg(dialog);
    auto shown = workforce_ui::wfShowDialog(dialog, context);
    DialogBackdropOptions keep;
    keep.dismissOnBackdrop = false;
    DialogBackdrop::setOptions(dialog, keep);
    dialog_leave::guard(dialog);
    if (auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("wfCancel"))) {
        // The button's existing connections to the dialog go first, so that a click reaches it
        // only through dialog_leave::cancel.
        cancel->disconnect(dialog);
        QObject::connect(cancel, &QPushButton::clicked, dialog,
                         [dialog] { dialog_leave::cancel(dialog); });
    }
    const int result = co_await std::move(shown);
    if (dlg)
        dlg->deleteLater();
    co_return result;
}

} // namespace recruit_form
