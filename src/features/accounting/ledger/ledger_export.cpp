/*
 * Turns one account's ledger into a PDF and a workbook. Both read the same Input and letterhead
 * and lay out the same five columns: pdf() takes ready formatted text from pdfRows(), while
 * writeWorkbook() writes real numbers and dates with cell styles, so a change to the rows has to
 * be made in both. Nothing is summed here; the totals arrive in Input and must belong to its
 * lines. Both choose the side of the closing balance by its sign in whole paise.
 */
#include "features/accounting/ledger/ledger_export.h"

#include "core/export/letterhead.h"
#include "core/export/xl_workbook.h"
#include "core/json.h"
#include "core/utils/money.h"
#include "features/accounting/ledger/book_pdf.h"

#include <QDate>
#include <QJsonValue>

namespace ledger_export {

namespace {

const QColor kBrand(0x00, 0x4B, 0x93);

} // namespace

QString titleLine(const QString &accountTitle)
{
    return QLatin1Char('"') + accountTitle + QStringLiteral("\" Account");
}

QList<QStringList> pdfRows(const Input &input)
{
    QList<QStringList> rows;
    // A zero debit or credit turns blank through cell(), but the balance goes through amount() and
    // prints 0.00 when it is zero.
    for (const LedgerLine &line : input.lines)
        rows.append({line.date, line.particular, ledger_text::cell(line.debit),
                     ledger_text::cell(line.credit), ledger_text::amount(line.balance)});
    // The totals use amount() too, so a side that adds up to nothing shows 0.00 rather than a
    // blank.
    rows.append({QString(), QStringLiteral("Total"), ledger_text::amount(input.totals.debit),
                 ledger_text::amount(input.totals.credit), QString()});
    const double closing = input.totals.closing;
    // One side is filled. A closing of -2500 leaves Debit blank and puts 2,500.00 under Credit; a
    // zero closing counts as debit and prints 0.00 there.
    const bool credit = money::toPaise(closing) < 0;
    rows.append({QString(), QStringLiteral("Closing Balance"),
                 credit ? QString() : ledger_text::amount(closing),
                 credit ? ledger_text::amount(-closing) : QString(), QString()});
    return rows;
}

QByteArray pdf(const Input &input, const letterhead::Letterhead &head)
{
    book_pdf::Document doc;
    doc.title = titleLine(input.accountTitle);
    doc.family = letterhead::pdfFamily();
    doc.marginH = doc.marginV = 24;
    doc.letterhead = {
        {head.name, 14, true, kBrand, 0},
        {head.address, 8, false, Qt::black, 2},
        {head.contactLine(), 8, false, Qt::black, 0},
        {head.cinLine(), 8, false, kBrand, 0},
    };
    doc.headings = {{titleLine(input.accountTitle), 11, true, Qt::black, 6}};
    doc.spaceBeforeTable = 8;
    doc.columns = {{QStringLiteral("Date"), 60, false},
                   {QStringLiteral("Particular"), 0, false},
                   {QStringLiteral("Debit"), 58, true},
                   {QStringLiteral("Credit"), 58, true},
                   {QStringLiteral("Balance"), 64, true}};
    doc.headerFill = kBrand;
    doc.headerPoints = 8;
    doc.bodyPoints = 8;
    doc.border = QColor(0x75, 0x75, 0x75);
    doc.borderWidth = 0.5;
    const QList<QStringList> rows = pdfRows(input);
    // pdfRows() ends with Total and Closing Balance even when there are no lines, so size() - 2
    // cannot go below zero. With three lines there are five rows, and those at 3 and 4 get the
    // flag.
    for (int i = 0; i < rows.size(); ++i)
        doc.rows.append({rows.at(i), i >= rows.size() - 2, QColor()});
    return book_pdf::render(doc);
}

// Rows count from 0: the head fills 0 to 4, row 5 stays empty, the column headings stand in row 6
// and the lines start at row 7. With three lines, Total lands in row 10 and Closing Balance in row
// 11.
void writeWorkbook(const Input &input, const letterhead::Letterhead &head, const QString &path)
{
    XlWorkbook book;
    XlWorksheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
    sheet.makePlain();

    const auto headStyle = [&](double size, bool bold, const QColor &colour) {
        XlStyle s;
        s.bold = bold;
        s.fontSize = size;
        s.fontColor = colour;
        s.hAlign = XlStyle::HAlign::Center;
        return book.addStyle(s);
    };
    // These texts pair by position with headStyles below, and the loop's 5 covers both.
    const QStringList lines{head.name, head.address, head.contactLine(), head.cinLine(),
                            titleLine(input.accountTitle)};
    const quint32 headStyles[5] = {headStyle(14, true, kBrand), headStyle(9, false, QColor()),
                                   headStyle(9, false, QColor()), headStyle(10, true, kBrand),
                                   headStyle(12, true, QColor())};
    for (int r = 0; r < 5; ++r) {
        sheet.setText(r, 0, lines.at(r), headStyles[r]);
        // Merged across columns 0 to 4, so the centred text stands over the whole table.
        sheet.mergeCells({r, 0, r, 4});
    }

    const auto cellStyle = [&](bool bold, const QString &format, XlStyle::HAlign align) {
        XlStyle s;
        s.bold = bold;
        s.border = true;
        s.numberFormat = format;
        s.hAlign = align;
        return book.addStyle(s);
    };
    XlStyle headerRow;
    headerRow.bold = true;
    headerRow.border = true;
    headerRow.fontColor = Qt::white;
    headerRow.fillColor = kBrand;
    const QStringList headers{QStringLiteral("Date"), QStringLiteral("Particular"),
                              QStringLiteral("Debit"), QStringLiteral("Credit"),
                              QStringLiteral("Balance")};
    for (int c = 0; c < 5; ++c) {
        headerRow.hAlign = c < 2 ? XlStyle::HAlign::Left : XlStyle::HAlign::Right;
        sheet.setText(6, c, headers.at(c), book.addStyle(headerRow));
    }

    const quint32 text = cellStyle(false, {}, XlStyle::HAlign::General);
    const quint32 date = cellStyle(false, QStringLiteral("dd-mm-yyyy"), XlStyle::HAlign::General);
    const quint32 amount = cellStyle(false, kAmountFormat, XlStyle::HAlign::General);
    const quint32 boldText = cellStyle(true, {}, XlStyle::HAlign::General);
    const quint32 boldAmount = cellStyle(true, kAmountFormat, XlStyle::HAlign::General);

    int row = 7;
    for (const LedgerLine &line : input.lines) {
        // A raw date that parses becomes a true date cell, which a spreadsheet can sort and
        // filter; otherwise the displayed date goes in as text.
        const QDate day = json::date(QJsonValue(line.rawDate));
        if (day.isValid())
            sheet.setDate(row, 0, day, date);
        else
            sheet.setText(row, 0, line.date, text);
        sheet.setText(row, 1, line.particular, text);
        // A zero amount writes no number, only the style, so the cell looks empty but keeps its
        // border and format.
        if (money::toPaise(line.debit) != 0)
            sheet.setNumber(row, 2, line.debit, amount);
        else
            sheet.setStyle(row, 2, amount);
        if (money::toPaise(line.credit) != 0)
            sheet.setNumber(row, 3, line.credit, amount);
        else
            sheet.setStyle(row, 3, amount);
        sheet.setNumber(row, 4, line.balance, amount);
        ++row;
    }

    // All five cells are styled first, so the ones that get no value still carry the border.
    for (int c = 0; c < 5; ++c)
        sheet.setStyle(row, c, c >= 2 ? boldAmount : boldText);
    sheet.setText(row, 1, QStringLiteral("Total"), boldText);
    sheet.setNumber(row, 2, input.totals.debit, boldAmount);
    sheet.setNumber(row, 3, input.totals.credit, boldAmount);
    ++row;
    for (int c = 0; c < 5; ++c)
        sheet.setStyle(row, c, c >= 2 ? boldAmount : boldText);
    sheet.setText(row, 1, QStringLiteral("Closing Balance"), boldText);
    const double closing = input.totals.closing;
    if (money::toPaise(closing) < 0)
        sheet.setNumber(row, 3, -closing, boldAmount);
    else
        sheet.setNumber(row, 2, closing, boldAmount);

    const double widths[5] = {18, 60, 16, 16, 18};
    for (int c = 0; c < 5; ++c)
        sheet.setColumnWidth(c, widths[c]);
    book.writeFile(path);
}

} // namespace ledger_export
