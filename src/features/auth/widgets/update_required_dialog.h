#pragma once

#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;
class UpdateRequiredException;

// The dialog for a build the server no longer accepts: the message, the two download buttons
// and "Close". Completes when it is closed; a click outside does not close it.
QCoro::Task<> showUpdateRequiredDialog(QWidget *context, UpdateRequiredException update);

// The dialog itself, unshown ("updateRequiredDialog").
QDialog *makeUpdateRequiredDialog(const UpdateRequiredException &update);
