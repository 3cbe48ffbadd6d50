#pragma once

// Small pieces the chat's sheets and dialogs share: the text of a failure, red and green
// messages, showing a dialog over its window and a "No"/"Yes" question.

#include <QDateTime>
#include <QString>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;
struct WaAssignee;

namespace wa_dialog_kit {

// The failure's message with every "Exception: " removed: a WaToolError's first message, an
// AppError's message, else the exception's text.
QString failureText(const std::exception &error);

// A red (failure) or green (confirmation) snack bar over anchor's window.
void showFailure(QWidget *anchor, const QString &text);
void showDone(QWidget *anchor, const QString &text);

// Shows dialog modal over context's window and completes with its result code. The dialog is
// deleted after the caller has resumed.
QCoro::Task<int> exec(QWidget *context, QDialog *dialog);

// A question with the buttons "No" and "Yes"; true only for "Yes".
QCoro::Task<bool> confirm(QWidget *context, QString title, QString text);

// A day (India today to daysAhead days on) and a time (opening one hour ahead), both in India
// time, seconds 0; none when cancelled.
QCoro::Task<std::optional<QDateTime>> pickWhen(QWidget *context, int daysAhead = 90);

// A person's name, or their user name when the name is empty.
QString personName(const WaAssignee &person);

} // namespace wa_dialog_kit
