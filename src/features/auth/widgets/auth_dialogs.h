#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

class QColor;
class QDialog;
class QLabel;
class QVBoxLayout;
class QWidget;

// Dialogs of the sign-in screens.
namespace auth_dialogs {

// A dialog with a bold title, a plain text and two buttons: rejectLabel (objectName
// "rejectButton") closes it rejected, acceptLabel ("acceptButton") accepted. The texts are
// shown as plain text.
QDialog *confirmDialog(const QString &objectName, const QString &title, const QString &text,
                       const QString &rejectLabel, const QString &acceptLabel);

// A dialog of the area: white, rounded look, the area's style sheet, no parent yet.
QDialog *newDialog(const QString &objectName, const QString &title);

// The column of a dialog of the area: its margins and spacing.
QVBoxLayout *column(QDialog *dialog);
// A dialog title's font: bold, large.
void setTitleFont(QLabel *title);
// The icon (iconName in colour) and title (in the title font) side by side, added to layout.
void addTitleRow(QVBoxLayout *layout, QDialog *dialog, const QString &iconName,
                 const QColor &colour, QLabel *title);
// "Close" ("closeButton"), a text button at the right end of a row, accepts dialog.
void addCloseButton(QVBoxLayout *layout, QDialog *dialog);

// Shows dialog over context's window (through its navigator when there is one), takes
// ownership and completes with the result code; closing it any other way counts as Rejected.
QCoro::Task<int> run(QWidget *context, QDialog *dialog);

} // namespace auth_dialogs
