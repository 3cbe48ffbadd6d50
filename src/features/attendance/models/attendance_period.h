#pragma once

// The periods of the attendance register (a day, month, year, week or financial year) and the
// dates the employee breakdown shows. Dates are local calendar dates, written yyyy-MM-dd; a
// range never runs past today.

#include <QDate>
#include <QString>

namespace attendance_period {

enum class Kind { Day, Month, Year, Week, FinancialYear };

struct Range
{
    QString from;
    QString to;
    bool notStarted = false;
};

QString iso(const QDate &date);
QDate parseIso(const QString &text);
// English date text with a Qt pattern.
QString english(const QDate &date, const QString &pattern);
QDate weekStart(const QDate &date);
int financialYearOf(const QDate &date);
// first .. last (lowered to today); not started when first lies after today.
Range rangeOf(const QDate &first, const QDate &last, const QDate &today);
// The whole month of `month` as a download range.
Range monthRange(const QDate &month, const QDate &today);

// The register's period: its kind and one anchor per kind.
struct RegisterPeriod
{
    Kind kind = Kind::Month;
    QDate day;
    QDate monthAnchor;
    int year = 0;
    QDate weekDate;
    int fyAnchor = 0;

    static RegisterPeriod startingAt(const QDate &today);

    Range range(const QDate &today) const;
    QString label() const;
    // Moves the anchor of the shown kind by delta steps.
    void step(int delta);
    bool isCurrent(const QDate &today) const;
    void goToCurrent(const QDate &today);
    // The month a download offers first, never after the current month.
    QDate exportMonthDefault(const QDate &today) const;
};

// The dates of the employee breakdown: starts on the register's period; in the dialog it can
// move to any range or month from 1 January three years back to today, embedded it stays
// inside the register's period. Each change reports whether the dates changed (a reload).
class BreakdownPeriod
{
public:
    BreakdownPeriod(QString periodFrom, QString periodTo, QString periodLabel, bool embedded,
                    const QDate &today);

    QString from() const { return m_from; }
    QString to() const { return m_to; }
    QString label() const { return m_label; }
    QDate shownMonth() const { return m_shownMonth; }

    QDate pickerFirst() const;
    QDate pickerLast() const;
    bool narrowed() const;
    QString rangeLabel() const;
    QDate anchorMonth() const;
    bool canStepMonth(int step) const;

    bool applyRange(const QDate &start, const QDate &end);
    bool reset();
    bool stepMonth(int step);
    bool showMonth(const QDate &anyDay);
    // The initial date of the month picker.
    QDate monthPickerInitial() const;

    // The 1st of the month when start..end is that whole month (to today for the running one).
    static QDate wholeMonthOf(const QDate &start, const QDate &end, const QDate &today);
    static QString labelForRange(const QDate &start, const QDate &end);

private:
    QString m_periodFrom, m_periodTo, m_periodLabel;
    bool m_embedded;
    QDate m_today;
    QString m_from, m_to, m_label;
    QDate m_shownMonth;
};

} // namespace attendance_period
