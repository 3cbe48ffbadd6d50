#pragma once

// What the kit's dialogs share: awaiting a dialog without blocking, and the dialog frame
// (icon, title, content, actions at the bottom right).

#include <QString>
#include <qcoro/qcorotask.h>

class QDialog;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace recovery_dialogs {

// Opens dialog (modal to its window) and completes with its result code once it is closed;
// QDialog::Rejected when it is destroyed before.
QCoro::Task<int> run(QDialog *dialog);

struct Frame
{
    QLabel *title = nullptr;
    QVBoxLayout *content = nullptr;
    QHBoxLayout *actions = nullptr;
};

// Lays dialog out: icon (when given, centred above the title), the title, the content column
// of contentWidth pixels (0: free) and a row of actions at the bottom right.
Frame buildFrame(QDialog *dialog, const QString &title, QWidget *icon = nullptr,
                 int contentWidth = 0);

} // namespace recovery_dialogs
