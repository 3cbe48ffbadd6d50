#pragma once

#include "core/export/xl_sheet.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// Print, PDF and Excel for the report tables: a title, column headings and rows of display
// values (text, integers, reals, date-times, XlCell, or nothing). The PDF is A4 landscape with
// the header row repeated on every page; the Excel export types each value (numbers become
// numbers, dates dates, codes with leading zeros stay text).
class ReportExportHelper
{
public:
    // Opens the print dialog with the report; the job is named <title>.pdf.
    static QCoro::Task<> printReport(QStringList headers, QString title, QList<QVariantList> rows);
    // Hands the PDF to the printing service's share under <title>.pdf.
    static QCoro::Task<> exportPdf(QStringList headers, QString title, QList<QVariantList> rows);
    // Typed Excel export through ProExcelExport (sheet named by the title with "_" as blanks).
    static QCoro::Task<> exportExcel(QWidget *context, QStringList headers, QString title,
                                     QList<QVariantList> rows);

    // The typed cell for one display value.
    static XlCell cellFor(const QVariant &value);
    // The rows typed one at a time with cellFor, as the Excel export reads them.
    static XlRowSource rowSource(const QList<QVariantList> &rows);

private:
    friend class ReportSortHelper;

    static QByteArray buildPdfBytes(const QString &title, const QStringList &headers,
                                    const QList<QVariantList> &rows);
    static QCoro::Task<QByteArray> buildPdfBytesAsync(QString title, QStringList headers,
                                                      QList<QVariantList> rows);
    static QString pdfText(const QVariant &value);
    static QString fileSafe(const QString &text);
    static QString pdfFileName(const QString &title);
    // The date a report shows, read strictly: ISO text, "dd-MM-yy", "dd-MM-yy, hh:mm a" or
    // "dd MMM yyyy"; none for anything else, an impossible date included.
    static std::optional<QDateTime> parseDate(const QString &text);
    static XlCell dateCell(const QDateTime &value);
};
