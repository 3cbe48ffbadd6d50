#pragma once

// The bank book's two files, built from a loaded book: the PDF (A4 landscape, letterhead on
// the first page, the ledger table with its header on every page, the summary sentences and
// "Page n of N" on each page) and the workbook's "Bank Book" and "Summary" sheets. Neither
// needs a widget, so both build off the UI thread.

#include "core/export/letterhead.h"
#include "core/export/xl_sheet.h"
#include "features/accounting/bank_book/bank_book_entry.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

struct BankBookDocument
{
    BankBookReply book; // rows in their current order
    QJsonObject bank;   // the account shown
    QDate from, to;
    QString status;

    // The bank's "title", else "display_name", else "Bank".
    QString title() const;
    QString fileBase() const;
};

namespace bank_book_export {

// The PDF-safe text: with no font carrying "₹" (family empty), "₹" becomes "Rs. " and the
// dashes "—" and "–" become "-".
QString pdfText(const QString &text, bool fontLoaded);

// The eight texts of each PDF table line: opening, entries, "Current Total", "Closing
// Balance".
QList<QStringList> pdfLines(const BankBookDocument &doc, bool fontLoaded);

// The PDF's bytes; throws AppError when it cannot be painted. family: the face to write with
// (letterhead::pdfFamily(); empty for the writer's default).
QByteArray buildPdf(const BankBookDocument &doc, const letterhead::Letterhead &head,
                    const QString &family);
// How many pages the last buildPdf wrote on this thread (for checks of its paging).
int lastPageCount();

// The "Bank Book" and "Summary" sheets.
QList<XlSheet> buildSheets(const BankBookDocument &doc);

} // namespace bank_book_export
