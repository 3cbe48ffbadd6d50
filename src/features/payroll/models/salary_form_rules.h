#pragma once

// The pure rules of the salary structure form: reading typed amounts, writing stored numbers
// back into fields, the payroll month an effective date falls in, and the date texts.

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>

class QJsonValue;

namespace salary_form {

// A typed amount (rupees, or a percentage in hundredths) in paise: digits, grouping commas and
// at most two decimals ("25,000", "12.5"); none when empty, negative, not a number or with more
// decimals ("1500.555").
std::optional<qint64> typedPaise(const QString &text);
// typedPaise, 0 when none.
qint64 typedPaiseOr0(const QString &text);
// pct (in hundredths of a percent: 33.33 % is 3333) of base paise, rounded once half away
// from zero: 33.33 % of ₹33,333 is ₹11,109.89.
qint64 percentOfPaise(qint64 basePaise, qint64 pctHundredths);
// A stored number as written into a field, rounded to two decimals: 25000.0 gives "25000",
// 12.5 gives "12.5", 1500.555 gives "1500.56".
QString plain(double value);

// The first payroll month a date takes effect in: the first of its own month up to the 28th,
// else the first of the next month.
QDate firstPayrollMonth(QDate date);
// "March 2026".
QString monthYear(QDate month);
// "5 Mar 2026".
QString dayMonthYear(QDate date);
// A stored date text ("2025-03-01", possibly longer) as dayMonthYear; any other text unchanged.
QString storedDateText(const QString &value);
// Whether date lies before the stored date text: the first 10 characters compared with
// yyyy-MM-dd; a text shorter than 10 characters never puts a date before it.
bool isBefore(QDate date, const QString &value);

} // namespace salary_form
