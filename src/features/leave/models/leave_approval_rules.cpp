#include "features/leave/models/leave_approval_rules.h"

#include "core/json.h"
#include "core/utils/date_utils.h"
#include "features/hrms_client/models/person_name.h"
#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_records_rules.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/models/leave_visuals.h"

#include <cmath>

namespace leave_approval {

namespace {

QString apText(const QJsonObject &o, const char *key, const QString &fallback = {})
{
    return json::text(o, QLatin1String(key), fallback);
}

double apDays(const QJsonObject &o)
{
    return leave_record::number(o.value(QStringLiteral("days")));
}

// The days value as the server sent it ("2.0" stays "2.0").
QString apDaysAsSent(const QJsonObject &o)
{
    const QJsonValue v = o.value(QStringLiteral("days"));
    return v.isString() ? v.toString() : json::text(v);
}

QString apOverflowName(const QJsonObject &o)
{
    const QString name = apText(o, "unpaid_overflow_of_name");
    return name.isEmpty() ? QStringLiteral("emergency leave") : name;
}

} // namespace

QList<QJsonObject> mergeQueue(const QJsonArray &requests, const QJsonArray &shortLeaves)
{
    QList<QJsonObject> queue;
    for (const QJsonValue &v : requests)
        if (v.isObject())
            queue << v.toObject();
    for (const QJsonValue &v : shortLeaves) {
        if (!v.isObject())
            continue;
        QJsonObject copy = v.toObject();
        copy.insert(QLatin1String(kShortLeaveKey), true);
        queue << copy;
    }
    date_utils::sortOldestFirst(queue, {QStringLiteral("applied_on")});
    return queue;
}

bool isShort(const QJsonObject &entry)
{
    return entry.value(QLatin1String(kShortLeaveKey)).toBool();
}

bool isBackdated(const QJsonObject &entry)
{
    return !isShort(entry) && entry.value(QStringLiteral("is_backdated")).toBool();
}

bool waitingOnPayDecision(const QJsonObject &entry)
{
    return !isShort(entry) && !apText(entry, "unpaid_overflow_of_name").isEmpty();
}

bool splitsOnApproval(const QJsonObject &entry)
{
    return !isShort(entry) && leave_calendar::unpaidOnApprovalNote(entry, false).has_value();
}

Ask ask(const QJsonObject &entry)
{
    if (isShort(entry))
        return {apText(entry, "kind_display", QStringLiteral("Short leave")),
                leave_records::shortDate(entry.value(QStringLiteral("date"))),
                minutesLabel(entry.value(QStringLiteral("minutes")))};
    const QString title = apText(entry, "leave_type_name", QStringLiteral("Leave"));
    const QString portion = apText(entry, "day_portion", QStringLiteral("FULL"));
    const double n = apDays(entry);
    if (portion != u"FULL") {
        const QJsonValue date = entry.value(QStringLiteral("date"));
        const QJsonValue day = date.isUndefined() || date.isNull()
                                   ? entry.value(QStringLiteral("from_date"))
                                   : date;
        return {title, leave_records::shortDate(day),
                leave_calendar::formatDays(n) + QStringLiteral(" day · ")
                    + apText(entry, "day_portion_display", QStringLiteral("Half Day"))};
    }
    return {title,
            leave_visuals::leaveDateRangeLabel(entry.value(QStringLiteral("from_date")),
                                               entry.value(QStringLiteral("to_date"))),
            leave_calendar::daysText(n)};
}

QString appliedLabel(const QJsonObject &entry)
{
    const QString at = date_utils::formatIst(entry.value(QStringLiteral("applied_on")));
    return at.isEmpty() ? QStringLiteral("Applied —") : QStringLiteral("Applied ") + at;
}

std::optional<QString> waitingLabel(const QJsonObject &entry, const QDateTime &now)
{
    const QDateTime applied = json::dateTime(entry.value(QStringLiteral("applied_on")));
    if (!applied.isValid())
        return std::nullopt;
    const qint64 secs = applied.toUTC().secsTo(now.toUTC());
    const qint64 n = secs / 86400;
    if (n <= 0)
        return std::nullopt;
    if (n == 1)
        return QStringLiteral("waiting 1 day");
    return QStringLiteral("waiting %1 days").arg(n);
}

QString minutesLabel(const QJsonValue &minutes)
{
    int n = 0;
    if (minutes.isDouble())
        n = int(std::lround(minutes.toDouble()));
    else if (minutes.isString())
        n = minutes.toString().trimmed().toInt();
    return leave_visuals::shortLeaveLength(n);
}

void PaidDays::lower()
{
    if (canLower())
        paid -= step;
}

void PaidDays::raise()
{
    if (canRaise())
        paid += step;
}

QString PaidDays::paidText() const
{
    return leave_calendar::formatDays(paid) + QStringLiteral(" paid");
}

QString PaidDays::unpaidText() const
{
    return leave_calendar::formatDays(total - paid) + QStringLiteral(" unpaid (LWP)");
}

PaidDays paidDaysFor(const QJsonObject &entry)
{
    PaidDays p;
    p.total = std::max(0.0, apDays(entry));
    p.step = p.total >= 1 ? 1 : p.total;
    const double unpaid = leave_record::number(entry.value(QStringLiteral("unpaid_on_approval")));
    // Kept within the request: a server figure past the length must not offer negative days.
    p.paid = std::clamp(p.total - unpaid, 0.0, p.total);
    return p;
}

QString paidDaysText(const QJsonObject &entry, const PaidDays &chooser)
{
    return leave_calendar::daysText(chooser.total) + QStringLiteral(" of ")
           + apText(entry, "leave_type_name", QStringLiteral("this leave")) + QStringLiteral(" for ")
           + payName(entry, QStringLiteral("them"))
           + QStringLiteral(". Paid days come out of their paid balance — or raise their "
                            "allocation, if there is none left. The rest go in as unpaid leave.");
}

QString payName(const QJsonObject &entry, const QString &fallback)
{
    QString name = person_name::personName(entry);
    if (name.isEmpty())
        name = apText(entry, "employee_code").trimmed();
    return name.isEmpty() ? fallback : name;
}

QString approveAsPaidMessage(const QJsonObject &entry)
{
    const QString name = payName(entry, QStringLiteral("this employee"));
    return apDaysAsSent(entry) + QStringLiteral(" day(s) of ") + apOverflowName(entry)
           + QStringLiteral(" for ") + name
           + QStringLiteral(" went past what the policy pays outright. Approving them as paid "
                            "takes them out of ")
           + name
           + QStringLiteral("'s paid balance — or raises their allocation to cover them, if "
                            "there is none left.");
}

QString makePaidMessage(const QJsonObject &entry)
{
    return apDaysAsSent(entry) + QStringLiteral(" day(s) of ") + apOverflowName(entry)
           + QStringLiteral(" for ") + payName(entry, QStringLiteral("this employee"))
           + QStringLiteral(" were approved as unpaid. Paying for them takes the days out of "
                            "their paid balance instead — or raises their allocation to cover "
                            "them, if there is none left.");
}

QString decisionText(bool isShort, bool approve, bool pay, std::optional<double> paidDays,
                     const QString &serverMessage)
{
    const QString what = isShort ? QStringLiteral("Short leave") : QStringLiteral("Leave");
    QString t;
    if (!approve)
        t = what + QStringLiteral(" rejected");
    else if (pay)
        t = QStringLiteral("Approved, and those days are paid");
    else if (paidDays)
        t = QStringLiteral("Approved with ") + leave_calendar::formatDays(*paidDays)
            + (*paidDays == 1 ? QStringLiteral(" paid day") : QStringLiteral(" paid days"));
    else
        t = what + QStringLiteral(" approved");
    if (!serverMessage.isEmpty())
        t += QStringLiteral(". ") + serverMessage;
    return t;
}

} // namespace leave_approval
