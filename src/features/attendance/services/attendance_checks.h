#pragma once

// The checks that settle a timed-out attendance send: each reloads what the send would have
// changed and says whether the change is there (send::SendGuard runs them after a time-out).

#include "core/send/send_guard.h"

#include <QJsonValue>
#include <QString>
#include <qcoro/qcorotask.h>

namespace attendance_checks {

// A day of an employee in the register with a check-in (a manual entry).
QCoro::Task<send::CheckResult> findEnteredDay(qint64 employeeId, QString date);
// A day of an employee in the register whose status is now status.
QCoro::Task<send::CheckResult> findDayStatus(QJsonValue employee, QString date, QString status);
// The employee's own regularisation request for date.
QCoro::Task<send::CheckResult> findRegularization(QString date);
// The employee's own request id withdrawn: no longer pending among the requests.
QCoro::Task<send::CheckResult> findWithdrawn(qint64 id);
// A missed check-out explained: date no longer among the days to explain.
QCoro::Task<send::CheckResult> findExplainedDay(QString date);
// A claim decided: id no longer in the missed check-out approval queue.
QCoro::Task<send::CheckResult> findDecidedClaim(qint64 id);

} // namespace attendance_checks
