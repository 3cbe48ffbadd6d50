#pragma once

// Cells shared by the punch-location and biometric workbooks.

#include "core/export/xl_sheet.h"

#include <QJsonObject>

namespace attendance_report_cells {

// Text form of a value; empty for absent or null.
QString text(const QJsonValue &value);
// The row's trimmed full_name, else its username.
QString rowName(const QJsonObject &row);
// The row's date text, or "9999-99-99" so that undated rows sort last.
QString dateKey(const QJsonObject &row);
// A copy of rows sorted by dateKey, then by the lower-cased name.
QList<QJsonObject> sortedRows(const QList<QJsonObject> &rows);
// The "date" as a "dd-mm-yyyy" date cell (blank when unreadable) and its "EEE" weekday.
XlCell dateCell(const QJsonObject &row);
XlCell weekdayCell(const QJsonObject &row);
// India time "h:mm a"; empty for null or unreadable.
XlCell timeCell(const QJsonValue &value);
// A number cell, blank when the value is not a number.
XlCell numberCell(const QJsonValue &value, const QString &format);
// The label of the status code.
XlCell statusCell(const QJsonValue &status);

} // namespace attendance_report_cells
