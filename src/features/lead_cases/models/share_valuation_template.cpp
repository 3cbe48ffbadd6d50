/*
 * Builds a one-sheet workbook in memory and writes it to the given path: a title, two client
 * lines, a table of eight columns with twenty blank rows, and a total. The styles are registered
 * with the book first, since the cells refer to them by number. Rows count from 0 in the calls but
 * from 1 inside formula text, so the formulas shift their row numbers by one.
 */
#include "features/lead_cases/models/share_valuation_template.h"

#include "core/export/xl_workbook.h"

#include <QStringList>

namespace share_valuation_template {

void writeFile(const QString &path)
{
    XlWorkbook book;
    XlStyle head;
    head.bold = true;
    head.fillColor = QColor(0xE1, 0xEA, 0xF3);
    head.border = true;
    const quint32 headStyle = book.addStyle(head);
    XlStyle cell;
    cell.border = true;
    const quint32 cellStyle = book.addStyle(cell);
    XlStyle money = cell;
    money.numberFormat = QStringLiteral("#,##0.00");
    const quint32 moneyStyle = book.addStyle(money);
    XlStyle title;
    title.bold = true;
    title.fontSize = 14;
    const quint32 titleStyle = book.addStyle(title);

    XlWorksheet &sheet = book.addSheet(QStringLiteral("Share Valuation"));
    sheet.makePlain();
    sheet.setText(0, 0, QStringLiteral("Share Valuation Sheet"), titleStyle);
    sheet.setText(1, 0, QStringLiteral("Client name"), headStyle);
    sheet.setText(1, 1, QString(), cellStyle);
    sheet.setText(2, 0, QStringLiteral("Valuation date"), headStyle);
    sheet.setText(2, 1, QString(), cellStyle);
    const QStringList headers{QStringLiteral("Company"),       QStringLiteral("Folio No."),
                              QStringLiteral("Certificate No."), QStringLiteral("Distinctive From"),
                              QStringLiteral("Distinctive To"), QStringLiteral("Quantity"),
                              QStringLiteral("Market Rate"),    QStringLiteral("Value")};
    const int headRow = 4;
    for (int c = 0; c < headers.size(); ++c) {
        sheet.setText(headRow, c, headers.at(c), headStyle);
        sheet.setColumnWidth(c, c == 0 ? 32 : 16);
    }
    const int rows = 20;
    for (int r = headRow + 1; r <= headRow + rows; ++r) {
        for (int c = 0; c < 7; ++c)
            sheet.setStyle(r, c, c >= 5 ? moneyStyle : cellStyle);
        // Row index 5 is sheet row 6, so its formula is IF(F6="","",F6*G6); the value stays blank
        // until a quantity is entered.
        sheet.setFormula(r, 7, QStringLiteral("IF(F%1=\"\",\"\",F%1*G%1)").arg(r + 1), 0,
                         moneyStyle);
    }
    const int total = headRow + rows + 1;
    sheet.setText(total, 6, QStringLiteral("Total"), headStyle);
    // The total row has index 25 and its formula is SUM(H6:H25), the twenty rows above it; SUM
    // skips the blank text of unfilled rows.
    sheet.setFormula(total, 7, QStringLiteral("SUM(H%1:H%2)").arg(headRow + 2).arg(total), 0,
                     moneyStyle);
    book.writeFile(path);
}

} // namespace share_valuation_template
