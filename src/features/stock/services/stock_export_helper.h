#pragma once

// The stock workbooks: the desk's seven-sheet stock workbook, the allocation list's export and
// the available stock report's download. Builders are synchronous and throw AppError on a value
// they cannot write; the exports write the file and tell the user, and never throw.

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

class StockExportHelper
{
public:
    StockExportHelper() = delete;

    // The stock workbook of batches (the desk's filtered maps, in its order) into the documents
    // folder, opened at once; "Professional ERP Excel Export Generated" or "Failed to export
    // excel" on context. An existing file is never replaced.
    static QCoro::Task<> exportBatches(QWidget *context, QList<QJsonObject> batches,
                                       QString searchText);
    static QByteArray buildStockWorkbook(const QList<QJsonObject> &batches,
                                         const QString &searchText, const QDateTime &now);
    // "ERP_Stock_Report_dd_MM_yyyy_hh_mm_a.xlsx"
    static QString stockFileName(const QDateTime &now);
    // The latest "allocated_on" of the users as a stock date; none when no user gave one.
    static QDateTime lastAllocated(const QJsonArray &users);

    // The allocation list's rows as the "Allocations" sheet.
    static QByteArray buildAllocationWorkbook(const QList<QJsonObject> &rows);
    // The available stock report's rows (the batches shown, in order) with a "TOTAL" row.
    static QByteArray buildAvailableReport(const QList<QJsonObject> &batches);
};
