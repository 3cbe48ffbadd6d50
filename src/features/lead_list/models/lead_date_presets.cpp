/*
 * Works out the date filter's preset ranges by plain calendar arithmetic on a given day, and turns
 * a range back into its chip text. The label lookup rebuilds the presets for the day it is given
 * and compares both ends, so a range has no stored link to the preset it came from.
 */
#include "features/lead_list/models/lead_date_presets.h"

#include <QLocale>

namespace {

QDate lastDayOfMonth(int year, int month)
{
    // Stepping back from the first of the next month needs no table of month lengths: February
    // 2024 goes to 1 March, then 29 February.
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

QString shortDay(const QDate &day)
{
    return QLocale(QLocale::English).toString(day, QStringLiteral("d MMM"));
}

} // namespace

QList<LeadDatePreset> LeadDatePresets::forToday(const QDate &today)
{
    const int y = today.year();
    const int m = today.month();
    // Qt counts Monday as 1 and Sunday as 7, so a Wednesday moves back 2 days and a Sunday 6.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate lastMonth = QDate(y, m, 1).addMonths(-1);
    // The integer division rounds down to a quarter: August gives 7 / 3 = 2, then 2 * 3 + 1 = 7,
    // July.
    const int quarterStart = (m - 1) / 3 * 3 + 1;
    // January to March belong to the financial year begun the April before: February 2025 gives
    // 2024.
    const int fyStart = m >= 4 ? y : y - 1;

    return {
        {QStringLiteral("Today"), QStringLiteral("Today"), QStringLiteral("today"), today, today},
        {QStringLiteral("Yesterday"), QStringLiteral("Yesterday"), QStringLiteral("history"),
         today.addDays(-1), today.addDays(-1)},
        {QStringLiteral("This Week"), QStringLiteral("This Week"), QStringLiteral("view_week"),
         monday, monday.addDays(6)},
        {QStringLiteral("This Month"), QStringLiteral("This Month"),
         QStringLiteral("calendar_view_month"), QDate(y, m, 1), lastDayOfMonth(y, m)},
        {QStringLiteral("Last Month"), QStringLiteral("Last Month"),
         QStringLiteral("calendar_month"), lastMonth,
         lastDayOfMonth(lastMonth.year(), lastMonth.month())},
        {QStringLiteral("This Quarter"), QStringLiteral("This Quarter"),
         QStringLiteral("date_range"), QDate(y, quarterStart, 1),
         lastDayOfMonth(y, quarterStart + 2)},
        {QStringLiteral("This Financial Year"), QStringLiteral("This FY"),
         QStringLiteral("account_balance"), QDate(fyStart, 4, 1), QDate(fyStart + 1, 3, 31)},
        {QStringLiteral("This Year"), QStringLiteral("This Year"), QStringLiteral("event"),
         QDate(y, 1, 1), QDate(y, 12, 31)},
    };
}

QString LeadDatePresets::rangeLabel(const QDate &from, const QDate &to, const QDate &today)
{
    if (!from.isValid() && !to.isValid())
        return {};
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Custom");
    // The label follows the day passed in: a range of 7 May alone reads "Today" on 7 May,
    // "Yesterday" on 8 May and "7 May - 7 May" on 9 May.
    for (const LeadDatePreset &preset : forToday(today)) {
        if (preset.from == from && preset.to == to)
            return preset.chipLabel;
    }
    return shortDay(from) + QStringLiteral(" - ") + shortDay(to);
}
