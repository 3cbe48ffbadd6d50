#pragma once

// The employee master workbook: one row per employee shown in the directory, fifteen typed
// columns of identity, posting, employment and service facts, and the summary the directory
// shows afterwards.

#include "core/export/xl_sheet.h"

#include <QDate>
#include <QJsonObject>
#include <QList>

#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace master_export {

QStringList headers();
// A code's label in its column's table ("employment_type", "status", "onboarding_status"),
// else the code in words ("on_hold" -> "On Hold"); empty for an empty value.
QString label(const QString &column, const QJsonValue &value);
std::optional<double> tenureYears(const QJsonObject &row, const QDate &on);
QList<QList<XlCell>> masterRows(const QList<QJsonObject> &rows, const QDate &on);
QString summary(int count, const QString &query, int inService);
int inServiceCount(const QList<QJsonObject> &rows, const QDate &on);
// Writes the workbook into Downloads and opens it; throws on failure.
QCoro::Task<> master(QWidget *context, QList<QJsonObject> rows);

} // namespace master_export
