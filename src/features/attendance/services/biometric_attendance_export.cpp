/*
 * Builds the biometric attendance table and passes it on for saving. exportWorkbook turns the rows
 * into cells with exportRows, then gives them to ProExcelExport along with the headers and the
 * file name. Sorting and cell formatting come from attendance_report_cells, which the location
 * report uses too, so a change there alters both workbooks.
 */
#include "features/attendance/services/biometric_attendance_export.h"

#include "core/export/pro_excel_export.h"
#include "features/attendance/models/attendance_export.h"
#include "features/attendance/models/report_period.h"
#include "features/attendance/services/attendance_report_cells.h"

namespace cells = attendance_report_cells;

// Eleven names, in the same order as the eleven cells that exportRows builds; nothing checks the
// match here, so edit both together.
QStringList BiometricAttendanceExport::headers()
{
    return {
        QStringLiteral("Date"),          QStringLiteral("Day"),        QStringLiteral("Employee"),
        QStringLiteral("Employee Code"), QStringLiteral("Department"), QStringLiteral("Status"),
        QStringLiteral("Clock In"),      QStringLiteral("In Source"),  QStringLiteral("Clock Out"),
        QStringLiteral("Out Source"),    QStringLiteral("Work Hours")};
}

QString BiometricAttendanceExport::fileBase(const QString &periodLabel)
{
    return QStringLiteral("biometric_attendance_") + AttendanceExport::slug(periodLabel);
}

QList<QList<XlCell>> BiometricAttendanceExport::exportRows(const QList<QJsonObject> &rows)
{
    QList<QList<XlCell>> out;
    // sortedRows returns a new list, which the range-for keeps alive for the whole loop.
    for (const QJsonObject &row : cells::sortedRows(rows)) {
        // Absent values become blank cells, so a day without a clock-out still fills all eleven
        // columns.
        out << QList<XlCell>{
            cells::dateCell(row),
            cells::weekdayCell(row),
            XlCell::fromText(cells::rowName(row)),
            XlCell::fromText(cells::text(row.value(QStringLiteral("employee_code")))),
            XlCell::fromText(cells::text(row.value(QStringLiteral("department")))),
            cells::statusCell(row.value(QStringLiteral("status"))),
            cells::timeCell(row.value(QStringLiteral("check_in"))),
            XlCell::fromText(cells::text(row.value(QStringLiteral("check_in_source")))),
            cells::timeCell(row.value(QStringLiteral("check_out"))),
            XlCell::fromText(cells::text(row.value(QStringLiteral("check_out_source")))),
            cells::numberCell(row.value(QStringLiteral("work_hours")), QStringLiteral("0")),
        };
    }
    return out;
}

QCoro::Task<> BiometricAttendanceExport::exportWorkbook(QWidget *context, QString periodLabel,
                                                        QList<QJsonObject> rows)
{
    // The cells are held in a local, which lives in the coroutine until the awaited export has
    // ended.
    QList<QList<XlCell>> cellRows = exportRows(rows);
    co_await ProExcelExport::exportTable(context, fileBase(periodLabel), headers(), cellRows,
                                         QStringLiteral("Biometric Attendance"));
}
