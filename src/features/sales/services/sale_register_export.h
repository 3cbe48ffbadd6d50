#pragma once

// The sales register's Excel export: the shown rows, one sheet, 37 columns (40 in margin
// mode), through the shared workbook writer.

#include "features/sales/models/sale_register_model.h"

#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;
struct XlCell;

namespace sale_register_export {

QStringList headers(bool marginMode);
QList<XlCell> rowFor(const SaleRegisterRow &row, bool marginMode);
// Writes rows to "sales_report_<ms>.xlsx" ("margin_report_<ms>.xlsx" in margin mode); throws
// AppError when the workbook cannot be written.
QCoro::Task<> exportRows(QWidget *context, QList<SaleRegisterRow> rows, bool marginMode);

} // namespace sale_register_export
