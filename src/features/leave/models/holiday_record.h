#pragma once

// Reading the company holidays the server sends (JSON maps with id, name, date, description)
// for the holiday calendar: their dates, which are still to come and how they group by month.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace holiday_record {

// The holiday's "date" as a calendar date (a date-time text gives its date); invalid when it
// does not parse.
QDate dateOf(const QJsonObject &holiday);
// Before today; a holiday dated today is not past.
bool isPast(const QDate &date, const QDate &today);
// Holidays whose date parses and is not past.
int upcomingCount(const QList<QJsonObject> &holidays, const QDate &today);

struct MonthGroup
{
    int month = 0;
    QList<QJsonObject> holidays; // in the server's order
};
// Months in ascending order; holidays without a parseable date are left out.
QList<MonthGroup> byMonth(const QList<QJsonObject> &holidays);

// The line under a card's name: weekday and trimmed description joined by " • ".
QString cardLine(const QJsonObject &holiday);

// The year chip: "Nothing declared", else "<n> of <total> still to come".
QString upcomingChip(int upcoming, int total);

} // namespace holiday_record
