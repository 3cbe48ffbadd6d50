#pragma once

// Running a case form dialog (the recovery intake, the unlisted case form) over a page.

#include <functional>
#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;

namespace case_form_run {

// Runs form over context; when it closes accepted, take reads what it saved. The form goes
// (deleted later) once closed, and "Case form saved" shows over context after a save.
QCoro::Task<> run(QWidget *context, QDialog *form, std::function<void(QDialog *form)> take);

} // namespace case_form_run
