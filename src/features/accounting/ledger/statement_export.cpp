/*
 * Turns one account statement, held as a JSON object, into a PDF or a workbook. pdfRows builds the
 * table as plain text, and pdf() puts those rows with the letterhead, title and period line into a
 * book_pdf::Document and returns the rendered bytes. writeWorkbook does not use pdfRows: it reads
 * the same JSON again, so that dates, times and amounts can go into the cells as typed values.
 * Nothing is kept between calls. A change to the rows or their order has to be made in both paths,
 * and pdfRows also feeds the on-screen table model.
 */
#include "features/accounting/ledger/statement_export.h"

#include "core/export/letterhead.h"
#include "core/export/xl_workbook.h"
#include "core/json.h"
#include "core/utils/money.h"
#include "features/accounting/ledger/account_statement.h"
#include "features/accounting/ledger/book_pdf.h"

#include <QFont>
#include <QFontMetricsF>
#include <QJsonValue>
#include <algorithm>

namespace statement_export {

namespace {

const QColor kBrand(0x00, 0x4B, 0x93);

// A key that is absent or holds no object gives an empty object, so callers read debit and credit
// from the result without testing it first.
QJsonObject total(const QJsonObject &s, const char *key)
{
    return s.value(QString::fromLatin1(key)).toObject();
}

// Pairs of JSON key and printed label, in the order the rows appear. Both outputs loop over this
// table, and StatementTableModel finds the totals by position: the last three rows, with the very
// last as the closing. Adding or reordering entries changes the screen's styling too.
const char *const kTotals[3][2] = {{"sub_total", "Sub Total:"},
                                   {"current_total", "Current Total:"},
                                   {"closing", "Closing Balance:"}};

} // namespace

// When the face has the rupee glyph the text passes unchanged, dashes included. Otherwise "₹500 –
// ₹900" becomes "Rs. 500 - Rs. 900".
QString pdfText(const QString &text, bool faceHasRupee)
{
    if (faceHasRupee)
        return text;
    QString out = text;
    out.replace(QChar(0x20B9), QStringLiteral("Rs. "));
    out.replace(QChar(0x2014), QLatin1Char('-'));
    out.replace(QChar(0x2013), QLatin1Char('-'));
    return out;
}

// Each row has nine cells, in the order of the columns set in pdf() and of StatementTableModel's
// Column enum. The opening and total rows pad with empty strings so that their amounts land under
// Debit and Credit. Even a statement without vouchers gives four rows: the opening and the three
// totals.
QList<QStringList> pdfRows(const QJsonObject &s)
{
    QList<QStringList> rows;
    const QJsonObject opening = total(s, "opening");
    rows.append({QString(), QString(), QString(), QString(), QString(),
                 QStringLiteral("Opening Balance:"),
                 statement::cell(opening.value(QStringLiteral("debit"))),
                 statement::cell(opening.value(QStringLiteral("credit"))), QString()});
    for (const QJsonObject &r : statement::rows(s))
        rows.append(
            {json::text(r, QStringLiteral("date")),
             statement::timeText(json::text(r, QStringLiteral("time"))),
             json::text(r, QStringLiteral("vch_type")), json::text(r, QStringLiteral("vch_id")),
             json::text(r, QStringLiteral("against")), json::text(r, QStringLiteral("particulars")),
             statement::cell(r.value(QStringLiteral("debit"))),
             statement::cell(r.value(QStringLiteral("credit"))), statement::bal(r)});
    for (const auto &t : kTotals) {
        const QJsonObject o = total(s, t[0]);
        rows.append({QString(), QString(), QString(), QString(), QString(),
                     QString::fromLatin1(t[1]),
                     statement::amt(statement::num(o.value(QStringLiteral("debit")))),
                     statement::amt(statement::num(o.value(QStringLiteral("credit")))), QString()});
    }
    return rows;
}

QByteArray pdf(const QJsonObject &s, const QString &periodLine, const letterhead::Letterhead &head)
{
    book_pdf::Document doc;
    doc.family = letterhead::pdfFamily();
    QFont face(doc.family);
    // Asked once of the face the document will use; the answer then decides the conversion for the
    // title, the contact line and every table cell.
    const bool rupee = QFontMetricsF(face).inFontUcs4(0x20B9);
    doc.title = pdfText(statement::title(s), rupee);
    doc.landscape = true;
    doc.marginH = 16;
    doc.marginV = 14;
    doc.logo = head.logo;
    doc.logoBox = 46;
    doc.logoHeight = 30;
    doc.letterhead = {
        {head.name, 12, true, kBrand, 0},
        {head.address, 7, false, Qt::black, 0},
        {pdfText(head.contactLine(), rupee), 7, false, Qt::black, 0},
        {head.cinLine(), 7.5, true, kBrand, 0},
    };
    doc.headings = {{pdfText(statement::title(s), rupee), 9.5, true, Qt::black, 5},
                    {periodLine, 7.5, false, Qt::black, 0}};
    doc.spaceBeforeTable = 5;
    doc.columns = {
        {QStringLiteral("Date"), 38, false},     {QStringLiteral("Time"), 34, false},
        {QStringLiteral("Vch Type"), 42, false}, {QStringLiteral("Vch ID"), 62, false},
        {QStringLiteral("Against"), 62, false},  {QStringLiteral("Particulars"), 0, false},
        {QStringLiteral("Debit"), 62, true},     {QStringLiteral("Credit"), 62, true},
        {QStringLiteral("Balance"), 74, true}};
    doc.headerFill = kBrand;
    doc.headerPoints = 7;
    doc.bodyPoints = 6.8;
    doc.border = QColor(0x9E, 0x9E, 0x9E);
    doc.borderWidth = 0.2;
    doc.padH = 2.5;
    doc.padV = 1.4;
    doc.pageFooter = true;
    doc.footerPoints = 6.5;
    doc.footerColor = QColor(0x61, 0x61, 0x61);
    const QList<QStringList> rows = pdfRows(s);
    // The conversion is done here and not in pdfRows, because the screen's table takes the same
    // rows and must not depend on the PDF's face.
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &c : row)
            cells << pdfText(c, rupee);
        doc.rows.append({cells, false, QColor()});
    }
    return book_pdf::render(doc);
}

void writeWorkbook(const QJsonObject &s, const QByteArray &logoPng, const QString &periodLine,
                   const letterhead::Letterhead &head, const QString &path)
{
    XlWorkbook book;
    XlWorksheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
    sheet.makePlain();
    // One column more than the PDF: the balance is split into a signed number and a Dr/Cr text.
    // Rows and columns count from 0.
    constexpr int kColumns = 10;
    std::vector<int> longest(kColumns, 0);
    // Records the longest text seen in each column; the column widths at the end come from it, so
    // every cell that should count needs its own call.
    const auto grow = [&](int column, const QString &text) {
        longest[std::size_t(column)] = std::max(longest[std::size_t(column)], int(text.size()));
    };

    XlStyle boldStyle;
    boldStyle.bold = true;
    const quint32 bold = book.addStyle(boldStyle);
    XlStyle amountStyle;
    amountStyle.numberFormat = kAmountFormat;
    const quint32 amount = book.addStyle(amountStyle);
    // The same style object is registered twice, first plain and then with bold on, so this line
    // has to stay between the two addStyle calls.
    amountStyle.bold = true;
    const quint32 boldAmount = book.addStyle(amountStyle);
    XlStyle dateStyle;
    dateStyle.numberFormat = QStringLiteral("dd-mm-yyyy");
    const quint32 date = book.addStyle(dateStyle);
    XlStyle timeStyle;
    timeStyle.numberFormat = QStringLiteral("hh:mm AM/PM");
    const quint32 time = book.addStyle(timeStyle);

    if (!logoPng.isEmpty())
        sheet.insertImage(0, 0, logoPng, 48, 48);
    const QStringList lines = head.lines();
    // The letterhead takes rows 0 to 3, merged from column 1 so that column 0 stays free for the
    // logo. value() gives an empty string when there are fewer than four lines.
    for (int r = 0; r < 4; ++r) {
        sheet.setText(r, 1, lines.value(r), r == 0 ? bold : 0);
        sheet.mergeCells({r, 1, r, kColumns - 1});
    }
    sheet.setText(5, 0, statement::title(s), bold);
    sheet.mergeCells({5, 0, 5, kColumns - 1});
    sheet.setText(6, 0, periodLine);
    sheet.mergeCells({6, 0, 6, kColumns - 1});

    const QStringList headers{QStringLiteral("Date"),         QStringLiteral("Time"),
                              QStringLiteral("Vch Type"),     QStringLiteral("Vch ID"),
                              QStringLiteral("Against"),      QStringLiteral("Particulars"),
                              QStringLiteral("Debit Amount"), QStringLiteral("Credit Amount"),
                              QStringLiteral("Balance"),      QStringLiteral("Dr/Cr")};
    for (int c = 0; c < kColumns; ++c) {
        sheet.setText(7, c, headers.at(c), bold);
        grow(c, headers.at(c));
    }

    // A non-zero amount (or any, when blankAtZero is off) as a number with its sign.
    const auto putAmt = [&](int row, int column, const QJsonValue &value, bool isBold,
                            bool blankAtZero) {
        const double v = statement::num(value);
        // Zero is tested in paise, the smallest unit shown, rather than on the raw double.
        if (blankAtZero && money::toPaise(v) == 0)
            return;
        sheet.setNumber(row, column, v, isBold ? boldAmount : amount);
        // The three spaces leave room for the separators that this text lacks: 1234567.5 counts as
        // "1234567.50", 10 characters plus 3, while its display with two separators takes 12.
        grow(column, QString::number(v, 'f', 2) + QStringLiteral("   "));
    };

    const QJsonObject opening = total(s, "opening");
    sheet.setText(8, 5, QStringLiteral("Opening Balance:"), bold);
    putAmt(8, 6, opening.value(QStringLiteral("debit")), false, true);
    putAmt(8, 7, opening.value(QStringLiteral("credit")), false, true);

    int row = 9;
    for (const QJsonObject &r : statement::rows(s)) {
        const QString day = json::text(r, QStringLiteral("date"));
        // A date that does not parse is still written, as the text it came with, so no voucher
        // line loses its date.
        if (const auto d = statement::statementDay(day))
            sheet.setDate(row, 0, *d, date);
        else
            sheet.setText(row, 0, day);
        grow(0, QStringLiteral("dd-mm-yyyy"));
        if (const auto t = statement::clock(json::text(r, QStringLiteral("time")))) {
            // A time is stored as a fraction of a day, which the time format turns back into a
            // clock: 18:00 is 64800 / 86400.0 = 0.75. The cell stays empty when the time does not
            // parse.
            sheet.setNumber(row, 1, (t->hour() * 3600 + t->minute() * 60 + t->second()) / 86400.0,
                            time);
            grow(1, QStringLiteral("hh:mm AM"));
        }
        const char *texts[4] = {"vch_type", "vch_id", "against", "particulars"};
        for (int c = 0; c < 4; ++c) {
            const QString text = json::text(r, QString::fromLatin1(texts[c]));
            sheet.setText(row, 2 + c, text);
            grow(2 + c, text);
        }
        putAmt(row, 6, r.value(QStringLiteral("debit")), false, true);
        putAmt(row, 7, r.value(QStringLiteral("credit")), false, true);
        // Unlike debit and credit, a zero balance is written out, since a settled account is a
        // result and not an absent amount.
        putAmt(row, 8, QJsonValue(statement::signedBalance(r)), false, false);
        const QString side = json::text(r, QStringLiteral("balance_side"));
        sheet.setText(row, 9, side);
        grow(9, side);
        ++row;
    }
    // With two vouchers in rows 9 and 10, row is 11 here, so the totals start at row 12.
    ++row; // one empty row before the totals
    for (const auto &t : kTotals) {
        const QJsonObject o = total(s, t[0]);
        sheet.setText(row, 5, QString::fromLatin1(t[1]), bold);
        putAmt(row, 6, o.value(QStringLiteral("debit")), true, true);
        putAmt(row, 7, o.value(QStringLiteral("credit")), true, true);
        ++row;
    }
    // The total labels are not measured in the loop above; this one stands for them, being the
    // longest of the three.
    grow(5, QStringLiteral("Closing Balance:"));
    // Two characters of margin, held between 8 and 60: a longest text of 16 gives a width of 18,
    // one of 3 gives 8, and a very long particulars text stops at 60.
    for (int c = 0; c < kColumns; ++c)
        sheet.setColumnWidth(c, std::clamp(longest[std::size_t(c)] + 2, 8, 60));
    book.writeFile(path);
}

} // namespace statement_export
