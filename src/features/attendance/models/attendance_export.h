#pragma once

// The attendance workbooks: day-wise (a sheet per employee, a row per day) and summary (a row
// per employee), built from rows the register has already fetched, and the file-name rule the
// HRMS downloads share.

#include "core/export/xl_sheet.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;

class AttendanceExport
{
public:
    AttendanceExport() = delete;

    // Writes the day-wise workbook; failures reach the caller.
    static QCoro::Task<> dayWise(QWidget *context, QString scope, QString periodLabel,
                                 QList<QJsonObject> rows);
    // Writes the summary workbook; failures reach the caller.
    static QCoro::Task<> summary(QWidget *context, QString scope, QString periodLabel,
                                 QList<QJsonObject> rows);

    static QStringList dayWiseHeaders();
    static QStringList summaryHeaders();
    // One sheet per employee, ordered by sheet name; "Attendance" with no rows when empty.
    static QList<XlSheet> dayWiseSheets(const QList<QJsonObject> &rows);
    // The rows of one employee by date, then by name.
    static QList<QList<XlCell>> dayWiseRows(const QList<QJsonObject> &rows);
    static QList<QList<XlCell>> summaryRows(const QList<QJsonObject> &rows);

    // prefix, slug of a non-blank scope, slug of the period label; empty parts dropped, "_".
    static QString fileBase(const QString &prefix, const QString &periodLabel,
                            const QString &scope);
    // Lower case; runs of anything but a-z and 0-9 become one "_"; no "_" at either end.
    static QString slug(const QString &text);

    // Readers of the cells.
    static QString timeText(const QJsonValue &value);
    static QString shiftStartText(const QJsonValue &value);
    static QString leaveLabel(const QJsonValue &leave);
};
