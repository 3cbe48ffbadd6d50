#pragma once

// The pure rules of the salary structure form: reading typed amounts, writing stored numbers
// back into fields, the payroll month an effective date falls in, and the date texts.

#include <QDate>
#include <QString>

#include <optional>

class QJsonValue;

namespace salary_form {

// The typed text, trimmed, as a plain number ("25000", "12.5", ".5"); none when empty or not a
// number ("1.2.3", ".").
std::optional<double> typedNumber(const QString &text);
// typedNumber, 0 when none.
double typedAmount(const QString &text);
// What is sent for a rupee amount typed as text: an integer when typed without a point, else a
// real; 0 when empty or unreadable.
QJsonValue typedJson(const QString &text);
// A number as written into a field: 25000.0 gives "25000", 12.5 gives "12.5".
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
