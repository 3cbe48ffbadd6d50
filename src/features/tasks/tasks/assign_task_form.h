#pragma once

// The values of the assign-task form and its rules: which of them a task is sent with, the
// checks before sending, and how an AI draft fills them. Every schedule value keeps what was
// last set when the repeat kind or a mode changes; only the body decides what is sent.

#include "features/tasks/tasks/task_models.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

struct AssignTaskForm
{
    QString title;
    QString description;
    QString priority = QStringLiteral("MEDIUM");
    QString recurrence = QStringLiteral("NONE");
    QList<qint64> assignees; // in the order picked
    std::optional<QDate> dueDate;
    QDate startDate;
    std::optional<QDate> endDate;
    QTime time{9, 0};
    int dayOfMonth = 1;
    int month = 1;
    int interval = 1;
    QList<int> weekdays; // 0 Monday .. 6 Sunday
    QString monthlyAnchor = QStringLiteral("DATE"); // DATE, NTH, LAST
    int weekOfMonth = 1;                            // 1..4, -1 last
    int weekdayOfMonth = 0;
    QString endMode = QStringLiteral("NEVER"); // NEVER, ON, AFTER
    int count = 10;
    int reminderLead = 1440;

    // Today's values: the start date, the day of month, the month and today's weekday.
    static AssignTaskForm startingOn(const QDate &today);

    bool isRepeating() const { return recurrence != u"NONE"; }
    // The first failed check's text, none when the form may be sent.
    std::optional<QString> check() const;
    NewTask toNewTask() const;

    void stepInterval(int delta);
    void stepCount(int delta);
    // A tap on a weekday chip: adds it, or removes it unless it is the only one left.
    void toggleWeekday(int day);
    // A Quick set chip.
    void quickSet(const QString &kind, int every);

    // Applies an AI draft: title, description (when not empty), priority and assignees; in
    // full also the repeat kind, the time, the weekday, the day, the month and the dates.
    // Suggested assignees are taken from people; when none of them is there, the choice stays.
    // Answers whether suggested assignees were left out because nobody matched.
    bool applyDraft(const TaskAiSuggestion &draft, bool full, const QList<AssignableUser> &people);
};

namespace assign_task_text {
QString everyUnit(const QString &kind, int interval);
QString everyHint(const QString &kind);
QString reminderLabel(int minutes);
QString weekOrdinal(int week);
QString weekdayShort(int day);
QString monthShort(int month);
// The note after a parse.
QString parseNote(const TaskAiSuggestion &draft);
// "HH:mm" with hours 0-23 and minutes 0-59; none for any other text.
std::optional<QTime> parseTime(const QString &text);
} // namespace assign_task_text
