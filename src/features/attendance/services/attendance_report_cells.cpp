/*
 * Turns loosely typed JSON fields into workbook cells and puts rows in report order. The other
 * functions mostly read fields through text, so a date, name or code sent as a number or boolean
 * is still usable. The cell builders answer missing input with an empty text cell instead of
 * dropping it, which lets callers build rows by position.
 */
#include "features/attendance/services/attendance_report_cells.h"

#include "core/utils/date_utils.h"
#include "features/attendance/models/attendance_status.h"

#include <QDate>
#include <QJsonValue>
#include <QLocale>

#include <algorithm>

namespace attendance_report_cells {

namespace {

QDate rowDate(const QJsonObject &row)
{
    return QDate::fromString(text(row.value(QStringLiteral("date"))), Qt::ISODate);
}

} // namespace

QString text(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Up to 15 significant digits without trailing zeros, so a code sent as 1024 reads "1024" and
    // not "1024.0".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

QString rowName(const QJsonObject &row)
{
    const QString name = text(row.value(QStringLiteral("full_name"))).trimmed();
    return name.isEmpty() ? text(row.value(QStringLiteral("username"))) : name;
}

// The raw text is the key even if it is no real date; such a row sorts by that text while its date
// cell is blank.
QString dateKey(const QJsonObject &row)
{
    const QString date = text(row.value(QStringLiteral("date")));
    return date.isEmpty() ? QStringLiteral("9999-99-99") : date;
}

QList<QJsonObject> sortedRows(const QList<QJsonObject> &rows)
{
    struct Keyed
    {
        QString date;
        QString name;
        // Points into the caller's list, which must stay unchanged until the copies are made
        // below.
        const QJsonObject *row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (const QJsonObject &row : rows)
        keyed.push_back({dateKey(row), rowName(row).toLower(), &row});
    // Text order equals date order for the yyyy-MM-dd form. Rows with the same date and name keep
    // their incoming order because the sort is stable.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.name < b.name;
    });
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (const Keyed &k : keyed)
        out << *k.row;
    return out;
}

XlCell dateCell(const QJsonObject &row)
{
    const QDate date = rowDate(row);
    if (!date.isValid())
        return XlCell::fromText(QString());
    return XlCell::fromDate(date_utils::istDayStart(date), QStringLiteral("dd-mm-yyyy"));
}

XlCell weekdayCell(const QJsonObject &row)
{
    // The C locale keeps the day names in English, such as "Mon", whatever the user's settings.
    const QDate date = rowDate(row);
    return XlCell::fromText(date.isValid() ? QLocale::c().toString(date, QStringLiteral("ddd"))
                                           : QString());
}

XlCell timeCell(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return XlCell::fromText(QString());
    return XlCell::fromText(date_utils::formatIst(value, QStringLiteral("h:mm a")));
}

XlCell numberCell(const QJsonValue &value, const QString &format)
{
    if (!value.isDouble())
        return XlCell::fromText(QString());
    return XlCell::fromNumber(value.toDouble(), format);
}

XlCell statusCell(const QJsonValue &status)
{
    return XlCell::fromText(attendanceStatusOf(status).label);
}

} // namespace attendance_report_cells
