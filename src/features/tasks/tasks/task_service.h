#pragma once

// The client of the backend's task area ("/api/tasks"): one static operation per endpoint, no
// state, no cache. Requests go through the network layer (one token refresh and resend after a
// 401) with the bearer header, JSON bodies with the JSON headers. Any 2xx answer is success. A
// failure throws AppError with the answer's "detail" when it is a non-empty text, else the
// operation's words followed by " failed (<status>)". The AI calls wait at most aiTimeLimit()
// and then fail with "The assistant took too long. Please try again."; their late answer is
// dropped.

#include "features/tasks/tasks/task_models.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace net {
struct Response;
}

struct TaskListAnswer
{
    bool canAssign = false;
    QList<TaskItem> tasks;
    int skipped = 0; // items of "results" that could not be read
};

struct AssignableUsers
{
    QList<AssignableUser> people;
    int skipped = 0; // items without a readable id, or not objects
};

class TaskService
{
public:
    TaskService() = delete;

    static QString aiTimeoutText();
    static std::chrono::milliseconds aiTimeLimit();
    // Tests shorten it; 0 or less restores the 40 s.
    static void setAiTimeLimit(std::chrono::milliseconds limit);

    // GET "/tasks/summary/".
    static QCoro::Task<TaskSummary> summary();
    // GET "/tasks/tasks/?scope=<scope>&q=<q trimmed>", q only when not blank. A task that
    // cannot be read (not an object, no readable id, unreadable reviews) is skipped and counted.
    static QCoro::Task<TaskListAnswer> list(QString scope, QString q = {});
    // POST "/tasks/tasks/" with the new task's body; the created task as the server sends it.
    // idempotencyKey, when given, goes as the "Idempotency-Key" header.
    static QCoro::Task<QJsonObject> create(NewTask task, QString idempotencyKey = {});
    // GET "/tasks/tasks/<id>/".
    static QCoro::Task<TaskItem> detail(qint64 id);
    // The write operations below answer the task as the server now has it, or none for a
    // success without a body (204): the caller reads the task again.
    // PATCH "/tasks/tasks/<id>/".
    static QCoro::Task<std::optional<TaskItem>> update(qint64 id, TaskUpdate changes);
    // DELETE "/tasks/tasks/<id>/", with "?series=1" when the repeat stops too.
    static QCoro::Task<> remove(qint64 id, bool series);
    // POST "/tasks/tasks/<id>/status/" with {"status"}.
    static QCoro::Task<std::optional<TaskItem>> setStatus(qint64 id, QString status);
    // POST "/tasks/tasks/<id>/review/" with {"comment"} and "rating" when given.
    static QCoro::Task<std::optional<TaskItem>> addReview(qint64 id, QString comment,
                                                          std::optional<int> rating);
    // GET "/tasks/assignable-users/": the "results" array.
    static QCoro::Task<AssignableUsers> assignableUsers();

    // GET "/tasks/tasks/<id>/ai-summary/": "summary".
    static QCoro::Task<QString> aiSummary(qint64 id);
    // POST "/tasks/ai/parse/" with {"text"}.
    static QCoro::Task<TaskAiSuggestion> aiParse(QString text);
    // POST "/tasks/ai/subtasks/" with {"title", "description"}: "steps".
    static QCoro::Task<QStringList> aiSubtasks(QString title, QString description);
    // POST "/tasks/ai/assist/" with {"title", "description"}.
    static QCoro::Task<TaskAiSuggestion> aiAssist(QString title, QString description);
    // GET "/tasks/ai/digest/": "digest".
    static QCoro::Task<QString> aiDigest();

    // The failure text of an answer: its "detail", else "<words> failed (<status>)".
    static QString failureText(const net::Response &response, const QString &words);
};
