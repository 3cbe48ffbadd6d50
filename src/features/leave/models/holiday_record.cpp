#include "features/leave/models/holiday_record.h"

#include "core/json.h"

#include <QLocale>
#include <QMap>
#include <QStringList>

namespace holiday_record {

QDate dateOf(const QJsonObject &holiday)
{
    const QJsonValue value = holiday.value(QStringLiteral("date"));
    // Only text names a day; a number is no date here.
    return value.isString() ? json::date(value) : QDate();
}

bool isPast(const QDate &date, const QDate &today)
{
    return date < today;
}

int upcomingCount(const QList<QJsonObject> &holidays, const QDate &today)
{
    int n = 0;
    for (const QJsonObject &h : holidays) {
        const QDate d = dateOf(h);
        if (d.isValid() && !isPast(d, today))
            ++n;
    }
    return n;
}

QList<MonthGroup> byMonth(const QList<QJsonObject> &holidays)
{
    QMap<int, QList<QJsonObject>> months;
    for (const QJsonObject &h : holidays) {
        const QDate d = dateOf(h);
        if (d.isValid())
            months[d.month()].append(h);
    }
    QList<MonthGroup> groups;
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        groups.append({it.key(), it.value()});
    return groups;
}

QString cardLine(const QJsonObject &holiday)
{
    QStringList parts;
    const QDate d = dateOf(holiday);
    if (d.isValid())
        parts << QLocale(QLocale::English).toString(d, QStringLiteral("dddd"));
    const QString note = json::text(holiday, QStringLiteral("description")).trimmed();
    if (!note.isEmpty())
        parts << note;
    return parts.join(QStringLiteral(" • "));
}

QString upcomingChip(int upcoming, int total)
{
    if (total == 0)
        return QStringLiteral("Nothing declared");
    return QStringLiteral("%1 of %2 still to come").arg(upcoming).arg(total);
}

} // namespace holiday_record
