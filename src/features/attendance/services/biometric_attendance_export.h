#pragma once

// The biometric attendance days of a period as a one-sheet workbook in Downloads.

#include "core/export/xl_sheet.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;

class BiometricAttendanceExport
{
public:
    BiometricAttendanceExport() = delete;

    static QStringList headers();
    // "biometric_attendance_" and the slug of the period label.
    static QString fileBase(const QString &periodLabel);
    // Sorted by date (undated last), then by name; rows is left as it is.
    static QList<QList<XlCell>> exportRows(const QList<QJsonObject> &rows);
    // Writes, saves and opens the workbook; failures reach the caller.
    static QCoro::Task<> exportWorkbook(QWidget *context, QString periodLabel,
                                        QList<QJsonObject> rows);
};
