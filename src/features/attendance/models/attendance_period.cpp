/*
 * Turns anchor dates, or a pair of dates, into the from/to texts and labels of a period. Today is
 * handed in and not read from the clock: RegisterPeriod gets it with each call that needs it,
 * BreakdownPeriod keeps the one given at construction. RegisterPeriod switches on its kind and
 * reads that kind's anchor. BreakdownPeriod holds its starting period beside the dates now shown,
 * as ISO text parsed when date arithmetic is needed. applyRange(), showMonth() and reset() set
 * dates, label and shown month together, so the three stay in step.
 */
#include "features/attendance/models/attendance_period.h"

#include <QLocale>

namespace attendance_period {

QString iso(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

QDate parseIso(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

QString english(const QDate &date, const QString &pattern)
{
    // A fixed locale keeps month and day names English whatever language the system uses; it is
    // built on the first call and then reused.
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale.toString(date, pattern);
}

QDate weekStart(const QDate &date)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Monday moves by 0 and Sunday by 6:
    // Sunday 9 June 2024 gives Monday 3 June.
    return date.addDays(-(date.dayOfWeek() - 1));
}

int financialYearOf(const QDate &date)
{
    // The financial year starts on 1 April and is named by the year it starts in: 31 March 2025
    // gives 2024, 1 April 2025 gives 2025.
    return date.month() >= 4 ? date.year() : date.year() - 1;
}

Range rangeOf(const QDate &first, const QDate &last, const QDate &today)
{
    // Only the end is lowered. A period wholly in the future therefore has from after to, and
    // notStarted marks it: on 10 June, July gives 1 July, 10 June and true.
    return {iso(first), iso(last > today ? today : last), first > today};
}

Range monthRange(const QDate &month, const QDate &today)
{
    const QDate first(month.year(), month.month(), 1);
    // Stepping to the next 1st and back one day finds the month's end at any length: for February
    // 2024, 1 March less a day is the 29th.
    return rangeOf(first, first.addMonths(1).addDays(-1), today);
}

RegisterPeriod RegisterPeriod::startingAt(const QDate &today)
{
    RegisterPeriod p;
    p.goToCurrent(today);
    return p;
}

Range RegisterPeriod::range(const QDate &today) const
{
    switch (kind) {
    case Kind::Day:
        return rangeOf(day, day, today);
    case Kind::Month:
        return monthRange(monthAnchor, today);
    case Kind::Year:
        return rangeOf(QDate(year, 1, 1), QDate(year, 12, 31), today);
    case Kind::Week:
        // weekDate may be any day of its week, so the Monday is worked out here and the Sunday
        // lies six days later.
        return rangeOf(weekStart(weekDate), weekStart(weekDate).addDays(6), today);
    case Kind::FinancialYear:
        return rangeOf(QDate(fyAnchor, 4, 1), QDate(fyAnchor + 1, 3, 31), today);
    }
    // Reached only when kind holds a value outside the enumerators; the range is then empty.
    return {};
}

QString RegisterPeriod::label() const
{
    switch (kind) {
    case Kind::Day:
        return english(day, QStringLiteral("ddd, d MMM yyyy"));
    case Kind::Month:
        return english(monthAnchor, QStringLiteral("MMMM yyyy"));
    case Kind::Year:
        return QString::number(year);
    case Kind::Week: {
        const QDate monday = weekStart(weekDate);
        return english(monday, QStringLiteral("d MMM")) + QStringLiteral(" - ") +
               english(monday.addDays(6), QStringLiteral("d MMM yyyy"));
    }
    case Kind::FinancialYear:
        // The second year is cut to two digits and padded with a zero: 2008 gives "FY 2008-09",
        // 2099 gives "FY 2099-00".
        return QStringLiteral("FY %1-%2")
            .arg(fyAnchor)
            .arg((fyAnchor + 1) % 100, 2, 10, QLatin1Char('0'));
    }
    return {};
}

void RegisterPeriod::step(int delta)
{
    switch (kind) {
    case Kind::Day:
        day = day.addDays(delta);
        break;
    case Kind::Month:
        // goToCurrent() puts this anchor on the 1st, so addMonths() has no day to shorten, as it
        // would going from 31 January to February.
        monthAnchor = monthAnchor.addMonths(delta);
        break;
    case Kind::Year:
        year += delta;
        break;
    case Kind::Week:
        weekDate = weekDate.addDays(7 * delta);
        break;
    case Kind::FinancialYear:
        fyAnchor += delta;
        break;
    }
}

bool RegisterPeriod::isCurrent(const QDate &today) const
{
    switch (kind) {
    case Kind::Day:
        return day == today;
    case Kind::Month:
        return monthAnchor.year() == today.year() && monthAnchor.month() == today.month();
    case Kind::Year:
        return year == today.year();
    case Kind::Week:
        // Comparing the Mondays makes any two days of one week match, also when the week crosses
        // into a new year.
        return weekStart(weekDate) == weekStart(today);
    case Kind::FinancialYear:
        return fyAnchor == financialYearOf(today);
    }
    return false;
}

void RegisterPeriod::goToCurrent(const QDate &today)
{
    // All anchors are set, not just the one of the shown kind, so a later change of kind lands on
    // that kind's current period.
    day = today;
    weekDate = today;
    monthAnchor = QDate(today.year(), today.month(), 1);
    year = today.year();
    fyAnchor = financialYearOf(today);
}

QDate RegisterPeriod::exportMonthDefault(const QDate &today) const
{
    QDate pick;
    switch (kind) {
    case Kind::Day:
        pick = day;
        break;
    case Kind::Month:
        pick = monthAnchor;
        break;
    case Kind::Week:
        pick = weekDate;
        break;
    case Kind::Year:
    case Kind::FinancialYear:
        // A year or financial year points to no single month, so today's month is offered.
        pick = today;
        break;
    }
    QDate first(pick.year(), pick.month(), 1);
    const QDate current(today.year(), today.month(), 1);
    return first > current ? current : first;
}

// ---- BreakdownPeriod

BreakdownPeriod::BreakdownPeriod(QString periodFrom, QString periodTo, QString periodLabel,
                                 bool embedded, const QDate &today)
    : m_periodFrom(std::move(periodFrom)), m_periodTo(std::move(periodTo)),
      m_periodLabel(std::move(periodLabel)), m_embedded(embedded), m_today(today),
      m_from(m_periodFrom), m_to(m_periodTo), m_label(m_periodLabel)
{
    // m_from, m_to and m_label are copied from the period members, because the parameters have
    // been moved from by then. This relies on the period members being declared before them in the
    // class.
    m_shownMonth = wholeMonthOf(parseIso(m_periodFrom), parseIso(m_periodTo), m_today);
}

QDate BreakdownPeriod::pickerFirst() const
{
    const QDate from = parseIso(m_periodFrom);
    if (m_embedded)
        return from.isValid() ? from : m_today;
    // The floor gives way to a period that starts earlier: with today in 2025 it is 1 January
    // 2022, but a period from 1 April 2021 opens the picker there.
    const QDate floor(m_today.year() - 3, 1, 1);
    return from.isValid() && from < floor ? from : floor;
}

QDate BreakdownPeriod::pickerLast() const
{
    const QDate to = parseIso(m_periodTo);
    if (m_embedded)
        return to.isValid() ? to : m_today;
    return to.isValid() && to > m_today ? to : m_today;
}

bool BreakdownPeriod::narrowed() const
{
    // This compares text, not dates, so the period's texts must be written as iso() writes them
    // for equal days to match.
    return m_from != m_periodFrom || m_to != m_periodTo;
}

QString BreakdownPeriod::rangeLabel() const
{
    const QDate from = parseIso(m_from);
    const QDate to = parseIso(m_to);
    if (!from.isValid() || !to.isValid())
        return m_from + QStringLiteral(" – ") + m_to;
    if (from == to)
        return english(from, QStringLiteral("d MMM yyyy"));
    const bool sameYear = from.year() == to.year();
    const bool sameMonth = sameYear && from.month() == to.month();
    // The start leaves out what it shares with the end: "3 – 9 Jun", "28 May – 3 Jun", "30 Dec
    // 2024 – 5 Jan 2025".
    const QString start = english(from, sameMonth  ? QStringLiteral("d")
                                        : sameYear ? QStringLiteral("d MMM")
                                                   : QStringLiteral("d MMM yyyy"));
    const QString end =
        english(to, sameYear ? QStringLiteral("d MMM") : QStringLiteral("d MMM yyyy"));
    return start + QStringLiteral(" – ") + end;
}

QDate BreakdownPeriod::anchorMonth() const
{
    if (m_shownMonth.isValid())
        return m_shownMonth;
    // A range that is no whole month counts as the month it ends in: 20 May to 10 June steps from
    // June.
    QDate to = parseIso(m_to);
    if (!to.isValid())
        to = m_today;
    return QDate(to.year(), to.month(), 1);
}

bool BreakdownPeriod::canStepMonth(int step) const
{
    const QDate target = anchorMonth().addMonths(step);
    if (step < 1) {
        const QDate first = pickerFirst();
        // Compared by the 1st of the month, so a picker that starts on 15 April still lets April
        // be reached.
        return !(target < QDate(first.year(), first.month(), 1));
    }
    return !(target > QDate(m_today.year(), m_today.month(), 1));
}

bool BreakdownPeriod::applyRange(const QDate &start, const QDate &end)
{
    const QString from = iso(start);
    const QString to = iso(end);
    if (from == m_from && to == m_to)
        return false;
    m_from = from;
    m_to = to;
    m_shownMonth = wholeMonthOf(start, end, m_today);
    m_label = labelForRange(start, end);
    return true;
}

bool BreakdownPeriod::reset()
{
    if (!narrowed())
        return false;
    m_from = m_periodFrom;
    m_to = m_periodTo;
    // The label given at construction comes back, which need not be what labelForRange() would
    // build for the same dates.
    m_label = m_periodLabel;
    m_shownMonth = wholeMonthOf(parseIso(m_periodFrom), parseIso(m_periodTo), m_today);
    return true;
}

bool BreakdownPeriod::stepMonth(int step)
{
    if (!canStepMonth(step))
        return false;
    return showMonth(anchorMonth().addMonths(step));
}

bool BreakdownPeriod::showMonth(const QDate &anyDay)
{
    const QDate first(anyDay.year(), anyDay.month(), 1);
    if (first > m_today)
        return false;
    QDate last = first.addMonths(1).addDays(-1);
    if (last > m_today)
        last = m_today;
    // False here means the dates are already on show; the label stays as it is too.
    if (iso(first) == m_from && iso(last) == m_to)
        return false;
    m_shownMonth = first;
    m_from = iso(first);
    m_to = iso(last);
    m_label = english(first, QStringLiteral("MMMM yyyy"));
    return true;
}

QDate BreakdownPeriod::monthPickerInitial() const
{
    QDate initial = anchorMonth();
    // The anchor is a 1st and can lie before the picker's start: for an embedded period of 10 to
    // 20 June, 1 June is raised to 10 June.
    if (initial < pickerFirst())
        initial = pickerFirst();
    if (initial > pickerLast())
        initial = pickerLast();
    return initial;
}

QDate BreakdownPeriod::wholeMonthOf(const QDate &start, const QDate &end, const QDate &today)
{
    if (!start.isValid() || !end.isValid())
        return {};
    if (start.year() != end.year() || start.month() != end.month() || start.day() != 1)
        return {};
    const QDate monthEnd = start.addMonths(1).addDays(-1);
    // A running month counts as whole when it ends exactly today: on 10 June, 1 to 10 June gives 1
    // June, while 1 to 9 June gives an invalid date.
    if (end == monthEnd || (monthEnd > today && end == today))
        return start;
    return {};
}

QString BreakdownPeriod::labelForRange(const QDate &start, const QDate &end)
{
    // This label names months, not days: 3 to 9 June 2025 reads "June 2025". rangeLabel() is the
    // one that shows the days.
    if (start.year() == end.year() && start.month() == end.month())
        return english(start, QStringLiteral("MMMM yyyy"));
    const QString head = english(start, start.year() == end.year() ? QStringLiteral("MMM")
                                                                   : QStringLiteral("MMM yyyy"));
    return head + QStringLiteral(" – ") + english(end, QStringLiteral("MMM yyyy"));
}

} // namespace attendance_period
