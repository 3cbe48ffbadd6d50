#pragma once

// The own-attendance sends of a day (clock in, clock out, break start and end) through the
// send guard: the send itself, its texts and the check that settles a time-out by reloading
// today's record.

#include "core/send/send_guard.h"
#include "features/hrms_client/models/punch_location.h"

#include <QJsonObject>
#include <QList>
#include <qcoro/qcorotask.h>

namespace punch_check {

enum class Punch { ClockIn, ClockOut, BreakStart, BreakEnd };

// The guard's words: "the clock-in" ... "recorded".
send::Texts texts(Punch punch);

// Whether a day's attendance record shows the punch done: a clock-in as checked in and not
// out, a clock-out as checked out, a break start as on a break, a break end as off one.
bool recorded(const QJsonObject &attendance, Punch punch);

// The check after a time-out: today's own record reloaded; found (with the record) when it
// shows the punch, not found when it does not, unknown when the reload fails.
QCoro::Task<send::CheckResult> findToday(Punch punch);

// Sends the punch through guard (a clock-in or out with where, a break start with its type and
// note). One record a day: a resend after a time-out is the same request whatever the
// location; a time-out is settled by findToday.
QCoro::Task<send::Outcome> run(send::SendGuard *guard, Punch kind, std::optional<PunchLocation> where,
                                QString breakType, std::optional<QString> note);

// Whether a punch is being sent through one of guards.
bool anyRunning(const QList<send::SendGuard *> &guards);

// The text kept on screen while a punch could not be confirmed either way.
QString unconfirmedNote(Punch punch);

} // namespace punch_check
