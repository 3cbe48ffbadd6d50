#pragma once

// A month calendar shows the days outside its date range as it shows another month's days
// (greyed), so a day that cannot be picked never looks pickable: a click on it leaves the
// selected day as it was. Installed once on the application, for every calendar.

class QCalendarWidget;

namespace calendar_days {

void install();
// Brings the greyed days of the calendar's shown month up to date with its range.
void markOutOfRange(QCalendarWidget *calendar);

} // namespace calendar_days
