/*
 * Places a cycle before, inside or after its start and end dates and words the result. Date texts
 * run through readDateTime and then readDate, which brings them to India calendar days, so the
 * comparisons are between whole days. perfWhen decides the state and perfWhenLine builds its
 * sentence on that decision.
 */
#include "features/hrms_client/models/performance_common.h"

#include "core/utils/date_utils.h"

#include <QLocale>

namespace performance_common {

QDateTime readDateTime(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    // A date text only: a longer one is a moment (Qt reads the date off its start too).
    const QDate day = text.size() == 10 ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (day.isValid())
        return date_utils::istDayStart(day);
    // A time without a zone is India's; a moment falls on its India date (calendarDay).
    return date_utils::parseMoment(text);
}

namespace {

QDate readDate(const QString &text)
{
    const QDateTime dt = readDateTime(text);
    return dt.isValid() ? date_utils::calendarDay(dt) : QDate();
}

QString shortMonth(const QDate &d)
{
    // Fixed to English so that month names do not follow the machine's locale.
    return QLocale(QLocale::English).monthName(d.month(), QLocale::ShortFormat);
}

} // namespace

PerfWhen perfWhen(const QString &start, const QString &end, const QDate &today)
{
    // An unreadable date is skipped in its own test, so a cycle with neither date readable counts
    // as running.
    const QDate s = readDate(start);
    const QDate e = readDate(end);
    if (s.isValid() && today < s)
        return PerfWhen::Upcoming;
    // The end day itself still belongs to the cycle; it ends the day after.
    if (e.isValid() && today > e)
        return PerfWhen::Ended;
    return PerfWhen::Running;
}

QString perfWhenLine(const QString &start, const QString &end, const QDate &today)
{
    const QDate s = readDate(start);
    const QDate e = readDate(end);
    switch (perfWhen(start, end, today)) {
    case PerfWhen::Ended: {
        // This state needs today to be past the end, so days is at least 1: an end on 31 March
        // seen on 2 April gives "Ended 2 days ago".
        const qint64 days = e.isValid() ? e.daysTo(today) : 0;
        return days == 1 ? QStringLiteral("Ended yesterday")
                         : QStringLiteral("Ended %1 days ago").arg(days);
    }
    case PerfWhen::Upcoming: {
        const qint64 days = s.isValid() ? today.daysTo(s) : 0;
        return days == 1 ? QStringLiteral("Starts tomorrow")
                         : QStringLiteral("Starts in %1 days").arg(days);
    }
    case PerfWhen::Running:
        break;
    }
    const qint64 days = e.isValid() ? today.daysTo(e) : 0;
    if (days == 0)
        return QStringLiteral("Ends today");
    if (days == 1)
        return QStringLiteral("1 day left");
    return QStringLiteral("%1 days left").arg(days);
}

QString perfSpan(const QString &start, const QString &end)
{
    const QDate s = readDate(start);
    const QDate e = readDate(end);
    // One unreadable date is enough to show both raw texts unchanged.
    if (!s.isValid() || !e.isValid())
        return start + QStringLiteral(" to ") + end;
    // "2025-04-01" and "2026-03-31" differ in year, so the span reads "1 Apr 2025 – 31 Mar 2026".
    const QString from =
        s.year() == e.year()
            ? QStringLiteral("%1 %2").arg(s.day()).arg(shortMonth(s))
            : QStringLiteral("%1 %2 %3").arg(s.day()).arg(shortMonth(s)).arg(s.year());
    return QStringLiteral("%1 – %2 %3 %4").arg(from).arg(e.day()).arg(shortMonth(e)).arg(e.year());
}

} // namespace performance_common
