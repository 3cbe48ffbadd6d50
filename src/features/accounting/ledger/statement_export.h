#pragma once

// The account statement as a landscape PDF and as a workbook, each under the letterhead with
// the statement's title and period line and the same rows as the screen: the opening, every
// voucher line with its running balance, the sub total, the current total and the closing.
// Amounts read with Indian grouping and two decimals and keep their sign; the workbook's
// Balance is positive for a debit balance, as in the ledger.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace letterhead {
struct Letterhead;
}

namespace statement_export {

inline const QString kAmountFormat = QStringLiteral("#,##,##0.00");

// Without a face that carries "₹": "₹" becomes "Rs. " and the dashes "—" and "–" become "-".
QString pdfText(const QString &text, bool faceHasRupee);

// The PDF table's rows: the opening, the statement rows, then the three totals.
QList<QStringList> pdfRows(const QJsonObject &statement);

// Throw AppError when the file cannot be built.
QByteArray pdf(const QJsonObject &statement, const QString &periodLine,
               const letterhead::Letterhead &head);
// The workbook, written straight to the file at path; the logo picture at A1 when logoPng
// holds one.
void writeWorkbook(const QJsonObject &statement, const QByteArray &logoPng,
                   const QString &periodLine, const letterhead::Letterhead &head,
                   const QString &path);

} // namespace statement_export
