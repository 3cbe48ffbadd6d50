#pragma once

// The day actions the register and the breakdown share: the day details with the technical
// (device and network) details, and the actions menu of a day.

#include <QJsonObject>
#include <QPoint>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace attendance_day_actions {

// Opens the day detail view of a stored day, technical details shown.
void openDetails(QWidget *context, const QJsonObject &record);

// Shows the actions menu of a day at globalPos: "View details" for a stored day, then, with
// the right, "Mark the day" or "Edit status". Gives "details", "edit" or an empty text.
QString chooseAction(QWidget *context, const QPoint &globalPos, bool stored, bool canEdit);

} // namespace attendance_day_actions
