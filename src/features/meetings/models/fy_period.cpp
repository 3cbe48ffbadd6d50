/*
 * Computes financial-year periods from plain dates, without stored state. Labels and quarter or
 * half numbers rest on fy and fyMonth, which count from April, while step moves an anchor by
 * calendar months. Both lean on firstOfMonth to carry months across a year's end.
 */
#include "features/meetings/models/fy_period.h"

#include <QLocale>

namespace fy_period {

namespace {

// A fixed locale keeps month names in English whatever the system language.
QLocale fyLocale()
{
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

// The first day of (year, month) where month may run past 12 or below 1.
QDate firstOfMonth(int year, int month)
{
    // Counting months from year 0 makes the carry a division: (2025, 15) gives 24314, so year
    // 2026, remainder 2, March. The negative branch rounds down, as C++ division would round
    // towards zero.
    const int zeroBased = year * 12 + (month - 1);
    const int y = zeroBased >= 0 ? zeroBased / 12 : -((-zeroBased + 11) / 12);
    return QDate(y, zeroBased - y * 12 + 1, 1);
}

} // namespace

int fy(const QDate &date)
{
    return date.month() >= 4 ? date.year() : date.year() - 1;
}

int fyMonth(const QDate &date)
{
    // The remainder of a negative number is negative in C++, hence the added 12: January gives -3,
    // then 9.
    return ((date.month() - 4) % 12 + 12) % 12;
}

QString fyText(int year)
{
    // The modulo and padding handle a century's end: 2099 gives "FY 2099-00".
    return QStringLiteral("FY %1-%2").arg(year).arg((year + 1) % 100, 2, 10, QLatin1Char('0'));
}

QString iso(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

int quarterOf(const QDate &date)
{
    return fyMonth(date) / 3 + 1;
}

int halfOf(const QDate &date)
{
    return fyMonth(date) / 6 + 1;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Custom:
        return QStringLiteral("custom");
    case Kind::Week:
        return QStringLiteral("week");
    case Kind::Month:
        return QStringLiteral("month");
    case Kind::Quarter:
        return QStringLiteral("quarter");
    case Kind::Half:
        return QStringLiteral("half");
    case Kind::Fy:
        break;
    }
    return QStringLiteral("fy");
}

QString labelFor(Kind kind, const QDate &date)
{
    const QLocale locale = fyLocale();
    const int year = fy(date);
    const int m = fyMonth(date);
    switch (kind) {
    case Kind::Custom:
        return {};
    case Kind::Week: {
        // dayOfWeek runs from Monday 1 to Sunday 7, so a Thursday goes back three days.
        const QDate monday = date.addDays(1 - date.dayOfWeek());
        const QDate sunday = monday.addDays(6);
        return locale.toString(monday, QStringLiteral("d MMM")) + QStringLiteral(" – ") +
               locale.toString(sunday, QStringLiteral("d MMM yyyy"));
    }
    case Kind::Month:
        return locale.toString(date, QStringLiteral("MMMM yyyy"));
    case Kind::Quarter: {
        const int n = m / 3;
        return QStringLiteral("Q%1 %2 · %3–%4")
            .arg(n + 1)
            .arg(fyText(year),
                 locale.toString(firstOfMonth(year, 3 * n + 4), QStringLiteral("MMM")),
                 locale.toString(firstOfMonth(year, 3 * n + 6), QStringLiteral("MMM")));
    }
    case Kind::Half:
        return QStringLiteral("H%1 %2 · %3")
            .arg(m / 6 + 1)
            .arg(fyText(year), m < 6 ? QStringLiteral("Apr–Sep") : QStringLiteral("Oct–Mar"));
    case Kind::Fy:
        break;
    }
    return QStringLiteral("%1 · Apr %2 – Mar %3").arg(fyText(year)).arg(year).arg(year + 1);
}

QDate step(Kind kind, const QDate &anchor, int delta)
{
    switch (kind) {
    case Kind::Week:
        return anchor.addDays(7 * delta);
    case Kind::Month:
        // Landing on the first avoids missing days: 31 January plus one gives 1 February.
        return firstOfMonth(anchor.year(), anchor.month() + delta);
    case Kind::Quarter:
        // The result lies inside the target quarter, not at its start: 20 May plus one gives 1
        // August.
        return firstOfMonth(anchor.year(), anchor.month() + 3 * delta);
    case Kind::Half:
        return firstOfMonth(anchor.year(), anchor.month() + 6 * delta);
    case Kind::Fy:
        return firstOfMonth(anchor.year() + delta, anchor.month());
    case Kind::Custom:
        break;
    }
    return anchor;
}

} // namespace fy_period
