#pragma once

// The one yes-or-no question: a title, a text, a Cancel button and the confirming button,
// shown over the window through the dialog host.

#include <QString>
#include <qcoro/qcorotask.h>

class QPushButton;
class QWidget;

namespace confirm_dialog {

// True only when the confirming button was pressed while context still exists.
QCoro::Task<bool> ask(QWidget *context, QString title, QString text, QString confirmLabel);

// The same with the buttons' own words; a destructive confirming button is drawn red.
struct Buttons
{
    QString confirmLabel;
    QString cancelLabel = QStringLiteral("Cancel");
    bool destructive = false;
};
QCoro::Task<bool> ask(QWidget *context, QString title, QString text, Buttons buttons);

// The one look of a button that throws something away (Delete, Discard): filled red.
void markDestructive(QPushButton *button);

} // namespace confirm_dialog
