#pragma once

// The small modal dialogs of the lead detail pane's activities: a title, a text and a row of
// buttons, each closing the dialog with its own code. Shown inside the window through the
// navigator; a dialog closed any other way (Escape) answers QDialog::Rejected (0).

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;

namespace lead_activity_dialogs {

struct Choice
{
    QString label;
    int code = 0; // the dialog's result; 0 is the same as closing it
    bool raised = false;
    QString objectName;
};

// A dialog named objectName; body, when given, goes between the text and the buttons.
QDialog *choiceDialog(const QString &objectName, const QString &title, const QString &text,
                      const QList<Choice> &choices, QWidget *body = nullptr);

// Shows dialog over context's window and answers its result code; QDialog::Rejected when
// there is no window to show it in (the dialog is then deleted unseen).
QCoro::Task<int> run(QWidget *context, QDialog *dialog);

} // namespace lead_activity_dialogs
