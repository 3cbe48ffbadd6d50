/*
 * Builds the PDF and the Excel sheets of a loaded bank book from one BankBookDocument. For the
 * PDF, pdfLines turns the book into rows of eight texts, and buildPdf lays them out twice with the
 * same code, first to count pages and then to paint. For Excel, buildSheets returns the book
 * sheet, whose rows are made on request by a function, and a summary sheet filled at once.
 * Balances and totals are copied from the reply, not recalculated. The page count of a finished
 * PDF is kept per thread, so lastPageCount has to be called on the thread that ran buildPdf.
 */
#include "features/accounting/bank_book/bank_book_export.h"

#include "core/export/letterhead.h"

#include "core/app_error.h"
#include "core/utils/date_utils.h"
#include "features/accounting/bank_book/bank_book_format.h"
#include "features/accounting/common/book_format.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTime>
#include <cmath>
#include <functional>

// Takes the first non-empty of the account's title and display_name, and "Bank" when both are
// missing, so the heading is not left blank.
QString BankBookDocument::title() const
{
    for (const char *key : {"title", "display_name"}) {
        const QString t = BankBookEntry::textOf(bank.value(QLatin1String(key)));
        if (!t.isEmpty())
            return t;
    }
    return QStringLiteral("Bank");
}

// Built from the account and the period only, so two files that differ just in their filters share
// a name. buildPdf also uses it as the PDF's title property.
QString BankBookDocument::fileBase() const
{
    return bank_book::fileBase(BankBookEntry::textOf(bank.value(QLatin1String("bank_name"))),
                               BankBookEntry::textOf(bank.value(QLatin1String("account_number"))),
                               from, to);
}

namespace bank_book_export {

namespace {

// One count per thread, so PDFs built at the same time on different threads do not overwrite each
// other's number.
thread_local int t_pages = 0;

const QColor kBrand(0x00, 0x4B, 0x93);
const QColor kGrey(0x75, 0x75, 0x75);
const QColor kBorder(0x9E, 0x9E, 0x9E);

// Columns of the PDF table (points); Particulars takes what the others leave.
constexpr double kFixed[8] = {52, 0, 44, 58, 64, 62, 62, 82};
// The paddings apply on both sides of a cell, so text gets 5 points less than the column's width.
// The footer strip is taken off the page height before rows are placed.
constexpr double kPadH = 2.5, kPadV = 1.4, kFooter = 12;

QFont pdfFont(const QString &family, double points, bool bold)
{
    return letterhead::pdfFont(family, points, bold);
}

} // namespace

// With no loaded font family the rupee sign and the long dashes are swapped for plain text, as the
// font used instead may lack them: "₹500 — paid" becomes "Rs. 500 - paid". With a loaded font the
// text passes unchanged.
QString pdfText(const QString &text, bool fontLoaded)
{
    if (fontLoaded)
        return text;
    QString t = text;
    t.replace(QStringLiteral("₹"), QStringLiteral("Rs. "));
    t.replace(QChar(0x2014), QLatin1Char('-'));
    t.replace(QChar(0x2013), QLatin1Char('-'));
    return t;
}

// Gives the opening line, one line per entry in the book's order, the current total and the
// closing line, so an empty book still has three lines. Every line must hold eight texts in the
// order of the PDF headers, because the layout reads cells 0 to 7 without checking the length.
QList<QStringList> pdfLines(const BankBookDocument &doc, bool fontLoaded)
{
    const BankBookReply &b = doc.book;
    QList<QStringList> lines;
    lines.reserve(b.rows.size() + 3);
    const auto safe = [fontLoaded](QStringList l) {
        for (QString &t : l)
            t = pdfText(t, fontLoaded);
        return l;
    };
    lines << safe({QString(), QStringLiteral("Opening Balance"), QString(), QString(), QString(),
                   QString(), QString(),
                   bank_book::balanceText(b.openingBalance(), b.openingSide())});
    for (const BankBookEntry &e : b.rows)
        lines << safe({date_utils::reportDate(e.date), e.particularsLine(), e.vchType, e.vchNo,
                       e.against, bank_book::amountText(e.debit), bank_book::amountText(e.credit),
                       bank_book::balanceText(e.balance, e.balanceSide)});
    const auto signedMoney = [](double v) {
        return (v < 0 ? QStringLiteral("-") : QString()) + book_format::money(v);
    };
    lines << QStringList{QString(),
                         QStringLiteral("Current Total"),
                         QString(),
                         QString(),
                         QString(),
                         signedMoney(b.cashIn()),
                         signedMoney(b.cashOut()),
                         QString()};
    lines << safe({QString(), QStringLiteral("Closing Balance"), QString(), QString(), QString(),
                   QString(), QString(),
                   bank_book::balanceText(b.closingBalance(), b.closingSide())});
    return lines;
}

// The pages of the last PDF finished on the calling thread, 0 when there was none. A build that
// throws leaves the earlier number in place.
int lastPageCount()
{
    return t_pages;
}

// Returns the finished file's bytes and throws AppError when painting cannot begin or end. An
// empty family means that no font was loaded, which also turns on the replacements of pdfText.
QByteArray buildPdf(const BankBookDocument &doc, const letterhead::Letterhead &head,
                    const QString &family)
{
    const bool fontLoaded = !family.isEmpty();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72); // one unit is one point
    writer.setCreator(head.name);
    writer.setTitle(doc.fileBase());
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(16, 14, 16, 14), QPageLayout::Point));
    // The area inside the margins, in points. A4 landscape is 842 by 595, which leaves 810 by 567;
    // rows must end above 555, where the footer strip begins.
    const QRectF page = writer.pageLayout().paintRect(QPageLayout::Point);
    const double width = page.width();
    const double bottom = page.height() - kFooter;

    double widths[8];
    double fixed = 0;
    for (int i = 0; i < 8; ++i)
        fixed += kFixed[i];
    // The zero in kFixed marks the flexible column. The others add up to 424, so with 810 points
    // Particulars gets 386; the floor of 60 keeps it readable should the fixed columns grow.
    for (int i = 0; i < 8; ++i)
        widths[i] = kFixed[i] > 0 ? kFixed[i] : std::max(60.0, width - fixed);
    // Debit, Credit and Balance, the last three columns.
    const auto rightAligned = [](int c) { return c >= 5; };
    static const QStringList headers{QStringLiteral("Date"),     QStringLiteral("Particulars"),
                                     QStringLiteral("Vch Type"), QStringLiteral("Vch No."),
                                     QStringLiteral("Against"),  QStringLiteral("Debit"),
                                     QStringLiteral("Credit"),   QStringLiteral("Balance")};
    const QFont headFont = pdfFont(family, 7, true);
    const QFont bodyFont = pdfFont(family, 6.8, false);
    // The metrics are made for the writer, so that texts are measured at its 72 dpi and not at the
    // screen's. Measured otherwise, the row heights would not fit the painted text.
    const QFontMetricsF headFm(headFont, &writer);
    const QFontMetricsF bodyFm(bodyFont, &writer);
    const QList<QStringList> lines = pdfLines(doc, fontLoaded);

    // Measures the text wrapped to the cell's inner width; the huge height only stops the
    // rectangle from limiting the result. An empty text counts as one line.
    const auto cellHeight = [&](const QFontMetricsF &fm, const QString &text, double w) {
        if (text.isEmpty())
            return fm.height();
        return fm.boundingRect(QRectF(0, 0, w - 2 * kPadH, 1e6), Qt::TextWordWrap, text).height();
    };
    // The tallest cell sets the height, with one text line as the minimum. The cheap width test
    // comes first, so the costly wrapped measuring runs only for texts wider than their cell: in
    // the 52 point Date column that means wider than 47.
    const auto rowHeight = [&](const QFontMetricsF &fm, const QStringList &cells) {
        double h = fm.height();
        // Only long texts can wrap; a short one is one line.
        for (int c = 0; c < 8; ++c) {
            const QString &t = cells.at(c);
            if (!t.isEmpty() && fm.horizontalAdvance(t) > widths[c] - 2 * kPadH)
                h = std::max(h, cellHeight(fm, t, widths[c]));
        }
        return h + 2 * kPadV;
    };
    const double headerHeight = rowHeight(headFm, headers);

    // Two passes: the first counts the pages, the second paints with "Page n of N".
    int pages = 1;
    // Both passes must move y and pageNo in exactly the same way, or the total printed in the
    // footers would be wrong. Whatever changes the layout therefore has to run in both, and only
    // the drawing itself may depend on the painter.
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<QPainter> owned;
        if (pass == 1) {
            owned = std::make_unique<QPainter>();
            if (!owned->begin(&writer))
                throw AppError(QStringLiteral("The PDF could not be written."));
        }
        // Null in the counting pass; the helpers below test it before they draw but still advance
        // the position.
        QPainter *p = owned.get();
        int pageNo = 1;
        double y = 0;
        // Uses the current page number and the total found by the counting pass, so it has to run
        // before pageNo moves on.
        const auto footer = [&] {
            if (!p)
                return;
            p->setFont(pdfFont(family, 6.5, false));
            p->setPen(kGrey);
            p->drawText(QRectF(0, page.height() - kFooter + 2, width, kFooter - 2),
                        Qt::AlignRight | Qt::AlignVCenter,
                        QStringLiteral("Page %1 of %2").arg(pageNo).arg(pages));
        };
        const auto text = [&](const QRectF &r, int flags, const QFont &f, const QColor &c,
                              const QString &t) {
            if (!p)
                return;
            p->setFont(f);
            p->setPen(c);
            p->drawText(r, flags, t);
        };
        // Draws one row at the current y and moves y below it. The caller checks first that the
        // row fits, as no page break happens here.
        const auto drawRow = [&](const QStringList &cells, double h, bool header) {
            double x = 0;
            for (int c = 0; c < 8; ++c) {
                const QRectF cell(x, y, widths[c], h);
                if (p) {
                    if (header)
                        p->fillRect(cell, kBrand);
                    p->setPen(QPen(kBorder, 0.2));
                    p->setBrush(Qt::NoBrush);
                    p->drawRect(cell);
                }
                const int align = header ? (rightAligned(c) ? Qt::AlignRight : Qt::AlignHCenter)
                                         : (rightAligned(c) ? Qt::AlignRight : Qt::AlignLeft);
                text(cell.adjusted(kPadH, kPadV, -kPadH, -kPadV),
                     align | Qt::AlignTop | Qt::TextWordWrap, header ? headFont : bodyFont,
                     header ? Qt::white : Qt::black, cells.at(c));
                x += widths[c];
            }
            y += h;
        };
        // Finishes the page being left: its footer is written while that page is still the current
        // one, then the writer moves on and y returns to the top. withHeader repeats the column
        // headers, wanted only when a table row follows directly.
        const auto newPage = [&](bool withHeader) {
            footer();
            if (p)
                writer.newPage();
            ++pageNo;
            y = 0;
            if (withHeader)
                drawRow(headers, headerHeight, true);
        };
        // Writes a text centred in the band that starts at left and is w wide, wrapping when
        // needed. y moves down by the measured height, so successive calls stack.
        const auto centred = [&](const QString &t, const QFont &f, const QColor &c, double left,
                                 double w) {
            const QFontMetricsF fm(f, &writer);
            const double h =
                fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap | Qt::AlignHCenter, t)
                    .height();
            text(QRectF(left, y, w, h), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, f, c,
                 t);
            y += h;
        };

        // Letterhead: logo at the left, the firm's lines centred, an empty box at the right.
        const double middle = width - 2 * 46;
        // The logo is fitted into 46 by 30 points and centred in the left band: a square one
        // becomes 30 by 30 and starts at x = 8. It does not move y, so the counting pass can skip
        // it.
        if (p && !head.logo.isNull()) {
            const QSizeF logo = QSizeF(head.logo.size()).scaled(46, 30, Qt::KeepAspectRatio);
            p->drawImage(QRectF((46 - logo.width()) / 2, 0, logo.width(), logo.height()),
                         head.logo);
        }
        centred(pdfText(head.name, fontLoaded), pdfFont(family, 12, true), kBrand, 46, middle);
        centred(pdfText(head.address, fontLoaded), pdfFont(family, 7, false), Qt::black, 46,
                middle);
        centred(pdfText(head.contactLine(), fontLoaded), pdfFont(family, 7, false), Qt::black, 46,
                middle);
        centred(pdfText(head.cinLine(), fontLoaded), pdfFont(family, 7.5, true), kBrand, 46,
                middle);
        // Starts the title below the logo's 30 points even when the firm's lines are shorter. With
        // those lines ending at 24, y becomes 35. It applies without a logo too.
        y = std::max(y, 30.0) + 5;
        centred(pdfText(doc.title(), fontLoaded), pdfFont(family, 9.5, true), Qt::black, 0, width);
        centred(bank_book::periodLine(doc.from, doc.to), pdfFont(family, 7.5, false), Qt::black, 0,
                width);
        // The filter is named on the page only when it differs from "Approved only", so a reader
        // can tell that other entries may be included.
        const QString status = bank_book::statusLabel(doc.status);
        if (status != QStringLiteral("Approved only"))
            centred(QStringLiteral("Filter: ") + status, pdfFont(family, 7, false), kGrey, 0,
                    width);
        y += 5;

        // The table, its header on top of every page it runs onto.
        if (y + headerHeight > bottom)
            newPage(false);
        // The page check before this passes false to newPage because the header is drawn here in
        // any case; true would print it twice.
        drawRow(headers, headerHeight, true);
        for (const QStringList &cells : lines) {
            const double h = rowHeight(bodyFm, cells);
            // A row is not split between pages. One of 11 points at y = 548 would end at 559, past
            // 555, so it moves to the next page below a repeated header.
            if (y + h > bottom)
                newPage(true);
            drawRow(cells, h, false);
        }

        // The summary sentences.
        QStringList headlines;
        // A missing list or one of another kind reads as empty, and the whole summary block is
        // then left out.
        for (const QJsonValue &v : doc.book.insights.value(QLatin1String("headlines")).toArray())
            headlines << pdfText(BankBookEntry::textOf(v), fontLoaded);
        if (!headlines.isEmpty()) {
            y += 10;
            const QFont h8 = pdfFont(family, 8, true);
            const QFont b7 = pdfFont(family, 7, false);
            const QFontMetricsF h8m(h8, &writer), b7m(b7, &writer);
            // Keeps the heading together with at least one line of text, so that "Summary" does
            // not stand alone at the foot of a page.
            if (y + h8m.height() + 3 + b7m.height() > bottom)
                newPage(false);
            text(QRectF(0, y, width, h8m.height()), Qt::AlignLeft | Qt::AlignTop, h8, Qt::black,
                 QStringLiteral("Summary"));
            y += h8m.height() + 3;
            for (const QString &line : headlines) {
                const QString bullet = QStringLiteral("• ") + line;
                const double h =
                    b7m.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, bullet).height();
                // The sentences run on without the column headers, as they are not part of the
                // table.
                if (y + h > bottom)
                    newPage(false);
                text(QRectF(0, y, width, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, b7,
                     Qt::black, bullet);
                y += h;
            }
        }
        // newPage writes the footers of the pages it leaves, so the last page needs its own here.
        footer();
        pages = pageNo;
        // Ending the painter completes the PDF in the buffer, so a failure here means the bytes
        // are not usable and must not be returned.
        if (p && !p->end())
            throw AppError(QStringLiteral("The PDF could not be written."));
    }
    // Stored only once both passes have succeeded.
    t_pages = pages;
    buffer.close();
    return bytes;
}

// Returns the book sheet first and the summary second. Amounts are written as numbers and not as
// formatted text, so the workbook can calculate with them.
QList<XlSheet> buildSheets(const BankBookDocument &doc)
{
    // Shows at least two and at most six decimals: 1234.5 reads 1234.50, while 0.125 keeps its
    // third decimal.
    const QString money = QStringLiteral("0.00####");
    const QString count = QStringLiteral("0");
    // An empty text becomes an empty cell rather than a cell holding an empty string.
    const auto text = [](const QString &t) { return t.isEmpty() ? XlCell{} : XlCell::fromText(t); };

    XlSheet book;
    book.title = QStringLiteral("Bank Book");
    book.headers = QStringList{QStringLiteral("S.No"),       QStringLiteral("Date"),
                               QStringLiteral("Dr/Cr"),      QStringLiteral("Particulars"),
                               QStringLiteral("Party Code"), QStringLiteral("Associate"),
                               QStringLiteral("Party Type"), QStringLiteral("Vch Type"),
                               QStringLiteral("Vch No."),    QStringLiteral("Against"),
                               QStringLiteral("Deal Type"),  QStringLiteral("Product"),
                               QStringLiteral("Debit (In)"), QStringLiteral("Credit (Out)"),
                               QStringLiteral("Balance"),    QStringLiteral("Balance Side"),
                               QStringLiteral("Mode"),       QStringLiteral("UTR / Ref"),
                               QStringLiteral("Narration"),  QStringLiteral("Status"),
                               QStringLiteral("Entered By"), QStringLiteral("Time")};
    // These names, and the ones to wrap, repeat header texts from the list above; a renamed header
    // has to be renamed here as well.
    book.totalColumns = {QStringLiteral("Debit (In)"), QStringLiteral("Credit (Out)")};
    book.wrapColumns = {QStringLiteral("Particulars"), QStringLiteral("Narration")};
    const QList<BankBookEntry> rows = doc.book.rows;
    const double opening = doc.book.openingBalance();
    const QString openingSide = doc.book.openingSide();
    // One more than the entries, for the opening line at the top; an empty book still gives that
    // one row.
    book.source.count = rows.size() + 1;
    // Builds a row when it is asked for. It captures its own copies, because the sheet may be used
    // after doc is gone. The indexes follow the 22 headers, so adding or moving a header means
    // renumbering the cells here.
    book.source.row = [rows, opening, openingSide, money, text](qsizetype r) {
        QList<XlCell> cells(22);
        // The opening goes into the balance columns alone, so it does not enter the Debit and
        // Credit totals. Sheet row 1 is then entry 0.
        if (r == 0) {
            cells[3] = XlCell::fromText(QStringLiteral("Opening Balance"));
            cells[14] = XlCell::fromNumber(opening, money);
            cells[15] = text(openingSide);
            return cells;
        }
        const BankBookEntry &e = rows.at(r - 1);
        // The serial number is kept as text in the entry and turned back into a number here, so
        // that the column sorts by value: 10 after 9.
        cells[0] = XlCell::fromNumber(book_format::num(QJsonValue(e.srNo)), QStringLiteral("0"));
        const QDate day = e.day();
        // A date that does not read leaves the cell empty instead of showing a wrong day; the row
        // itself stays.
        if (day.isValid())
            cells[1] = XlCell::fromDate(date_utils::istDayStart(day), QStringLiteral("dd-mm-yyyy"));
        cells[2] = text(e.side);
        cells[3] = text(e.particulars);
        cells[4] = text(e.partyCode);
        cells[5] = text(e.baName);
        cells[6] = text(e.partyType);
        cells[7] = text(e.vchType);
        cells[8] = text(e.vchNo);
        cells[9] = text(e.against);
        cells[10] = text(e.dealType);
        cells[11] = text(e.product);
        // A zero debit or credit leaves its cell empty, so a receipt shows nothing under Credit.
        // The balance is written even at zero, since zero is a real balance.
        if (e.debit != 0)
            cells[12] = XlCell::fromNumber(e.debit, money);
        if (e.credit != 0)
            cells[13] = XlCell::fromNumber(e.credit, money);
        cells[14] = XlCell::fromNumber(e.balance, money);
        cells[15] = text(e.balanceSide);
        cells[16] = text(e.mode);
        cells[17] = text(e.utrNo);
        cells[18] = text(e.narration);
        cells[19] = text(e.status);
        cells[20] = text(e.createdBy);
        cells[21] = text(e.time);
        return cells;
    };
    // No cell is given as having a time of day: the dates are starts of days, and the Time column
    // is plain text.
    book.source.hasClock = [](qsizetype, qsizetype) { return false; };

    XlSheet summary;
    summary.title = QStringLiteral("Summary");
    summary.headers = {QStringLiteral("Particulars"), QStringLiteral("Amount")};
    const QJsonObject &totals = doc.book.totals;
    const QJsonObject &in = doc.book.insights;
    const auto num = [](const QJsonObject &o, const char *key) {
        return book_format::num(o.value(QLatin1String(key)));
    };
    // Adds one label and value pair; an empty label gives an empty cell, which blank uses for
    // spacing rows.
    const auto line = [&summary](const QString &label, XlCell value) {
        summary.rows.append({label.isEmpty() ? XlCell{} : XlCell::fromText(label), value});
    };
    const auto blank = [&] { line(QString(), XlCell{}); };
    line(QStringLiteral("Bank account"), text(doc.title()));
    line(QStringLiteral("IFSC"),
         text(BankBookEntry::textOf(doc.bank.value(QLatin1String("ifsc")))));
    line(QStringLiteral("Branch"),
         text(BankBookEntry::textOf(doc.bank.value(QLatin1String("branch")))));
    line(QStringLiteral("Period"), text(book_format::periodLabel(doc.from, doc.to)));
    line(QStringLiteral("Status filter"), text(bank_book::statusLabel(doc.status)));
    blank();
    line(QStringLiteral("Opening balance"), XlCell::fromNumber(opening, money));
    line(QStringLiteral("Received (Debit)"), XlCell::fromNumber(doc.book.cashIn(), money));
    line(QStringLiteral("Paid out (Credit)"), XlCell::fromNumber(doc.book.cashOut(), money));
    // Taken from the reply's totals like the lines around it, not worked out as received less paid
    // out.
    line(QStringLiteral("Net movement"), XlCell::fromNumber(num(totals, "net_flow"), money));
    line(QStringLiteral("Closing balance"), XlCell::fromNumber(doc.book.closingBalance(), money));
    line(QStringLiteral("Closing side"), text(doc.book.closingSide()));
    blank();
    line(QStringLiteral("Entries"), XlCell::fromNumber(num(totals, "txn_count"), count));
    line(QStringLiteral("  Receipts"), XlCell::fromNumber(num(totals, "receipt_count"), count));
    line(QStringLiteral("  Payments"), XlCell::fromNumber(num(totals, "payment_count"), count));
    line(QStringLiteral("Active days"), XlCell::fromNumber(num(in, "active_days"), count));
    line(QStringLiteral("Peak balance"), XlCell::fromNumber(num(in, "peak_balance"), money));
    line(QStringLiteral("Lowest balance"), XlCell::fromNumber(num(in, "lowest_balance"), money));
    // Adds a spacing row, a heading and one line per party in the order sent. A party "ABC" with
    // count 3 and a debit of 4500 reads "  ABC (3)" with 4500.00 beside it. When the list is
    // missing the heading still appears, with nothing under it.
    const auto party = [&](const char *heading, const char *key, const char *amountKey) {
        blank();
        line(QString::fromUtf8(heading), XlCell{});
        for (const QJsonValue &v : in.value(QLatin1String(key)).toArray()) {
            const QJsonObject o = v.toObject();
            line(QStringLiteral("  ") +
                     BankBookEntry::textOf(o.value(QLatin1String("party_name"))) +
                     QStringLiteral(" (") + BankBookEntry::textOf(o.value(QLatin1String("count"))) +
                     QStringLiteral(")"),
                 XlCell::fromNumber(num(o, amountKey), money));
        }
    };
    party("Money in from", "top_receivers", "debit");
    party("Money out to", "top_payees", "credit");
    blank();
    line(QStringLiteral("Day-wise"), XlCell{});
    // One line per day with the count of its entries in brackets and the day's net as sent, which
    // is negative when more went out than came in.
    for (const QJsonValue &v : in.value(QLatin1String("by_day")).toArray()) {
        const QJsonObject o = v.toObject();
        line(QStringLiteral("  ") + date_utils::reportDate(o.value(QLatin1String("date"))) +
                 QStringLiteral(" (") + BankBookEntry::textOf(o.value(QLatin1String("count"))) +
                 QStringLiteral(")"),
             XlCell::fromNumber(num(o, "net"), money));
    }
    blank();
    line(QStringLiteral("Smart read"), XlCell{});
    // The same sentences that end the PDF, here without pdfText, as no PDF font is involved.
    for (const QJsonValue &v : in.value(QLatin1String("headlines")).toArray())
        line(QStringLiteral("  ") + BankBookEntry::textOf(v), XlCell{});
    return {book, summary};
}

} // namespace bank_book_export
