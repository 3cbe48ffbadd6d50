#include "features/attendance/services/leave_export.h"

#include "core/export/pro_excel_export.h"
#include "features/attendance/models/attendance_export.h"
#include "features/attendance/services/attendance_downloads.h"
#include "features/hr/models/person_name.h"

#include <QHash>
#include <QJsonArray>

namespace {

QString leaveHeading(const QString &key)
{
    QString text = key;
    text.replace(u'_', u' ');
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// One sheet of the records: a column per plain key, in the order keys first occur.
XlSheet leaveSheet(const QString &title, const QList<QJsonObject> &records)
{
    QStringList keys;
    for (const QJsonObject &r : records)
        for (auto it = r.begin(); it != r.end(); ++it)
            if (!it.value().isObject() && !it.value().isArray() && !keys.contains(it.key()))
                keys << it.key();
    XlSheet sheet;
    sheet.title = title;
    for (const QString &key : keys)
        sheet.headers << leaveHeading(key);
    for (const QJsonObject &r : records) {
        QList<XlCell> row;
        for (const QString &key : keys) {
            const QJsonValue v = r.value(key);
            row << (v.isDouble() ? XlCell::fromNumber(v.toDouble())
                                 : XlCell::fromText(person_name::text(v)));
        }
        sheet.rows << row;
    }
    return sheet;
}

} // namespace

QCoro::Task<> LeaveExport::registerWorkbook(QWidget *context, QJsonObject answer, QString scope,
                                            QString periodLabel)
{
    QList<XlSheet> sheets{
        leaveSheet(QStringLiteral("Leaves"),
                   attendance_downloads::objectsOf(answer, QStringLiteral("requests"))),
        leaveSheet(QStringLiteral("Short Leaves"),
                   attendance_downloads::objectsOf(answer, QStringLiteral("short_leaves")))};
    const QString base =
        AttendanceExport::fileBase(QStringLiteral("leave_register"), periodLabel, scope);
    co_await ProExcelExport::exportSheets(context, base, sheets);
}

QCoro::Task<> LeaveExport::balances(QWidget *context, QJsonObject answer, QString scope,
                                    QString yearText)
{
    QList<QString> order;
    QHash<QString, QList<QJsonObject>> byPerson;
    for (const QJsonObject &b :
         attendance_downloads::objectsOf(answer, QStringLiteral("balances"))) {
        QString who = person_name::personName(b);
        if (who.isEmpty())
            who = person_name::text(b.value(QStringLiteral("employee")));
        if (!byPerson.contains(who))
            order << who;
        byPerson[who].append(b);
    }
    QList<XlSheet> sheets;
    for (const QString &who : order)
        sheets << leaveSheet(who.isEmpty() ? QStringLiteral("Employee") : who, byPerson.value(who));
    if (sheets.isEmpty())
        sheets << leaveSheet(QStringLiteral("Balances"), {});
    const QString base =
        AttendanceExport::fileBase(QStringLiteral("leave_balances"), yearText, scope);
    co_await ProExcelExport::exportSheets(context, base, sheets);
}
