#pragma once

// What the onboarding reject dialogs share: their Cancel and Reject buttons and the wait for
// the reason.

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QDialog;
class QPlainTextEdit;
class QPushButton;

namespace reject_reason {

// Cancel rejects dialog; Reject accepts it once reason holds more than spaces.
void connectButtons(QDialog *dialog, QPushButton *cancel, QPushButton *reject,
                    QPlainTextEdit *reason);
// Opens dialog and completes with the trimmed reason when it was accepted, nothing when it was
// cancelled or destroyed; an open dialog is deleted later.
QCoro::Task<std::optional<QString>> awaitReason(QDialog *dialog, QPlainTextEdit *reason);

} // namespace reject_reason
