// Times the day book's work over a large period: bench_day_book [vouchers] [rounds]
// Builds an answer of that many vouchers as the server sends it, reads it as the screen does
// (on the thread pool in the application), then measures what runs on the UI loop, each step
// with the layout and paint that follow it in the application's theme: the rows into the table
// and the register (grouped by day), a sort of the table and the regrouping that follows, and
// scrolling the register and the table a page at a time (the slowest frame is what a user would
// feel). Each measure runs in several rounds; the median and the worst are shown.

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "bench_support.h"

#include "core/register/register_view.h"
#include "core/theme/app_theme.h"
#include "core/widgets/resizable_data_table.h"
#include "features/accounting/day_book/day_book_data.h"
#include "features/accounting/day_book/day_book_models.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>
#include <functional>

using namespace day_book;

namespace {

// The step, then the layout and paint that follow it on the event loop.
const auto timed = [](const auto &step) { return bench::timedMs(step); };

const char *const kParties[] = {"Asha Rao",   "Vikram Nair",     "Farah Khan",   "Kiran Traders",
                                "Meera Shah", "Deccan Holdings", "Orion Cables", "Tara Singh"};
const char *const kTypes[] = {"Sales", "Purchase", "Receipt", "Payment"};
const char *const kStatuses[] = {"APPROVED", "APPROVED", "APPROVED", "PENDING", "REVERSED"};
const char *const kModes[] = {"", "NEFT", "RTGS", "UPI"};

QByteArray makeAnswer(int count)
{
    QRandomGenerator rng(5);
    QJsonArray rows;
    const QDate first(2025, 4, 1);
    for (int i = 0; i < count; ++i) {
        const int type = int(rng.bounded(4));
        const double amount = double(rng.bounded(100, 5000000)) / 100.0;
        const int party = int(rng.bounded(8));
        rows.append(QJsonObject{
            {"sr_no", i + 1},
            {"date", first.addDays(i * 365 / std::max(1, count)).toString(Qt::ISODate)},
            {"party_name",
             QStringLiteral("%1 %2").arg(QString::fromLatin1(kParties[party])).arg(i % 97)},
            {"party_code", QStringLiteral("CL-%1").arg(i % 997, 4, 10, QLatin1Char('0'))},
            {"ba_name", i % 5 ? "" : "Meera Shah"},
            {"vch_type", kTypes[type]},
            {"vch_no", QStringLiteral("V-%1").arg(100000 + i)},
            {"particulars",
             QStringLiteral("Voucher %1 for %2 shares").arg(i).arg(rng.bounded(10, 5000))},
            {"narration", i % 3 ? QStringLiteral("UTR %1").arg(rng.bounded(100000000)) : QString()},
            {"debit", type % 2 ? 0.0 : amount},
            {"credit", type % 2 ? amount : 0.0},
            {"inwards_qty", type == 1 ? int(rng.bounded(10, 5000)) : 0},
            {"outwards_qty", type == 0 ? int(rng.bounded(10, 5000)) : 0},
            {"product", i % 2 ? "Orbit Pharma" : "Zeta Labs"},
            {"mode", kModes[type >= 2 ? 1 + int(rng.bounded(3)) : 0]},
            {"bank", type >= 2 ? "HDFC current (Fort)" : ""},
            {"status", kStatuses[rng.bounded(5)]},
            {"created_by", i % 2 ? "Ravi Kumar" : "Neha Singh"},
            {"time", "10:15 AM"}});
    }
    return QJsonDocument(QJsonObject{{"rows", rows},
                                     {"totals", QJsonObject{{"voucher_count", count}}},
                                     {"insights", QJsonObject{}},
                                     {"options", QJsonObject{}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    const int count = bench::argOr(argc, argv, 1, 20000);
    const int rounds = bench::argOr(argc, argv, 2, 5);
    const QByteArray body = makeAnswer(count);
    std::printf("%d vouchers, answer %.1f MB\n", count, double(body.size()) / 1e6);

    bench::Results results;
    for (int r = 0; r < rounds; ++r) {
        DayBookTableModel table;
        DayBookRegisterModel reg;
        // The table as the screen has it: resizable columns over the register view's rows.
        ResizableDataTable tableBox(QStringLiteral("bench_day_book"), &table);
        QTableView &tableView = *tableBox.view();
        register_view::setUp(&tableView, 34);
        tableBox.resize(1400, 560);
        tableBox.show();
        QListView list;
        list.setModel(&reg);
        auto *cards = new DayBookCardDelegate(&reg, &list);
        list.setItemDelegate(cards);
        list.setUniformItemSizes(false);
        list.setLayoutMode(QListView::Batched);
        list.setBatchSize(400);
        list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list.resize(1200, 620);
        list.show();
        QCoreApplication::processEvents();

        ReadAnswer read;
        results.add("read the answer (thread pool in the app)", 400,
                    timed([&] { read = readAnswer(body); }));
        results.add("rows into the table", 50, timed([&] { table.setRows(read.answer.rows); }));
        results.add("group by day into the register", 80,
                    timed([&] { reg.setRows(&table.rows(), table.order()); }));
        // The batched layout of the register's cards runs on later turns of the loop.
        bench::Heartbeat beat;
        QElapsedTimer laid;
        laid.start();
        beat.start();
        int last = -1, still = 0;
        bench::runUntil(
            [&] {
                QCoreApplication::processEvents();
                const int now = list.verticalScrollBar()->maximum();
                still = now == last ? still + 1 : 0;
                last = now;
                return still >= 30;
            },
            20000);
        const double laidOut = double(laid.nsecsElapsed()) / 1e6;
        results.add("register layout, longest stall", 50, beat.stop(),
                    QStringLiteral("whole layout %1 ms, %2 px")
                        .arg(laidOut, 0, 'f', 0)
                        .arg(list.verticalScrollBar()->maximum()));
        results.add("sort by Debit + regroup", 120, timed([&] {
                        table.sortRows(DebitColumn, Qt::DescendingOrder);
                        reg.setRows(&table.rows(), table.order());
                    }));
        results.add("sort by Party Name + regroup", 120, timed([&] {
                        table.sortRows(PartyColumn, Qt::AscendingOrder);
                        reg.setRows(&table.rows(), table.order());
                    }));
        QCoreApplication::processEvents();
        double worstList = 0;
        QScrollBar *bar = list.verticalScrollBar();
        for (int step = 0; step < 40; ++step)
            worstList = std::max(worstList, timed([&] {
                                     bar->setValue(bar->value() + bar->pageStep());
                                     list.viewport()->repaint();
                                 }));
        results.add("register page scroll (worst of 40)", 16, worstList);
        results.add("register jump to the end", 30, timed([&] {
                        bar->setValue(bar->maximum());
                        list.viewport()->repaint();
                    }));
        double worstTable = 0;
        QScrollBar *tbar = tableView.verticalScrollBar();
        for (int step = 0; step < 40; ++step)
            worstTable = std::max(worstTable, timed([&] {
                                      tbar->setValue(tbar->value() + tbar->pageStep());
                                      tableView.viewport()->repaint();
                                  }));
        results.add("table page scroll (worst of 40)", 16, worstTable);
        results.add("workbook sheets built", 400, timed([&] {
                        Filters f;
                        (void)workbook(table.rows(), table.order(), read.answer, f);
                    }));
        results.add("export rows (PDF, print)", 200,
                    timed([&] { (void)exportRows(table.rows(), table.order()); }));
    }
    results.print();
    std::printf("memory high water: %.1f MiB\n", double(bench::statusKiB("VmHWM:")) / 1024.0);
    return 0;
}
