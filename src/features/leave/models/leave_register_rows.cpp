#include "features/leave/models/leave_register_rows.h"

#include "core/json.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_records_rules.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/models/leave_visuals.h"

#include <QJsonArray>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace leave_register {

namespace {

QString rgText(const QJsonObject &o, const char *key, const QString &fallback = {})
{
    return json::text(o, QLatin1String(key), fallback);
}

std::optional<qint64> rgEmployeeOf(const QJsonObject &o)
{
    return json::optInteger(o.value(QStringLiteral("employee")));
}

QString rgMonthText(const QDate &month)
{
    return QLocale::c().toString(month, QStringLiteral("MMMM yyyy"));
}

} // namespace

QString personName(const QJsonObject &person)
{
    return leave_records::displayName(person);
}

QString personSub(const QJsonObject &person)
{
    QStringList parts;
    for (const char *key : {"employee_code", "employee_department"}) {
        const QString v = rgText(person, key).trimmed();
        if (!v.isEmpty())
            parts << v;
    }
    return parts.join(QStringLiteral(" • "));
}

QString decisionComment(const QJsonObject &record)
{
    const QString remarks = rgText(record, "approver_remarks").trimmed();
    const QJsonValue name = record.value(QStringLiteral("approver_name"));
    const QString by = (name.isUndefined() || name.isNull() ? rgText(record, "approver_username")
                                                             : json::text(name))
                           .trimmed();
    if (!remarks.isEmpty())
        return by.isEmpty() ? remarks : remarks + QStringLiteral(" — ") + by;
    const QString status = rgText(record, "status");
    if (by.isEmpty() || status.isEmpty() || status == u"PENDING")
        return {};
    return leave_visuals::leaveStatusLabel(status) + QStringLiteral(" by ") + by;
}

QString initial(const QString &value)
{
    const QString t = value.trimmed();
    return t.isEmpty() ? QStringLiteral("?") : t.left(1).toUpper();
}

LeaveRegisterRow rowOfRequest(const QJsonObject &r)
{
    LeaveRegisterRow row;
    row.employeeId = rgEmployeeOf(r);
    row.status = rgText(r, "status");
    row.name = personName(r);
    row.sub = personSub(r);
    row.from = rgText(r, "from_date");
    row.to = rgText(r, "to_date");
    row.type = rgText(r, "leave_type_name", QStringLiteral("Leave"));
    const QString portion = rgText(r, "day_portion");
    if (!portion.isEmpty() && portion != u"FULL") {
        const QJsonValue display = r.value(QStringLiteral("day_portion_display"));
        row.note = display.isUndefined() || display.isNull() ? QStringLiteral("Half day")
                                                             : json::text(display);
    }
    row.reason = rgText(r, "reason").trimmed();
    row.comment = decisionComment(r);
    const double days = leave_record::number(r.value(QStringLiteral("days")));
    row.duration = leave_calendar::formatDays(days);
    row.unit = days == 1 ? QStringLiteral("day") : QStringLiteral("days");
    return row;
}

LeaveRegisterRow rowOfShortLeave(const QJsonObject &s)
{
    LeaveRegisterRow row;
    row.employeeId = rgEmployeeOf(s);
    row.status = rgText(s, "status");
    row.name = personName(s);
    row.sub = personSub(s);
    row.from = rgText(s, "date");
    row.to = row.from;
    row.type = QStringLiteral("Short Leave");
    row.note = rgText(s, "kind_display");
    row.reason = rgText(s, "reason").trimmed();
    row.comment = decisionComment(s);
    row.duration = QString::number(qRound64(leave_record::number(s.value(QStringLiteral("minutes")))));
    row.unit = QStringLiteral("minutes");
    return row;
}

QList<LeaveRegisterRow> rows(const QJsonObject &answer)
{
    QList<LeaveRegisterRow> out;
    for (const QJsonValue &v : answer.value(QStringLiteral("requests")).toArray())
        if (v.isObject())
            out << rowOfRequest(v.toObject());
    for (const QJsonValue &v : answer.value(QStringLiteral("short_leaves")).toArray())
        if (v.isObject())
            out << rowOfShortLeave(v.toObject());
    std::stable_sort(out.begin(), out.end(), [](const LeaveRegisterRow &a, const LeaveRegisterRow &b) {
        if (a.from != b.from)
            return a.from < b.from;
        return a.name.toLower() < b.name.toLower();
    });
    return out;
}

bool wellShaped(const QJsonObject &answer)
{
    for (const QString &key : {QStringLiteral("requests"), QStringLiteral("short_leaves")}) {
        const QJsonValue v = answer.value(key);
        if (!v.isUndefined() && !v.isNull() && !v.isArray())
            return false;
    }
    return true;
}

int unreadable(const QJsonObject &answer)
{
    int n = 0;
    for (const QString &key : {QStringLiteral("requests"), QStringLiteral("short_leaves")})
        for (const QJsonValue &v : answer.value(key).toArray())
            if (!v.isObject())
                ++n;
    return n;
}

Stats stats(const QList<LeaveRegisterRow> &rows)
{
    Stats s;
    s.entries = int(rows.size());
    QSet<QString> people;
    for (const LeaveRegisterRow &row : rows) {
        people.insert(row.employeeId ? QString::number(*row.employeeId) : QString());
        if (!row.isShortLeave())
            s.daysOff += leave_records::typedDays(row.duration).value_or(0);
    }
    s.people = int(people.size());
    return s;
}

QPair<QString, QString> monthRange(const QDate &month)
{
    const QDate first(month.year(), month.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    return {first.toString(Qt::ISODate), last.toString(Qt::ISODate)};
}

QString heading(const QString &status, const QDate &month)
{
    const QString what = status == u"ALL"
                             ? QStringLiteral("Leave")
                             : leave_visuals::leaveStatusLabel(status) + QStringLiteral(" leave");
    return what + QStringLiteral(" in ") + rgMonthText(month);
}

QString emptyText(const QString &status, const QString &employeeName, const QDate &month)
{
    const QString m = rgMonthText(month);
    if (status != u"ALL") {
        const QString label = leave_visuals::leaveStatusLabel(status).toLower();
        if (!employeeName.isEmpty())
            return QStringLiteral("Nothing of ") + employeeName + QStringLiteral("'s was ") + label
                   + QStringLiteral(" in ") + m + QStringLiteral(".");
        return QStringLiteral("No ") + label + QStringLiteral(" leave in ") + m + QStringLiteral(".");
    }
    if (!employeeName.isEmpty())
        return employeeName + QStringLiteral(" has no leave in ") + m + QStringLiteral(".");
    return QStringLiteral("No leave at all in ") + m + QStringLiteral(".");
}

} // namespace leave_register
