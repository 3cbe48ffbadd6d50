/*
 * Turns a kind and its anchor date into a first and last day, a label and a step. Day, week and
 * month keep separate anchors, so a change of kind and back returns to the one last shown.
 */
#include "features/attendance/models/report_period.h"

#include <QLocale>

namespace {

QString dayText(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("d MMM yyyy"));
}

} // namespace

ReportPeriod::ReportPeriod(Kind kind, const QDate &today)
    : m_kind(kind), m_today(today), m_day(today), m_weekOf(today),
      m_month(today.year(), today.month(), 1)
{}

void ReportPeriod::setCustomRange(const std::pair<QDate, QDate> &range)
{
    m_custom = range;
    m_kind = Kind::Custom;
}

std::pair<QDate, QDate> ReportPeriod::range() const
{
    switch (m_kind) {
    case Kind::Day:
        return {m_day, m_day};
    case Kind::Week: {
        // dayOfWeek is 1 for Monday and 7 for Sunday, so a Wednesday goes back 2 days and a Sunday
        // 6.
        const QDate monday = m_weekOf.addDays(-(m_weekOf.dayOfWeek() - 1));
        return {monday, monday.addDays(6)};
    }
    case Kind::Month:
        // The anchor is the 1st, so one month on and one day back is the last day, 29 February in
        // a leap year.
        return {m_month, m_month.addMonths(1).addDays(-1)};
    case Kind::Custom:
        break;
    }
    return m_custom ? *m_custom : std::pair<QDate, QDate>{m_today, m_today};
}

QString ReportPeriod::label() const
{
    switch (m_kind) {
    case Kind::Day:
        return dayText(m_day);
    case Kind::Month:
        return QLocale::c().toString(m_month, QStringLiteral("MMMM yyyy"));
    case Kind::Custom:
        if (!m_custom)
            return QStringLiteral("Pick dates");
        break;
    case Kind::Week:
        break;
    }
    const auto r = range();
    return dayText(r.first) + QStringLiteral(" - ") + dayText(r.second);
}

void ReportPeriod::shift(int step)
{
    switch (m_kind) {
    case Kind::Day:
        m_day = m_day.addDays(step);
        break;
    case Kind::Week:
        m_weekOf = m_weekOf.addDays(7 * step);
        break;
    case Kind::Month:
        m_month = m_month.addMonths(step);
        break;
    case Kind::Custom:
        break;
    }
}

QString ReportPeriod::apiDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

