/*
 * Reads the server's answer about loss-of-pay days and keeps track of which of them are picked.
 * The answer holds employees, each with a list of days, and a day is known everywhere by the text
 * that key() makes of employee and date. Sets of these keys pass through toggledAll and pruned,
 * and pickedDays finally turns them back into JSON entries by walking the answer again. The
 * remaining functions write the texts around this: period, reason, result and day labels. Nothing
 * is stored here; every function works from its arguments alone.
 */
#include "features/leave/models/lop_adjust_rules.h"

#include "core/json.h"
#include "features/hrms_client/models/payroll_common.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace lop_adjust {

namespace {

// A value that is not an array reads as an empty one, so a missing list gives no entries, and
// elements that are not objects are dropped.
QList<QJsonObject> objectsOf(const QJsonValue &list)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : list.toArray())
        if (v.isObject())
            out << v.toObject();
    return out;
}

QString dateText(const QJsonObject &day)
{
    return json::text(day.value(QStringLiteral("date")));
}

} // namespace

QList<QJsonObject> employees(const QJsonObject &answer)
{
    return objectsOf(answer.value(QStringLiteral("employees")));
}

QList<QJsonObject> days(const QJsonObject &employee)
{
    return objectsOf(employee.value(QStringLiteral("days")));
}

// Employee 12 on 2025-03-05 gives "12|2025-03-05". Picked sets hold these texts, so selection and
// lookup must both build them here.
QString key(const QJsonObject &employee, const QJsonObject &day)
{
    return json::text(employee.value(QStringLiteral("employee"))) + QLatin1Char('|') +
           dateText(day);
}

// Only a JSON true counts; the text "true", the number 1 or a missing key leaves the day closed.
bool isAdjustable(const QJsonObject &day)
{
    const QJsonValue v = day.value(QStringLiteral("adjustable"));
    return v.isBool() && v.toBool();
}

QList<QString> employeeAdjustableKeys(const QJsonObject &employee)
{
    QList<QString> keys;
    for (const QJsonObject &day : days(employee))
        if (isAdjustable(day))
            keys << key(employee, day);
    return keys;
}

QList<QString> adjustableKeys(const QJsonObject &answer)
{
    QList<QString> keys;
    for (const QJsonObject &employee : employees(answer))
        keys << employeeAdjustableKeys(employee);
    return keys;
}

QString period(const QJsonObject &answer, int month, int year)
{
    const QJsonValue p = answer.value(QStringLiteral("period"));
    // The server's own wording comes first. Otherwise month 3 of 2025 gives "March 2025", and a
    // month outside 1 to 12 appears as its number.
    if (!p.isUndefined() && !p.isNull())
        return json::text(p);
    const QString name = month >= 1 && month <= 12
                             ? QLocale(QLocale::English).standaloneMonthName(month)
                             : QString::number(month);
    return name + QLatin1Char(' ') + QString::number(year);
}

// Run over a fresh answer, it drops keys whose day is gone or no longer adjustable, and adds none.
QSet<QString> pruned(const QSet<QString> &picked, const QJsonObject &answer)
{
    const QList<QString> open = adjustableKeys(answer);
    QSet<QString> kept;
    for (const QString &k : open)
        if (picked.contains(k))
            kept.insert(k);
    return kept;
}

// Clears the keys if all are picked, otherwise picks all. With keys a and b, picked {a, x} becomes
// {a, b, x}, and a second call leaves {x}: picks outside keys are untouched.
QSet<QString> toggledAll(const QSet<QString> &picked, const QList<QString> &keys)
{
    QSet<QString> out = picked;
    if (keys.isEmpty())
        return out;
    const bool all =
        std::all_of(keys.begin(), keys.end(), [&](const QString &k) { return picked.contains(k); });
    for (const QString &k : keys) {
        if (all)
            out.remove(k);
        else
            out.insert(k);
    }
    return out;
}

// Goes by key alone and does not look at "adjustable"; that is the part of pruned. The employee
// value is passed on in its original JSON type, not as the text used in the key.
QJsonArray pickedDays(const QJsonObject &answer, const QSet<QString> &picked)
{
    QJsonArray out;
    for (const QJsonObject &employee : employees(answer))
        for (const QJsonObject &day : days(employee))
            if (picked.contains(key(employee, day)))
                out.append(QJsonObject{
                    {QStringLiteral("employee"), employee.value(QStringLiteral("employee"))},
                    {QStringLiteral("date"), dateText(day)}});
    return out;
}

QString reason(const QString &remark, const QString &period)
{
    const QString trimmed = remark.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Loss of pay adjusted for ") + period : trimmed;
}

QString dayCount(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" day") : QStringLiteral(" days"));
}

// With nothing skipped the text is like "3 days set to present" and the flag is false. Otherwise
// it is "2 set, 1 skipped — " plus the error of the first skipped entry only, and the flag is
// true.
Outcome outcome(const QJsonObject &answer, const QString &statusLabel)
{
    const qint64 updated =
        qint64(payroll_common::payrollNum(answer.value(QStringLiteral("updated"))));
    const QList<QJsonObject> skipped = objectsOf(answer.value(QStringLiteral("skipped")));
    if (skipped.isEmpty())
        return {dayCount(int(updated)) + QStringLiteral(" set to ") + statusLabel.toLower(), false};
    return {QString::number(updated) + QStringLiteral(" set, ") + QString::number(skipped.size()) +
                QStringLiteral(" skipped — ") +
                json::text(skipped.first().value(QStringLiteral("error"))),
            true};
}

// "2025-03-05" gives "Wed 5 Mar", in English whatever the system language; a text that is no date
// comes back unchanged.
QString dayLabel(const QString &date)
{
    const QDate d = json::date(QJsonValue(date));
    if (!d.isValid())
        return date;
    return QLocale(QLocale::English).toString(d, QStringLiteral("ddd d MMM"));
}

// The minus is written as text in front of the formatted number, marking the portion as a
// deduction.
QString portionText(const QJsonValue &portion)
{
    const double p = payroll_common::payrollNum(portion);
    return QStringLiteral("-") + payroll_common::payrollDays(p) + QLatin1Char(' ') +
           payroll_common::payrollDayWord(p);
}

} // namespace lop_adjust
