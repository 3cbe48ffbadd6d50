#pragma once

// The date and date-range pickers of the attendance screens: a month calendar bounded by a
// first and a last date, shown as a dialog over the screen.

#include <QDate>
#include <QPair>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace attendance_pickers {

// The initial date is clamped into first..last. None when cancelled.
QCoro::Task<std::optional<QDate>> pickDate(QWidget *context, QDate initial, QDate first, QDate last,
                                           QString helpText);
// Two dates within first..last, the start not after the end. None when cancelled.
QCoro::Task<std::optional<QPair<QDate, QDate>>>
pickRange(QWidget *context, QDate from, QDate to, QDate first, QDate last, QString helpText);

} // namespace attendance_pickers
