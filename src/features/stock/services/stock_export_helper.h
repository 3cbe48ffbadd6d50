#pragma once

// The stock workbooks: the desk's seven-sheet stock workbook, the allocation list's export and
// the available stock report's download. Builders are synchronous and throw AppError on a value
// they cannot write; the exports write the file and tell the user, and never throw.

#include "features/stock/models/stock_rows.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

class StockExportHelper
{
public:
    StockExportHelper() = delete;

    // The stock workbook of batches (the desk's filtered batches, in its order) into the
    // Downloads folder, opened at once; "Professional ERP Excel Export Generated: <path>" or
    // "Failed to export excel" on context. An existing file is never replaced. The workbook is
    // written straight to a file off the UI thread, and never held in memory.
    static QCoro::Task<> exportBatches(QWidget *context, QList<QJsonObject> batches,
                                       QString searchText);
    static QCoro::Task<> exportBatches(QWidget *context, QList<StockJsonSpan> batches,
                                       QString searchText);
    // Written straight to the file at target as the batches are read, a chunk at a time, so
    // that memory beyond the input stays flat however many batches there are.
    static void writeStockWorkbookFile(const QList<QJsonObject> &batches, const QString &searchText,
                                       const QDateTime &now, const QString &target);
    // The same workbook of the batches' JSON texts, whose maps are read a chunk at a time
    // (on the thread pool) and never all held.
    static void writeStockWorkbookFromJson(const QList<StockJsonSpan> &batches,
                                           const QString &searchText, const QDateTime &now,
                                           const QString &target);
    // "ERP_Stock_Report_dd_MM_yyyy_hh_mm_a.xlsx"
    static QString stockFileName(const QDateTime &now);
    // Writes bytes into folder under fileName, or "name (1).ext", ... when that is taken; the
    // name is taken as the file is created, so two writes never meet on one name. The path
    // written; AppError when it cannot be written.
    static QString writeUnique(const QString &folder, const QString &fileName,
                               const QByteArray &bytes);
    // The latest "allocated_on" of the users as a stock date; none when no user gave one.
    static QDateTime lastAllocated(const QJsonArray &users);

    // The allocation list's rows as the "Allocations" sheet, written to the file at path.
    static void writeAllocationWorkbook(const QList<QJsonObject> &rows, const QString &path);
    // The available stock report's rows (the batches shown, in order) with a "TOTAL" row,
    // written straight to the file at path.
    static void writeAvailableReport(const QList<QJsonObject> &batches, const QString &path);
    // Writes a workbook (write(path)) straight to a file off the UI thread and moves it as
    // "<prefix><ms since epoch>.xlsx" into Downloads, or else the private temporary folder,
    // never reading it into memory. The path written; throws on failure.
    static QCoro::Task<QString> saveStampedWorkbook(std::function<void(QString)> write,
                                                    QString prefix, bool toDownloads);

private:
    static QCoro::Task<> exportStockWorkbook(QWidget *context, std::function<void(QString)> write,
                                             QDateTime now);
};
