#pragma once

// How the campaign pages show a dialog of theirs: over context's window until it has finished,
// then deleted.

#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;

namespace campaign_dialog_run {

QCoro::Task<> showUntilFinished(QDialog *dialog, QWidget *context);

} // namespace campaign_dialog_run
