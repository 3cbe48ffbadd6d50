/*
 * Answers whether a send took effect by fetching the affected records again and searching them.
 * Three checks look for a record that should now exist or carry a status; the other three are
 * reversed, so the record's absence from a list of open items counts as found. A fetch that throws
 * becomes an unknown result, never a "not found". The checks keep no state between calls.
 */
#include "features/attendance/services/attendance_checks.h"

#include "core/net/record_path.h"
#include "core/widgets/app_messages.h"
#include "features/hrms_client/services/hrms_service.h"

#include <QJsonArray>

namespace attendance_checks {

namespace {

// Call it only inside a catch block: std::current_exception() is null anywhere else.
send::CheckResult failed()
{
    return send::CheckResult::unknown(app_messages::describeApiError(std::current_exception()));
}

// The date part of a stamp or date text ("2026-12-18T09:30" reads as "2026-12-18").
QString dayOf(const QJsonValue &value)
{
    // A missing or non-text value gives an empty string, which matches no real day.
    return value.toString().left(10);
}

// The pending regularisation requests, or the unknown result of a fetch that failed.
struct Requests
{
    QList<QJsonObject> pending;
    // Callers must test this before reading pending, because after a failed fetch an empty list
    // would look like a withdrawn request.
    std::optional<send::CheckResult> failure;
};

QCoro::Task<Requests> pendingRegularizations()
{
    Requests requests;
    try {
        const QJsonObject answer = co_await HrmsService::fetchAttendanceRegularization();
        for (const QJsonValue &v : answer.value(QStringLiteral("requests")).toArray()) {
            // An entry that is not an object turns into an empty one, has no status and is passed
            // over.
            const QJsonObject request = v.toObject();
            if (request.value(QStringLiteral("status")).toString() == QLatin1String("PENDING"))
                requests.pending << request;
        }
    } catch (...) {
        requests.failure = failed();
    }
    co_return requests;
}

} // namespace

// A row for the day counts only with a check-in, so a day merely listed in the register is not
// taken for the manual entry. The date is compared whole and must be the plain ten-character day.
QCoro::Task<send::CheckResult> findEnteredDay(qint64 employeeId, QString date)
{
    QJsonObject answer;
    try {
        const std::optional<qint64> employee(employeeId);
        const QString none;
        answer = co_await HrmsService::fetchAllAttendance(employee, date, date, none, false, 1);
    } catch (...) {
        co_return failed();
    }
    for (const QJsonValue &v : answer.value(QStringLiteral("results")).toArray()) {
        const QJsonObject row = v.toObject();
        if (dayOf(row.value(QStringLiteral("date"))) == date &&
            !row.value(QStringLiteral("check_in")).toString().isEmpty())
            co_return send::CheckResult::found(row);
    }
    co_return send::CheckResult::notFound();
}

QCoro::Task<send::CheckResult> findDayStatus(QJsonValue employee, QString date, QString status)
{
    // Without a readable id the search would not be tied to one person, so the check ends as
    // unknown before anything is fetched.
    const std::optional<qint64> employeeId = net::readRecordId(employee);
    if (!employeeId)
        co_return send::CheckResult::unknown(QStringLiteral("the day names no employee"));
    QJsonObject answer;
    try {
        const QString none;
        answer = co_await HrmsService::fetchAllAttendance(employeeId, date, date, none, false, 1);
    } catch (...) {
        co_return failed();
    }
    for (const QJsonValue &v : answer.value(QStringLiteral("results")).toArray()) {
        const QJsonObject row = v.toObject();
        // The first row of the right day settles the result. Asked for LEAVE on 2026-12-18, a row
        // of 2026-12-17 is skipped, and a row of 2026-12-18 with PRESENT ends the search as not
        // found.
        if (dayOf(row.value(QStringLiteral("date"))) != date.left(10))
            continue;
        if (row.value(QStringLiteral("status")).toString() == status)
            co_return send::CheckResult::found(row);
        co_return send::CheckResult::notFound();
    }
    co_return send::CheckResult::notFound();
}

QCoro::Task<send::CheckResult> findRegularization(QString date)
{
    const Requests requests = co_await pendingRegularizations();
    if (requests.failure)
        co_return *requests.failure;
    // Only requests still pending are searched, and the first one for the day is returned with the
    // result.
    for (const QJsonObject &request : requests.pending)
        if (dayOf(request.value(QStringLiteral("date"))) == date)
            co_return send::CheckResult::found(request);
    co_return send::CheckResult::notFound();
}

QCoro::Task<send::CheckResult> findWithdrawn(qint64 id)
{
    const Requests requests = co_await pendingRegularizations();
    if (requests.failure)
        co_return *requests.failure;
    // Still being listed means the withdrawal did not happen. With ids 4 and 9 pending, asking for
    // 9 gives not found and asking for 7 gives found.
    for (const QJsonObject &request : requests.pending)
        if (request.value(QStringLiteral("id")).toInteger() == id)
            co_return send::CheckResult::notFound();
    co_return send::CheckResult::found();
}

QCoro::Task<send::CheckResult> findExplainedDay(QString date)
{
    QJsonObject answer;
    try {
        answer = co_await HrmsService::fetchMyMissedCheckouts();
    } catch (...) {
        co_return failed();
    }
    const QJsonValue days = answer.value(QStringLiteral("days"));
    // Absence is the proof here, so an answer without the list must not pass for an empty one. A
    // list that is present but empty does mean the day was explained.
    if (!days.isArray())
        co_return send::CheckResult::unknown(QStringLiteral("the answer lists no days"));
    for (const QJsonValue &v : days.toArray())
        if (dayOf(v.toObject().value(QStringLiteral("date"))) == date.left(10))
            co_return send::CheckResult::notFound();
    co_return send::CheckResult::found();
}

QCoro::Task<send::CheckResult> findDecidedClaim(qint64 id)
{
    QJsonArray queue;
    try {
        queue = co_await HrmsService::fetchMissedCheckoutQueue();
    } catch (...) {
        co_return failed();
    }
    // A claim still in the queue is undecided; an empty queue therefore gives found. The const
    // view keeps the loop from detaching the array.
    for (const QJsonValue &v : std::as_const(queue))
        if (v.toObject().value(QStringLiteral("id")).toInteger() == id)
            co_return send::CheckResult::notFound();
    co_return send::CheckResult::found();
}

} // namespace attendance_checks
