#pragma once

// Where a performance cycle stands relative to today, and how its dates are worded.

#include "core/utils/date_utils.h"
#include <QDate>
#include <QDateTime>
#include <QString>

namespace performance_common {

enum class PerfWhen { Upcoming, Running, Ended };

// A date or date-time text (yyyy-MM-dd, ISO date-time) as a local date-time; invalid when it
// does not read.
QDateTime readDateTime(const QString &text);

// Upcoming before a readable start, ended after a readable end, else running.
PerfWhen perfWhen(const QString &start, const QString &end,
                  const QDate &today = date_utils::todayIst());
// "Starts tomorrow", "Starts in N days", "Ends today", "1 day left", "N days left",
// "Ended yesterday", "Ended N days ago".
QString perfWhenLine(const QString &start, const QString &end,
                     const QDate &today = date_utils::todayIst());
// "1 Apr – 31 Mar 2026" (the start's year shown only when the years differ), or "a to b".
QString perfSpan(const QString &start, const QString &end);

} // namespace performance_common
