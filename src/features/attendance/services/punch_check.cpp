/*
 * Sends the user's own punches through a send guard and works out what became of those that time
 * out. run hands the guard two callables: punchStep, which makes the request, and findToday, which
 * reloads the month and lets recorded judge today's entry. The wording for a punch starts in what,
 * which feeds both the guard's texts and the on-screen note.
 */
#include "features/attendance/services/punch_check.h"

#include "core/app_error.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "features/hrms_client/services/hrms_service.h"

#include <QJsonArray>

namespace punch_check {

namespace {

bool present(const QJsonValue &v)
{
    return v.isString() && !v.toString().isEmpty();
}

QString what(Punch punch)
{
    // There is no default branch, so a compiler can warn when a new Punch value is left out; the
    // return after the switch serves values outside the enumeration.
    switch (punch) {
    case Punch::ClockIn:
        return QStringLiteral("the clock-in");
    case Punch::ClockOut:
        return QStringLiteral("the clock-out");
    case Punch::BreakStart:
        return QStringLiteral("the break");
    case Punch::BreakEnd:
        return QStringLiteral("the end of the break");
    }
    return QStringLiteral("the punch");
}

} // namespace

send::Texts texts(Punch punch)
{
    return {what(punch),
            punch == Punch::BreakStart ? QStringLiteral("started") : QStringLiteral("recorded")};
}

bool recorded(const QJsonObject &attendance, Punch punch)
{
    const bool in = present(attendance.value(QStringLiteral("check_in")));
    const bool out = present(attendance.value(QStringLiteral("check_out")));
    const bool onBreak = attendance.value(QStringLiteral("on_break")).toBool();
    switch (punch) {
    case Punch::ClockIn:
        // A finished day no longer counts as clocked in: check_in "09:00" with check_out "18:00"
        // gives false here and true for ClockOut.
        return in && !out;
    case Punch::ClockOut:
        return out;
    case Punch::BreakStart:
        return onBreak;
    case Punch::BreakEnd:
        // An absent on_break reads as false, so the check-in is required too; otherwise an empty
        // record would pass as an ended break.
        return in && !onBreak;
    }
    return false;
}

namespace {

// What today's record in a month's list says about the punch.
send::CheckResult todayIn(const QJsonArray &list, const QString &key, Punch punch)
{
    // The first entry dated key decides. An element that is no object becomes an empty record,
    // whose blank date does not match.
    for (const QJsonValue &v : list) {
        const QJsonObject record = v.toObject();
        if (record.value(QStringLiteral("date")).toString() != key)
            continue;
        return recorded(record, punch) ? send::CheckResult::found(record)
                                       : send::CheckResult::notFound();
    }
    return send::CheckResult::notFound();
}

} // namespace

QCoro::Task<send::CheckResult> findToday(Punch punch)
{
    // Read once before the request, so the month asked for and the date looked up agree even if
    // midnight passes during the wait.
    const QDate today = date_utils::todayIst();
    const QString key = date_utils::apiDate(today);
    // Stays unset when the fetch throws, which keeps a failed reload (unknown) apart from an empty
    // list (not found).
    std::optional<QJsonArray> list;
    QString failure;
    try {
        list = co_await HrmsService::fetchMyAttendance(today.month(), today.year());
    } catch (...) {
        failure = app_messages::describeApiError(std::current_exception());
    }
    send::CheckResult result = send::CheckResult::unknown(failure);
    if (list)
        result = todayIn(*list, key, punch);
    co_return std::as_const(result);
}

QString unconfirmedNote(Punch punch)
{
    QString text = what(punch);
    text = text.left(1).toUpper() + text.mid(1);
    return text + QStringLiteral(" is not confirmed yet. Reload to see whether it was ") +
           texts(punch).done + QStringLiteral(" before trying again.");
}

namespace {

QCoro::Task<send::Outcome> punchStep(Punch kind, std::optional<PunchLocation> where,
                                     QString breakType, std::optional<QString> note, QString key)
{
    const PunchLocation at = where.value_or(PunchLocation());
    QJsonObject reply;
    if (kind == Punch::ClockIn)
        reply = co_await HrmsService::checkIn(at, key);
    else if (kind == Punch::ClockOut)
        reply = co_await HrmsService::checkOut(at, key);
    else if (kind == Punch::BreakStart)
        reply = co_await HrmsService::startBreak(breakType, note, key);
    else
        reply = co_await HrmsService::endBreak(key);
    co_return send::Outcome::done(reply);
}

} // namespace

QCoro::Task<send::Outcome> run(send::SendGuard *guard, Punch kind, std::optional<PunchLocation> where,
                                QString breakType, std::optional<QString> note)
{
    // With the day in the fingerprinted body, the same punch tomorrow is a different request.
    const QString day = date_utils::apiDate(date_utils::todayIst());
    const QJsonObject body{{QStringLiteral("punch"), int(kind)},
                           {QStringLiteral("day"), day},
                           {QStringLiteral("break_type"), breakType},
                           {QStringLiteral("note"), note.value_or(QString())}};
    send::SendStep step = [kind, where, breakType, note](QString key) {
        return punchStep(kind, where, breakType, note, key);
    };
    send::CheckStep check = [kind]() { return findToday(kind); };
    // step and check live in this coroutine's frame until the guard finishes; guard is a plain
    // pointer and must outlive the wait.
    QCoro::Task<send::Outcome> running = guard->run(send::fingerprint(body), step, check);
    co_return co_await running;
}

bool anyRunning(const QList<send::SendGuard *> &guards)
{
    // Entries are dereferenced unchecked, so the list must hold no null; an empty list gives
    // false.
    for (const send::SendGuard *guard : guards)
        if (guard->isBusy())
            return true;
    return false;
}

} // namespace punch_check
