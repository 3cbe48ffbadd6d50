#pragma once

// The calendar of the master forms' date fields.

#include <QDate>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace master_date_picker {

// Opens a calendar at initial, limited to first..last; the chosen date, nothing when cancelled.
QCoro::Task<std::optional<QDate>> pick(QWidget *context, QDate initial, QDate first, QDate last);

} // namespace master_date_picker
