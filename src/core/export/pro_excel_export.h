#pragma once

#include "core/export/xl_sheet.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>
#include <utility>
#include <vector>

class QWidget;
class XlWorkbook;

// The one writer of table exports: each sheet becomes an Excel table with a styled header
// row, an optional "Total" row of SUBTOTAL formulas, bounded column widths and a frozen
// header row; date-and-time columns are split in two; sheet names are cleaned and made
// unique. The export saves the workbook into Downloads, opens it and reports it.
class ProExcelExport
{
public:
    // One sheet of the arguments (no wrap columns) through exportSheets.
    static QCoro::Task<> exportTable(QWidget *context, QString fileBase, QStringList headers,
                                     QList<QList<XlCell>> rows, QString title,
                                     QSet<QString> totalColumns = {});
    // Writes the workbook to a file off the UI thread, moves it as fileBase_<epoch ms>.xlsx
    // into Downloads (beside a file of that name), opens it, shows "Downloaded: <path>" and
    // reports the export. Ends silently when context (the calling screen) is gone before the
    // save. Failures of building or saving are thrown as AppError.
    static QCoro::Task<> exportSheets(QWidget *context, QString fileBase, QList<XlSheet> sheets);
    // The save of exportSheets for a workbook written elsewhere to finishedPath (rowCount: the
    // rows reported): moved as fileBase_<epoch ms>.xlsx into Downloads, never read into memory,
    // opened, "Downloaded: <path>" shown on context while it exists and the export reported. A
    // failed save throws AppError.
    static QCoro::Task<> saveFinishedWorkbook(QWidget *context, QString fileBase,
                                              QString finishedPath, qsizetype rowCount);

    // The .xlsx bytes; synchronous, for checks and benchmarks (the exports write their file with
    // writeSheetsFile). The rows are read from the sheets as they are written, but the finished
    // file is read back whole. Throws AppError when the workbook cannot be written.
    static QByteArray buildSheetsBytes(const QList<XlSheet> &sheets, const QString &fileBase);
    // The same workbook written straight to the file at path, which is never read back: memory
    // stays flat however large the file. Throws AppError as buildSheetsBytes does.
    static void writeSheetsFile(const QList<XlSheet> &sheets, const QString &fileBase,
                                const QString &path);
    // The same layout as an in-memory workbook, for exports that add to it before writing.
    static std::unique_ptr<XlWorkbook> buildWorkbook(const QList<XlSheet> &sheets,
                                                     const QString &fileBase);

    // The sheet with its date-and-time columns split into a date and a time column, or the
    // same sheet when it has none.
    static XlSheet splitDateTimeColumns(const XlSheet &sheet);
    // The two headings that replace a split column's heading.
    static std::pair<QString, QString> dateTimeHeaders(const QString &header);

    // Excel's column letters for a 1-based column: 1 is A, 27 is AA.
    static QString columnLetters(int column);

    // A date whose format shows the time of day: its column is split.
    static bool hasClock(const XlCell &cell);

private:
    // Book is XlWorkbook or XlStreamWorkbook; the cells go out row by row, top to bottom.
    template <typename Book>
    static void writeSheets(Book &workbook, const QList<XlSheet> &sheets, const QString &fileBase);
    template <typename Book, typename Sheet>
    static void writeSheet(Book &workbook, Sheet &worksheet, const XlSheet &sheet,
                           const QString &tableBase);
    static QString safeTableName(const QString &name);
    static QStringList uniqueSheetNames(const QStringList &titles);
    static QString safeSheetName(const QString &title);
    static QStringList uniqueHeaders(const QStringList &headers);
    static std::vector<bool> splitColumns(const XlSheet &sheet);
    static QStringList splitHeaders(const QStringList &headers, const std::vector<bool> &split);
    static QList<XlCell> splitRow(const QList<XlCell> &row, const std::vector<bool> &split);
    static std::pair<XlCell, XlCell> splitCell(const XlCell &cell);
};
