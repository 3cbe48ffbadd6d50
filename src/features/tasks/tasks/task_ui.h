#pragma once

// Small shared pieces of the task screens: colours of priorities and statuses, the labels of
// the repeat kinds, the overdue wording and the status chip.

#include <QColor>
#include <QDateTime>
#include <QString>
#include "core/utils/date_utils.h"

class PillLabel;
class QWidget;
struct TaskItem;

namespace task_ui {

QRgb priorityColor(const QString &priority);
QRgb statusColor(const QString &status);
// "Daily", "Weekly", "Monthly", "Yearly"; "One-off" for any other code.
QString recurrenceLabel(const QString &code);
// The server's summary of the schedule, else the kind's label.
QString repeatText(const TaskItem &task);
// Whole calendar days from the due day to today: "Overdue", "Overdue by 1 day",
// "Overdue by N days".
QString overdueLabel(const QDateTime &due, const QDate &today = date_utils::todayIst());
// The status chip: the display label, else the raw status, in the status colour.
PillLabel *statusChip(const QString &status, const QString &display, QWidget *parent = nullptr);
void setStatusChip(PillLabel *chip, const QString &status, const QString &display);

} // namespace task_ui
