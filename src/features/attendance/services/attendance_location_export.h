#pragma once

// The punch location report as a workbook: "Punches", one row per employee-day with the
// location evidence of both ends, and "Gaps", one row per employee who punched without one.

#include "core/export/xl_sheet.h"

#include <QJsonObject>
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

class AttendanceLocationExport
{
public:
    AttendanceLocationExport() = delete;

    // "attendance_locations", the employee's slug when a name is given, the period's slug.
    static QString fileBase(const std::optional<QString> &employeeName, const QString &periodLabel);
    static QList<XlSheet> sheets(const QList<QJsonObject> &rows, const QJsonObject &summary);
    // 28 cells a row, sorted by date (undated last) then name; rows is left as it is.
    static QList<QList<XlCell>> exportRows(const QList<QJsonObject> &rows);
    // 9 cells a row, in the order given.
    static QList<QList<XlCell>> gapRows(const QList<QJsonObject> &gaps);
    // OK "Located", COARSE "Approximate", PARTIAL "One end only", MISSING "No location",
    // MANUAL "Entered by HR"; anything else the empty text.
    static QString flagLabel(const QString &flag);

    static QCoro::Task<> exportWorkbook(QWidget *context, std::optional<QString> employeeName,
                                        QString periodLabel, QList<QJsonObject> rows,
                                        QJsonObject summary);
};
