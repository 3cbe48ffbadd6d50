/*
 * Turns two raw JSON values of an employee record, a joining date and a month, into display text.
 * Both functions keep no state and accept a value of whatever JSON type, reading it through
 * person_name::text where a text form is needed. A date goes on through readDateTime and
 * calendarDay, so tenure is counted in whole India days.
 */
#include "features/hrms_client/models/my_space_text.h"

#include "core/utils/date_utils.h"
#include "features/hrms_client/models/performance_common.h"
#include "features/hrms_client/models/person_name.h"

#include <QStringList>

#include <cmath>

namespace my_space_ui {

QString msTenure(const QJsonValue &joiningDate, const QDateTime &now)
{
    // Calendar days in India: a date text is its own day, a moment its India date.
    const QDateTime joined = performance_common::readDateTime(person_name::text(joiningDate));
    if (!joined.isValid() || !now.isValid())
        return {};
    const QDate j = date_utils::calendarDay(joined);
    const QDate t = date_utils::calendarDay(now);
    if (j > t)
        return {};
    // Counts calendar months, then takes one back while this month's joining day is not reached.
    // From 31 January to 29 February 2024 the difference is 1, but 29 is below 31, so months is 0
    // and the text is "29 days".
    int months = (t.year() - j.year()) * 12 + (t.month() - j.month());
    if (t.day() < j.day())
        --months;
    if (months < 1) {
        const qint64 days = j.daysTo(t);
        return days > 1 ? QStringLiteral("%1 days").arg(days) : QStringLiteral("Joined today");
    }
    // 26 months split into 2 years and a rest of 2, giving "2 yrs 2 mos"; a zero part is left out.
    const int years = months / 12;
    const int rest = months % 12;
    const QString monthWord = rest == 1 ? QStringLiteral("mo") : QStringLiteral("mos");
    const QString yearWord = years == 1 ? QStringLiteral("yr") : QStringLiteral("yrs");
    if (years == 0)
        return QStringLiteral("%1 %2").arg(rest).arg(monthWord);
    if (rest == 0)
        return QStringLiteral("%1 %2").arg(years).arg(yearWord);
    return QStringLiteral("%1 %2 %3 %4").arg(years).arg(yearWord).arg(rest).arg(monthWord);
}

QString msMonthName(const QJsonValue &month)
{
    static const QStringList names = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    bool ok = false;
    int n = 0;
    if (month.isDouble()) {
        const double d = month.toDouble();
        // A fraction such as 3.5 is no month, and leaving n at 0 sends it to the text form below.
        ok = d == std::floor(d);
        n = ok ? int(d) : 0;
    } else if (month.isString()) {
        n = month.toString().toInt(&ok);
    }
    if (ok && n >= 1 && n <= 12)
        return names[n - 1];
    // An absent value prints as "null", as the server's own value would.
    return month.isNull() || month.isUndefined() ? QStringLiteral("null")
                                                 : person_name::text(month);
}

} // namespace my_space_ui
