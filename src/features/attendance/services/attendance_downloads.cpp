/*
 * Collects register rows page by page for a download, counts the people among leave balances and
 * words the message shown afterwards. fetchAllDays() reads each page through objectsOf(), and the
 * capped flag it sets is of the kind exportedText() takes to choose its warning.
 */
#include "features/attendance/services/attendance_downloads.h"

#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"

#include <QJsonArray>
#include <QSet>

namespace attendance_downloads {

QList<QJsonObject> objectsOf(const QJsonObject &answer, const QString &key)
{
    // Entries that are not objects are dropped, so a list of one object, a null and a 3 gives one
    // row.
    QList<QJsonObject> out;
    const QJsonArray list = answer.value(key).toArray();
    out.reserve(list.size());
    for (const QJsonValue &v : list)
        if (v.isObject())
            out.append(v.toObject());
    return out;
}

QCoro::Task<Days> fetchAllDays(QString from, QString to, Filters filters, int pageCap)
{
    Days days;
    // With the default cap this reads at most 60 pages of 500, or 30000 rows. An exception from a
    // fetch passes to the caller, and the rows gathered so far are lost.
    for (int page = 1; page <= pageCap; ++page) {
        const QJsonObject answer = co_await HrmsService::fetchAllAttendance(
            filters.employee, from, to, filters.status, filters.late, page, kPageSize, true);
        const QList<QJsonObject> rows = objectsOf(answer, QStringLiteral("results"));
        days.rows.append(rows);
        const QJsonValue next = answer.value(QStringLiteral("next"));
        // An empty page ends the fetch even when the server still announces a next one.
        if (next.isNull() || next.isUndefined() || rows.isEmpty())
            co_return days;
        // Only reached when a next page was announced and this one had rows, so a month that ends
        // exactly on the last allowed page is not marked as capped.
        if (page == pageCap)
            days.capped = true;
    }
    co_return days;
}

int balanceEmployeeCount(const QList<QJsonObject> &balances)
{
    QSet<QString> seen;
    for (const QJsonObject &b : balances) {
        const QJsonValue employee = b.value(QStringLiteral("employee"));
        // The prefixes keep ids and usernames apart in one set. Two balances of employee 7 and one
        // with only the username "ann" count as 2.
        if (!employee.isNull() && !employee.isUndefined())
            seen.insert(QStringLiteral("#") + person_name::text(employee) +
                        (employee.isDouble() ? QString::number(employee.toDouble()) : QString()));
        else
            seen.insert(QStringLiteral("@") +
                        person_name::text(b.value(QStringLiteral("username"))));
    }
    return int(seen.size());
}

QString exportedText(qsizetype rows, const QString &label, bool capped)
{
    if (capped)
        return QStringLiteral("Exported the first %1 rows of %2 -- the month is too large to "
                              "write in one file. Narrow it with the employee or status filter.")
            .arg(rows)
            .arg(label);
    // The label goes in last, so a percent sign followed by a digit inside it is not taken for a
    // placeholder.
    return QStringLiteral("Exported %1 rows for %2.").arg(rows).arg(label);
}

} // namespace attendance_downloads
