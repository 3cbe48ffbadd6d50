#pragma once

// The pieces every correction dialog of the leave desk shares: the reason the employee is
// told, the red line that refuses a Save, the grey help line, and showing a dialog until it
// answers with its result.

#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace leave_override_form {

// "Reason (the employee is told this)" and a two-line field named name.
QPlainTextEdit *addReasonField(QVBoxLayout *column, const QString &name);
// A hidden red line named name.
QLabel *addErrorLine(QVBoxLayout *column, const QString &name);
// Shows error (hides the line when empty).
void setError(QLabel *line, const QString &error);
// The line's text while it shows, else empty.
QString errorOf(const QLabel *line);
QLabel *helpLine(const QString &text);
// The user's text of a failure.
QString failureText(const std::exception &e);

// The send a correction dialog runs while it stays open: it answers the failure's text (shown in
// the dialog, which offers Save again), or none when the dialog may close.
template <typename Result>
using Sender = std::function<QCoro::Task<std::optional<QString>>(Result)>;

// The send of one open dialog (made by ask(), a child of the dialog).
class DialogSend : public QObject
{
    Q_OBJECT
public:
    using Run = std::function<QCoro::Task<std::optional<QString>>()>;
    DialogSend(QDialog *dialog, Run run);
    Run run;
};

// The end of a dialog's Save once its checks passed. With a send (ask() was given one) the
// dialog stays open, its Save locked and reading "Saving…", until the answer: it closes accepted
// when the send went through, else shows the failure in errorLine and offers Save again. Without
// one it is accepted at once.
void submit(WfFormDialog *dialog, QLabel *errorLine);

template <typename Dialog, typename Result>
QCoro::Task<std::optional<QString>> sendResult(QPointer<Dialog> dialog, Sender<Result> send)
{
    const auto result = dialog ? dialog->result() : std::nullopt;
    if (!result)
        co_return std::nullopt;
    QCoro::Task<std::optional<QString>> sending = send(*result);
    const std::optional<QString> failure = co_await std::move(sending);
    co_return failure;
}

// Shows dialog over context and answers its result() once it was accepted; none otherwise.
// With send, Save sends while the dialog stays open (see submit()).
template <typename Dialog,
          typename Result = typename decltype(std::declval<Dialog>().result())::value_type>
QCoro::Task<std::optional<Result>> ask(Dialog *created, QWidget *context, Sender<Result> send = {})
{
    QPointer<Dialog> dialog = created;
    if (send)
        new DialogSend(dialog,
                       [dialog, send]() { return sendResult<Dialog, Result>(dialog, send); });
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    decltype(std::declval<Dialog>().result()) result;
    if (dialog) {
        if (answer == QDialog::Accepted)
            result = dialog->result();
        dialog->deleteLater();
    }
    co_return result;
}

} // namespace leave_override_form
