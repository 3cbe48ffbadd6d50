/*
 * Sends the task requests and turns each response into a record or an AppError. A method builds
 * its address and headers, awaits the net call and passes the response to successObject or
 * writtenTask, or checks it itself; failures take their message from failureText. The assistant's
 * requests go through aiGet or aiPost, which add a time limit and replace the time-out error. The
 * only state shared between calls is that limit.
 */
#include "features/tasks/tasks/task_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// 0 means not set, and kAiLimit applies. The value holds for the whole process and is read as a
// request is made, so a change does not affect requests already sent.
std::chrono::milliseconds s_aiLimit{0};
constexpr std::chrono::milliseconds kAiLimit{40000};

QString url(const QString &path)
{
    return ApiConfig::api(QStringLiteral("/tasks") + path);
}

// The result already starts with /tasks, so it goes to ApiConfig::api and not to url(), which
// would add that part a second time. A suffix brings its own closing slash, as in "status/".
QString taskPath(qint64 id, const QString &suffix = {})
{
    return net::recordPath(QStringLiteral("/tasks/tasks/"), id, QStringLiteral("/") + suffix);
}

// For requests without a body, GET and DELETE here, so no content type is sent. jsonHeaders builds
// on this and puts one back.
QCoro::Task<net::Headers> bearer()
{
    net::Headers h = co_await AuthService::getAuthHeaders();
    h.remove(QStringLiteral("Content-Type"));
    co_return h;
}

QCoro::Task<net::Headers> jsonHeaders()
{
    net::Headers h = co_await bearer();
    h.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    co_return h;
}

QByteArray encode(const QJsonObject &body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Marked noreturn because successObject and writtenTask rely on it to end the failure path. The
// HTTP status travels with the error, so callers can tell failures apart.
[[noreturn]] void fail(const net::Response &r, const QString &words)
{
    throw AppError(TaskService::failureText(r, words), r.status);
}

QJsonObject successObject(const net::Response &r, const QString &words)
{
    if (!r.isSuccess())
        fail(r, words);
    return json::parseObject(r.body);
}

// The task a write answers; none for a success without a body.
std::optional<TaskItem> writtenTask(const net::Response &r, const QString &words)
{
    if (!r.isSuccess())
        fail(r, words);
    // Has to come before the parsing, since an empty body is not JSON. A body of nothing but
    // whitespace counts as empty as well.
    if (r.body.trimmed().isEmpty())
        return std::nullopt;
    return TaskItem::fromJson(json::parseObject(r.body));
}

// An AI request sent under the AI time limit; a time-out becomes the assistant's own text.
QCoro::Task<net::Response> aiCall(QCoro::Task<net::Response> request)
{
    // Only the time-out is translated; other errors pass through unchanged. The status is 0
    // because no response came. The error surfaces where the caller awaits the task.
    try {
        net::Response r = co_await std::move(request);
        co_return r;
    } catch (const net::TimeoutError &) {
        throw AppError(TaskService::aiTimeoutText(), 0, ErrorKind::Timeout);
    }
}

// A GET of address under the AI time limit.
QCoro::Task<net::Response> aiGet(QString address)
{
    // The address is taken by value so that it lives in the coroutine's frame across this wait.
    // Callers pass a temporary that is gone by the time the headers arrive, and a reference would
    // dangle.
    const net::Headers h = co_await bearer();
    auto request = net::get(address, h, TaskService::aiTimeLimit());
    auto call = aiCall(std::move(request));
    net::Response r = co_await std::move(call);
    co_return r;
}

// body as JSON, posted to the tasks route path under the AI time limit.
QCoro::Task<net::Response> aiPost(QString path, QJsonObject body)
{
    // The body is encoded before the first wait, and the bytes are a local that stays alive until
    // the request is finished.
    const QByteArray bytes = encode(body);
    const QString address = url(path);
    const net::Headers h = co_await jsonHeaders();
    auto request = net::post(address, h, bytes, TaskService::aiTimeLimit());
    auto call = aiCall(std::move(request));
    net::Response r = co_await std::move(call);
    co_return r;
}

} // namespace

QString TaskService::aiTimeoutText()
{
    return QStringLiteral("The assistant took too long. Please try again.");
}

// A limit of zero or less falls back to the default: after setAiTimeLimit(50 ms) this gives 50 ms,
// after setAiTimeLimit(0 ms) it gives 40 seconds again.
std::chrono::milliseconds TaskService::aiTimeLimit()
{
    return s_aiLimit.count() > 0 ? s_aiLimit : kAiLimit;
}

void TaskService::setAiTimeLimit(std::chrono::milliseconds limit)
{
    s_aiLimit = limit;
}

// Prefers the server's own "detail" text. A body that is not a JSON object, or a detail that is
// missing, blank, a list or an object, leads to the general wording: status 502 with an HTML page
// and the words "Saving the task" gives "Saving the task failed (502)".
QString TaskService::failureText(const net::Response &response, const QString &words)
{
    QString message;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (doc.isObject())
        message = task_read::text(doc.object().value(QStringLiteral("detail"))).trimmed();
    if (message.isEmpty())
        message = QStringLiteral("%1 failed (%2)").arg(words).arg(response.status);
    return message;
}

QCoro::Task<TaskSummary> TaskService::summary()
{
    const net::Headers h = co_await bearer();
    auto call = net::get(url(QStringLiteral("/summary/")), h);
    const net::Response r = co_await std::move(call);
    co_return TaskSummary::fromJson(successObject(r, QStringLiteral("Loading task summary")));
}

QCoro::Task<TaskListAnswer> TaskService::list(QString scope, QString q)
{
    net::QueryParts query{{QStringLiteral("scope"), scope}};
    const QString trimmed = q.trimmed();
    // A search of only spaces is left out of the query, which makes it the same request as no
    // search.
    if (!trimmed.isEmpty())
        query.append({QStringLiteral("q"), trimmed});
    const net::Headers h = co_await bearer();
    auto call = net::get(net::withQuery(url(QStringLiteral("/tasks/")), query), h);
    const net::Response r = co_await std::move(call);
    const QJsonObject body = successObject(r, QStringLiteral("Loading tasks"));
    TaskListAnswer answer;
    answer.canAssign = task_read::flag(body.value(QStringLiteral("can_assign")));
    const QJsonValue results = body.value(QStringLiteral("results"));
    // Null or absent results pass this test and give an empty list. Any other type that is not an
    // array is an error, so that it does not look like having no tasks.
    if (!results.isNull() && !results.isUndefined() && !results.isArray())
        throw AppError(QStringLiteral("The task list could not be read."));
    for (const QJsonObject &o : net::objectsWithIds(results.toArray(), &answer.skipped)) {
        // Caught for each task, so one unreadable record does not cost the whole list. Of three
        // tasks where one has a number as its reviews, two are kept and skipped goes up by one.
        try {
            answer.tasks.append(TaskItem::fromJson(o));
        } catch (const AppError &) {
            ++answer.skipped;
        }
    }
    co_return answer;
}

// Gives back the raw answer object instead of a TaskItem, and an empty object when the body is
// empty. The key lets a server recognise a repeated send of the same task, so a retry has to pass
// the same one; an empty key leaves the header out.
QCoro::Task<QJsonObject> TaskService::create(NewTask task, QString idempotencyKey)
{
    net::Headers h = co_await jsonHeaders();
    if (!idempotencyKey.isEmpty())
        h.insert(QStringLiteral("Idempotency-Key"), idempotencyKey);
    auto call = net::post(url(QStringLiteral("/tasks/")), h, encode(task.toJson()));
    const net::Response r = co_await std::move(call);
    if (!r.isSuccess())
        fail(r, QStringLiteral("Assigning task"));
    // A success without a body (204) carries no task.
    if (r.body.trimmed().isEmpty())
        co_return QJsonObject{};
    co_return json::parseObject(r.body);
}

// Needs a body, unlike the writes, which may answer none. Malformed reviews are not skipped as in
// list; the error reaches the caller.
QCoro::Task<TaskItem> TaskService::detail(qint64 id)
{
    const QString path = taskPath(id);
    const net::Headers h = co_await bearer();
    auto call = net::get(ApiConfig::api(path), h);
    const net::Response r = co_await std::move(call);
    co_return TaskItem::fromJson(successObject(r, QStringLiteral("Loading task")));
}

QCoro::Task<std::optional<TaskItem>> TaskService::update(qint64 id, TaskUpdate changes)
{
    const QString path = taskPath(id);
    const net::Headers h = co_await jsonHeaders();
    // patch takes the body before the headers, the reverse of post.
    auto call = net::patch(ApiConfig::api(path), encode(changes.toJson()), h);
    const net::Response r = co_await std::move(call);
    co_return writtenTask(r, QStringLiteral("Saving the task"));
}

QCoro::Task<> TaskService::remove(qint64 id, bool series)
{
    QString path = ApiConfig::api(taskPath(id));
    // Appended as plain text, which works because the task's path ends in a slash and has no query
    // of its own.
    if (series)
        path += QStringLiteral("?series=1");
    const net::Headers h = co_await bearer();
    auto call = net::del(path, h);
    const net::Response r = co_await std::move(call);
    if (!r.isSuccess())
        fail(r, QStringLiteral("Deleting the task"));
}

// The status goes out as given, so the caller has to pass one of the server's codes, such as
// "IN_PROGRESS".
QCoro::Task<std::optional<TaskItem>> TaskService::setStatus(qint64 id, QString status)
{
    const QString path = taskPath(id, QStringLiteral("status/"));
    const net::Headers h = co_await jsonHeaders();
    auto call = net::post(ApiConfig::api(path), h,
                                               encode(QJsonObject{{"status", status}}));
    const net::Response r = co_await std::move(call);
    co_return writtenTask(r, QStringLiteral("Updating status"));
}

QCoro::Task<std::optional<TaskItem>> TaskService::addReview(qint64 id, QString comment, std::optional<int> rating)
{
    QJsonObject body{{"comment", comment}};
    // Without a rating the key is left out instead of being sent as 0 or null. The comment is sent
    // even when it is empty.
    if (rating)
        body.insert(QStringLiteral("rating"), *rating);
    const QString path = taskPath(id, QStringLiteral("review/"));
    const net::Headers h = co_await jsonHeaders();
    auto call = net::post(ApiConfig::api(path), h, encode(body));
    const net::Response r = co_await std::move(call);
    co_return writtenTask(r, QStringLiteral("Adding review"));
}

QCoro::Task<AssignableUsers> TaskService::assignableUsers()
{
    const net::Headers h = co_await bearer();
    auto call = net::get(url(QStringLiteral("/assignable-users/")), h);
    const net::Response r = co_await std::move(call);
    const QJsonObject body = successObject(r, QStringLiteral("Loading users"));
    const QJsonValue results = body.value(QStringLiteral("results"));
    if (!results.isNull() && !results.isUndefined() && !results.isArray())
        throw AppError(QStringLiteral("The list of people could not be read."));
    AssignableUsers out;
    // No catch for each record as in list, because AssignableUser::fromJson fills odd fields with
    // defaults and does not throw an AppError for them.
    for (const QJsonObject &o : net::objectsWithIds(results.toArray(), &out.skipped))
        out.people.append(AssignableUser::fromJson(o));
    co_return out;
}

QCoro::Task<QString> TaskService::aiSummary(qint64 id)
{
    QCoro::Task<net::Response> call =
        aiGet(ApiConfig::api(taskPath(id, QStringLiteral("ai-summary/"))));
    const net::Response r = co_await std::move(call);
    // An answer without a "summary" gives an empty string, not an error.
    co_return task_read::text(
        successObject(r, QStringLiteral("AI summary")).value(QStringLiteral("summary")));
}

// Fields the assistant did not propose come back as none or as the struct's defaults, so the
// caller can tell which ones to leave alone.
QCoro::Task<TaskAiSuggestion> TaskService::aiParse(QString text)
{
    QCoro::Task<net::Response> call =
        aiPost(QStringLiteral("/ai/parse/"), QJsonObject{{"text", text}});
    const net::Response r = co_await std::move(call);
    co_return TaskAiSuggestion::fromJson(successObject(r, QStringLiteral("AI parse")));
}

QCoro::Task<QStringList> TaskService::aiSubtasks(QString title, QString description)
{
    QCoro::Task<net::Response> call =
        aiPost(QStringLiteral("/ai/subtasks/"),
               QJsonObject{{"title", title}, {"description", description}});
    const net::Response r = co_await std::move(call);
    QStringList steps;
    const QJsonObject answer = successObject(r, QStringLiteral("AI steps"));
    // Missing steps give an empty list. A null among them becomes an empty string and keeps its
    // place, so the count still matches the answer.
    for (const QJsonValue &v : answer.value(QStringLiteral("steps")).toArray())
        steps.append(task_read::text(v));
    co_return steps;
}

QCoro::Task<TaskAiSuggestion> TaskService::aiAssist(QString title, QString description)
{
    QCoro::Task<net::Response> call = aiPost(
        QStringLiteral("/ai/assist/"), QJsonObject{{"title", title}, {"description", description}});
    const net::Response r = co_await std::move(call);
    co_return TaskAiSuggestion::fromJson(successObject(r, QStringLiteral("AI assist")));
}

// Uses url() because this route belongs to no single task, while aiSummary goes through taskPath.
// An answer without a "digest" gives an empty string.
QCoro::Task<QString> TaskService::aiDigest()
{
    QCoro::Task<net::Response> call = aiGet(url(QStringLiteral("/ai/digest/")));
    const net::Response r = co_await std::move(call);
    co_return task_read::text(
        successObject(r, QStringLiteral("AI digest")).value(QStringLiteral("digest")));
}
