#pragma once

// The buy report's Excel export: the rows the list shows, in their order, as one sheet
// "Buy Report" of 34 typed columns, written through ProExcelExport as buy_report_<ms>.xlsx.

#include "core/export/xl_sheet.h"

#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;
struct SharePurchase;

namespace purchase_list_export {

inline constexpr char kFileBase[] = "buy_report";
inline constexpr char kSheetTitle[] = "Buy Report";

// The 34 column headings.
QStringList headers();
// One row of 34 cells: texts, numbers with their formats, and the deal date as a date cell
// (blank when it does not parse). Amounts are rupees.
QList<XlCell> rowFor(const SharePurchase &purchase);

// Writes the workbook of purchases; errors of building or saving are thrown as AppError.
QCoro::Task<> exportPurchases(QWidget *context, QList<SharePurchase> purchases);

} // namespace purchase_list_export
