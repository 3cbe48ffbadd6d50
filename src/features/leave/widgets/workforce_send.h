#pragma once

// The workforce screens' sends through send::SendGuard: a guard whose texts show in the
// screen's snack bar, the outcome of a service call, and the checks run after a time-out
// (reload the record or the list and look for the change).

#include "core/send/send_guard.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace workforce_send {

// A guard owned by screen whose texts go to the screen's snack bar.
send::SendGuard *makeGuard(QWidget *screen, const QString &what, const QString &done);

// A step or check that never throws: an error it ends with becomes its outcome
// (Outcome::fromError; a check's becomes CheckResult::unknown).
QCoro::Task<send::Outcome> caught(QCoro::Task<send::Outcome> step);
QCoro::Task<send::CheckResult> caught(QCoro::Task<send::CheckResult> check);

using Match = std::function<bool(const QJsonObject &)>;

// The checks' verdicts on what a reload read (the reload itself is awaited by the caller, as
// a named step of its own): found when an item of the list matches; found when no item
// matches (a record gone, or no longer pending); found when the record shows the change.
send::CheckResult findIn(const QJsonArray &list, const Match &match);
send::CheckResult goneFrom(const QJsonArray &list, const Match &match);
send::CheckResult recordShows(const QJsonObject &record, const Match &match);

// Whether an item's "id" is id.
Match idIs(qint64 id);

} // namespace workforce_send
