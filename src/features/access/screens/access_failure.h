#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace send {
struct Outcome;
}

namespace access_failure {

// A failure as the access screens show it: the error's message as the message bar words it,
// never an exception's wording.
QString failureText(const std::exception &error);
// A red snack bar over screen: "Error: " and the full text.
void showSaveError(QWidget *screen, const std::exception &error);
// A green snack bar over screen for 4 s, then the screen's route closes with true.
void closeSaved(QWidget *screen, const QString &message);
// The send step of an access save: call's failure as an outcome with the text showSaveError
// shows; a time-out is passed on for the send guard to settle.
QCoro::Task<send::Outcome> sendSave(std::function<QCoro::Task<>()> call);

} // namespace access_failure
