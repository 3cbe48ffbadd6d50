// HrmsService: the home (dashboard, to-dos, celebrations, own profile) and attendance.

#include "core/net/record_path.h"
#include "features/hrms_client/models/punch_location.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/services/hrms_service_parts.h"

using namespace hrms_parts;

// ---- Home

QCoro::Task<QJsonObject> HrmsService::fetchDashboard(QString date)
{
    net::QueryParts q;
    if (!date.isEmpty())
        q.append({QStringLiteral("date"), date});
    const QString path = net::withQuery(QStringLiteral("/dashboard/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchDashboardBreakdown(QString date, QString metric)
{
    net::QueryParts q{{QStringLiteral("metric"), metric}};
    if (!date.isEmpty())
        q.append({QStringLiteral("date"), date});
    const QString path = net::withQuery(QStringLiteral("/dashboard/breakdown/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchTodos(QString date)
{
    net::QueryParts q;
    if (!date.isEmpty())
        q.append({QStringLiteral("date"), date});
    const QString path = net::withQuery(QStringLiteral("/todos/"), q);
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::createTodo(QString date, QString text, QString key)
{
    const QString path = QStringLiteral("/todos/");
    const QJsonObject body{{QStringLiteral("text"), text}, {QStringLiteral("date"), date}};
    co_return co_await postKeyed(path, body, key);
}

QCoro::Task<> HrmsService::updateTodo(qint64 id, bool done)
{
    const QString path = idPath(QStringLiteral("/todos/"), id);
    const QJsonObject body{{QStringLiteral("is_done"), done}};
    co_await patch(path, body);
}

QCoro::Task<> HrmsService::deleteTodo(qint64 id)
{
    const QString path = idPath(QStringLiteral("/todos/"), id);
    co_await del(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchCelebrationComments(QString employeeCode, QString kind)
{
    const net::QueryParts q{{QStringLiteral("employee_code"), employeeCode},
                            {QStringLiteral("kind"), kind}};
    const QString path = net::withQuery(QStringLiteral("/celebrations/comments/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::addCelebrationComment(QString employeeCode, QString kind,
                                                            QString text, QString key)
{
    const QString path = QStringLiteral("/celebrations/comments/");
    const QJsonObject body{{QStringLiteral("employee_code"), employeeCode},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("text"), text}};
    co_return co_await postKeyed(path, body, key);
}

QCoro::Task<QJsonObject> HrmsService::reactToCelebration(QString employeeCode, QString kind,
                                                         QString emoji)
{
    const QString path = QStringLiteral("/celebrations/react/");
    const QJsonObject body{{QStringLiteral("employee_code"), employeeCode},
                           {QStringLiteral("kind"), kind},
                           {QStringLiteral("emoji"), emoji}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::fetchMyProfile()
{
    const QString path = QStringLiteral("/employees/me/");
    co_return co_await getObject(path);
}

// ---- Punches, breaks and own attendance

QCoro::Task<QJsonObject> HrmsService::checkIn(PunchLocation location, QString key)
{
    const QString path = QStringLiteral("/attendance/check-in/");
    const QJsonObject body = location.toPayload();
    co_return co_await postKeyed(path, body, key);
}

QCoro::Task<QJsonObject> HrmsService::checkOut(PunchLocation location, QString key)
{
    const QString path = QStringLiteral("/attendance/check-out/");
    const QJsonObject body = location.toPayload();
    co_return co_await postKeyed(path, body, key);
}

QCoro::Task<QJsonObject> HrmsService::startBreak(QString breakType, std::optional<QString> note,
                                                 QString key)
{
    const QString path = QStringLiteral("/attendance/break/start/");
    const QJsonObject body{{QStringLiteral("break_type"), breakType},
                           {QStringLiteral("note"), orNull(note)}};
    co_return co_await postKeyed(path, body, key);
}

QCoro::Task<QJsonObject> HrmsService::endBreak(QString key)
{
    const QString path = QStringLiteral("/attendance/break/end/");
    const QJsonObject body;
    co_return co_await postKeyed(path, body, key);
}

QCoro::Task<QJsonArray> HrmsService::fetchMyAttendance(int month, int year)
{
    const net::QueryParts q{{QStringLiteral("month"), num(month)},
                            {QStringLiteral("year"), num(year)}};
    const QString path = net::withQuery(QStringLiteral("/attendance/me/"), q);
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchAttendanceRegularization()
{
    const QString path = QStringLiteral("/attendance-regularizations/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::submitAttendanceRegularization(QString date, QString checkIn,
                                                                     QString checkOut,
                                                                     QString reason, QString key)
{
    const QString path = QStringLiteral("/attendance-regularizations/");
    const QJsonObject body{{QStringLiteral("date"), date},
                           {QStringLiteral("check_in"), checkIn},
                           {QStringLiteral("check_out"), checkOut},
                           {QStringLiteral("reason"), reason}};
    co_return co_await postKeyed(path, body, key);
}

QCoro::Task<QJsonObject> HrmsService::fetchMyMissedCheckouts()
{
    const QString path = QStringLiteral("/missed-checkouts/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::explainMissedCheckout(QString date, QString checkOut,
                                                            QString reason, QString key)
{
    const QString path = QStringLiteral("/missed-checkouts/");
    const QJsonObject body{{QStringLiteral("date"), date},
                           {QStringLiteral("check_out"), checkOut},
                           {QStringLiteral("reason"), reason}};
    co_return co_await postKeyed(path, body, key);
}

QCoro::Task<> HrmsService::cancelMissedCheckout(qint64 id)
{
    const QString path =
        idPath(QStringLiteral("/missed-checkouts/"), id, QStringLiteral("cancel/"));
    co_await post(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchMissedCheckoutQueue()
{
    const QString path = QStringLiteral("/missed-checkouts/approval-queue/");
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::decideMissedCheckout(qint64 id, bool approve, QString remarks)
{
    const QString path =
        idPath(QStringLiteral("/missed-checkouts/"), id, QStringLiteral("decide/"));
    const QJsonObject body{{QStringLiteral("decision"), decision(approve)},
                           {QStringLiteral("remarks"), remarks}};
    co_return co_await postObject(path, body);
}

// ---- Register, corrections and reports

QCoro::Task<QJsonObject> HrmsService::fetchAllAttendance(std::optional<qint64> employeeId,
                                                         QString from, QString to, QString status,
                                                         bool late, int page,
                                                         std::optional<int> pageSize,
                                                         bool registerView)
{
    net::QueryParts q = attendancePeriodParams(from, to, employeeId);
    if (!status.isEmpty())
        q.append({QStringLiteral("status"), status});
    if (late)
        q.append({QStringLiteral("late"), QStringLiteral("true")});
    if (registerView)
        q.append({QStringLiteral("register"), QStringLiteral("1")});
    if (page > 1)
        q.append({QStringLiteral("page"), num(page)});
    if (pageSize)
        q.append({QStringLiteral("page_size"), num(*pageSize)});
    const QString path = net::withQuery(QStringLiteral("/attendance/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchAttendanceByEmployee(std::optional<qint64> employeeId,
                                                                QString from, QString to,
                                                                QString status, bool late)
{
    net::QueryParts q = attendancePeriodParams(from, to, employeeId);
    if (!status.isEmpty())
        q.append({QStringLiteral("status"), status});
    if (late)
        q.append({QStringLiteral("late"), QStringLiteral("true")});
    const QString path = net::withQuery(QStringLiteral("/attendance/by-employee/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::updateAttendance(qint64 id, QJsonObject fields)
{
    const QString path = idPath(QStringLiteral("/attendance/"), id);
    co_return co_await patchObject(path, fields);
}

QCoro::Task<QJsonObject> HrmsService::overrideAttendanceDays(QJsonArray days, QString status,
                                                             QString remarks, QString reason)
{
    QJsonObject body{{QStringLiteral("days"), days}, {QStringLiteral("status"), status}};
    if (!remarks.isEmpty())
        body.insert(QStringLiteral("remarks"), remarks);
    if (!reason.isEmpty())
        body.insert(QStringLiteral("reason"), reason);
    const QString path = QStringLiteral("/attendance/override/");
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::createManualAttendance(qint64 employeeId, QString date,
                                                             QString checkIn, QString checkOut,
                                                             QString reason, QString status,
                                                             QString remarks, QString key)
{
    net::requireId(employeeId);
    QJsonObject body{{QStringLiteral("employee"), employeeId},
                     {QStringLiteral("date"), date},
                     {QStringLiteral("check_in"), checkIn},
                     {QStringLiteral("reason"), reason}};
    if (!checkOut.isEmpty())
        body.insert(QStringLiteral("check_out"), checkOut);
    if (!status.isEmpty())
        body.insert(QStringLiteral("status"), status);
    if (!remarks.isEmpty())
        body.insert(QStringLiteral("remarks"), remarks);
    const QString path = QStringLiteral("/attendance/manual/");
    co_return co_await postKeyed(path, body, key);
}

QCoro::Task<QJsonObject> HrmsService::fetchAttendanceLocationReport(
    QString from, QString to, std::optional<qint64> employeeId, QString department, QString flag,
    QString source, int page, std::optional<int> pageSize)
{
    net::QueryParts q = attendancePeriodParams(from, to, employeeId);
    if (!department.isEmpty())
        q.append({QStringLiteral("department"), department});
    if (!flag.isEmpty())
        q.append({QStringLiteral("flag"), flag});
    if (!source.isEmpty())
        q.append({QStringLiteral("source"), source});
    if (page > 1)
        q.append({QStringLiteral("page"), num(page)});
    if (pageSize)
        q.append({QStringLiteral("page_size"), num(*pageSize)});
    const QString path = net::withQuery(QStringLiteral("/attendance/location-report/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchBiometricReport(QString from, QString to,
                                                           std::optional<qint64> employeeId,
                                                           QString department, int page,
                                                           std::optional<int> pageSize)
{
    net::QueryParts q = attendancePeriodParams(from, to, employeeId);
    if (!department.isEmpty())
        q.append({QStringLiteral("department"), department});
    if (page > 1)
        q.append({QStringLiteral("page"), num(page)});
    if (pageSize)
        q.append({QStringLiteral("page_size"), num(*pageSize)});
    const QString path = net::withQuery(QStringLiteral("/attendance/biometric-report/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchBiometricUnmatched(QString from, QString to)
{
    const net::QueryParts q = attendancePeriodParams(from, to, std::nullopt);
    const QString path = net::withQuery(QStringLiteral("/attendance/biometric-unmatched/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::setBiometricMapping(QString biometricUserId,
                                                          qint64 employeeId)
{
    net::requireId(employeeId);
    const QString path = QStringLiteral("/attendance/biometric-mapping/");
    const QJsonObject body{{QStringLiteral("employee"), employeeId},
                           {QStringLiteral("biometric_user_id"), biometricUserId}};
    co_return co_await postObject(path, body);
}
