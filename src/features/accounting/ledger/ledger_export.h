#pragma once

// The picked account's ledger as a PDF and as a workbook, each under the firm's letterhead:
// its lines, a Total line and the Closing Balance line (a debit balance under Debit, a credit
// balance without its sign under Credit). Amounts read with Indian grouping and two decimals
// and keep their sign, so a total equals the cells above it.

#include "features/accounting/ledger/ledger_book.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace letterhead {
struct Letterhead;
}

namespace ledger_export {

struct Input
{
    QString accountTitle; // type, two blanks, name
    QList<LedgerLine> lines;
    LedgerTotals totals;
};

inline const QString kPdfName = QStringLiteral("ledger.pdf");
inline const QString kWorkbookName = QStringLiteral("ledger.xlsx");
// The workbook's amount format: Indian grouping, two decimals.
inline const QString kAmountFormat = QStringLiteral("#,##,##0.00");

// "\"<title>\" Account".
QString titleLine(const QString &accountTitle);

// The table rows of the PDF: one per line, then Total and Closing Balance.
QList<QStringList> pdfRows(const Input &input);

// Throw AppError when the file cannot be built.
QByteArray pdf(const Input &input, const letterhead::Letterhead &head);
// The workbook, written straight to the file at path.
void writeWorkbook(const Input &input, const letterhead::Letterhead &head, const QString &path);

} // namespace ledger_export
