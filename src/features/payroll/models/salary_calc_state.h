#pragma once

// What the salary calculation screen knows (employee, month, optional date range, the server's
// answer) and every label, note and slip value derived from it. Every figure is the server's.

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace salary_calc {

struct DateRange
{
    QDate start;
    QDate end; // inclusive
    bool operator==(const DateRange &) const = default;
};

// "March 2025".
QString monthLabel(int month, int year);
// "5 Mar" for a date text; a text that is no date unchanged; absent gives "".
QString shortDate(const QString &text);
// "Mon, 05 Jan" for a date text; a text that is no date unchanged.
QString dayLabel(const QString &text);
// The month's last day, or today when that lies after today.
QDate lastAskableDay(int month, int year, QDate today);
// The first year the month picker offers: year when it is before today's year minus 2.
int firstPickableYear(int year, QDate today);
// The range picker's starting range: the current range, else the shown month up to its last
// askable day.
DateRange initialRange(const std::optional<DateRange> &range, int month, int year, QDate today);

struct SalaryCalcState
{
    qint64 employeeId = 0;
    QString callerName;
    int month = 1;
    int year = 2000;
    std::optional<DateRange> range;
    std::optional<QJsonObject> answer;
    bool loading = true;
    std::optional<QString> error;

    bool isRange() const { return range.has_value(); }
    QJsonObject employee() const;
    bool prorated() const;
    bool monthInProgress() const;
    QString monthLabel() const;
    QString period() const;
    QString periodLabel() const;
    QString coversTo() const;
    bool adjustable() const { return !isRange(); }
    bool canSlip() const;
    QString slipStatus() const;
    // The employee's name from the answer, else the caller's.
    QString displayName() const;
    QString title() const;
    QString subtitle() const;
    QString slipHeading() const;
    QString slipFootnote() const;
    // The employee object with the slip's month, year, labels, notes and status on top.
    QJsonObject slipData() const;
    // "Salary slip" view's subtitle: "Name • period" or the period alone.
    QString slipSubtitle() const;
};

} // namespace salary_calc
