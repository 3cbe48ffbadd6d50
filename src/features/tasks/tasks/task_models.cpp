/*
 * Converts between the JSON of the task endpoints and the task structs. Reading goes through the
 * task_read helpers, which turn missing or odd values into defaults, so a record with gaps still
 * loads; malformed reviews are the exception and make TaskItem::fromJson throw. Optional fields
 * keep "not sent" apart from 0 or empty text. In the other direction the toJson methods leave
 * unset optionals out of the body.
 */
#include "features/tasks/tasks/task_models.h"

#include "core/app_error.h"
#include "core/utils/date_utils.h"

#include <QJsonArray>
#include <QMetaType>
#include <QRegularExpression>
#include <QTimeZone>
#include <QVariant>

namespace {

// Differs from task_read::integer in giving none instead of 0 when nothing can be read, because 0
// is a real value here: weekday 0 is Monday. So 0 gives 0, "3" gives 3, and 2.5, "" and null give
// none.
std::optional<int> optInt(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    const QVariant var = v.toVariant();
    if (var.typeId() == QMetaType::LongLong || var.typeId() == QMetaType::Int)
        return int(var.toLongLong());
    bool ok = false;
    const int n = task_read::text(v).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// A date-time keeps the day it is written with: "2025-03-05T22:00:00Z" gives 5 March, although in
// India that instant already falls on 6 March. Unreadable text gives none.
std::optional<QDate> optDate(const QJsonValue &v)
{
    const QString t = task_read::text(v);
    if (t.isEmpty())
        return std::nullopt;
    // The text's own calendar day, with no zone applied.
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid() && task_read::moment(t).isValid())
        d = QDate::fromString(t.left(10), Qt::ISODate);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

} // namespace

// 0 stands for both a real zero and an unreadable value. Callers that must tell them apart test
// for null first, as the review rating does, or use optInt.
qint64 task_read::integer(const QJsonValue &value)
{
    // Qt hands out a number stored as an integer as LongLong. Taking it directly keeps all 64
    // bits, where a double is exact only up to 2^53.
    const QVariant var = value.toVariant();
    if (var.typeId() == QMetaType::LongLong || var.typeId() == QMetaType::Int)
        return var.toLongLong();
    bool ok = false;
    const qint64 n = text(value).toLongLong(&ok);
    return ok ? n : 0;
}

// The fallback replaces null, absent values, arrays and objects, but not an empty string, which is
// returned as it is.
QString task_read::text(const QJsonValue &value, const QString &fallback)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return fallback;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Integers are printed from their 64-bit form, because 15 significant digits would turn
        // 1234567890123456 into "1.23456789012346e+15", which integer could not parse back.
        const QVariant var = value.toVariant();
        if (var.typeId() == QMetaType::LongLong || var.typeId() == QMetaType::Int)
            return QString::number(var.toLongLong());
        // 15 digits keep binary rounding out of the text: 0.1 gives "0.1".
        return QString::number(value.toDouble(), 'g', 15);
    }
    default:
        return fallback;
    }
}

bool task_read::flag(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

QDateTime task_read::moment(const QString &raw)
{
    return date_utils::toIst(date_utils::parseMoment(raw));
}

// A null or absent value arrives at moment as empty text and ends as an invalid QDateTime, which
// is why the cards test isValid() before they show a due time.
QDateTime task_read::dateTime(const QJsonValue &value)
{
    return moment(text(value));
}

TaskSummary TaskSummary::fromJson(const QJsonObject &o)
{
    using namespace task_read;
    TaskSummary s;
    s.receivedPending = integer(o.value(QStringLiteral("received_pending")));
    s.receivedNew = integer(o.value(QStringLiteral("received_new")));
    s.assignedUpdates = integer(o.value(QStringLiteral("assigned_updates")));
    s.canAssign = flag(o.value(QStringLiteral("can_assign")));
    s.receivedReminder = flag(o.value(QStringLiteral("received_reminder")));
    return s;
}

TaskReview TaskReview::fromJson(const QJsonObject &o)
{
    using namespace task_read;
    TaskReview r;
    r.authorName = text(o.value(QStringLiteral("author_name")));
    r.comment = text(o.value(QStringLiteral("comment")));
    // Null and absent stay none, so "not rated" differs from a rating of 0. A rating that is
    // present but is not a whole number becomes 0.
    const QJsonValue rating = o.value(QStringLiteral("rating"));
    if (!rating.isNull() && !rating.isUndefined())
        r.rating = integer(rating);
    r.createdAt = dateTime(o.value(QStringLiteral("created_at")));
    return r;
}

// The comparison is exact, and a status code other than these two counts as closed. A record sent
// without a status is open, since fromJson fills in PENDING.
bool TaskItem::isOpen() const
{
    return status == u"PENDING" || status == u"IN_PROGRESS";
}

// Tests for the one code that does not repeat, so further kinds of recurrence count without a
// change here. A missing key reads as NONE.
bool TaskItem::isRecurring() const
{
    return recurrence != u"NONE";
}

TaskItem TaskItem::fromJson(const QJsonObject &o)
{
    using namespace task_read;
    TaskItem t;
    t.id = integer(o.value(QStringLiteral("id")));
    t.title = text(o.value(QStringLiteral("title")));
    t.description = text(o.value(QStringLiteral("description")));
    // The fallbacks given here, for status and for recurrence repeat the member initialisers in
    // the struct, so change both together.
    t.priority = text(o.value(QStringLiteral("priority")), QStringLiteral("MEDIUM"));
    t.priorityDisplay = text(o.value(QStringLiteral("priority_display")));
    t.status = text(o.value(QStringLiteral("status")), QStringLiteral("PENDING"));
    t.statusDisplay = text(o.value(QStringLiteral("status_display")));
    t.dueAt = dateTime(o.value(QStringLiteral("due_at")));
    t.assignedTo = integer(o.value(QStringLiteral("assigned_to")));
    t.assignedToName = text(o.value(QStringLiteral("assigned_to_name")));
    t.assignedByName = text(o.value(QStringLiteral("assigned_by_name")));
    t.isOverdue = flag(o.value(QStringLiteral("is_overdue")));
    t.recurrence = text(o.value(QStringLiteral("recurrence")), QStringLiteral("NONE"));
    t.recurrenceSummary = text(o.value(QStringLiteral("recurrence_summary")));
    t.reviewCount = integer(o.value(QStringLiteral("review_count")));
    t.isAssignee = flag(o.value(QStringLiteral("is_assignee")));
    t.isAssigner = flag(o.value(QStringLiteral("is_assigner")));
    t.canManage = flag(o.value(QStringLiteral("can_manage")));
    const QJsonValue reviews = o.value(QStringLiteral("reviews"));
    // Null or absent reviews leave the list empty. Any other shape throws, and so does a single
    // element that is not an object; TaskService::list catches that for each task, while
    // TaskService::detail lets it reach its caller.
    if (reviews.isArray()) {
        for (const QJsonValue &r : reviews.toArray()) {
            if (!r.isObject())
                throw AppError(QStringLiteral("A review of the task could not be read."));
            t.reviews.append(TaskReview::fromJson(r.toObject()));
        }
    } else if (!reviews.isNull() && !reviews.isUndefined()) {
        throw AppError(QStringLiteral("The reviews of the task could not be read."));
    }
    return t;
}

AssignableUser AssignableUser::fromJson(const QJsonObject &o)
{
    using namespace task_read;
    // Filled by position, so the order has to follow the member declarations: id, name, role.
    return {integer(o.value(QStringLiteral("id"))), text(o.value(QStringLiteral("name"))),
            text(o.value(QStringLiteral("role")))};
}

TaskAiSuggestion TaskAiSuggestion::fromJson(const QJsonObject &o)
{
    using namespace task_read;
    TaskAiSuggestion s;
    s.title = text(o.value(QStringLiteral("title")));
    s.description = text(o.value(QStringLiteral("description")));
    s.priority = text(o.value(QStringLiteral("priority")), QStringLiteral("MEDIUM"));
    // toArray() gives an empty array for any other type, so a missing or odd value means no
    // assignees.
    for (const QJsonValue &v : o.value(QStringLiteral("assignees")).toArray()) {
        const qint64 id = integer(v);
        // Unreadable ids come back from integer as 0 and are dropped: [4, "7", null] gives 4 and
        // 7.
        if (id != 0)
            s.assignees.append(id);
    }
    const QJsonValue rec = o.value(QStringLiteral("recurrence"));
    if (!rec.isNull() && !rec.isUndefined())
        s.recurrence = text(rec);
    const QString time = text(o.value(QStringLiteral("time")));
    // Empty text counts as no time, unlike recurrence above, where empty text is kept as a set
    // value.
    if (!time.isEmpty())
        s.time = time;
    s.weekday = optInt(o.value(QStringLiteral("weekday")));
    s.dayOfMonth = optInt(o.value(QStringLiteral("day_of_month")));
    s.month = optInt(o.value(QStringLiteral("month")));
    s.dueDate = optDate(o.value(QStringLiteral("due_date")));
    s.startDate = optDate(o.value(QStringLiteral("start_date")));
    s.confidence = integer(o.value(QStringLiteral("confidence")));
    s.assumptions = text(o.value(QStringLiteral("assumptions")));
    s.reason = text(o.value(QStringLiteral("reason")));
    return s;
}

// A default NewTask gives seven keys: title, description, priority, an empty assignees array,
// recurrence "NONE", time "09:00" and reminder_lead_minutes 1440. The remaining keys appear only
// when their field is set.
QJsonObject NewTask::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("description"), description);
    o.insert(QStringLiteral("priority"), priority);
    QJsonArray ids;
    for (qint64 id : assignees)
        ids.append(id);
    o.insert(QStringLiteral("assignees"), ids);
    o.insert(QStringLiteral("recurrence"), recurrence);
    o.insert(QStringLiteral("time"), time);
    if (dueDate)
        o.insert(QStringLiteral("due_date"), *dueDate);
    if (startDate)
        o.insert(QStringLiteral("start_date"), *startDate);
    if (interval)
        o.insert(QStringLiteral("interval"), *interval);
    // An empty list is treated like none, so the body does not carry an empty weekdays array.
    if (weekdays && !weekdays->isEmpty()) {
        QJsonArray days;
        for (int d : *weekdays)
            days.append(d);
        o.insert(QStringLiteral("weekdays"), days);
    }
    if (dayOfMonth)
        o.insert(QStringLiteral("day_of_month"), *dayOfMonth);
    if (weekOfMonth)
        o.insert(QStringLiteral("week_of_month"), *weekOfMonth);
    if (weekday)
        o.insert(QStringLiteral("weekday"), *weekday);
    // Sent only when true; false is expressed by leaving the key out.
    if (lastDayOfMonth)
        o.insert(QStringLiteral("last_day_of_month"), true);
    if (month)
        o.insert(QStringLiteral("month"), *month);
    if (endDate)
        o.insert(QStringLiteral("end_date"), *endDate);
    if (count)
        o.insert(QStringLiteral("count"), *count);
    o.insert(QStringLiteral("reminder_lead_minutes"), reminderLeadMinutes);
    return o;
}

// The first four keys go out on each save, so the caller has to fill them even when it changes
// just one: a title left blank is sent as blank text. An empty due_date is sent too, as it stands
// for no deadline.
QJsonObject TaskUpdate::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("description"), description);
    o.insert(QStringLiteral("priority"), priority);
    o.insert(QStringLiteral("due_date"), dueDate);
    if (time)
        o.insert(QStringLiteral("time"), *time);
    if (assignedTo)
        o.insert(QStringLiteral("assigned_to"), *assignedTo);
    if (applyToSeries)
        o.insert(QStringLiteral("apply_to_series"), true);
    return o;
}
