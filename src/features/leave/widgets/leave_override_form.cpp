/*
 * Provides the shared fields and the Save flow of the correction dialogs. A dialog's save() calls
 * submit(), which looks for the DialogSend child that ask() attached and, if there is one, starts
 * sendWhileOpen(). That coroutine disables the dialog, runs the send, then either accepts the
 * dialog or puts the failure in the error line. The dialog's enabled state doubles as the lock
 * against a second send.
 */
#include "features/leave/widgets/leave_override_form.h"

#include "core/app_error.h"
#include "core/async.h"
#include "features/hrms_client/widgets/hr_look.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace leave_override_form {

DialogSend::DialogSend(QDialog *dialog, Run run) : QObject(dialog), run(std::move(run))
{
    setObjectName(QStringLiteral("dialogSend"));
}

namespace {

QCoro::Task<> sendWhileOpen(QPointer<WfFormDialog> dialog, QPointer<QLabel> errorLine,
                            DialogSend::Run run)
{
    QPointer<QPushButton> save = dialog->submitButton();
    const QString label = save->text();
    save->setText(QStringLiteral("Saving…"));
    // Busy until the answer: nothing in it takes a press or a key, Cancel and Escape included.
    dialog->setEnabled(false);
    if (errorLine)
        setError(errorLine, {});
    QCoro::Task<std::optional<QString>> sending = run();
    // The dialog can be destroyed during this wait, so the guarded pointers are tested again
    // before use.
    const std::optional<QString> failure = co_await std::move(sending);
    if (!dialog)
        co_return;
    dialog->setEnabled(true);
    if (!failure) {
        dialog->accept();
        co_return;
    }
    // Only a failure restores the label, as a success has already closed the dialog.
    if (save)
        save->setText(label);
    if (errorLine)
        setError(errorLine, *failure);
}

} // namespace

void submit(WfFormDialog *dialog, QLabel *errorLine)
{
    // Direct children only, so a send that belongs to a dialog nested inside this one is not
    // picked up.
    auto *send = dialog->findChild<DialogSend *>(QString(), Qt::FindDirectChildrenOnly);
    if (!send) {
        dialog->accept();
        return;
    }
    // One send at a time: the dialog is locked while it runs.
    if (!dialog->isEnabled())
        return;
    detach(sendWhileOpen(dialog, errorLine, send->run));
}

QPlainTextEdit *addReasonField(QVBoxLayout *column, const QString &name)
{
    column->addWidget(new QLabel(QStringLiteral("Reason (the employee is told this)")));
    auto *field = new QPlainTextEdit;
    field->setObjectName(name);
    field->setFixedHeight(56);
    column->addWidget(field);
    return field;
}

QLabel *addErrorLine(QVBoxLayout *column, const QString &name)
{
    auto *line = new QLabel;
    line->setObjectName(name);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(QColor::fromRgba(hr_look::danger).name()));
    line->hide();
    column->addWidget(line);
    return line;
}

void setError(QLabel *line, const QString &error)
{
    line->setText(error);
    line->setVisible(!error.isEmpty());
}

// isHidden() reads the line's own flag, so the text is found even while the dialog is not on
// screen, when isVisible() would be false.
QString errorOf(const QLabel *line)
{
    return line->isHidden() ? QString() : line->text();
}

QLabel *helpLine(const QString &text)
{
    auto *line = new QLabel(text);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color:%1;").arg(QColor::fromRgba(hr_look::slate).name()));
    return line;
}

// An AppError goes through userText(); another exception gives its what() text, read as UTF-8.
QString failureText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return AppError::userText(app->message());
    return QString::fromUtf8(e.what());
}

} // namespace leave_override_form
