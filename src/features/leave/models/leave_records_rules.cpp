#include "features/leave/models/leave_records_rules.h"

#include "core/json.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/models/leave_visuals.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <cmath>

namespace leave_records {

namespace {

QString lrDays(double days)
{
    return leave_calendar::formatDays(days);
}

double lrNum(const QJsonValue &value)
{
    return leave_record::number(value);
}

} // namespace

std::optional<double> typedDays(const QString &text)
{
    const std::optional<double> n = json::parsePlainNumber(text.trimmed());
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    return *n;
}

bool isHalfDayStep(double days)
{
    if (!std::isfinite(days))
        return false;
    const double halves = days * 2;
    return halves == std::floor(halves);
}

std::optional<QDate> dayOf(const QJsonValue &value)
{
    const QDate date = leave_record::date(value);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString shortDate(const QJsonValue &value)
{
    if (const std::optional<QDate> d = dayOf(value))
        return QLocale::c().toString(*d, QStringLiteral("d MMM yyyy"));
    return leave_record::dateText(value);
}

Outcome allocationOutcome(const AllocationChange &change, const QString &typed)
{
    const std::optional<double> total = typedDays(typed);
    if (!total)
        return {QStringLiteral("Type the total the year should grant."), false};
    if (*total < change.used)
        return {lrDays(change.used)
                    + QStringLiteral(" day(s) have already been taken, so the year can't grant "
                                     "only ")
                    + lrDays(*total) + QStringLiteral("."),
                true};
    QString text = lrDays(*total - change.used) + QStringLiteral(" day(s) left to take");
    if (*total == change.current)
        text += QStringLiteral(", unchanged.");
    else
        text += QStringLiteral(", was ") + lrDays(change.current - change.used) + QStringLiteral(".");
    return {text, false};
}

std::optional<QString> stepAllocation(const QString &typed, double delta)
{
    const std::optional<double> total = typedDays(typed);
    if (!total)
        return std::nullopt;
    const double next = *total + delta;
    if (next < 0)
        return std::nullopt;
    return lrDays(next);
}

AllocationResult checkAllocation(const AllocationChange &change, const QString &typed,
                                 const QString &reason)
{
    const std::optional<double> total = typedDays(typed);
    if (!total || *total < 0)
        return {QStringLiteral("That isn't a number of days."), {}, {}};
    // Only whole and half days: the figure sent must be the figure checked.
    if (!isHalfDayStep(*total))
        return {QStringLiteral("Allocations go in whole or half days (12 or 12.5)."), {}, {}};
    if (*total == change.current)
        return {QStringLiteral("That is what it is already allocated."), {}, {}};
    if (*total < change.used)
        return {lrDays(change.used)
                    + QStringLiteral(
                        " day(s) have already been taken. Revise or cancel those leaves first."),
                {},
                {}};
    if (reason.trimmed().isEmpty())
        return {QStringLiteral("Say why the allocation is changing."), {}, {}};
    return {{}, lrDays(*total), reason.trimmed()};
}

double revisionMaxDays(const QDate &from, const QDate &to, const QString &portion)
{
    if (!from.isValid() || !to.isValid() || to < from)
        return 0;
    if (!portion.isEmpty() && portion != u"FULL" && from == to)
        return 0.5;
    return double(from.daysTo(to) + 1);
}

RevisionResult checkRevisionDays(const QString &typed, const std::optional<QDate> &from,
                                 const std::optional<QDate> &to, const QString &portion)
{
    if (!from || !to)
        return {QStringLiteral("Pick the dates first."), std::nullopt};
    if (typed.trimmed().isEmpty())
        return {{}, std::nullopt};
    const double max = revisionMaxDays(*from, *to, portion);
    const std::optional<double> days = typedDays(typed);
    if (!days || *days < 0 || *days > max || !isHalfDayStep(*days))
        return {QStringLiteral("Days to charge go from 0 to ") + lrDays(max)
                    + QStringLiteral(", in half days."),
                std::nullopt};
    return {{}, lrDays(*days)};
}

bool shortMinutesAllowed(int minutes)
{
    return minutes >= kMinShortMinutes && minutes <= kMaxShortMinutes;
}

QList<int> minuteOptions(int current)
{
    QList<int> options{15, 30, 45, 60, 90, 120};
    if (shortMinutesAllowed(current) && !options.contains(current)) {
        options << current;
        std::sort(options.begin(), options.end());
    }
    return options;
}

QString statusOptionLine(const QString &status, bool isShort)
{
    if (status == u"APPROVED")
        return isShort ? QStringLiteral("Granted. The minutes count as time worked and excuse "
                                        "that day's late mark.")
                       : QStringLiteral("Granted. The days come off the balance and the dates "
                                        "are marked on the attendance calendar.");
    if (status == u"REJECTED")
        return isShort ? QStringLiteral("Not granted. The day is marked on its own hours again, "
                                        "late mark and all.")
                       : QStringLiteral("Not granted. Any days it had taken go back to the pool.");
    if (status == u"CANCELLED")
        return isShort
                   ? QStringLiteral("It never happened — the employee was in on time after all.")
                   : QStringLiteral("It never happened — the leave was withdrawn or not taken.");
    return QStringLiteral("Back into the approval queue for a fresh decision.");
}

QList<int> balanceBarWeights(double allocated, double used, double pending)
{
    if (allocated <= 0)
        return {0, 0, 1000};
    const double taken = std::clamp(used / allocated, 0.0, 1.0);
    const double withPending = std::clamp((used + pending) / allocated, 0.0, 1.0);
    const int t = int(std::lround(taken * 1000));
    const int p = int(std::lround((withPending - taken) * 1000));
    return {t, p, 1000 - t - p};
}

QString allocationHistoryLine(const QJsonObject &change)
{
    QString actor = json::text(change, QStringLiteral("actor_username"));
    if (!change.contains(QStringLiteral("actor_username"))
        || change.value(QStringLiteral("actor_username")).isNull())
        actor = QStringLiteral("someone");
    QString line = lrDays(lrNum(change.value(QStringLiteral("before_allocated")))) + QStringLiteral(" → ")
                   + lrDays(lrNum(change.value(QStringLiteral("after_allocated"))))
                   + QStringLiteral(" allocated · ") + actor + QStringLiteral(", ")
                   + shortDate(change.value(QStringLiteral("created_at")));
    const QString remarks = json::text(change, QStringLiteral("remarks")).trimmed();
    if (!remarks.isEmpty())
        line += QStringLiteral(" · ") + remarks;
    return line;
}

QString adjustmentLine(const QJsonObject &entry)
{
    const QJsonObject before = entry.value(QStringLiteral("before")).toObject();
    const QJsonObject after = entry.value(QStringLiteral("after")).toObject();
    const auto text = [](const QJsonObject &o, const char *key) {
        return json::text(o, QLatin1String(key));
    };
    QStringList changes;
    if (text(before, "status") != text(after, "status"))
        changes << leave_visuals::leaveStatusLabel(text(before, "status")) + QStringLiteral(" → ")
                       + leave_visuals::leaveStatusLabel(text(after, "status"));
    const double daysBefore = lrNum(before.value(QStringLiteral("days")));
    const double daysAfter = lrNum(after.value(QStringLiteral("days")));
    if (daysBefore != daysAfter)
        changes << lrDays(daysBefore) + QStringLiteral(" → ") + lrDays(daysAfter)
                       + QStringLiteral(" day(s)");
    if (text(before, "from_date") != text(after, "from_date")
        || text(before, "to_date") != text(after, "to_date"))
        changes << leave_visuals::leaveDateRangeLabel(after.value(QStringLiteral("from_date")),
                                                      after.value(QStringLiteral("to_date")));
    QString actor = json::text(entry, QStringLiteral("actor_username"));
    if (entry.value(QStringLiteral("actor_username")).isUndefined()
        || entry.value(QStringLiteral("actor_username")).isNull())
        actor = QStringLiteral("someone");
    QString line = (changes.isEmpty() ? QStringLiteral("changed") : changes.join(QStringLiteral(", ")))
                   + QStringLiteral(" · ") + actor + QStringLiteral(", ")
                   + shortDate(entry.value(QStringLiteral("created_at")));
    const QString remarks = json::text(entry, QStringLiteral("remarks")).trimmed();
    if (!remarks.isEmpty())
        line += QStringLiteral(" · ") + remarks;
    return line;
}

QString periodLabel(int year, std::optional<int> month, std::optional<int> day)
{
    if (!month)
        return QString::number(year);
    if (!day)
        return QLocale::c().toString(QDate(year, *month, 1), QStringLiteral("MMMM yyyy"));
    return QLocale::c().toString(QDate(year, *month, *day), QStringLiteral("d MMMM yyyy"));
}

int daysInMonth(int year, std::optional<int> month)
{
    return month ? QDate(year, *month, 1).daysInMonth() : 31;
}

QList<QJsonObject> visibleRequests(const QList<QJsonObject> &requests, const QString &filter)
{
    if (filter == u"ALL")
        return requests;
    QList<QJsonObject> out;
    for (const QJsonObject &r : requests)
        if (json::text(r, QStringLiteral("status")) == filter)
            out << r;
    return out;
}

QList<QPair<QString, int>> requestFilterCounts(const QList<QJsonObject> &requests)
{
    QList<QPair<QString, int>> out;
    for (const char *code : {"ALL", "PENDING", "APPROVED", "REJECTED", "CANCELLED"}) {
        const QString status = QLatin1String(code);
        const int n = int(visibleRequests(requests, status).size());
        if (n > 0)
            out << qMakePair(status, n);
    }
    return out;
}

bool employeeMatches(const QJsonObject &employee, const QString &query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    QStringList parts;
    for (const char *key :
         {"full_name", "username", "employee_code", "designation_name", "department_name"})
        parts << json::text(employee, QLatin1String(key));
    return parts.join(QLatin1Char(' ')).toLower().contains(q);
}

QString displayName(const QJsonObject &person)
{
    const QString full = json::text(person, QStringLiteral("full_name")).trimmed();
    return full.isEmpty() ? json::text(person, QStringLiteral("username")) : full;
}

int pageSideMargin(int bodyWidth)
{
    return bodyWidth > 1472 ? (bodyWidth - 1440) / 2 : 16;
}

bool registerUsesTable(int bodyWidth)
{
    return bodyWidth - 2 * pageSideMargin(bodyWidth) >= kRegisterTableMinWidth;
}

} // namespace leave_records
