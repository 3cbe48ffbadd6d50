#pragma once

// The send guard as the meetings screens use it: its texts shown as the area's snack bar, and
// a service call's result or error turned into the guard's outcome with the area's error text.

#include "core/net/error_text.h"
#include "core/send/send_guard.h"

#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace meetings_send {

// A guard owned by owner whose texts show as snack bars over anchor.
send::SendGuard *makeGuard(QObject *owner, QWidget *anchor, send::Texts texts);

// The guard owned by context (made on first use) for the actions on one meeting.
send::SendGuard *actionGuard(QWidget *context, qint64 meetingId);

// An error as the guard's outcome, with crm_meetings_ui::errorText as its message.
send::Outcome failure(const std::exception &error);

// Awaits task: Done when it ends, else the failure of what it threw.
QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<> task);
// The same for a call that answers the addresses told; Done's reply holds them as "emailed".
// A call that got no answer says what is left of the typing (net::unsentText(typed)).
QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<QStringList> task,
                                     net::Typed typed = net::Typed::Nothing);
// The same for a call that answers a count; Done's reply holds it as "count".
QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<int> task);

// After a time-out: whether the meeting now reads as matches says.
QCoro::Task<send::CheckResult> meetingMatches(qint64 id,
                                              std::function<bool(const QJsonObject &)> matches);

// Takes the meeting out of its campaign through its action guard on context; after a time-out
// the meeting is read back to see whether it left.
QCoro::Task<send::Outcome> takeOutOfCampaign(QWidget *context, qint64 meetingId);

} // namespace meetings_send
