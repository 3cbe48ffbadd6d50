#include "features/leave/models/leave_calendar.h"

#include "features/attendance/models/attendance_day_rules.h"
#include "features/leave/models/leave_request.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>
#include <cmath>

namespace leave_calendar {

std::optional<int> weekOffDayFrom(const QJsonValue &value)
{
    return attendance_day::weekOffDayFrom(value);
}

QString weekOffDayLabel(const QJsonValue &value)
{
    static const QStringList names{QStringLiteral("Monday"),    QStringLiteral("Tuesday"),
                                   QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                                   QStringLiteral("Friday"),    QStringLiteral("Saturday"),
                                   QStringLiteral("Sunday")};
    const std::optional<int> day = weekOffDayFrom(value);
    return day && *day >= 0 && *day <= 6 ? names.at(*day) : names.last();
}

QString dayKey(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

HolidayKeys holidayKeysFrom(const QJsonArray &holidays)
{
    HolidayKeys keys;
    for (const QJsonValue &v : holidays) {
        if (!v.isObject())
            continue;
        const QJsonValue date = v.toObject().value(QStringLiteral("date"));
        if (date.isNull() || date.isUndefined())
            continue;
        keys.insert(leave_record::dateText(date));
    }
    return keys;
}

bool isWeekOff(const QDate &date, std::optional<int> weekOffDay)
{
    return attendance_day::isWeekOff(date, weekOffDay);
}

bool isWorkingDay(const QDate &date, const HolidayKeys &holidays, std::optional<int> weekOffDay)
{
    return date.isValid() && !isWeekOff(date, weekOffDay) && !holidays.contains(dayKey(date));
}

int workingDaysBetween(const QDate &start, const QDate &end, const HolidayKeys &holidays,
                       std::optional<int> weekOffDay)
{
    if (!start.isValid() || !end.isValid() || end < start)
        return 0;
    int count = 0;
    for (QDate d = start; d <= end; d = d.addDays(1)) {
        if (isWorkingDay(d, holidays, weekOffDay))
            ++count;
    }
    return count;
}

double leaveDays(const QDate &start, const QDate &end, bool halfDay, const HolidayKeys &holidays,
                 std::optional<int> weekOffDay)
{
    if (halfDay)
        return isWorkingDay(start, holidays, weekOffDay) ? 0.5 : 0.0;
    return workingDaysBetween(start, end, holidays, weekOffDay);
}

QString formatDays(double days)
{
    if (!std::isfinite(days))
        return QStringLiteral("0");
    if (days == std::trunc(days))
        return QString::number(static_cast<qint64>(days));
    return QString::number(days, 'f', 1);
}

QString dayWord(double days)
{
    return days == 1.0 ? QStringLiteral(" day") : QStringLiteral(" days");
}

QString daysText(double days)
{
    return formatDays(days) + dayWord(days);
}

std::optional<QString> unpaidOnApprovalNote(const QJsonObject &request, bool forApplicant)
{
    const QJsonValue status = request.value(QStringLiteral("status"));
    if (!status.isUndefined() && !status.isNull() &&
        leave_record::status(request) != leave_record::pending())
        return std::nullopt;
    const double unpaid = leave_record::number(request.value(QStringLiteral("unpaid_on_approval")));
    if (!(unpaid > 0))
        return std::nullopt;
    const double paid = leave_record::days(request) - unpaid;
    const QString core =
        paid > 0 ? daysText(paid) + QStringLiteral(" paid, ") + daysText(unpaid) +
                       QStringLiteral(" unpaid (LWP)")
                 : QStringLiteral("all ") + daysText(unpaid) + QStringLiteral(" unpaid (LWP)");
    if (forApplicant)
        return QStringLiteral("Once approved: ") + core +
               QStringLiteral(" — unpaid days come off your salary.");
    return QStringLiteral("Approving makes it ") + core +
           QStringLiteral(". An HR admin can choose how many days are paid from Leave Approvals.");
}

} // namespace leave_calendar
