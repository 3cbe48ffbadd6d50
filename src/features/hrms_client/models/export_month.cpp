/*
 * Keeps a year and month within a range fixed by start(), which also stores the day later checks
 * compare with.
 */
#include "features/hrms_client/models/export_month.h"

ExportMonthChoice ExportMonthChoice::start(const QDate &initial, const QDate &now)
{
    ExportMonthChoice c;
    c.now = now;
    c.minYear = now.year() - 10;
    const QDate firstOfNow(now.year(), now.month(), 1);
    QDate from = initial.isValid() ? initial : firstOfNow;
    if (from > firstOfNow)
        from = firstOfNow;
    // Only the year is raised: with a minYear of 2015, March 2012 opens on March 2015.
    c.year = std::max(from.year(), c.minYear);
    c.month = from.month();
    return c;
}

bool ExportMonthChoice::isFuture(int y, int m) const
{
    return y > now.year() || (y == now.year() && m > now.month());
}

void ExportMonthChoice::changeYear(int delta)
{
    const int y = year + delta;
    // A step outside the range is ignored, not shortened.
    if (y < minYear || y > now.year())
        return;
    year = y;
    // With June 2025 as the current month, going forward from November 2024 lands on June 2025.
    if (isFuture(year, month))
        month = now.month();
}

bool ExportMonthChoice::choose(int m)
{
    if (m < 1 || m > 12 || isFuture(year, m))
        return false;
    month = m;
    return true;
}
