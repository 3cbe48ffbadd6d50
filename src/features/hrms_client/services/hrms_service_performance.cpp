// HrmsService: performance cycles, KRAs, goals, reviews and improvement plans.

#include "core/net/record_path.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/services/hrms_service_parts.h"

using namespace hrms_parts;

// ---- Cycles and KRAs

QCoro::Task<QJsonArray> HrmsService::fetchPerformanceCycles()
{
    const QString path = QStringLiteral("/performance-cycles/");
    co_return co_await getList(path);
}

// Goes through exchange directly with the verb, path, body and key, where saveKraTemplate uses
// postKeyed. The task yields nothing, so the answer is dropped and a caller that needs the new
// cycle has to run fetchPerformanceCycles again. Both dates go out as the strings given.
QCoro::Task<> HrmsService::createPerformanceCycle(QString name, QString startDate, QString endDate,
                                                  QString idempotencyKey)
{
    const QString path = QStringLiteral("/performance-cycles/");
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("start_date"), startDate},
                           {QStringLiteral("end_date"), endDate}};
    const QByteArray method("POST");
    const std::optional<QJsonObject> sent(body);
    co_await exchange(method, path, sent, idempotencyKey); // any 2xx, an empty answer too
}

QCoro::Task<QJsonArray> HrmsService::fetchKraTemplates()
{
    const QString path = QStringLiteral("/kra-templates/");
    co_return co_await getList(path);
}

// Serves both create and update: a present templateId selects a PUT to that template, an empty one
// a POST to the collection. With templateId 12 the path is built from 12 and the body goes through
// putObject; with std::nullopt the same body goes through postKeyed. idempotencyKey is used on the
// create branch only.
QCoro::Task<QJsonObject> HrmsService::saveKraTemplate(std::optional<qint64> templateId,
                                                      QString scope,
                                                      std::optional<qint64> departmentId,
                                                      std::optional<qint64> designationId,
                                                      QString name, QJsonArray kras,
                                                      QString idempotencyKey)
{
    // Built before the branch so that create and update send the same five keys. It is the
    // complete set, not a difference: a caller changing only the name still has to supply the
    // rest, or empty values go out for them.
    const QJsonObject body{{QStringLiteral("scope"), scope},
                           {QStringLiteral("department"), orNull(departmentId)},
                           {QStringLiteral("designation"), orNull(designationId)},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("kras"), kras}};
    if (templateId) {
        const QString path = idPath(QStringLiteral("/kra-templates/"), *templateId);
        co_return co_await putObject(path, body);
    }
    const QString path = QStringLiteral("/kra-templates/");
    co_return co_await postKeyed(path, body, idempotencyKey);
}

QCoro::Task<> HrmsService::deleteKraTemplate(qint64 id)
{
    const QString path = idPath(QStringLiteral("/kra-templates/"), id);
    co_await del(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchKraAssignStatus(qint64 cycleId,
                                                           std::optional<qint64> departmentId)
{
    // The ids in this method travel in the query and not through idPath, so the required one is
    // handed to requireId before any address is built.
    net::requireId(cycleId);
    net::QueryParts q{{QStringLiteral("cycle"), num(cycleId)}};
    if (departmentId)
        q.append({QStringLiteral("department"), num(*departmentId)});
    const QString path = net::withQuery(QStringLiteral("/kra/assign/status/"), q);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchKraAssignment(qint64 employeeId, qint64 cycleId,
                                                         std::optional<qint64> templateId)
{
    net::requireId(employeeId);
    net::requireId(cycleId);
    net::QueryParts q{{QStringLiteral("employee"), num(employeeId)},
                      {QStringLiteral("cycle"), num(cycleId)}};
    // The template pair is left out when the optional is empty. Employee 7 and cycle 3 give the
    // pairs employee=7 and cycle=3; template 12 adds template=12 after them.
    if (templateId)
        q.append({QStringLiteral("template"), num(*templateId)});
    const QString path = net::withQuery(QStringLiteral("/kra/assign/"), q);
    co_return co_await getObject(path);
}

// An assignment has no id of its own in these calls; the employee and cycle together pick it out.
// Here the pair goes in the JSON body, while fetchKraAssignment and deleteKraAssignment put it in
// the query of the same path.
QCoro::Task<QJsonObject> HrmsService::saveKraAssignment(qint64 employeeId, qint64 cycleId,
                                                        QJsonArray kras)
{
    net::requireId(employeeId);
    net::requireId(cycleId);
    const QString path = QStringLiteral("/kra/assign/");
    const QJsonObject body{{QStringLiteral("employee"), employeeId},
                           {QStringLiteral("cycle"), cycleId},
                           {QStringLiteral("kras"), kras}};
    co_return co_await postObject(path, body);
}

QCoro::Task<> HrmsService::deleteKraAssignment(qint64 employeeId, qint64 cycleId)
{
    net::requireId(employeeId);
    net::requireId(cycleId);
    const net::QueryParts q{{QStringLiteral("employee"), num(employeeId)},
                            {QStringLiteral("cycle"), num(cycleId)}};
    // del is given nothing but a path, so the pair has to be in the query. Both parts are added
    // unconditionally, because with either one missing the request would no longer name a single
    // assignment.
    const QString path = net::withQuery(QStringLiteral("/kra/assign/"), q);
    co_await del(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchMyKra(std::optional<qint64> cycleId)
{
    // May stay empty: without a cycle, withQuery gets no pairs and the choice of cycle is left to
    // the server. No employee is sent, since the path addresses the caller as "me".
    net::QueryParts q;
    if (cycleId)
        q.append({QStringLiteral("cycle"), num(*cycleId)});
    const QString path = net::withQuery(QStringLiteral("/kra/me/"), q);
    co_return co_await getObject(path);
}

// The actual value is text, so it is sent exactly as given, with no number parsing here. Both keys
// are always present, and an empty remark goes out as an empty string.
QCoro::Task<> HrmsService::updateKpiActual(qint64 kpiId, QString actual, QString remark)
{
    const QString path = idPath(QStringLiteral("/kra/kpi/"), kpiId);
    const QJsonObject body{{QStringLiteral("actual"), actual}, {QStringLiteral("remark"), remark}};
    co_await put(path, body);
}

// ---- Goals and reviews

QCoro::Task<QJsonArray> HrmsService::fetchMyGoals(std::optional<qint64> cycleId)
{
    net::QueryParts q;
    if (cycleId)
        q.append({QStringLiteral("cycle"), num(*cycleId)});
    const QString path = net::withQuery(QStringLiteral("/goals/me/"), q);
    co_return co_await getList(path);
}

// Creates a goal for the caller, so the body names no employee, unlike createTeamGoal. It takes no
// idempotency key either: calling it twice sends two independent POSTs.
QCoro::Task<QJsonObject> HrmsService::createGoal(qint64 cycleId, QString title, QString description,
                                                 int weight)
{
    net::requireId(cycleId);
    const QString path = QStringLiteral("/goals/me/");
    const QJsonObject body{{QStringLiteral("cycle"), cycleId},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("description"), description},
                           {QStringLiteral("weight"), weight}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonArray> HrmsService::fetchTeamGoals(qint64 employeeId,
                                                    std::optional<qint64> cycleId)
{
    net::requireId(employeeId);
    net::QueryParts q{{QStringLiteral("employee"), num(employeeId)}};
    if (cycleId)
        q.append({QStringLiteral("cycle"), num(*cycleId)});
    const QString path = net::withQuery(QStringLiteral("/goals/team/"), q);
    co_return co_await getList(path);
}

// Reuse the same idempotencyKey when repeating one intended creation, and take a new one for the
// next goal; otherwise the server cannot tell a retry from a second goal.
QCoro::Task<QJsonObject> HrmsService::createTeamGoal(qint64 employeeId, qint64 cycleId,
                                                     QString title, QString description, int weight,
                                                     QString idempotencyKey)
{
    net::requireId(employeeId);
    net::requireId(cycleId);
    const QString path = QStringLiteral("/goals/team/");
    const QJsonObject body{{QStringLiteral("employee"), employeeId},
                           {QStringLiteral("cycle"), cycleId},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("description"), description},
                           {QStringLiteral("weight"), weight}};
    co_return co_await postKeyed(path, body, idempotencyKey);
}

// Shares its path and verb with setManagerRating. Each sends only its own key, so a self rating
// request never carries a manager rating, and the other way round.
QCoro::Task<> HrmsService::setSelfRating(qint64 goalId, int rating)
{
    const QString path = idPath(QStringLiteral("/goals/"), goalId);
    const QJsonObject body{{QStringLiteral("self_rating"), rating}};
    co_await put(path, body);
}

QCoro::Task<> HrmsService::setManagerRating(qint64 goalId, int rating)
{
    const QString path = idPath(QStringLiteral("/goals/"), goalId);
    const QJsonObject body{{QStringLiteral("manager_rating"), rating}};
    co_await put(path, body);
}

QCoro::Task<QJsonArray> HrmsService::fetchMyReviews()
{
    const QString path = QStringLiteral("/performance-reviews/me/");
    co_return co_await getList(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchReviewsFor(qint64 employeeId)
{
    net::requireId(employeeId);
    const net::QueryParts q{{QStringLiteral("employee"), num(employeeId)}};
    const QString path = net::withQuery(QStringLiteral("/performance-reviews/"), q);
    co_return co_await getList(path);
}

// Sends only who and which cycle. The rating and texts follow through updateReview, which needs
// the review's id; submitReview and acknowledgeReview then act on that id without a body.
QCoro::Task<QJsonObject> HrmsService::createReview(qint64 employeeId, qint64 cycleId,
                                                   QString idempotencyKey)
{
    net::requireId(employeeId);
    net::requireId(cycleId);
    const QString path = QStringLiteral("/performance-reviews/");
    const QJsonObject body{{QStringLiteral("employee"), employeeId},
                           {QStringLiteral("cycle"), cycleId}};
    co_return co_await postKeyed(path, body, idempotencyKey);
}

QCoro::Task<> HrmsService::updateReview(qint64 id, int overallRating, QString strengths,
                                        QString improvementAreas)
{
    const QString path = idPath(QStringLiteral("/performance-reviews/"), id);
    // All three fields are sent on each call, even when empty. To change only the rating, pass the
    // current texts along with it, or empty strings go out in their place.
    const QJsonObject body{{QStringLiteral("overall_rating"), overallRating},
                           {QStringLiteral("strengths"), strengths},
                           {QStringLiteral("improvement_areas"), improvementAreas}};
    co_await put(path, body);
}

QCoro::Task<> HrmsService::submitReview(qint64 id)
{
    const QString path =
        idPath(QStringLiteral("/performance-reviews/"), id, QStringLiteral("submit/"));
    // The id and the action in the path say everything, so there is no body. Edits still held by
    // the caller are not sent here; save them with updateReview first.
    co_await post(path);
}

QCoro::Task<> HrmsService::acknowledgeReview(qint64 id)
{
    const QString path =
        idPath(QStringLiteral("/performance-reviews/"), id, QStringLiteral("acknowledge/"));
    co_await post(path);
}

// ---- Improvement plans

QCoro::Task<QJsonObject> HrmsService::fetchPips()
{
    // Reads an object, not a list as the goal and review fetches do, so the caller has to pick the
    // plans out of it.
    const QString path = QStringLiteral("/pips/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchMyPips()
{
    const QString path = QStringLiteral("/pips/me/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchPip(qint64 id)
{
    const QString path = idPath(QStringLiteral("/pips/"), id);
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::createPip(QJsonObject fields)
{
    const QString path = QStringLiteral("/pips/");
    co_return co_await postObject(path, fields);
}

QCoro::Task<QJsonObject> HrmsService::updatePip(qint64 id, QJsonObject fields)
{
    const QString path = idPath(QStringLiteral("/pips/"), id);
    co_return co_await putObject(path, fields);
}

QCoro::Task<QJsonObject> HrmsService::issuePip(qint64 id)
{
    const QString path = idPath(QStringLiteral("/pips/"), id, QStringLiteral("issue/"));
    // Posts without a body but still returns the answer as an object, unlike submitReview, which
    // drops it.
    co_return co_await postObject(path);
}

QCoro::Task<QJsonObject> HrmsService::addPipCheckIn(qint64 id, QString note, QJsonArray items,
                                                    std::optional<double> progress)
{
    QJsonObject body{{QStringLiteral("note"), note}};
    // Tests for presence, not for a non-zero value: a progress of 0.0 is sent as 0, while
    // std::nullopt leaves the key out. items has no such test, so an empty array is sent as an
    // empty array.
    if (progress)
        body.insert(QStringLiteral("progress"), *progress);
    body.insert(QStringLiteral("items"), items);
    const QString path = idPath(QStringLiteral("/pips/"), id, QStringLiteral("check-ins/"));
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::acknowledgePip(qint64 id, QString comment)
{
    const QString path = idPath(QStringLiteral("/pips/"), id, QStringLiteral("acknowledge/"));
    const QJsonObject body{{QStringLiteral("comment"), comment}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::extendPip(qint64 id, QString endDate, QString reason)
{
    const QString path = idPath(QStringLiteral("/pips/"), id, QStringLiteral("extend/"));
    const QJsonObject body{{QStringLiteral("end_date"), endDate},
                           {QStringLiteral("reason"), reason}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::closePip(qint64 id, QString outcome, QString remarks,
                                               QJsonArray items)
{
    const QString path = idPath(QStringLiteral("/pips/"), id, QStringLiteral("close/"));
    const QJsonObject body{{QStringLiteral("outcome"), outcome},
                           {QStringLiteral("remarks"), remarks},
                           {QStringLiteral("items"), items}};
    co_return co_await postObject(path, body);
}

QCoro::Task<> HrmsService::deletePip(qint64 id)
{
    const QString path = idPath(QStringLiteral("/pips/"), id);
    co_await del(path);
}

// Not a coroutine: it returns an address for the caller to open or fetch. The last segment is a
// file name, so it has no trailing slash, unlike the action paths above.
QString HrmsService::pipLetterUrl(qint64 id)
{
    return url(idPath(QStringLiteral("/pips/"), id, QStringLiteral("letter.pdf")));
}

// Same path and fields as createPip, with a key added so that a repeated call can be recognised as
// the same creation.
QCoro::Task<QJsonObject> HrmsService::createPipOnce(QJsonObject fields, QString idempotencyKey)
{
    const QString path = QStringLiteral("/pips/");
    const QByteArray method("POST");
    const std::optional<QJsonObject> body = fields;
    // The call and the wait are separate statements, so the verb, path and body have to be named
    // locals. Temporaries would be destroyed at the end of this line, before the wait; the locals
    // live in the coroutine frame until the method ends.
    auto sending = exchange(method, path, body, idempotencyKey);
    const QJsonValue answer = co_await std::move(sending);
    // toObject gives an empty object when the answer is not a JSON object, so callers should check
    // for the keys they need.
    co_return answer.toObject();
}
