#pragma once

// The task records as the task endpoints send them. On the wire weekdays run 0 (Monday) to 6,
// months 1 to 12 and times of day are "HH:mm" on the 24-hour clock.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace task_read {
// An integer as it is; any other value (text, a fraction, a flag, null) by parsing its text as
// a whole decimal number, 0 when that fails ("12" gives 12, 12.0 and "12.5" give 0).
qint64 integer(const QJsonValue &value);
// An ISO-8601 date or date-time as India time (offset +05:30): a text with "Z" or an offset
// is that instant, one without is India wall-clock time, a date alone India midnight. Invalid
// for null, empty or unreadable text.
QDateTime dateTime(const QJsonValue &value);
QDateTime moment(const QString &text);
// The value's text form ("" for absent or null), numbers as their digits.
QString text(const QJsonValue &value, const QString &fallback = {});
// True only for the JSON literal true.
bool flag(const QJsonValue &value);
} // namespace task_read

struct TaskSummary
{
    qint64 receivedPending = 0;
    qint64 receivedNew = 0;
    qint64 assignedUpdates = 0;
    bool canAssign = false;
    bool receivedReminder = false;

    static TaskSummary fromJson(const QJsonObject &o);
};

struct TaskReview
{
    QString authorName;
    QString comment;
    std::optional<qint64> rating;
    QDateTime createdAt;

    static TaskReview fromJson(const QJsonObject &o);
};

struct TaskItem
{
    qint64 id = 0;
    QString title;
    QString description;
    QString priority = QStringLiteral("MEDIUM");
    QString priorityDisplay;
    QString status = QStringLiteral("PENDING");
    QString statusDisplay;
    QDateTime dueAt;
    qint64 assignedTo = 0;
    QString assignedToName;
    QString assignedByName;
    bool isOverdue = false;
    QString recurrence = QStringLiteral("NONE");
    QString recurrenceSummary;
    qint64 reviewCount = 0;
    bool isAssignee = false;
    bool isAssigner = false;
    bool canManage = false;
    QList<TaskReview> reviews;

    bool isOpen() const;
    bool isRecurring() const;

    // Throws AppError when an element of "reviews" is not an object.
    static TaskItem fromJson(const QJsonObject &o);
};

struct AssignableUser
{
    qint64 id = 0;
    QString name;
    QString role;

    static AssignableUser fromJson(const QJsonObject &o);
};

// A task draft proposed by the server's AI (parse and assist calls).
struct TaskAiSuggestion
{
    QString title;
    QString description;
    QString priority = QStringLiteral("MEDIUM");
    QList<qint64> assignees;
    std::optional<QString> recurrence;
    std::optional<QString> time;
    std::optional<int> weekday;
    std::optional<int> dayOfMonth;
    std::optional<int> month;
    std::optional<QDate> dueDate;
    std::optional<QDate> startDate;
    qint64 confidence = 0;
    QString assumptions;
    QString reason;

    static TaskAiSuggestion fromJson(const QJsonObject &o);
};

// What a new task is sent with; a key whose value is none is left out of the body.
struct NewTask
{
    QString title;
    QString description;
    QString priority = QStringLiteral("MEDIUM");
    QList<qint64> assignees;
    QString recurrence = QStringLiteral("NONE");
    QString time = QStringLiteral("09:00");
    std::optional<QString> dueDate;
    std::optional<QString> startDate;
    std::optional<int> interval;
    std::optional<QList<int>> weekdays;
    std::optional<int> dayOfMonth;
    std::optional<int> weekOfMonth;
    std::optional<int> weekday;
    bool lastDayOfMonth = false;
    std::optional<int> month;
    std::optional<QString> endDate;
    std::optional<int> count;
    int reminderLeadMinutes = 1440;

    QJsonObject toJson() const;
};

// The changes of the edit sheet.
struct TaskUpdate
{
    QString title;
    QString description;
    QString priority;
    QString dueDate; // "yyyy-MM-dd", or "" for no deadline
    std::optional<QString> time;
    std::optional<qint64> assignedTo;
    bool applyToSeries = false;

    QJsonObject toJson() const;
};
