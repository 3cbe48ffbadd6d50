/*
 * Turns the raw codes of a task into what the screens show: colours, labels, the overdue text and
 * the status pill. The functions keep no state, and codes are compared with exact case.
 */
#include "features/tasks/tasks/task_ui.h"

#include "core/widgets/pill.h"
#include "features/tasks/common/tasks_look.h"
#include "features/tasks/tasks/task_models.h"

namespace look = tasks_look;

QRgb task_ui::priorityColor(const QString &priority)
{
    if (priority == u"HIGH")
        return look::rose;
    if (priority == u"LOW")
        return look::slateLight;
    // Any other code, an empty one included, takes the middle colour.
    return look::amber;
}

QRgb task_ui::statusColor(const QString &status)
{
    if (status == u"DONE")
        return look::green;
    if (status == u"IN_PROGRESS")
        return look::sky;
    if (status == u"CANCELLED")
        return look::slateLight;
    return look::amber;
}

QString task_ui::recurrenceLabel(const QString &code)
{
    if (code == u"DAILY")
        return QStringLiteral("Daily");
    if (code == u"WEEKLY")
        return QStringLiteral("Weekly");
    if (code == u"MONTHLY")
        return QStringLiteral("Monthly");
    if (code == u"YEARLY")
        return QStringLiteral("Yearly");
    return QStringLiteral("One-off");
}

QString task_ui::repeatText(const TaskItem &task)
{
    return task.recurrenceSummary.isEmpty() ? recurrenceLabel(task.recurrence)
                                            : task.recurrenceSummary;
}

QString task_ui::overdueLabel(const QDateTime &due, const QDate &today)
{
    // Calendar days count, not hours: due late on the 3rd and read early on the 4th gives 1. Due
    // today gives 0 and a later day a negative number, and both read plain "Overdue".
    const qint64 days = date_utils::istDate(due).daysTo(today);
    if (days < 1)
        return QStringLiteral("Overdue");
    if (days == 1)
        return QStringLiteral("Overdue by 1 day");
    return QStringLiteral("Overdue by %1 days").arg(days);
}

PillLabel *task_ui::statusChip(const QString &status, const QString &display, QWidget *parent)
{
    auto *chip = new PillLabel(QString(), parent);
    chip->setObjectName(QStringLiteral("taskStatusChip"));
    setStatusChip(chip, status, display);
    return chip;
}

void task_ui::setStatusChip(PillLabel *chip, const QString &status, const QString &display)
{
    // The colour follows the raw status, so the wording of the display label can't change it.
    look::setPill(chip, display.isEmpty() ? status : display, statusColor(status));
}
