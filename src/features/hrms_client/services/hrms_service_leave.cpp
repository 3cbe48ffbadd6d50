// HrmsService: leave requests, short leaves, the leave register and records, allocation,
// holidays and loss-of-pay days.

#include "core/net/record_path.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/services/hrms_service_parts.h"

#include "core/net/net.h"

#include <QJsonDocument>

using namespace hrms_parts;

namespace {

// A JSON object written with its keys in the given order.
QByteArray orderedJson(const QList<QPair<QString, QJsonValue>> &fields)
{
    // The buffer starts with the opening brace, so its size shows whether a member has been
    // written: size 1 means none yet, and the comma goes only in front of the second and later
    // members. An empty list gives {}. Duplicate keys are not merged; a key listed twice is
    // written twice.
    QByteArray out("{");
    for (const auto &[key, value] : fields) {
        if (out.size() > 1)
            out += ',';
        // Each key and value written by QJsonDocument as a one-element array, brackets dropped.
        const QByteArray k = QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact);
        // A QJsonDocument holds only an array or an object at its top level, so a bare string or
        // number has to be wrapped first. Quoting and escaping are thus left to Qt.
        const QByteArray v = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // For true the array text is [true], 6 bytes, and mid(1, 4) leaves true. For the key pay
        // it is ["pay"], 7 bytes, and mid(1, 5) leaves "pay" with its quotes, as JSON needs.
        out += k.mid(1, k.size() - 2) + ':' + v.mid(1, v.size() - 2);
    }
    return out + '}';
}

} // namespace

// ---- Leave requests

QCoro::Task<QJsonArray> HrmsService::fetchLeaveTypes()
{
    const QString path = QStringLiteral("/leave-types/");
    co_return co_await getList(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchMyLeaveBalances(std::optional<int> year)
{
    // An absent year adds no parameter, rather than a zero or null one. A present one goes through
    // num, which writes plain digits without grouping, so 2025 becomes year=2025.
    net::QueryParts q;
    if (year)
        q.append({QStringLiteral("year"), num(*year)});
    const QString path = net::withQuery(QStringLiteral("/leave-balances/me/"), q);
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::applyLeave(qint64 leaveTypeId, QString from, QString to,
                                                 QString reason, QString dayPortion)
{
    // The leave type travels in the body and not in the path, so idPath never sees it; it has to
    // pass net::requireId here, before the request is built.
    net::requireId(leaveTypeId);
    const QString path = QStringLiteral("/leave-requests/");
    // All five keys are sent even when a text is empty, unlike in reviseLeaveRequest, where an
    // empty text drops its key. The texts are taken by value, so the coroutine owns its copies
    // whatever the caller does with its own after a suspension.
    const QJsonObject body{{QStringLiteral("leave_type"), leaveTypeId},
                           {QStringLiteral("from_date"), from},
                           {QStringLiteral("to_date"), to},
                           {QStringLiteral("reason"), reason},
                           {QStringLiteral("day_portion"), dayPortion}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonArray> HrmsService::fetchMyLeaveRequests()
{
    const QString path = QStringLiteral("/leave-requests/");
    co_return co_await getList(path);
}

QCoro::Task<> HrmsService::cancelLeaveRequest(qint64 id)
{
    // The id and the cancel/ tail carry the whole request, so no body is passed. The task yields
    // no value: a caller that shows the request has to load it again, for instance with
    // fetchMyLeaveRequests.
    const QString path = idPath(QStringLiteral("/leave-requests/"), id, QStringLiteral("cancel/"));
    co_await post(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchLeaveApprovalQueue()
{
    const QString path = QStringLiteral("/leave-requests/approval-queue/");
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::decideLeaveRequest(qint64 id, bool approve, QString remarks,
                                                         bool pay, std::optional<double> paidDays)
{
    // The keys go in the order decision, remarks, pay, paid_days (a QJsonObject would sort them).
    QList<QPair<QString, QJsonValue>> fields{{QStringLiteral("decision"), decision(approve)},
                                             {QStringLiteral("remarks"), remarks}};
    // pay is written only when true; a false one is left out, so the server sees no difference
    // between "no" and "not stated".
    if (pay)
        fields.append({QStringLiteral("pay"), true});
    // This test does not depend on pay: a given paidDays is sent even when it is 0 or pay is
    // false. Approving with remarks "ok", pay and 1.5 days gives
    // {"decision":"APPROVED","remarks":"ok","pay":true,"paid_days":1.5}.
    if (paidDays)
        fields.append({QStringLiteral("paid_days"), *paidDays});
    const QString path = idPath(QStringLiteral("/leave-requests/"), id, QStringLiteral("decide/"));
    const std::optional<QByteArray> body = orderedJson(fields);
    // The body is already bytes in a fixed order, so it goes straight to send instead of through
    // postObject, which takes a QJsonObject. That is why the status check and the decoding, left
    // to the helper elsewhere, are done by hand below.
    const net::Response r = co_await send(QByteArrayLiteral("POST"), url(path), body);
    if (!r.isSuccess()) {
        // throwClash must come first: the plain AppError is the fallback, reached only when
        // throwClash returns, and after it nothing else would run.
        throwClash(r);
        throw AppError(errorMessage(r), r.status);
    }
    co_return objectOf(decoded(r));
}

QCoro::Task<QJsonObject> HrmsService::makeLeaveRequestPaid(qint64 id)
{
    // Like a cancel this posts no body, but the answer is handed back, so the caller can use it
    // without a second request.
    const QString path =
        idPath(QStringLiteral("/leave-requests/"), id, QStringLiteral("make-paid/"));
    co_return co_await postObject(path);
}

QCoro::Task<QJsonObject> HrmsService::overrideLeaveRequest(qint64 id, QString status,
                                                           QString remarks)
{
    const QString path =
        idPath(QStringLiteral("/leave-requests/"), id, QStringLiteral("override/"));
    // The status text goes out as given, without the mapping decision() does for
    // decideLeaveRequest, so the caller has to supply the exact word the server expects.
    const QJsonObject body{{QStringLiteral("status"), status},
                           {QStringLiteral("remarks"), remarks}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::reviseLeaveRequest(qint64 id, QString from, QString to,
                                                         QString dayPortion, QString days,
                                                         std::optional<QString> remarks)
{
    // Only the fields to change are sent. An empty text means "leave as it is", so this method
    // cannot be used to blank a field. Changing just the end date to 2025-05-03 without remarks
    // sends {"remarks":null,"to_date":"2025-05-03"}.
    QJsonObject body;
    if (!from.isEmpty())
        body.insert(QStringLiteral("from_date"), from);
    if (!to.isEmpty())
        body.insert(QStringLiteral("to_date"), to);
    if (!dayPortion.isEmpty())
        body.insert(QStringLiteral("day_portion"), dayPortion);
    // days stays text all the way: "1.5" is sent as a JSON string, with no parsing or rounding
    // here.
    if (!days.isEmpty())
        body.insert(QStringLiteral("days"), days);
    // Unlike the fields above, remarks is in every body: null when absent, while a present but
    // empty text stays "".
    body.insert(QStringLiteral("remarks"), orNull(remarks));
    const QString path = idPath(QStringLiteral("/leave-requests/"), id, QStringLiteral("revise/"));
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonArray> HrmsService::fetchUnpaidEmergencyLeave()
{
    const QString path = QStringLiteral("/leave-requests/unpaid-emergency/");
    co_return co_await getList(path);
}

// ---- Short leaves

QCoro::Task<QJsonObject> HrmsService::applyShortLeave(QString date, QString kind, int minutes,
                                                      QString reason)
{
    const QString path = QStringLiteral("/short-leaves/");
    const QJsonObject body{{QStringLiteral("date"), date},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("minutes"), minutes},
                           {QStringLiteral("reason"), reason}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonArray> HrmsService::fetchMyShortLeaves()
{
    const QString path = QStringLiteral("/short-leaves/");
    co_return co_await getList(path);
}

QCoro::Task<> HrmsService::cancelShortLeave(qint64 id)
{
    const QString path = idPath(QStringLiteral("/short-leaves/"), id, QStringLiteral("cancel/"));
    co_await post(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchShortLeaveApprovalQueue()
{
    const QString path = QStringLiteral("/short-leaves/approval-queue/");
    co_return co_await getList(path);
}

QCoro::Task<> HrmsService::decideShortLeave(qint64 id, bool approve, QString remarks)
{
    const QString path = idPath(QStringLiteral("/short-leaves/"), id, QStringLiteral("decide/"));
    // A plain QJsonObject will do here, since decision sorts before remarks anyway. The answer is
    // dropped, unlike in decideLeaveRequest.
    const QJsonObject body{{QStringLiteral("decision"), decision(approve)},
                           {QStringLiteral("remarks"), remarks}};
    co_await post(path, body);
}

QCoro::Task<QJsonObject> HrmsService::overrideShortLeave(qint64 id, QString status, QString remarks)
{
    const QString path = idPath(QStringLiteral("/short-leaves/"), id, QStringLiteral("override/"));
    const QJsonObject body{{QStringLiteral("status"), status},
                           {QStringLiteral("remarks"), remarks}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::reviseShortLeave(qint64 id, QString date, QString kind,
                                                       std::optional<int> minutes,
                                                       std::optional<QString> remarks)
{
    QJsonObject body;
    if (!date.isEmpty())
        body.insert(QStringLiteral("date"), date);
    if (!kind.isEmpty())
        body.insert(QStringLiteral("kind"), kind);
    // minutes is optional rather than tested for zero, so a given 0 is sent and only an absent
    // value leaves the field out.
    if (minutes)
        body.insert(QStringLiteral("minutes"), *minutes);
    body.insert(QStringLiteral("remarks"), orNull(remarks));
    const QString path = idPath(QStringLiteral("/short-leaves/"), id, QStringLiteral("revise/"));
    co_return co_await postObject(path, body);
}

// ---- Register, records, allocation, holidays and loss of pay

QCoro::Task<QJsonObject> HrmsService::fetchLeaveRegister(std::optional<qint64> employeeId,
                                                         QString from, QString to, QString status)
{
    net::QueryParts q = attendancePeriodParams(from, to, employeeId);
    if (!status.isEmpty())
        q.append({QStringLiteral("status"), status});
    // The question mark is part of the literal, so it is there whatever q holds; the other queries
    // in this class leave joining to net::withQuery.
    const QString path = QStringLiteral("/leave-register/?") + net::encodeQuery(q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchEmployeeLeaveRecord(qint64 employeeId, int year,
                                                               std::optional<int> month,
                                                               std::optional<int> day)
{
    net::QueryParts q{{QStringLiteral("year"), num(year)}};
    if (month)
        q.append({QStringLiteral("month"), num(*month)});
    // A day means something only inside a month, so one given without a month is dropped silently:
    // year 2025 with day 5 asks for the whole year, while month 3 and day 5 ask for that date.
    if (month && day)
        q.append({QStringLiteral("day"), num(*day)});
    const QString path = net::withQuery(
        idPath(QStringLiteral("/employees/"), employeeId, QStringLiteral("leave-record/")), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::setEmployeeLeaveAllocation(qint64 employeeId,
                                                                 qint64 leaveTypeId, int year,
                                                                 QString allocated, QString remarks)
{
    // Only the leave type needs this call; the employee id goes through idPath below.
    net::requireId(leaveTypeId);
    const QString path =
        idPath(QStringLiteral("/employees/"), employeeId, QStringLiteral("leave-allocation/"));
    // allocated is text and is sent as a JSON string, so the digits the caller gave reach the
    // server without passing through a double.
    const QJsonObject body{{QStringLiteral("leave_type"), leaveTypeId},
                           {QStringLiteral("year"), year},
                           {QStringLiteral("allocated"), allocated},
                           {QStringLiteral("remarks"), remarks}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonArray> HrmsService::fetchHolidays(std::optional<int> year)
{
    net::QueryParts q;
    if (year)
        q.append({QStringLiteral("year"), num(*year)});
    const QString path = net::withQuery(QStringLiteral("/holidays/"), q);
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::createHoliday(QString name, QString date, QString description)
{
    const QString path = QStringLiteral("/holidays/");
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("date"), date},
                           {QStringLiteral("description"), description}};
    co_return co_await postObject(path, body);
}

QCoro::Task<> HrmsService::updateHoliday(qint64 id, QString name, QString date, QString description)
{
    const QString path = idPath(QStringLiteral("/holidays/"), id);
    // Every field is sent, so a caller changing just one must pass the current values of the other
    // two; an empty description goes out as empty, not as "unchanged".
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("date"), date},
                           {QStringLiteral("description"), description}};
    co_await put(path, body);
}

QCoro::Task<> HrmsService::deleteHoliday(qint64 id)
{
    const QString path = idPath(QStringLiteral("/holidays/"), id);
    co_await del(path);
}

QCoro::Task<QJsonObject> HrmsService::bulkSaveHolidays(int year, QJsonArray holidays,
                                                       QList<qint64> deleteIds)
{
    const QString path = QStringLiteral("/holidays/bulk/");
    // Saves and deletions travel in one request. Both lists keep their keys when empty, as [], and
    // idArray copies the ids in order without removing duplicates.
    const QJsonObject body{{QStringLiteral("year"), year},
                           {QStringLiteral("holidays"), holidays},
                           {QStringLiteral("delete_ids"), idArray(deleteIds)}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::fetchLopDays(int month, int year,
                                                   std::optional<qint64> employeeId)
{
    // Month and year are required by the signature; without an employee id the query carries just
    // those two and names no employee.
    net::QueryParts q{{QStringLiteral("month"), num(month)}, {QStringLiteral("year"), num(year)}};
    if (employeeId)
        q.append({QStringLiteral("employee"), num(*employeeId)});
    const QString path = net::withQuery(QStringLiteral("/payroll/lop-days/"), q);
    co_return co_await getObject(path);
}
