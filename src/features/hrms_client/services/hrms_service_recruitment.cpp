// HrmsService: job postings, candidates, interviews, onboarding and exits.

#include "core/net/net.h"
#include "core/net/record_path.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/services/hrms_service_parts.h"

using namespace hrms_parts;

// ---- Job postings and candidates

QCoro::Task<QJsonArray> HrmsService::fetchJobPostings(QString status)
{
    net::QueryParts q;
    // An empty status means no filter: the pair is left out altogether, not sent with an empty
    // value.
    if (!status.isEmpty())
        q.append({QStringLiteral("status"), status});
    const QString path = net::withQuery(QStringLiteral("/job-postings/"), q);
    co_return co_await getList(path);
}

// Sends the posting without an idempotency key; createJobPostingOnce builds the same five keys and
// adds one. A field added to one body has to be added to the other as well.
QCoro::Task<QJsonObject> HrmsService::createJobPosting(QString title,
                                                       std::optional<qint64> department,
                                                       QString description, QString requirements,
                                                       int openings)
{
    const QString path = QStringLiteral("/job-postings/");
    const QJsonObject body{{QStringLiteral("title"), title},
                           {QStringLiteral("department"), orNull(department)},
                           {QStringLiteral("description"), description},
                           {QStringLiteral("requirements"), requirements},
                           {QStringLiteral("openings"), openings}};
    co_return co_await postObject(path, body);
}

QCoro::Task<> HrmsService::updateJobPostingStatus(qint64 id, QString status)
{
    const QString path = idPath(QStringLiteral("/job-postings/"), id);
    const QJsonObject body{{QStringLiteral("status"), status}};
    co_await put(path, body);
}

QCoro::Task<> HrmsService::deleteJobPosting(qint64 id)
{
    const QString path = idPath(QStringLiteral("/job-postings/"), id);
    co_await del(path);
}

QCoro::Task<QJsonArray> HrmsService::fetchCandidates(std::optional<qint64> jobPostingId, QString q,
                                                     QString status)
{
    // Named parts because q is already the search text parameter here. Each filter is independent,
    // and with none set the list stays empty.
    net::QueryParts parts;
    if (jobPostingId)
        parts.append({QStringLiteral("job_posting"), num(*jobPostingId)});
    if (!status.isEmpty())
        parts.append({QStringLiteral("status"), status});
    // The search text is trimmed both for the test and for the value: " ana " is sent as "ana",
    // and a text of blanks only adds no pair. status is not trimmed, so a single blank there would
    // still be sent.
    if (!q.trimmed().isEmpty())
        parts.append({QStringLiteral("q"), q.trimmed()});
    const QString path = net::withQuery(QStringLiteral("/candidates/"), parts);
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchCandidate(qint64 id)
{
    const QString path = idPath(QStringLiteral("/candidates/"), id);
    co_return co_await getObject(path);
}

// Here referredBy is free text and the posting may be absent. createCandidateOnce differs on both
// points: it requires a posting id and takes the referrer as an optional id.
QCoro::Task<QJsonObject> HrmsService::createCandidate(std::optional<qint64> jobPostingId,
                                                      QString name, QString email, QString phone,
                                                      QString referredBy)
{
    const QString path = QStringLiteral("/candidates/");
    const QJsonObject body{{QStringLiteral("job_posting"), orNull(jobPostingId)},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("phone"), phone},
                           {QStringLiteral("referred_by"), referredBy}};
    co_return co_await postObject(path, body);
}

// Sends referred_by as text, and an empty string is still sent. Use updateCandidateRecord when the
// referrer is held as an id; both write to the same path under the same key, so only the JSON type
// of the value tells them apart.
QCoro::Task<> HrmsService::updateCandidate(qint64 id, QString status, QString notes,
                                           QString referredBy)
{
    const QString path = idPath(QStringLiteral("/candidates/"), id);
    const QJsonObject body{{QStringLiteral("status"), status},
                           {QStringLiteral("notes"), notes},
                           {QStringLiteral("referred_by"), referredBy}};
    co_await put(path, body);
}

QCoro::Task<> HrmsService::updateCandidateRecord(qint64 id, QString status, QString notes,
                                                 std::optional<qint64> referredBy)
{
    const QString path = idPath(QStringLiteral("/candidates/"), id);
    const QJsonObject body{{QStringLiteral("status"), status},
                           {QStringLiteral("notes"), notes},
                           {QStringLiteral("referred_by"), orNull(referredBy)}};
    co_await put(path, body);
}

QCoro::Task<> HrmsService::setCandidateStage(qint64 id, QString stage)
{
    const QString path = idPath(QStringLiteral("/candidates/"), id);
    // The stage goes out under the key "status", the same one updateCandidate writes. Notes and
    // referrer are not in the body, so moving a candidate does not require knowing them.
    const QJsonObject body{{QStringLiteral("status"), stage}};
    co_await put(path, body);
}

QCoro::Task<QJsonObject> HrmsService::uploadCandidateResume(qint64 id, File file)
{
    const QString path = idPath(QStringLiteral("/candidates/"), id, QStringLiteral("resume/"));
    const QJsonValue answer = co_await postFile(path, file);
    // postFile yields a general JSON value, so objectOf turns it into the object this method
    // promises.
    co_return objectOf(answer);
}

QCoro::Task<QJsonArray> HrmsService::fetchCandidateTimeline(qint64 id)
{
    const QString path = idPath(QStringLiteral("/candidates/"), id, QStringLiteral("timeline/"));
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchRecruitmentReport(QString from, QString to,
                                                             std::optional<qint64> postingId)
{
    // The three filters are independent, so the range may be open at either end. With only a start
    // of 2024-01-01 and posting 4, the pairs are from=2024-01-01 and posting=4.
    net::QueryParts q;
    if (!from.isEmpty())
        q.append({QStringLiteral("from"), from});
    if (!to.isEmpty())
        q.append({QStringLiteral("to"), to});
    if (postingId)
        q.append({QStringLiteral("posting"), num(*postingId)});
    const QString path = net::withQuery(QStringLiteral("/recruitment/reports/"), q);
    co_return co_await getObject(path);
}

// ---- Interviews

QCoro::Task<QJsonArray> HrmsService::fetchInterviews(std::optional<qint64> candidateId,
                                                     QString pending, bool scorecardDue,
                                                     QString status, bool upcoming)
{
    net::QueryParts q;
    if (candidateId)
        q.append({QStringLiteral("candidate"), num(*candidateId)});
    if (!status.isEmpty())
        q.append({QStringLiteral("status"), status});
    // The two flags are sent as "1" or not at all. False therefore means "do not filter", not
    // "only those that are not upcoming". Candidate 5 with upcoming set and the rest empty gives
    // candidate=5 and upcoming=1.
    if (upcoming)
        q.append({QStringLiteral("upcoming"), QStringLiteral("1")});
    if (!pending.isEmpty())
        q.append({QStringLiteral("pending"), pending});
    if (scorecardDue)
        q.append({QStringLiteral("scorecard_due"), QStringLiteral("1")});
    const QString path = net::withQuery(QStringLiteral("/interviews/"), q);
    co_return co_await getList(path);
}

QCoro::Task<QJsonObject> HrmsService::fetchInterviewPending()
{
    const QString path = QStringLiteral("/interviews/pending/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::scheduleInterview(qint64 candidateId, QString scheduledAt,
                                                        int durationMinutes, QString roundType,
                                                        QString mode, QString meetingLink,
                                                        QString venue, QJsonArray panel,
                                                        std::optional<qint64> lead, bool allowClash,
                                                        QString idempotencyKey)
{
    // The candidate id goes into the body and not through idPath, so it is handed to requireId
    // before anything is built.
    net::requireId(candidateId);
    // meeting_link and venue are both sent whatever the mode, so the one that does not apply goes
    // out as the caller passed it, usually empty. The body is not const because allow_clash may
    // still be added.
    QJsonObject body{{QStringLiteral("candidate"), candidateId},
                     {QStringLiteral("scheduled_at"), scheduledAt},
                     {QStringLiteral("duration_minutes"), durationMinutes},
                     {QStringLiteral("round_type"), roundType},
                     {QStringLiteral("mode"), mode},
                     {QStringLiteral("meeting_link"), meetingLink},
                     {QStringLiteral("venue"), venue},
                     {QStringLiteral("panel"), panel},
                     {QStringLiteral("lead"), orNull(lead)}};
    // The key exists only when the caller has chosen to accept a clash; false is never sent.
    // updateInterview and setInterviewPanel follow the same rule.
    if (allowClash)
        body.insert(QStringLiteral("allow_clash"), true);
    const QString path = QStringLiteral("/interviews/");
    co_return co_await postKeyed(path, body, idempotencyKey);
}

// status is always sent, while the three texts go in only when non-empty. Passing an empty
// feedback therefore leaves the key out and cannot be used to blank a stored text. A call with
// status "cancelled" and a cancelReason sends just those two keys, unless a clash is allowed.
QCoro::Task<QJsonObject> HrmsService::updateInterview(qint64 id, QString status, bool allowClash,
                                                      QString cancelReason, QString feedback,
                                                      QString scheduledAt)
{
    QJsonObject body;
    if (allowClash)
        body.insert(QStringLiteral("allow_clash"), true);
    body.insert(QStringLiteral("status"), status);
    if (!feedback.isEmpty())
        body.insert(QStringLiteral("feedback"), feedback);
    if (!scheduledAt.isEmpty())
        body.insert(QStringLiteral("scheduled_at"), scheduledAt);
    if (!cancelReason.isEmpty())
        body.insert(QStringLiteral("cancel_reason"), cancelReason);
    const QString path = idPath(QStringLiteral("/interviews/"), id);
    co_return co_await putObject(path, body);
}

// Writes to the same path as updateInterview but with other fields: status, time and feedback are
// not in this body. Its own seven keys are always sent, so a caller changing only the panel has to
// pass the current mode, link, venue, round and duration too.
QCoro::Task<QJsonObject> HrmsService::setInterviewPanel(qint64 id, QJsonArray panel,
                                                        std::optional<qint64> lead, QString mode,
                                                        QString meetingLink, QString venue,
                                                        QString roundType, int durationMinutes,
                                                        bool allowClash)
{
    QJsonObject body{{QStringLiteral("panel"), panel},
                     {QStringLiteral("lead"), orNull(lead)},
                     {QStringLiteral("mode"), mode},
                     {QStringLiteral("meeting_link"), meetingLink},
                     {QStringLiteral("venue"), venue},
                     {QStringLiteral("round_type"), roundType},
                     {QStringLiteral("duration_minutes"), durationMinutes}};
    if (allowClash)
        body.insert(QStringLiteral("allow_clash"), true);
    const QString path = idPath(QStringLiteral("/interviews/"), id);
    co_return co_await putObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::submitInterviewScorecard(qint64 id, QJsonObject scores,
                                                               QString recommendation,
                                                               QString strengths, QString concerns)
{
    // Starts from a copy of the scores, so the ratings sit at the top level beside the three
    // texts. insert replaces an existing key: if scores already holds "strengths", the argument
    // wins. Score names must therefore not clash with these three.
    QJsonObject body = scores;
    body.insert(QStringLiteral("recommendation"), recommendation);
    body.insert(QStringLiteral("strengths"), strengths);
    body.insert(QStringLiteral("concerns"), concerns);
    const QString path = idPath(QStringLiteral("/interviews/"), id, QStringLiteral("scorecard/"));
    co_return co_await putObject(path, body);
}

// ---- Onboarding and exit

QCoro::Task<QJsonObject> HrmsService::submitOnboarding(QJsonObject formData, QString newPassword)
{
    QJsonObject body = formData;
    // An empty password adds no key. A "new_password" already in formData then stays as it is,
    // while a non-empty argument replaces it.
    if (!newPassword.isEmpty())
        body.insert(QStringLiteral("new_password"), newPassword);
    const QString path = QStringLiteral("/employees/me/onboarding/");
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonArray> HrmsService::fetchPendingOnboarding()
{
    const QString path = QStringLiteral("/employees/onboarding/pending/");
    co_return co_await getList(path);
}

QCoro::Task<> HrmsService::approveOnboarding(qint64 employeeId)
{
    const QString path =
        idPath(QStringLiteral("/employees/"), employeeId, QStringLiteral("onboarding/approve/"));
    co_await post(path);
}

QCoro::Task<> HrmsService::rejectOnboarding(qint64 employeeId, QString note)
{
    const QString path =
        idPath(QStringLiteral("/employees/"), employeeId, QStringLiteral("onboarding/reject/"));
    // The note is always sent, even when empty; approveOnboarding on the matching path has no body
    // at all.
    const QJsonObject body{{QStringLiteral("note"), note}};
    co_await post(path, body);
}

QCoro::Task<QJsonObject> HrmsService::fetchOffboarding()
{
    const QString path = QStringLiteral("/offboarding/");
    co_return co_await getObject(path);
}

QCoro::Task<QJsonObject> HrmsService::offboardEmployee(qint64 employeeId, QString status,
                                                       QString reason, int noticePeriodDays,
                                                       std::optional<QString> noticeStartDate)
{
    const QString path =
        idPath(QStringLiteral("/employees/"), employeeId, QStringLiteral("offboard/"));
    // A notice period of 0 is sent as the number 0. The start date is optional in a different way:
    // it passes through orNull, so an absent date is kept distinct from an empty string by the
    // caller's std::optional.
    const QJsonObject body{{QStringLiteral("status"), status},
                           {QStringLiteral("reason"), reason},
                           {QStringLiteral("notice_period_days"), noticePeriodDays},
                           {QStringLiteral("notice_start_date"), orNull(noticeStartDate)}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> HrmsService::fetchExit(qint64 employeeId)
{
    const QString path = idPath(QStringLiteral("/employees/"), employeeId, QStringLiteral("exit/"));
    co_return co_await getObject(path);
}

// Posts to the path that fetchExit reads. The new last working day is sent as a date string, not
// as a number of days to add, together with the kind of revision and its reason.
QCoro::Task<QJsonObject> HrmsService::reviseExit(qint64 employeeId, QString lastWorkingDay,
                                                 QString revisionType, QString reason)
{
    const QString path = idPath(QStringLiteral("/employees/"), employeeId, QStringLiteral("exit/"));
    const QJsonObject body{{QStringLiteral("last_working_day"), lastWorkingDay},
                           {QStringLiteral("revision_type"), revisionType},
                           {QStringLiteral("reason"), reason}};
    co_return co_await postObject(path, body);
}

// ---- Creates sent once per key

QCoro::Task<QJsonObject> HrmsService::createCandidateOnce(qint64 jobPostingId, QString name,
                                                          QString email, QString phone,
                                                          std::optional<qint64> referredBy,
                                                          QString idempotencyKey)
{
    // The posting is mandatory here, so it goes to requireId and straight into the body, where
    // createCandidate passes an optional through orNull.
    net::requireId(jobPostingId);
    const QJsonObject body{{QStringLiteral("job_posting"), jobPostingId},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("phone"), phone},
                           {QStringLiteral("referred_by"), orNull(referredBy)}};
    const QString path = QStringLiteral("/candidates/");
    co_return co_await postKeyed(path, body, idempotencyKey);
}

QCoro::Task<QJsonObject> HrmsService::createJobPostingOnce(QString title,
                                                           std::optional<qint64> department,
                                                           QString description,
                                                           QString requirements, int openings,
                                                           QString idempotencyKey)
{
    const QJsonObject body{{QStringLiteral("title"), title},
                           {QStringLiteral("department"), orNull(department)},
                           {QStringLiteral("description"), description},
                           {QStringLiteral("requirements"), requirements},
                           {QStringLiteral("openings"), openings}};
    const QString path = QStringLiteral("/job-postings/");
    co_return co_await postKeyed(path, body, idempotencyKey);
}

// Takes the body as ready bytes and passes them to send without parsing or rebuilding them, so a
// caller can repeat a submission with the same bytes and the same key. submitOnboarding posts to
// the same path from a JSON object, without a key.
QCoro::Task<QJsonObject> HrmsService::submitOnboardingJson(QByteArray body, QString idempotencyKey)
{
    // send is given a full address here, so the path goes through url first; the helpers used
    // elsewhere take the bare path.
    const QString address = url(QStringLiteral("/employees/me/onboarding/"));
    const QByteArray method("POST");
    const net::Response response = co_await send(method, address, body, idempotencyKey);
    // Calling send directly leaves the status check to this method. It has to come before
    // decoding, so that a failed answer is turned into an AppError with its message and status and
    // is not returned as if it were a result. The exception reaches the caller when the task is
    // awaited.
    if (!response.isSuccess())
        throw AppError(errorMessage(response), response.status);
    co_return objectOf(decoded(response));
}
