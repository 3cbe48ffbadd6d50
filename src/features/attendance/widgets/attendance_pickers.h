#pragma once

// The date picker of the attendance screens: a month calendar bounded by a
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

} // namespace attendance_pickers
