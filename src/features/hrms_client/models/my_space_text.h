#pragma once

// Text rules of the employee's own pages: time with the company and month names.

#include <QDateTime>
#include <QJsonValue>
#include <QString>

namespace my_space_ui {

// The time since joining: "Joined today", "N days", "N mo(s)", "N yr(s)" or "N yr(s) M mo(s)";
// empty for an unreadable date or one after now.
QString msTenure(const QJsonValue &joiningDate,
                 const QDateTime &now = QDateTime::currentDateTimeUtc());
// "January" to "December" for 1 to 12 (a number or a text holding one); anything else gives
// its own text form ("null" for an absent value).
QString msMonthName(const QJsonValue &month);

} // namespace my_space_ui
