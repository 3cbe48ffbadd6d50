#pragma once

// Reading the loss-of-pay answer of one payroll month (employees with their unpaid days) and
// the choices made on it: which days are ticked (keys "<employee>|<date>"), the override
// request's days and reason, and the words of the outcome.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace lop_adjust {

// The answer's "employees" (objects only).
QList<QJsonObject> employees(const QJsonObject &answer);
// An entry's "days" (objects only).
QList<QJsonObject> days(const QJsonObject &employee);
// "<employee>|<date>".
QString key(const QJsonObject &employee, const QJsonObject &day);
// Only a day whose "adjustable" is exactly true.
bool isAdjustable(const QJsonObject &day);
// The adjustable keys of every employee of the answer.
QList<QString> adjustableKeys(const QJsonObject &answer);
// The adjustable keys of one employee entry.
QList<QString> employeeAdjustableKeys(const QJsonObject &employee);
// The answer's "period", else the English month name, a space and the year.
QString period(const QJsonObject &answer, int month, int year);

// Keeps only the picked keys that still name an adjustable day of the answer.
QSet<QString> pruned(const QSet<QString> &picked, const QJsonObject &answer);
// All of keys taken out of picked when every one is there, else all added.
QSet<QString> toggledAll(const QSet<QString> &picked, const QList<QString> &keys);
// {employee (as received), date (text)} for each picked day, in the answer's order.
QJsonArray pickedDays(const QJsonObject &answer, const QSet<QString> &picked);

// The trimmed remark, or "Loss of pay adjusted for <period>" when it is blank.
QString reason(const QString &remark, const QString &period);
// "<n> day(s)".
QString dayCount(int n);
// After an answered override: the message and whether it reads as an error (days skipped).
struct Outcome
{
    QString text;
    bool error = false;
};
Outcome outcome(const QJsonObject &answer, const QString &statusLabel);

// "EEE d MMM" of a date text, or the text itself when it is no date.
QString dayLabel(const QString &date);
// "-1 day", "-0.5 days".
QString portionText(const QJsonValue &portion);

} // namespace lop_adjust
