#pragma once

// Financial-year periods of the meetings report: the year runs 1 April to 31 March and is
// named by the calendar year it starts in.

#include <QDate>
#include <QString>

namespace fy_period {

enum class Kind { Custom, Week, Month, Quarter, Half, Fy };

// The financial year of a date: its year from April on, else the year before.
int fy(const QDate &date);
// Months since April: April 0 ... March 11.
int fyMonth(const QDate &date);
// "FY 2025-26"; the second part is the last two digits of fy + 1, zero-padded.
QString fyText(int fy);
// yyyy-MM-dd.
QString iso(const QDate &date);
// 1 to 4 and 1 to 2 of the date's financial year.
int quarterOf(const QDate &date);
int halfOf(const QDate &date);
// "custom", "week", "month", "quarter", "half", "fy".
QString kindName(Kind kind);
// The label of the period of kind that holds date ("" for custom).
QString labelFor(Kind kind, const QDate &date);
// The anchor moved one period back (-1) or forward (+1).
QDate step(Kind kind, const QDate &anchor, int delta);

} // namespace fy_period
