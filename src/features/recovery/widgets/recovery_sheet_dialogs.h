#pragma once

// Small pieces the recovery sheets' own dialogs share: a dialog that only its buttons close, its
// buttons, plain labels, and running a dialog to its answer.

#include "core/widgets/guarded_dialog.h"

#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace recovery_sheet_dialogs {

inline const QString kFillHighlighted = QStringLiteral("Please fill the highlighted fields.");

// A dialog that only its own buttons close (no Escape).
class ModalDialog : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A dialog holding typed input: closing it other than by accepting (Cancel, Escape, a tap
// beside it) asks before what was typed is discarded. Watches the inputs it holds when shown.
class GuardedDialog : public ::GuardedDialog<QDialog>
{
public:
    explicit GuardedDialog(QWidget *parent = nullptr) : ::GuardedDialog<QDialog>(parent)
    {
        guardInputs();
    }
};

// A button that closes dialog with code (QDialog::Accepted, QDialog::Rejected or another).
QPushButton *button(QDialog *dialog, const QString &objectName, const QString &text, int code);
// A wrapping plain-text label.
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &objectName = {});
// Shows dialog, waits for its code and deletes it afterwards.
QCoro::Task<int> run(QDialog *dialog);

} // namespace recovery_sheet_dialogs
