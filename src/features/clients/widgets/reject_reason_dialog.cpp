/*
 * Ties the two buttons to the dialog's result, then turns that result into an optional reason
 * after the dialog has run.
 */
#include "features/clients/widgets/reject_reason_dialog.h"

#include "features/sheet_kit/widgets/recovery_dialog_support.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace reject_reason {

void connectButtons(QDialog *dialog, QPushButton *cancel, QPushButton *reject,
                    QPlainTextEdit *reason)
{
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog->reject(); });
    QObject::connect(reject, &QPushButton::clicked, dialog, [dialog, reason] {
        // A reason of blanks or line breaks leaves the dialog open, so an accepted dialog yields a
        // non-empty text.
        if (!reason->toPlainText().trimmed().isEmpty())
            dialog->accept();
    });
}

QCoro::Task<std::optional<QString>> awaitReason(QDialog *dialog, QPlainTextEdit *reason)
{
    // The dialog may be destroyed during the wait; reason is then not read, as a child of the
    // dialog dies with it.
    QPointer<QDialog> alive(dialog);
    const int code = co_await recovery_dialogs::run(dialog);
    std::optional<QString> result;
    if (alive) {
        if (code == QDialog::Accepted)
            result = reason->toPlainText().trimmed();
        alive->deleteLater();
    }
    co_return result;
}

} // namespace reject_reason
