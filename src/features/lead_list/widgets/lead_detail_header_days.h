#pragma once

// Day words of the lead detail pane, counted on the India calendar (UTC+05:30) whatever the
// machine's own zone is. now defaults to the present moment.

#include <QDateTime>
#include <QString>

namespace lead_header_days {

// Calendar days from India's today to the India day of t: 0 today, 1 tomorrow, -1 yesterday.
int istDayOffset(const QDateTime &t, const QDateTime &now = QDateTime::currentDateTimeUtc());
// "d MMM" in India time, with the year ("d MMM y") when it is not the present India year.
QString istShortDate(const QDateTime &t, const QDateTime &now = QDateTime::currentDateTimeUtc());
// "today", "yesterday" or the short date, then ", " and the India time ("04:05 PM").
QString istWhen(const QDateTime &t, const QDateTime &now = QDateTime::currentDateTimeUtc());

} // namespace lead_header_days
