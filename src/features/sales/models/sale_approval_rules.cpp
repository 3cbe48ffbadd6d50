/*
 * Turns raw sale objects into what the approval queue shows and decides on, and unpacks a list
 * answer into those objects. A sale date is always read through saleDay, so the age, the backdated
 * rule and the shown date agree on the day. The functions hold no state, and the overloads without
 * a day pass today's India date to the full ones.
 */
#include "features/sales/models/sale_approval_rules.h"

#include "core/json.h"
#include "core/utils/date_utils.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>

namespace sale_approval {

std::optional<QDate> saleDay(const QJsonValue &saleDate)
{
    const QString text = json::text(saleDate).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QDateTime value = date_utils::reportDateValue(text);
    if (!value.isValid())
        return std::nullopt;
    // A zoned time comes back in UTC: its day is the India one.
    if (text.size() > 10 && value.timeSpec() == Qt::UTC)
        return date_utils::istDate(value);
    // A plain date such as 2025-03-05 is ten characters long and ends here, so its day is not
    // shifted by a time zone.
    return value.date();
}

std::optional<int> saleDateAgeDays(const QJsonObject &row, const QDate &today)
{
    const std::optional<QDate> day = saleDay(row.value(QStringLiteral("sale_date")));
    // An invalid today gives no age rather than a meaningless day count.
    if (!day || !today.isValid())
        return std::nullopt;
    return int(day->daysTo(today));
}

std::optional<int> saleDateAgeDays(const QJsonObject &row)
{
    return saleDateAgeDays(row, date_utils::todayIst());
}

bool isBackdated(const QJsonObject &row, const QDate &today)
{
    const std::optional<int> age = saleDateAgeDays(row, today);
    // The limit itself still passes: with 3, a sale 3 days old is not backdated and one 4 days old
    // is. A row without an age is not backdated.
    return age && *age > kAutoApproveDays;
}

bool isBackdated(const QJsonObject &row)
{
    return isBackdated(row, date_utils::todayIst());
}

QString saleDateText(const QJsonObject &row)
{
    const QJsonValue value = row.value(QStringLiteral("sale_date"));
    const QString text = json::text(value).trimmed();
    if (text.isEmpty())
        return QStringLiteral("—");
    const std::optional<QDate> day = saleDay(value);
    if (!day)
        return text;
    // The C locale keeps the month names English whatever the machine's language.
    return QLocale::c().toString(*day, QStringLiteral("d MMM yyyy"));
}

QString submittedIst(const QJsonObject &row)
{
    const QString shown = date_utils::formatIst(row.value(QStringLiteral("created_at")));
    return shown.isEmpty() ? QStringLiteral("—") : shown + QStringLiteral(" IST");
}

QString backdatedText(std::optional<int> ageDays)
{
    if (!ageDays)
        return QStringLiteral("BACKDATED");
    return QStringLiteral("BACKDATED · ") + QString::number(*ageDays) + QStringLiteral("D OLD");
}

QString statusText(const QJsonObject &row)
{
    return json::text(row.value(QStringLiteral("status"))).toUpper();
}

StatusKind statusKind(const QString &status)
{
    const QString upper = status.toUpper();
    if (upper == QLatin1String("PENDING"))
        return StatusKind::Pending;
    if (upper == QLatin1String("REJECTED"))
        return StatusKind::Rejected;
    return StatusKind::Other;
}

QList<QJsonObject> rowsOf(const QJsonValue &answer, int *skipped)
{
    QJsonArray list;
    if (answer.isArray()) {
        list = answer.toArray();
    } else if (answer.isObject()) {
        const QJsonObject object = answer.toObject();
        // A "results" that is not a list does not end the search: "data" is still tried.
        if (object.value(QStringLiteral("results")).isArray())
            list = object.value(QStringLiteral("results")).toArray();
        else if (object.value(QStringLiteral("data")).isArray())
            list = object.value(QStringLiteral("data")).toArray();
    }
    QList<QJsonObject> rows;
    rows.reserve(list.size());
    int left = 0;
    for (const QJsonValue &entry : std::as_const(list)) {
        if (entry.isObject())
            rows.append(entry.toObject());
        else
            ++left;
    }
    // Written even when nothing was left out, so the caller need not set it to 0 first.
    if (skipped)
        *skipped = left;
    return rows;
}

} // namespace sale_approval
