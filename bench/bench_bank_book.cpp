// Times the bank book of one account with many entries: bench_bank_book [entries]
// Builds the server's reply (default 20,000 entries), then measures reading it into entries,
// filling the ledger and table models and scrolling through the views, a header sort, and the
// two exports as they run off the UI thread: the paged PDF and the two-sheet workbook.
// Figures in milliseconds. Run with QT_QPA_PLATFORM=offscreen.

#include "core/utils/heap_tuning.h"
#include "core/export/letterhead.h"
#include "core/export/pro_excel_export.h"
#include "features/accounting/bank_book/bank_book_entry.h"
#include "features/accounting/bank_book/bank_book_export.h"
#include "features/accounting/bank_book/bank_book_models.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>

namespace {

// makeBook picks from this list with i % 6 and from the modes below with i % 5, so a change in
// either list's length needs the matching divisor changed too.
const char *const kBenchParties[] = {"Meera Traders",  "Arjun Mehta", "Orbit Holdings",
                                     "Sunrise Shares", "Kiran Shah",  "Sana Kapoor"};
const char *const kBenchModes[] = {"NEFT", "RTGS", "IMPS", "UPI", "CHEQUE"};

// The fixed seed gives the same book for the same count, which keeps runs comparable.
QByteArray makeBook(int count)
{
    QRandomGenerator rng(11);
    QJsonArray rows;
    // The same figure is written as the opening balance of the reply below, so the two must change
    // together. The book then adds up: closing balance = 250000 + in - out.
    double balance = 250000, in = 0, out = 0;
    for (int i = 0; i < count; ++i) {
        const bool receipt = rng.bounded(2) == 0;
        // Gives 100.00 to 500,099.99 in steps of a hundredth.
        const double amount = 100 + rng.bounded(50000000) / 100.0;
        // A receipt raises the balance and fills the debit column, a payment lowers it and fills
        // credit. The balance may fall below zero: a first payment of 300,000 leaves -50,000,
        // which is sent with its sign and the side "Cr".
        balance += receipt ? amount : -amount;
        (receipt ? in : out) += amount;
        const QString party = QString::fromLatin1(kBenchParties[i % 6]);
        // Multiplying before dividing spreads the dates over the year in rising order. With 20,000
        // entries, entry 10,000 falls 182 days after 1 April 2025, on 30 September, and the last
        // one 364 days after, on 31 March 2026. Entries 0, 50, 100 and so on get long particulars,
        // 400 of them in that book, to give the line height step something to wrap.
        rows.append(QJsonObject{
            {"sr_no", i + 1},
            {"date", QDate(2025, 4, 1).addDays(i * 365 / count).toString(Qt::ISODate)},
            {"time", "10:30"},
            {"side", receipt ? "By" : "To"},
            {"particulars", i % 50 == 0 ? party + " - part payment against several deals of the "
                                                  "quarter with a long narration"
                                        : party},
            {"party_code", QStringLiteral("CL-%1").arg(100 + i % 6)},
            {"ba_name", i % 3 ? "" : "Kiran Shah"},
            {"party_type", receipt ? "CLIENT" : "VENDOR"},
            {"vch_type", receipt ? "Receipt" : "Payment"},
            {"vch_no", QStringLiteral("%1-%2").arg(receipt ? "RV" : "PV").arg(i + 1)},
            {"against", QStringLiteral("BSAL-%1").arg(2400 + i)},
            {"deal_type", receipt ? "SALE" : "BUY"},
            {"product", "Orbit Pharma"},
            {"debit", receipt ? amount : 0},
            {"credit", receipt ? 0 : amount},
            {"balance", balance},
            {"balance_side", balance < 0 ? "Cr" : "Dr"},
            {"mode", kBenchModes[i % 5]},
            {"utr_no", QStringLiteral("UTR%1").arg(i * 7919, 10, 10, QLatin1Char('0'))},
            {"narration", "Received against the deal"},
            {"status", "APPROVED"},
            {"created_by", "Neha Kulkarni"}});
    }
    QJsonArray headlines{"Rs. 12,00,000.00 came in.", "The balance rose over the year."};
    return QJsonDocument(QJsonObject{{"rows", rows},
                                     {"bank", QJsonObject{{"id", 1},
                                                          {"bank_name", "HDFC Bank"},
                                                          {"title", "HDFC Bank - 5678"},
                                                          {"account_number", "50200012345678"}}},
                                     {"opening", QJsonObject{{"balance", 250000}, {"side", "Dr"}}},
                                     {"totals", QJsonObject{{"closing_balance", balance},
                                                            {"cash_in", in},
                                                            {"cash_out", out},
                                                            {"txn_count", count}}},
                                     {"insights", QJsonObject{{"headlines", headlines}}}})
        .toJson(QJsonDocument::Compact);
}

// Returns only the time; the work hands back its results through captured variables. Events it
// posts are not counted unless it processes them itself.
template <typename F> double timed(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Scrolls the view from top to bottom in page steps, painting each step; the slowest step.
double scrollThrough(QTableView &view)
{
    QScrollBar *bar = view.verticalScrollBar();
    double slowest = 0;
    // Each jump covers 25 page steps, so this samples positions along the book: with a page step
    // of 15 and a maximum of 20,000 it moves by 375 and stops 54 times. The minimum of 1 keeps the
    // loop advancing if the page step is 0.
    for (int at = 0; at <= bar->maximum(); at += std::max(1, bar->pageStep() * 25)) {
        // repaint() paints at once, whereas update() would only queue the paint and leave it out
        // of the timing.
        slowest = std::max(slowest, timed([&] {
                               bar->setValue(at);
                               view.viewport()->repaint();
                           }));
    }
    return slowest;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    QApplication app(argc, argv);
    // Text that is not a number, zero and negative values all become 1, so the book has at least
    // one entry.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    const QByteArray body = makeBook(count);

    QJsonObject object;
    std::optional<BankBookReply> reply;
    const double parse = timed([&] { object = QJsonDocument::fromJson(body).object(); });
    // Timed apart from the JSON parse. The models, the sort and both exports below all work from
    // this reply, so makeBook has to keep to the fields that BankBookReply::read expects.
    const double read = timed([&] { reply = BankBookReply::read(object, nullptr); });

    BankBookLedgerModel ledger;
    BankBookTableModel table;
    const double fill = timed([&] {
        ledger.setBook(reply->rows, reply->openingBalance(), reply->openingSide(), reply->cashIn(),
                       reply->cashOut(), reply->closingBalance(), reply->closingSide());
        table.setRows(reply->rows);
    });
    // What the screen does after a load: the few lines whose particulars need more than two
    // text rows are measured and made taller.
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    int tall = 0;
    const double heights = timed([&] {
        for (int r = 0; r < ledger.rowCount(); ++r) {
            const QString text = ledger.particulars(r);
            // The first test is a cheap upper bound, character count times the widest character,
            // and spares most short texts the real measurement. If the widest is 20 px, 26
            // characters (520) are skipped and 27 (540) go on to horizontalAdvance. The limit of
            // 528 is two lines of 264 px. The height comparison adds 1 for each text that gets
            // wrapped, so tall counts those lines.
            if (text.size() * fm.maxWidth() > 2 * 264 && fm.horizontalAdvance(text) > 2 * 264)
                tall +=
                    fm.boundingRect(QRect(0, 0, 264, 10000), Qt::TextWordWrap, text).height() > 0;
        }
    });
    QTableView ledgerView, tableView;
    ledgerView.setModel(&ledger);
    // With fixed sections the header does not ask the rows for their heights, which would
    // otherwise weigh on showing and scrolling a long book. The heights measured above are only
    // timed, not applied here.
    ledgerView.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ledgerView.verticalHeader()->setDefaultSectionSize(36);
    ledgerView.setWordWrap(true);
    tableView.setModel(&table);
    tableView.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ledgerView.resize(1000, 560);
    tableView.resize(1200, 560);
    const double show = timed([&] {
        ledgerView.show();
        tableView.show();
        // Delivers the first layout and paint of both views within the measure.
        QCoreApplication::processEvents();
    });
    const double ledgerScroll = scrollThrough(ledgerView);
    const double tableScroll = scrollThrough(tableView);
    // The copy shares its data with the reply until the sort first writes to it, so the actual
    // copying is counted in the sort. The reply's own rows keep their book order for the exports.
    QList<BankBookEntry> sorted = reply->rows;
    const double sort = timed([&] {
        bank_book::sortEntries(sorted, BankBookTableModel::Credit, false);
        // The table view is attached by now, so its direct response to the new rows is counted.
        // The repaint is not, as no events run inside this timing.
        table.setRows(sorted);
    });

    BankBookDocument doc;
    doc.book = *reply;
    doc.bank = reply->bank;
    // The period matches the dates makeBook hands out, and the status is the one its rows carry.
    doc.from = QDate(2025, 4, 1);
    doc.to = QDate(2026, 3, 31);
    doc.status = QStringLiteral("APPROVED");
    // Letterhead and font family are fetched before the clock starts, so the PDF time covers the
    // building alone.
    const letterhead::Letterhead head = letterhead::current();
    const QString family = letterhead::pdfFamily();
    QByteArray pdf;
    const double pdfMs = timed([&] { pdf = bank_book_export::buildPdf(doc, head, family); });
    QList<XlSheet> sheets;
    QByteArray xlsx;
    // The workbook is made in two steps timed separately: laying out the sheets, then turning
    // those same sheets into file bytes.
    const double sheetMs = timed([&] { sheets = bank_book_export::buildSheets(doc); });
    const double xlsxMs =
        timed([&] { xlsx = ProExcelExport::buildSheetsBytes(sheets, doc.fileBase()); });

    std::printf("bank book, %d entries\n", count);
    std::printf("  read the reply (JSON)           %8.1f ms\n", parse);
    std::printf("  read the entries                %8.1f ms\n", read);
    std::printf("  fill ledger and table models    %8.1f ms\n", fill);
    std::printf("  ledger line heights (%d tall)   %8.1f ms\n", tall, heights);
    std::printf("  show both views                 %8.1f ms\n", show);
    std::printf("  slowest ledger scroll step      %8.1f ms\n", ledgerScroll);
    std::printf("  slowest table scroll step       %8.1f ms\n", tableScroll);
    std::printf("  sort by Credit (out)            %8.1f ms\n", sort);
    // The page count is asked for without naming a document, so this has to come after the
    // buildPdf call it reports on.
    std::printf("  PDF (%d pages, %.1f MiB)       %8.1f ms\n", bank_book_export::lastPageCount(),
                pdf.size() / 1048576.0, pdfMs);
    std::printf("  workbook sheets                 %8.1f ms\n", sheetMs);
    std::printf("  workbook bytes (%.1f MiB)        %8.1f ms\n", xlsx.size() / 1048576.0, xlsxMs);
    return 0;
}
