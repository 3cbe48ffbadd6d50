#pragma once

// Awaiting a dialog without blocking: shows it through the dialog host (over context's window,
// or its parent's) and completes with its result code once it has closed, from the event loop
// (never from inside the dialog's own signal); QDialog::Rejected when it is destroyed first.

#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;

namespace dialog_run {

QCoro::Task<int> run(QDialog *dialog, QWidget *context = nullptr);

} // namespace dialog_run
