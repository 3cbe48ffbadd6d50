#pragma once

// The date field of the revision dialogs: "d MMM yyyy" with a calendar, open from 1 January
// three years before to 1 January three years after the date's year. A date that is not known
// shows "Pick a date" and counts as not picked, never as today.

#include <QDate>
#include <QString>
#include <optional>

class QDateEdit;

namespace leave_override_date_field {

QDateEdit *make(const QString &objectName, const std::optional<QDate> &date);
// Shows the date, or "Pick a date" for none.
void show(QDateEdit *edit, const std::optional<QDate> &date);
// False for the "Pick a date" slot.
bool isPicked(const QDateEdit *edit, const QDate &date);

} // namespace leave_override_date_field
