#pragma once

// The pieces every correction dialog of the leave desk shares: the reason the employee is
// told, the red line that refuses a Save, the grey help line, and showing a dialog until it
// answers with its result.

#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QPointer>
#include <QString>
#include <exception>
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

// Shows dialog over context and answers its result() once it was accepted; none otherwise.
template <typename Dialog>
QCoro::Task<decltype(std::declval<Dialog>().result())> ask(Dialog *created, QWidget *context)
{
    QPointer<Dialog> dialog = created;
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
