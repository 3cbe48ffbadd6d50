#pragma once

// The send guard as the WhatsApp screens use it: its texts shown as snack bars over the screen,
// and a call's result or error turned into the guard's outcome with the area's failure text.

#include "core/send/send_guard.h"

#include "features/whatsapp/services/wa_send_result.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace wa_send {

// A guard owned by owner whose texts show as snack bars over anchor's window.
send::SendGuard *makeGuard(QObject *owner, QWidget *anchor, send::Texts texts);

// The guard named name owned by owner, made on first use like makeGuard.
send::SendGuard *guardOn(QWidget *owner, const QString &name, send::Texts texts);

// An error as the guard's outcome, with wa_dialog_kit::failureText as its message.
send::Outcome failure(const std::exception &error);

// Awaits task: Done when it ends, else the failure of what it threw.
QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<> task);
// A call that answers success as true: false is refused with failedText.
QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<bool> task, QString failedText);

// A send's result as the guard's outcome: a refusal inside a 2xx answer counts as refused, a
// time-out or broken connection as such.
send::Outcome outcomeOf(const WaSendResult &result, const QString &fallback);

} // namespace wa_send
