#pragma once

// Which month an export covers: the current month or one of the ten years before it, never a
// month still to come.

#include "core/utils/date_utils.h"
#include <QDate>

struct ExportMonthChoice
{
    QDate now;
    int minYear = 0;
    int year = 0;
    int month = 1;

    // Opens on initial's month, or on the current month when initial lies after its first day;
    // a year before minYear is raised to minYear.
    static ExportMonthChoice start(const QDate &initial, const QDate &now = date_utils::todayIst());

    bool isFuture(int y, int m) const;
    bool canGoBack() const { return minYear < year; }
    bool canGoForward() const { return year < now.year(); }
    // Moves the year on show by delta inside [minYear, year of now]; a month that would lie in
    // the future becomes the current month.
    void changeYear(int delta);
    // Chooses month m of the year on show unless it lies in the future.
    bool choose(int m);
    // The first day of the chosen month.
    QDate answer() const { return QDate(year, month, 1); }
};
