#include "features/tasks/tasks/assign_task_form.h"
#include "core/utils/date_utils.h"

#include <QStringList>
#include <algorithm>

AssignTaskForm AssignTaskForm::startingOn(const QDate &today)
{
    AssignTaskForm f;
    f.startDate = today;
    f.dayOfMonth = today.day();
    f.month = today.month();
    f.weekdays = {today.dayOfWeek() - 1};
    f.weekdayOfMonth = today.dayOfWeek() - 1;
    return f;
}

std::optional<QString> AssignTaskForm::check() const
{
    if (title.trimmed().isEmpty())
        return QStringLiteral("Please give the task a title.");
    if (assignees.isEmpty())
        return QStringLiteral("Pick at least one person to assign this to.");
    if (recurrence == u"WEEKLY" && weekdays.isEmpty())
        return QStringLiteral("Pick at least one weekday to repeat on.");
    if (isRepeating() && endMode == u"ON" && !endDate)
        return QStringLiteral("Pick an end date, or choose Never / After.");
    return std::nullopt;
}

NewTask AssignTaskForm::toNewTask() const
{
    const auto fmt = [](const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    NewTask t;
    t.title = title.trimmed();
    t.description = description.trimmed();
    t.priority = priority;
    t.assignees = assignees;
    t.recurrence = recurrence;
    t.time = time.toString(QStringLiteral("HH:mm"));
    t.reminderLeadMinutes = reminderLead;
    if (!isRepeating()) {
        if (dueDate)
            t.dueDate = fmt(*dueDate);
        return t;
    }
    t.startDate = fmt(startDate.isValid() ? startDate : date_utils::todayIst());
    t.interval = interval;
    if (recurrence == u"WEEKLY") {
        QList<int> days = weekdays;
        std::sort(days.begin(), days.end());
        t.weekdays = days;
    }
    if (recurrence == u"MONTHLY" || recurrence == u"YEARLY") {
        if (monthlyAnchor == u"DATE")
            t.dayOfMonth = dayOfMonth;
        else if (monthlyAnchor == u"NTH") {
            t.weekOfMonth = weekOfMonth;
            t.weekday = weekdayOfMonth;
        } else if (monthlyAnchor == u"LAST")
            t.lastDayOfMonth = true;
    }
    if (recurrence == u"YEARLY")
        t.month = month;
    if (endMode == u"ON" && endDate)
        t.endDate = fmt(*endDate);
    else if (endMode == u"AFTER")
        t.count = count;
    return t;
}

void AssignTaskForm::stepInterval(int delta)
{
    interval = std::clamp(interval + delta, 1, 99);
}

void AssignTaskForm::stepCount(int delta)
{
    count = std::clamp(count + delta, 1, 999);
}

void AssignTaskForm::toggleWeekday(int day)
{
    if (!weekdays.contains(day))
        weekdays.append(day);
    else if (weekdays.size() > 1)
        weekdays.removeAll(day);
}

void AssignTaskForm::quickSet(const QString &kind, int every)
{
    recurrence = kind;
    interval = every;
}

bool AssignTaskForm::applyDraft(const TaskAiSuggestion &d, bool full, const QList<AssignableUser> &people)
{
    if (!d.title.isEmpty())
        title = d.title;
    if (!d.description.isEmpty())
        description = d.description;
    priority = d.priority;
    if (full) {
        if (d.recurrence && !d.recurrence->isEmpty())
            recurrence = *d.recurrence;
        if (d.time) {
            if (const auto t = assign_task_text::parseTime(*d.time))
                time = *t;
        }
        if (d.weekday) {
            weekdayOfMonth = *d.weekday;
            weekdays = {*d.weekday};
        }
        if (d.dayOfMonth) {
            dayOfMonth = *d.dayOfMonth;
            monthlyAnchor = QStringLiteral("DATE");
        }
        if (d.month)
            month = *d.month;
        if (d.startDate)
            startDate = *d.startDate;
        if (d.dueDate)
            dueDate = *d.dueDate;
    }
    if (d.assignees.isEmpty())
        return false;
    QList<qint64> found;
    for (qint64 id : d.assignees) {
        const bool known = std::any_of(people.begin(), people.end(),
                                       [id](const AssignableUser &u) { return u.id == id; });
        if (known && !found.contains(id))
            found.append(id);
    }
    // Only people the list holds are chosen: ids without a chip are never sent.
    if (found.isEmpty())
        return true;
    assignees = found;
    return false;
}

QString assign_task_text::everyUnit(const QString &kind, int interval)
{
    QString unit = QStringLiteral("period");
    if (kind == u"DAILY")
        unit = QStringLiteral("day");
    else if (kind == u"WEEKLY")
        unit = QStringLiteral("week");
    else if (kind == u"MONTHLY")
        unit = QStringLiteral("month");
    else if (kind == u"YEARLY")
        unit = QStringLiteral("year");
    return interval > 1 ? unit + QStringLiteral("s") : unit;
}

QString assign_task_text::everyHint(const QString &kind)
{
    if (kind == u"MONTHLY")
        return QStringLiteral("3 = quarterly · 6 = half-yearly");
    if (kind == u"WEEKLY")
        return QStringLiteral("2 = fortnightly");
    return {};
}

QString assign_task_text::reminderLabel(int minutes)
{
    switch (minutes) {
    case 0:
        return QStringLiteral("At due time");
    case 60:
        return QStringLiteral("1 hour");
    case 180:
        return QStringLiteral("3 hours");
    case 1440:
        return QStringLiteral("1 day");
    case 2880:
        return QStringLiteral("2 days");
    case 10080:
        return QStringLiteral("1 week");
    default:
        return QStringLiteral("%1 minutes").arg(minutes);
    }
}

QString assign_task_text::weekOrdinal(int week)
{
    switch (week) {
    case 1:
        return QStringLiteral("1st");
    case 2:
        return QStringLiteral("2nd");
    case 3:
        return QStringLiteral("3rd");
    case 4:
        return QStringLiteral("4th");
    default:
        return QStringLiteral("Last");
    }
}

QString assign_task_text::weekdayShort(int day)
{
    static const QStringList names{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return names.value(day);
}

QString assign_task_text::monthShort(int month)
{
    static const QStringList names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return names.value(month - 1);
}

QString assign_task_text::parseNote(const TaskAiSuggestion &d)
{
    QStringList parts;
    if (d.confidence > 0)
        parts << QStringLiteral("%1% sure").arg(d.confidence);
    if (!d.assumptions.isEmpty())
        parts << QStringLiteral("assumed ") + d.assumptions;
    if (parts.isEmpty())
        return QStringLiteral("AI filled the form — review before assigning.");
    return QStringLiteral("AI filled the form (") + parts.join(QStringLiteral(" · ")) +
           QStringLiteral(") — review before assigning.");
}

std::optional<QTime> assign_task_text::parseTime(const QString &text)
{
    const QStringList parts = text.split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    bool okH = false, okM = false;
    const int h = parts.at(0).toInt(&okH);
    const int m = parts.at(1).toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return std::nullopt;
    return QTime(h, m);
}
