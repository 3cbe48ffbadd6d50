/*
 * Builds the date windows of the meetings filter and words them for the screen and for request
 * parameters. The factory methods fix the kind along with inclusive first and last days, and
 * label() and the month checks go by that kind, not by the days covered. A range from 1 to 31
 * March is therefore not a month here.
 */
#include "features/meetings/models/meeting_period.h"

#include "core/utils/date_utils.h"

#include <QLocale>

namespace {

QString periodDay(const QDate &d, const char *pattern)
{
    // The C locale keeps month names English whatever the system language.
    return QLocale::c().toString(d, QLatin1String(pattern));
}

} // namespace

CrmMeetingPeriod::CrmMeetingPeriod(QString kind, QDate from, QDate to)
    : m_kind(std::move(kind)), m_from(from), m_to(to)
{}

QDate CrmMeetingPeriod::todayInIndia()
{
    return date_utils::todayIst();
}

CrmMeetingPeriod CrmMeetingPeriod::thisWeek(const QDate &today)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday. Thursday 6 Mar 2025 is day 4, so 3 days
    // are taken off, giving 3 Mar, and the week ends on 9 Mar.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    return CrmMeetingPeriod(QStringLiteral("week"), monday, monday.addDays(6));
}

CrmMeetingPeriod CrmMeetingPeriod::month(int year, int month)
{
    const QDate first(year, month, 1);
    // Stepping back from the next month's first day finds the month's length: February 2024 goes
    // to 1 Mar, then 29 Feb.
    return CrmMeetingPeriod(QStringLiteral("month"), first, first.addMonths(1).addDays(-1));
}

CrmMeetingPeriod CrmMeetingPeriod::range(const QDate &first, const QDate &last)
{
    return CrmMeetingPeriod(QStringLiteral("range"), first, last);
}

QString CrmMeetingPeriod::fromParam() const
{
    return m_from.toString(QStringLiteral("yyyy-MM-dd"));
}

QString CrmMeetingPeriod::toParam() const
{
    return m_to.toString(QStringLiteral("yyyy-MM-dd"));
}

QString CrmMeetingPeriod::span(bool withYear) const
{
    const QString dash = QStringLiteral(" – ");
    if (m_from == m_to)
        return periodDay(m_from, withYear ? "d MMM yyyy" : "d MMM");
    // Across a new year both years are shown even when withYear is false, as in "30 Dec 2024 – 5
    // Jan 2025".
    if (m_from.year() != m_to.year())
        return periodDay(m_from, "d MMM yyyy") + dash + periodDay(m_to, "d MMM yyyy");
    // Within one month its name appears once, "3 – 9 Mar"; otherwise both ends carry it, "28 Feb –
    // 6 Mar". The years are already known to be equal.
    const QString start =
        m_from.month() == m_to.month() ? QString::number(m_from.day()) : periodDay(m_from, "d MMM");
    QString text = start + dash + periodDay(m_to, "d MMM");
    if (withYear)
        text += QLatin1Char(' ') + QString::number(m_to.year());
    return text;
}

QString CrmMeetingPeriod::label() const
{
    if (m_kind == QLatin1String("week"))
        return QStringLiteral("This week · ") + span(false);
    if (m_kind == QLatin1String("month"))
        return periodDay(m_from, "MMM yyyy");
    return span(true);
}

bool CrmMeetingPeriod::isThisMonth(const QDate &today) const
{
    return m_kind == QLatin1String("month") && m_from.year() == today.year() &&
           m_from.month() == today.month();
}

bool CrmMeetingPeriod::isLastMonth(const QDate &today) const
{
    // Going through a date carries the year: in January 2025 the previous month is December 2024.
    const QDate previous = QDate(today.year(), today.month(), 1).addMonths(-1);
    return m_kind == QLatin1String("month") && m_from.year() == previous.year() &&
           m_from.month() == previous.month();
}
