// Times the buy report's register with a large answer, then the sales register:
// bench_registers [rows] [rounds]
// The payments register instead: bench_registers payments [rows] [rounds]
// The buy report's register alone: bench_registers purchases [rows] [rounds]
// The sales register alone (margin mode, the wider index): bench_registers sales [rows,...]
// [rounds] (by default 10000,50000,100000 rows, 3 rounds)
// The memory of either at 10,000, 50,000 and 100,000 rows: bench_registers sweep payments|purchases
// Generates the answer as JSON, then through the real model, proxy and table measures the
// longest stall of the UI thread while the answer is read and shown, each keystroke of a typed
// search (and its backspaces), filters and sorts, and the peak memory. Each measure is taken
// in several rounds (a fresh load each); the median and the worst are shown against the aim.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "core/preferences.h"
#include "core/register/register_view.h"
#include "core/register/row_reader.h"
#include "core/theme/app_theme.h"
#include "core/widgets/resizable_data_table.h"
#include "features/deals/models/purchase_list_model.h"
#include "features/deals/models/share_purchase.h"
#include "features/deals/widgets/purchase_list_delegate.h"
#include "features/deals/widgets/purchase_list_table.h"
#include "features/payments/models/payment_register_model.h"
#include "features/sales/models/sale_register_model.h"
#include "features/sales/widgets/sale_register_delegate.h"
#include "features/sales/widgets/sale_register_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

using namespace purchase_list;

namespace {

using bench::Heartbeat;
using bench::mib;
using bench::Results;
using bench::runUntil;
using bench::split;
using bench::statusKiB;
using bench::timed;
using bench::Timing;

// ---- The answer

const char *const kFirst[] = {"Reliance", "Tata",      "Venkat",   "Shree",   "Bharat",  "Orbit",
                              "Sai",      "Ganesh",    "Lakshmi",  "Kotak",   "Apex",    "Sun",
                              "Indus",    "Chennai",   "Mumbai",   "Deccan",  "Pioneer", "Om",
                              "Krishna",  "Mahalaxmi", "Navratna", "Everest", "Zenith",  "Unity"};
// Together with the 24 first words these 12 give 288 different names, which writePurchase picks
// from the supplier id and salesJson picks at random.
const char *const kSecond[] = {"Traders",  "Securities",  "Capital",    "Investments",
                               "Holdings", "Finserv",     "Ventures",   "Stock Brokers",
                               "Wealth",   "Enterprises", "Associates", "Equities"};
// A product's place in this list fixes its id in the purchases: entry 0, "Reliance Retail",
// becomes product 1. salesJson draws from it with the literal bound 20, so the bound and the
// list's length have to change together.
const char *const kProducts[] = {"Reliance Retail",
                                 "NSE India",
                                 "Chennai Super Kings",
                                 "HDB Financial",
                                 "Tata Capital",
                                 "Orbit Pharma",
                                 "Hero FinCorp",
                                 "Oyo Rooms",
                                 "Pharmeasy",
                                 "Boat Lifestyle",
                                 "Capgemini Tech",
                                 "Studds Accessories",
                                 "Motilal Oswal Home",
                                 "Lava International",
                                 "Bira 91",
                                 "Apollo Green Energy",
                                 "Indian Potash",
                                 "Kurlon Enterprise",
                                 "Sterlite Power",
                                 "Polymatech Electronics"};
// writePurchase draws from all twelve names, salesJson from the first eight. The sales filters
// further down use entries 2 and 5, which lie within those eight, so that they can match rows.
const char *const kPeople[] = {"Asha Rao",    "Kiran Patel",  "Meera Shah", "Rahul Verma",
                               "Sunita Iyer", "Vikram Singh", "Priya Nair", "Arjun Mehta",
                               "Deepa Joshi", "Ravi Kumar",   "Neha Gupta", "Sanjay Desai"};
const char *const kPayments[] = {"PAID", "PARTIAL_PAID", "UNPAID"};

// Nothing is escaped here: the text must hold no quote, backslash or control character, which is
// true of the fixed names, codes and dates passed in.
QByteArray quoted(const QByteArray &text)
{
    return '"' + text + '"';
}

// Money goes out as a JSON string with two decimals, so 1234.5 becomes "1234.50" with its quotes.
// Rates and percentages are written as bare numbers instead, so the reader meets both forms in one
// row.
QByteArray amount(double rupees)
{
    return quoted(QByteArray::number(rupees, 'f', 2));
}

// One purchase as the server writes it: the fields the buy report reads, optional ones only
// where the deal has them.
void writePurchase(QByteArray &out, int id, QRandomGenerator &random)
{
    // The list is taken as a reference to an array, which keeps its length for std::size; passed
    // as a plain pointer the length would be lost. Each call uses up one random number.
    const auto pick = [&random](const auto &list) {
        return QByteArray(list[random.bounded(int(std::size(list)))]);
    };
    // The index is kept, not just the name, so that the product's id and its name agree from row
    // to row.
    const int productIndex = random.bounded(int(std::size(kProducts)));
    const QByteArray product = kProducts[productIndex];
    // 600 supplier ids share 288 names. Id 30 gives first word 30 % 24 = 6, "Sai", and second word
    // 30 / 24 = 1, "Securities"; id 288 wraps round to "Reliance Traders", the same name as id 0.
    // The ids and vendor codes still tell such suppliers apart.
    const int supplierId = random.bounded(600);
    const QByteArray supplier = QByteArray(kFirst[supplierId % std::size(kFirst)]) + ' ' +
                                kSecond[(supplierId / std::size(kFirst)) % std::size(kSecond)];
    // One roll from 0 to 99 sets the shares: 80 in 100 approved, 10 pending, 6 rejected and 4
    // reversed. A roll of 90 falls past the second test and gives REJECTED.
    const int statusRoll = random.bounded(100);
    const QByteArray status = statusRoll < 80   ? "APPROVED"
                              : statusRoll < 90 ? "PENDING"
                              : statusRoll < 96 ? "REJECTED"
                                                : "REVERSED";
    const bool b2b = random.bounded(2) == 0;
    // From 50 to 5049 shares, at a rate between 40.00 and 2039.99. The amounts below all follow
    // from these two, so the figures within a row fit together.
    const qint64 quantity = 50 + random.bounded(5000);
    const double rate = 40 + random.bounded(200000) / 100.0;
    const double cost = quantity * rate;
    const double stamp = cost * 0.00015;
    const double tds = cost * 0.001;
    const double total = cost + stamp;
    // One deal in three is wholly unpaid and the rest are paid in full. The outstanding amounts
    // and the vendor's payment status are worked out from this value further down.
    const double paid = random.bounded(3) == 0 ? 0.0 : total;
    // The days run from 1 January 2019 to 27 July 2025, 2399 days later.
    const QDate day = QDate(2019, 1, 1).addDays(random.bounded(2400));
    const QByteArray date = day.toString(Qt::ISODate).toLatin1();
    // A time between 09:00:00 and 17:59:59 on the deal's own day, with microseconds and a +05:30
    // offset, so the reader has a full timestamp to parse and not just a date.
    const QByteArray stampTime = date + 'T' +
                                 QTime(9, 0)
                                     .addSecs(random.bounded(9 * 3600))
                                     .toString(QStringLiteral("hh:mm:ss"))
                                     .toLatin1() +
                                 ".512345+05:30";

    // Random numbers are drawn as the fields are written, so adding, removing or moving a field
    // that draws one changes the values after it, in this row and in the rows that follow. Figures
    // measured before such a change are then no longer for the same answer.
    out += "{\"id\":" + QByteArray::number(id);
    out += ",\"deal_code\":" + quoted("BUY-" + QByteArray::number(id).rightJustified(6, '0'));
    out += ",\"status\":" + quoted(status);
    out += ",\"deal_date\":" + quoted(date);
    out += ",\"product\":" + QByteArray::number(productIndex + 1);
    out += ",\"product_name\":" + quoted(product);
    // The text before the first space, in lower case: "Reliance Retail" gives "reliance".
    out += ",\"product_short_name\":" + quoted(product.left(product.indexOf(' ')).toLower());
    out += ",\"product_long_name\":" + quoted(product + " Limited");
    out += ",\"supplier\":" + QByteArray::number(supplierId + 1);
    out += ",\"supplier_name\":" + quoted(supplier);
    out += ",\"vendor_code\":" + quoted("VC-" + QByteArray::number(supplierId + 1));
    out += ",\"contact_person\":" + quoted(pick(kPeople));
    // About half the deals have these fields; in the others the keys are left out altogether and
    // not written as null, so the reader also meets rows where they are absent.
    if (b2b) {
        out += ",\"ba\":" + QByteArray::number(1 + random.bounded(80));
        out += ",\"ba_name\":" + quoted(pick(kPeople));
        out += ",\"landing_rate_to_ba\":" + QByteArray::number(rate + 2.5, 'f', 2);
        out += ",\"ba_tds_percent\":0.1,\"ba_tds_amount\":" + amount(tds / 4);
        out += ",\"associate_payment_status\":" + quoted(pick(kPayments));
    }
    out += ",\"has_ba\":" + QByteArray(b2b ? "true" : "false");
    out += ",\"created_by\":" + QByteArray::number(1 + random.bounded(12));
    out += ",\"created_by_name\":" + quoted(pick(kPeople));
    out += ",\"quantity\":" + QByteArray::number(quantity);
    // A quarter of the deals have half their quantity received, rounded down: 51 shares give 25.
    out +=
        ",\"received_quantity\":" + QByteArray::number(random.bounded(4) == 0 ? quantity / 2 : 0);
    out += ",\"landing_rate\":" + QByteArray::number(rate, 'f', 2);
    out += ",\"ba_rate\":" + QByteArray::number(b2b ? rate + 5 : 0.0, 'f', 2);
    out += ",\"cost_to_brevanta\":" + amount(cost);
    out += ",\"stamp_duty_paid_by\":" + quoted(random.bounded(3) ? "VENDOR" : "COMPANY");
    out += ",\"stamp_duty_percent\":0.015,\"stamp_duty_value\":" + amount(stamp);
    out += ",\"vendor_tds_percent\":0.1,\"vendor_tds_amount\":" + amount(tds);
    out += ",\"total_buy_payment\":" + amount(total);
    out += ",\"already_paid\":" + amount(paid);
    out += ",\"net_payable\":" + amount(total - tds);
    out += ",\"due_payment_vendor\":" + amount(total - paid);
    out += ",\"due_payment_ba\":" + amount(b2b ? quantity * 2.5 : 0);
    out += ",\"due_payment_introducer\":" + amount(0);
    out += ",\"remaining_vendor\":" + amount(total - paid);
    out += ",\"remaining_ba\":" + amount(0);
    out += ",\"remaining_tds\":" + amount(paid > 0 ? 0 : tds);
    out += ",\"remaining_stamp\":" + amount(0);
    out += ",\"pending_approval_amount\":" + amount(0);
    out += ",\"associate_commission\":" + amount(b2b ? quantity * 2.5 : 0);
    out += ",\"vendor_payment_status\":" + quoted(paid > 0 ? "PAID" : "UNPAID");
    out += ",\"ba_payment_status\":" + quoted(pick(kPayments));
    out += ",\"tds_payment_status\":" + quoted(pick(kPayments));
    out += ",\"stamp_duty_status\":" + quoted(pick(kPayments));
    out += ",\"payment_status\":" + quoted(paid > 0 ? "YES" : "NO");
    out += ",\"delivery_status\":" + quoted(random.bounded(3) ? "RECEIVED_IN_DP" : "IN_PROCESS");
    // The approval fields follow the status drawn above, as do the rejection and reversal fields
    // below. A pending deal gets none of them, so the length of a row depends on its status too.
    if (status == "APPROVED") {
        out += ",\"approved_by\":2,\"approved_at\":" + quoted(stampTime);
        out += ",\"buy_deal_note_pdf\":" +
               quoted("/media/deal_notes/buy/BUY-" + QByteArray::number(id) + ".pdf");
    }
    if (status == "REJECTED")
        out += ",\"rejection_reason\":\"Rate above the approved band\"";
    if (status == "REVERSED") {
        out += ",\"reversal_code\":" + quoted("RV-" + QByteArray::number(id));
        out += ",\"reversal_reason\":\"Vendor cancelled the deal\"";
        out += ",\"reversed_by_name\":" + quoted(pick(kPeople));
    }
    out += ",\"created_at\":" + quoted(stampTime);
    out += '}';
}

// Written twice with the same seed: once to learn the size, once into a buffer of exactly
// that size, so that making the answer never takes more memory than the answer.
QByteArray purchasesJson(int rows)
{
    // Two brackets and a comma between each pair of rows: 3 rows need 2 + 2 = 4 bytes besides the
    // rows themselves. At least one row is expected, as the callers ensure.
    qsizetype size = 2 + (rows - 1);
    QByteArray row;
    QRandomGenerator random(20240305);
    for (int id = 1; id <= rows; ++id) {
        // One scratch row is reused in both passes, so the first pass holds a single row at a time
        // while it adds up the lengths.
        row.clear();
        writePurchase(row, id, random);
        size += row.size();
    }
    QByteArray out;
    out.reserve(size);
    // Going back to the first seed makes the second pass draw the same numbers and so write rows
    // of the same lengths. Without it the sum from the first pass would not fit the text, and the
    // buffer could have to grow.
    random.seed(20240305);
    out += '[';
    for (int id = 1; id <= rows; ++id) {
        if (id > 1)
            out += ',';
        row.clear();
        writePurchase(row, id, random);
        out += row;
    }
    out += ']';
    return out;
}

// ---- Measuring

struct LoadResult
{
    // Set as the last step of loadInto. The caller waits for it in runUntil and reads the other
    // fields afterwards, so a field filled in after it could be missed.
    bool done = false;
    int skipped = 0;
    double readStall = 0; // the longest stall while the answer was read
    // The time to hand the rows to the model and the proxy, without the painting that comes later
    // from the event loop.
    double applyMs = 0;
    // The size of the search texts alone, not of the whole index or of the rows.
    double indexBytes = 0;
};

// What the buy report's load does with the answer: read it off the UI thread (its filters
// applied there too), then show the rows.
QCoro::Task<> loadInto(register_core::RowReader<SharePurchase> &reader, QByteArray body,
                       PurchaseListModel &model, PurchaseListProxy &proxy, Heartbeat &heartbeat,
                       LoadResult &result)
{
    // A copy of the filters as they stand when the read begins. It serves twice: the accept test
    // works on it off the UI thread without touching the proxy, and after the read it shows
    // whether the filters have changed meanwhile.
    const Filters readWith = proxy.filters();
    reader.setAccept([readWith](const SharePurchase &p) { return passesFilters(p, readWith); });
    // The reader is told the column sorted by at this moment, so the answer can arrive with what
    // is needed to show it in that order.
    reader.setSortKey(proxy.sortColumn(), &PurchaseListModel::sortKeyOf);
    // As the screen does: its rows are hidden while loading, the old ones go first.
    reader.releaseBeforeNextRead(model.takeRows());
    // The coroutine gives way to the event loop here and goes on once the rows are read. The
    // reader, model, proxy, heartbeat and result are held by reference, so the caller must keep
    // them alive until done is set; the answer itself is moved in.
    register_core::ReadRows<SharePurchase> read = co_await reader.read(std::move(body));
    // Marked straight after the read, before the model is touched, so that a stall caused by
    // showing the rows counts in the next stretch, the one heartbeat.stop() reports.
    result.readStall = heartbeat.mark();
    QElapsedTimer clock;
    clock.start();
    // The count and the index size are taken before the rows are moved into the model below.
    result.skipped = read.skipped;
    result.indexBytes = double(read.indexes.textBytes());
    // The rows accepted during the read are right for the filters it began with and no others. If
    // the filters have changed since, the list is left unused and the proxy has to filter for
    // itself. It must be handed over before setPurchases, as it is meant for that reset.
    if (proxy.filters() == readWith)
        proxy.useAcceptedRowsOnReset(std::move(read.accepted));
    model.setPurchases(std::move(read));
    proxy.setFilters(proxy.filters());
    result.applyMs = clock.nsecsElapsed() / 1e6;
    result.done = true;
}

// ---- The sales register

QByteArray salesJson(int count)
{
    // A fixed seed: the same count gives the same sales in each run, so runs can be compared.
    QRandomGenerator random(11);
    QByteArray out;
    // An estimate of 1100 bytes a sale and not an exact size as in purchasesJson. It spares most
    // of the regrowth while the text is built; a wrong guess costs memory or time but not
    // correctness.
    out.reserve(qsizetype(count) * 1100);
    out += '[';
    // APPROVED stands here three times out of six, which makes half the sales approved and a sixth
    // each pending, rejected and reversed.
    const char *const statuses[] = {"APPROVED", "APPROVED", "APPROVED",
                                    "PENDING",  "REJECTED", "REVERSED"};
    const char *const deliveries[] = {"IN_PROCESS", "DELIVERED", "CANCELLED"};
    for (int i = 0; i < count; ++i) {
        // Whole tens from 10 to 1000.
        const int qty = 10 * (1 + int(random.bounded(100)));
        // Dividing by seven gives rates with long fractions, from 100 to about 814.14, which are
        // rounded to two decimals only when written. The total is worked out from the unrounded
        // rate, so it can differ slightly from quantity times the written rate.
        const double rate = 100 + random.bounded(5000) / 7.0;
        const double total = qty * rate;
        // Each arg() fills the lowest numbered marker still left, wherever it occurs, so the calls
        // below must stay in the order of the numbers. The second call puts the id in both places
        // of %2, and a single total fills all five places of %18. The first argument is the comma
        // before each sale but the first. The texts put in contain no percent sign, which a later
        // arg() could take for a marker.
        out += QStringLiteral(
                   "%1{\"id\":%2,\"sale_code\":\"SL-%2\",\"status\":\"%3\",\"sale_date\":"
                   "\"2025-%4-%5\",\"product_name\":\"%6\",\"product_short_name\":\"%6\","
                   "\"product_long_name\":\"%6 Limited\",\"client_name\":\"%7 %8\","
                   "\"client_code\":\"CL-%9\",\"ba_name\":\"%10\",\"ba_code\":\"BA-%11\","
                   "\"rm_name\":\"%12\",\"employee_code\":\"EMP-%11\",\"quantity\":%13,"
                   "\"landing_rate_to_client\":%14,\"landing_rate_to_ba\":%15,"
                   "\"stamp_duty_percent\":0.015,\"stamp_duty_value\":%16,\"tds_percent\":0.1,"
                   "\"tds_value\":%17,\"total_payment\":%18,\"net_sale\":%18,"
                   "\"ba_sale_amount\":%18,\"due_payment_client\":%18,\"net_receivable\":%18,"
                   "\"delivery_status\":\"%19\",\"payment_status\":\"RECEIVED\","
                   "\"next_action\":\"All Done\",\"ageing\":%20,\"profit_loss\":%21,"
                   "\"buy_rate\":%22}")
                   .arg(i ? QStringLiteral(",") : QString())
                   .arg(i + 1)
                   .arg(QLatin1String(statuses[random.bounded(6)]))
                   .arg(1 + random.bounded(12), 2, 10, QLatin1Char('0'))
                   .arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'))
                   .arg(QLatin1String(kProducts[random.bounded(20)]))
                   .arg(QLatin1String(kFirst[random.bounded(24)]))
                   .arg(QLatin1String(kSecond[random.bounded(12)]))
                   .arg(random.bounded(5000))
                   .arg(QLatin1String(kPeople[random.bounded(8)]))
                   .arg(random.bounded(400))
                   .arg(QLatin1String(kPeople[random.bounded(8)]))
                   .arg(qty)
                   .arg(rate, 0, 'f', 2)
                   .arg(rate * 0.97, 0, 'f', 2)
                   .arg(total * 0.00015, 0, 'f', 2)
                   .arg(total * 0.001, 0, 'f', 2)
                   .arg(total, 0, 'f', 2)
                   .arg(QLatin1String(deliveries[random.bounded(3)]))
                   .arg(random.bounded(90))
                   .arg(qty * rate * 0.05, 0, 'f', 2)
                   .arg(rate * 0.95, 0, 'f', 2)
                   .toUtf8();
    }
    out += ']';
    return out;
}

// The sales register (margin mode, the wider index) with a large answer: the read, showing
// the rows, a typed search with an amount and a date, and a status filter.
void runSalesRegister(int count, int rounds, double idleGap)
{
    // The mode given here is repeated in the column sizes, in readRow and in searchIndexOf below.
    // The four have to agree, or the measured table, rows and index would belong to different
    // modes.
    SaleRegisterModel model(true);
    model.setAdmin(true);
    SaleRegisterProxy proxy;
    proxy.setSourceModel(&model);
    SaleRegisterDelegate delegate;
    // The screen's table: its header, no grid or row numbers.
    QObject sizesOwner;
    // The table has no parent, so this pointer alone owns it. It is declared after the model, the
    // proxy, the delegate and the owner of the column sizes, and is therefore destroyed before
    // them, while what it refers to still exists.
    const std::unique_ptr<QTableView> table(
        sale_register::makeTable(&proxy, &delegate,
                                 sale_register::makeColumnSizes(true, false, &sizesOwner), nullptr)
            .view);
    QTableView &view = *table;
    // A fixed size, so that the number of rows painted, and with it the cost of a paint, is the
    // same from run to run.
    view.resize(1400, 900);
    view.show();
    // Lets the empty table be laid out and painted now, so that its first showing is not counted
    // in the first load.
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    // The one answer serves all the rounds. Passing it to the reader copies a QByteArray, which
    // shares the bytes and does not duplicate them.
    const QByteArray body = salesJson(count);
    std::printf("\n%d sales, %.1f MiB of JSON (generated in %.0f ms), %d rounds; idle event "
                "loop's longest gap %.2f ms\n",
                count, mib(double(body.size())), double(clock.elapsed()), rounds, idleGap);
    // The first function turns one JSON object into a row, with a pool for its strings; the second
    // builds the text the search runs on. Both get the same margin flag as the model.
    register_core::RowReader<SaleRegisterRow> reader(
        [](const QJsonObject &item, register_core::StringPool &pool) {
            return sale_register::readRow(item, pool, true);
        },
        [](const SaleRegisterRow &row) { return sale_register::searchIndexOf(row, true); });
    Heartbeat heartbeat;
    Results results;
    for (int round = 0; round < rounds; ++round) {
        // Each round begins without filters, so that its load shows all the rows.
        proxy.setFilters({});
        // The matcher is built once from these filters and kept inside the accept function, so its
        // preparation is not repeated for each row. Nothing changes the filters during the wait,
        // so the accepted rows are used below without the comparison that loadInto makes.
        const sale_register::Filters readWith = proxy.filters();
        reader.setAccept([match = sale_register::FilterMatch(readWith)](
                             const SaleRegisterRow &r) { return match.accepts(r); });
        bool done = false;
        double stall = 0;
        double apply = 0;
        int skipped = 0;
        clock.restart();
        heartbeat.start();
        // Kept alive while the coroutine runs: it refers to its captures.
        const auto readAndShow = [&]() -> QCoro::Task<> {
            register_core::ReadRows<SaleRegisterRow> read = co_await reader.read(body);
            stall = heartbeat.mark();
            QElapsedTimer applyClock;
            applyClock.start();
            // Read before the rows are moved away. The accepted list also goes to the proxy first,
            // since setRows sets off the reset that uses it.
            skipped = read.skipped;
            proxy.useAcceptedRowsOnReset(std::move(read.accepted));
            model.setRows(std::move(read));
            proxy.setFilters(proxy.filters());
            apply = applyClock.nsecsElapsed() / 1e6;
            done = true;
        };
        QCoro::Task<> loading = readAndShow();
        runUntil([&] { return done; });
        // Setting done comes before the view has painted. These two calls work off the posted
        // layout and paint events first, so that the load time and the last stall include them.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const double loadMs = clock.nsecsElapsed() / 1e6;
        results.add(QStringLiteral("load: longest UI stall, reading"), 16, stall,
                    QStringLiteral("the load took %1 ms; %2 rows shown, %3 skipped")
                        .arg(loadMs, 0, 'f', 0)
                        .arg(proxy.rowCount())
                        .arg(skipped));
        results.add(QStringLiteral("load: showing the rows"), 16, apply);
        // The longest stall since the mark taken at the end of the read: the model's reset, the
        // proxy and the view's painting.
        results.add(QStringLiteral("load: longest UI stall, showing"), 16, heartbeat.stop());

        // One measured change of filter. The row count in the note is taken after it, so it shows
        // how many rows the new filters let through.
        const auto key = [&](const QString &what, const sale_register::Filters &f) {
            const Timing t = timed([&] { proxy.setFilters(f); });
            results.add(what, 16, t.total(),
                        QStringLiteral("%1 rows; %2").arg(proxy.rowCount()).arg(split(t)));
        };
        sale_register::Filters f;
        // A part of a date and an amount with Indian grouping, each typed key by key. "05-03"
        // gives five keys and then five backspaces down to the empty text, so the second one
        // starts from an unfiltered list again.
        for (const QString &typed : {QStringLiteral("05-03"), QStringLiteral("1,50,000")}) {
            for (int i = 1; i <= typed.size(); ++i) {
                f.query = typed.left(i);
                key(QStringLiteral("key: \"%1\"").arg(f.query), f);
            }
            for (int i = typed.size() - 1; i >= 0; --i) {
                f.query = typed.left(i);
                key(QStringLiteral("backspace: \"%1\"").arg(f.query), f);
            }
        }
        // The same set of filters is carried on from step to step, so what is not cleared still
        // applies. Here each status replaces the one before; the query is already empty.
        for (const char *status : {"REJECTED", "PENDING", "REVERSED", "APPROVED"}) {
            f.status = QString::fromLatin1(status);
            key(QStringLiteral("filter: status %1").arg(f.status), f);
        }
        f.status.clear();
        key(QStringLiteral("filter: status cleared"), f);
        // The start is set first and the end in the next step, so a range open at one end is
        // measured as well as a closed one.
        f.from = QDate(2025, 3, 1);
        key(QStringLiteral("filter: from 1 Mar"), f);
        f.to = QDate(2025, 5, 31);
        key(QStringLiteral("filter: to 31 May"), f);
        // A null date means no limit on that side.
        f.from = f.to = QDate();
        key(QStringLiteral("filter: dates cleared"), f);
        f.product = QString::fromLatin1(kProducts[3]);
        key(QStringLiteral("filter: product"), f);
        f.product.clear();
        // With eight names drawn independently, one of them matches about one sale in eight, and
        // together with the associate in the next step about one in 64. The two steps thus measure
        // a broad and a narrow result.
        f.rm = QString::fromLatin1(kPeople[2]);
        key(QStringLiteral("filter: RM"), f);
        f.associate = QString::fromLatin1(kPeople[5]);
        key(QStringLiteral("filter: RM + associate"), f);
        f.rm.clear();
        f.associate.clear();
        key(QStringLiteral("filter: names cleared"), f);
        f.delivery = QStringLiteral("DELIVERED");
        key(QStringLiteral("filter: delivered"), f);
        // The delivery filter is still set, so the search text and a field filter are tested
        // together here.
        f.query = QStringLiteral("reliance");
        key(QStringLiteral("filter + key: \"reliance\""), f);
        f = {};
        key(QStringLiteral("filters cleared"), f);
        // Paints of the shown rows alone, as when the view scrolls a page (five a round, as a
        // single paint's time swings with the machine).
        for (int k = 0; k < 5; ++k) {
            // update() merely asks for a repaint; the painting is done from the event loop. No row
            // or filter changes, so this shows the cost of drawing alone.
            const Timing paint = timed([&] { view.viewport()->update(); });
            results.add(QStringLiteral("a page of rows painted"), 16, paint.total());
            // Recorded beside the elapsed time: when the two differ, the rest was spent waiting
            // and not in the painting code.
            results.add(QStringLiteral("a page of rows painted: UI thread's CPU"), 16, paint.cpu);
        }
    }
    std::printf("\n");
    results.print();
    // The measures are looked up by a part of their labels, so renaming a label in the steps above
    // means changing these words too.
    std::printf("worst keystroke %.1f ms, worst filter %.1f ms (aim 16; idle gap %.2f ms)\n",
                std::max(results.worst(QStringLiteral("key")),
                         results.worst(QStringLiteral("backspace"))),
                std::max(results.worst(QStringLiteral("filter")),
                         results.worst(QStringLiteral("filters"))),
                idleGap);
}

} // namespace

// ---- The payments register

void writePayment(QByteArray &out, int id, QRandomGenerator &random)
{
    // Type and category in pairs. A received payment has no category: its empty string is written
    // as null below, not as an empty text.
    static const char *kinds[][2] = {
        {"PAY", "VENDOR"}, {"PAY", "BA"}, {"PAY", "TDS"}, {"PAY", "STAMP_DUTY"}, {"RECEIVE", ""}};
    static const char *names[] = {"Kiran Traders",   "Meera Iyer",       "Ravi Menon",
                                  "Sunita Kulkarni", "Reliance Capital", "Tata Holdings"};
    const auto &kind = kinds[random.bounded(5)];
    // From 0.00 to 99,999.99 rupees.
    const double rupees = random.bounded(10000000) / 100.0;
    // Each seventh id has its amount written with group separators, such as "12,345.67", and the
    // others plainly, as "12345.67". The reader thus has to cope with both. The months run from 04
    // to 12.
    out +=
        "{\"id\":" + QByteArray::number(id) + ",\"group_code\":\"TEMP_" +
        QByteArray::number(1700000000000LL + id) + "\",\"payment_type\":\"" + kind[0] +
        "\",\"pay_to_category\":" + (kind[1][0] ? quoted(kind[1]) : QByteArray("null")) +
        ",\"status\":\"APPROVED\",\"payment_amount\":" +
        (id % 7 == 0
             ? quoted(QLocale(QLocale::English, QLocale::India).toString(rupees, 'f', 2).toUtf8())
             : amount(rupees)) +
        ",\"payment_date\":\"2025-" +
        QByteArray::number(4 + random.bounded(9)).rightJustified(2, '0') + "-" +
        QByteArray::number(1 + random.bounded(28)).rightJustified(2, '0') +
        "\",\"payment_mode\":\"NEFT\",\"utr_no\":\"UTR" + QByteArray::number(id * 7919) +
        "\",\"bank_name\":\"HDFC Bank\",\"vendor_name\":" + quoted(names[random.bounded(6)]) +
        ",\"client_name\":" + quoted(names[random.bounded(6)]) + ",\"purchase_code\":\"BUY-" +
        QByteArray::number(id) +
        "\",\"remaining_vendor\":" + amount(random.bounded(100000) / 100.0) +
        ",\"already_paid\":" + amount(rupees) + ",\"net_payable\":" + amount(rupees * 1.5) +
        ",\"has_ba\":false,\"processed_by_name\":\"Asha Rao\",\"approved_by_name\":\"CRM "
        "Admin\",\"approved_at\":\"2025-05-02T09:15:00Z\",\"remarks\":null,\"screenshot\":null}";
}

// Built in one pass, in a buffer that grows as it is filled, unlike purchasesJson with its exact
// size.
QByteArray paymentsJson(int rows)
{
    QRandomGenerator random(20240305);
    QByteArray out("[");
    for (int id = 1; id <= rows; ++id) {
        if (id > 1)
            out += ',';
        writePayment(out, id, random);
    }
    out += ']';
    return out;
}

int benchPayments(int count, int rounds)
{
    // The model, the proxy and the table are declared in this order so that the table, which uses
    // the other two, is destroyed first.
    PaymentRegisterModel model;
    PaymentRegisterProxy proxy;
    proxy.setSourceModel(&model);
    ResizableDataTable table(QStringLiteral("bench_payments"), &proxy);
    // As the payment register sets its table up.
    register_view::setUp(table.view(), table.view()->verticalHeader()->defaultSectionSize());
    table.resize(1400, 900);
    table.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    // Kept for the whole run: the reader is given it in each round, and the model takes it
    // together with the rows.
    const QByteArray body = paymentsJson(count);
    std::printf("%d payments, %.1f MiB of JSON (generated in %.0f ms), %d rounds\n", count,
                mib(double(body.size())), double(clock.elapsed()), rounds);
    Results results;
    register_core::RowReader<payment_register::PaymentRecord> reader(payment_register::readRecord);
    Heartbeat heartbeat;
    // Taken once the table is shown and the answer is made, so the figure already contains the
    // JSON. The sweep subtracts it to find what the load itself adds.
    const long beforeLoadKiB = statusKiB("VmRSS:");
    long firstLoadPeakKiB = 0;
    for (int round = 0; round < rounds; ++round) {
        // The machine's own jitter: the longest gap of an idle event loop.
        heartbeat.start();
        // The condition does not come true, so this runs the event loop for the full two seconds.
        runUntil([] { return false; }, 2000);
        results.add(QStringLiteral("idle event loop, 2 s: longest gap"), 16, heartbeat.stop(),
                    QStringLiteral("nothing running: what the machine itself adds"));
        // Parse and index on the thread pool, then show.
        clock.restart();
        heartbeat.start();
        bool done = false;
        int skipped = 0;
        double showMs = 0;
        double indexBytes = 0;
        auto run = [&]() -> QCoro::Task<> {
            // As the screen does: its rows are hidden while loading, the old ones go first.
            reader.releaseBeforeNextRead(model.takeRows());
            auto rows = co_await reader.read(body);
            // Both figures are read from the rows before these are moved into the model.
            skipped = rows.skipped;
            indexBytes = double(rows.indexes.textBytes());
            QElapsedTimer show;
            show.start();
            model.setPayments(std::move(rows), body);
            proxy.setQuery(QString());
            showMs = show.nsecsElapsed() / 1e6;
            done = true;
        };
        QCoro::Task<> loading = run();
        runUntil([&] { return done; });
        // The clock started before the old rows were let go and is read after the wait, so this
        // also takes in the time to show the rows. Hence the far larger aim of 2000 ms.
        results.add(QStringLiteral("parse and index (wall)"), 2000, clock.nsecsElapsed() / 1e6,
                    QStringLiteral("%1 rows, %2 skipped").arg(model.rowCount()).arg(skipped));
        results.add(QStringLiteral("showing the rows"), 16, showMs);
        results.add(QStringLiteral("longest UI stall, load"), 16, heartbeat.stop());
        if (round == 0) {
            // VmHWM is the process's highest resident size so far and does not fall when memory is
            // freed. It is read in the first round, before a second load can raise it with old and
            // new rows together.
            firstLoadPeakKiB = statusKiB("VmHWM:");
            // Where the rows' memory goes.
            std::printf("records: %d x %zu bytes = %.1f MiB of structs; search index texts %.1f "
                        "MiB; resident after the load %.1f MiB\n",
                        model.rowCount(), sizeof(payment_register::PaymentRecord),
                        mib(double(model.rowCount()) *
                            double(sizeof(payment_register::PaymentRecord))),
                        mib(indexBytes), statusKiB("VmRSS:") / 1024.0);
        }

        // The total pill over every shown row.
        const Timing total = timed([&] { (void)proxy.shownTotal(); });
        results.add(QStringLiteral("total of the shown rows"), 16, total.total());

        // A name followed by an amount, typed in eleven steps, so that a query of two words is
        // reached halfway.
        const QString typed = QStringLiteral("kiran 1,234");
        for (int i = 1; i <= typed.size(); ++i) {
            const Timing t = timed([&] { proxy.setQuery(typed.left(i)); });
            results.add(QStringLiteral("key: \"%1\"").arg(typed.left(i)), 16, t.total(),
                        QStringLiteral("%1 rows").arg(proxy.rowCount()));
        }
        // Whole phrases set at once, not key by key. The empty one at the end brings all the rows
        // back before the next round.
        for (const QString &query : {QStringLiteral("vendor payment"), QStringLiteral("2 may 2025"),
                                     QStringLiteral("stamp duty tata"), QString()}) {
            const Timing t = timed([&] { proxy.setQuery(query); });
            results.add(QStringLiteral("search: \"%1\"").arg(query), 16, t.total(),
                        QStringLiteral("%1 rows").arg(proxy.rowCount()));
        }
    }
    std::printf("\n");
    results.print();
    // The answer's size in bytes, while the memory figures are in KiB; hence the factor of 1024 in
    // the ratios. For a JSON of 104,857,600 bytes, a peak of 307,200 KiB gives 3.00.
    const double json = double(body.size());
    std::printf("\npeak memory, first load    %7.1f MiB = %.2f x the JSON (aim < 3.00 x)\n",
                firstLoadPeakKiB / 1024.0, firstLoadPeakKiB * 1024.0 / json);
    std::printf("peak memory, with reloads  %7.1f MiB = %.2f x the JSON (old and new rows meet)\n",
                statusKiB("VmHWM:") / 1024.0, statusKiB("VmHWM:") * 1024.0 / json);
    std::printf("before the load (VmRSS)    %7.1f MiB (Qt, the table and the JSON itself)\n",
                beforeLoadKiB / 1024.0);
    // This line is for sweepMemory, which reads it with sscanf: the JSON in bytes, three sizes in
    // KiB, then the worst stall and the idle gap in ms. runPurchases prints the same line, so the
    // order and the number of values must be kept the same in all three places.
    std::printf("memory %.0f %ld %ld %ld %.2f %.2f\n", json, beforeLoadKiB, firstLoadPeakKiB,
                statusKiB("VmHWM:"), results.worst(QStringLiteral("longest UI stall")),
                results.worst(QStringLiteral("idle")));
    return 0;
}

// Each register's memory at 10,000, 50,000 and 100,000 rows, each size in its own process.
int sweepMemory(const QString &which)
{
    std::printf("%s: peak memory of the process (VmHWM) against the JSON, each size in its own "
                "process; aims: first load 3.00 x, with reloads 3.50 x\n"
                "rise: the peak above the resident size just before the load (Qt, the table "
                "and the JSON itself), to the JSON\n",
                qPrintable(which));
    std::printf("%8s %8s %9s | %7s %6s %6s | %7s %6s %6s | %9s %8s\n", "rows", "JSON MiB",
                "base MiB", "first", "x", "rise x", "reload", "x", "rise x", "UI stall",
                "idle gap");
    // The peak of a process does not go down, so a second size run in the same process could not
    // show a lower peak than the first. A new process starts each size from a clean count.
    for (const int rows : {10000, 50000, 100000}) {
        QProcess child;
        // Two rounds: the first gives the peak of a first load, the second makes the new rows meet
        // the old ones for the figure with reloads.
        QStringList args{which, QString::number(rows), QStringLiteral("2")};
        child.start(QCoreApplication::applicationFilePath(), args);
        // Waits without a time limit, as large sizes take long. It is also false when the program
        // could not be started. The first failure ends the sweep, with the rows already printed
        // left standing.
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "%s with %d rows failed\n", qPrintable(which), rows);
            return 1;
        }
        // The child's whole report comes through here; a line from which six values cannot be read
        // is skipped, which leaves the one beginning with "memory".
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            double json = 0, stall = 0, idle = 0;
            long before = 0, first = 0, peak = 0;
            if (std::sscanf(line.constData(), "memory %lf %ld %ld %ld %lf %lf", &json, &before,
                            &first, &peak, &stall, &idle) != 6)
                continue;
            // In KiB, as the sizes it divides. With a JSON of 51,200 KiB, 76,800 before the load
            // and a first peak of 153,600, the ratio is 3.00 and the rise (153,600 - 76,800) /
            // 51,200 = 1.50.
            const double j = json / 1024.0; // KiB
            std::printf("%8d %8.1f %9.1f | %7.1f %6.2f %6.2f | %7.1f %6.2f %6.2f | %9.1f %8.1f\n",
                        rows, mib(json), before / 1024.0, first / 1024.0, first / j,
                        (first - before) / j, peak / 1024.0, peak / j, (peak - before) / j, stall,
                        idle);
        }
        // Shows each size as soon as it is measured, also when the output goes to a pipe or a file
        // and is buffered.
        std::fflush(stdout);
    }
    return 0;
}

// Declared ahead because main, which stands before the definition, calls it.
int runPurchases(int argc, char **argv, bool purchasesOnly);

// The sales register alone, at each of a list of sizes.
int runSales(int argc, char **argv)
{
    // The preferences live in a temporary directory, removed when this function returns. Column
    // widths or other settings saved on the machine thus do not affect the measures, and the run
    // does not change them. It has to be set before a table is made.
    QTemporaryDir prefsDir;
    Preferences::setInstance(
        std::make_shared<Preferences>(prefsDir.filePath(QStringLiteral("prefs.ini"))));
    QList<int> counts;
    // main passes the arguments on shifted by one, so argv[0] is the word "sales" here and argv[1]
    // the list. A part that is not a number reads as 0 and is raised to 1: "10000,x" measures
    // 10000 rows and then 1.
    for (const QByteArray &n : QByteArray(argc > 1 ? argv[1] : "10000,50000,100000").split(','))
        counts << std::max(1, n.toInt());
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // Measured once and printed with each size, as the share of the machine itself.
    const double idle = bench::idleGap();
    std::printf("idle event loop: longest gap %.2f ms\n", idle);
    for (int count : counts)
        runSalesRegister(count, rounds, idle);
    return 0;
}

int main(int argc, char **argv)
{
    // Comes first, before Qt and the tables allocate memory.
    heap_tuning::apply(); // as the app's
    // Has to come before the QApplication, which chooses its platform when it is constructed.
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    // The application's style, style sheet and fonts, as the tables are painted in it.
    AppTheme::apply(app);
    // Runs no register itself: it starts this same program again for each size and reads what it
    // prints. Without a second word the argument is not taken as a sweep.
    if (argc > 2 && QByteArray(argv[1]) == "sweep")
        return sweepMemory(QString::fromLatin1(argv[2]));
    // Shifted by one, so that the rows and rounds stand at argv[1] and argv[2], as they do without
    // a leading word.
    if (argc > 1 && QByteArray(argv[1]) == "sales")
        return runSales(argc - 1, argv + 1);
    // "purchases": the buy report's register alone, without the sales register after it.
    const bool purchasesOnly = argc > 1 && QByteArray(argv[1]) == "purchases";
    if (purchasesOnly)
        return runPurchases(argc - 1, argv + 1, true);
    // Also the way for "payments": that word is left in place, and runPurchases picks it out.
    return runPurchases(argc, argv, false);
}

int runPurchases(int argc, char **argv, bool purchasesOnly)
{
    // Here the word is still at argv[1], so the rows and rounds are one place further on than for
    // the purchases. A value that is not a number, zero or negative becomes 1, which keeps at
    // least one row and one round.
    if (argc > 1 && QByteArray(argv[1]) == "payments") {
        QTemporaryDir dir;
        Preferences::setInstance(
            std::make_shared<Preferences>(dir.filePath(QStringLiteral("prefs.ini"))));
        const int rows = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;
        const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
        return benchPayments(rows, rounds);
    }
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTemporaryDir prefsDir;
    Preferences::setInstance(
        std::make_shared<Preferences>(prefsDir.filePath(QStringLiteral("prefs.ini"))));

    // As in the sales register, the table is declared after the model, the proxy and the delegate
    // it uses, so it is destroyed before them.
    PurchaseListModel model;
    PurchaseListProxy proxy;
    proxy.setSourceModel(&model);
    PurchaseListDelegate delegate;
    // The screen's table: its row height, stripes, scroll bars and the delegate's columns.
    const std::unique_ptr<ResizableDataTable> tableOwner(
        purchase_list::makeTable(QStringLiteral("bench_registers"), &proxy, &delegate, nullptr));
    ResizableDataTable &table = *tableOwner;
    QTableView *view = table.view();
    table.resize(1400, 900);
    table.show();
    QCoreApplication::processEvents();

    // A small answer is on screen first (the large one is a refresh), so that the table has
    // painted rows and loaded its fonts before the measured load.
    Heartbeat heartbeat;
    // One reader serves the small load and the measured ones; loadInto gives it the current
    // filters and sort column each time.
    register_core::RowReader<SharePurchase> reader(readPurchase, searchIndexOf);
    {
        // The coroutine writes into this result by reference, so the block must not end before
        // done is set; runUntil sees to that.
        LoadResult first;
        QCoro::Task<> loading =
            loadInto(reader, purchasesJson(300), model, proxy, heartbeat, first);
        runUntil([&] { return first.done; });
        // Paints the 300 rows now, so that this work is not left for the measured load.
        QCoreApplication::processEvents();
    }

    QElapsedTimer clock;
    clock.start();
    // Not const, as the first round moves it into the reader. Its size is therefore kept apart for
    // the ratios at the end.
    QByteArray body = purchasesJson(count);
    const double jsonBytes = double(body.size());
    std::printf("%d purchases, %.1f MiB of JSON (generated in %.0f ms), %d rounds\n", count,
                mib(jsonBytes), double(clock.elapsed()), rounds);
    // Read with the table painted and the JSON made, so both are part of the base. The peak beside
    // it shows how much had been needed before the first large load.
    const long beforeLoadKiB = statusKiB("VmRSS:");
    const long beforeLoadPeakKiB = statusKiB("VmHWM:");
    long firstLoadPeakKiB = 0;
    Results results;

    // The answer is made by the caller, before this function starts its clock, so generating it
    // does not count in the load's time.
    const auto load = [&](QByteArray answer, const QString &what) {
        LoadResult result;
        clock.restart();
        heartbeat.start();
        QCoro::Task<> loading =
            loadInto(reader, std::move(answer), model, proxy, heartbeat, result);
        runUntil([&] { return result.done; });
        // The posted layout and paint events are worked off before the clock and the heartbeat are
        // read, so the showing of the rows is counted in both.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const double loadMs = clock.nsecsElapsed() / 1e6;
        results.add(what + QStringLiteral(": longest UI stall, reading"), 16, result.readStall,
                    QStringLiteral("the load took %1 ms; %2 rows shown, %3 skipped")
                        .arg(loadMs, 0, 'f', 0)
                        .arg(proxy.rowCount())
                        .arg(result.skipped));
        results.add(what + QStringLiteral(": showing the rows"), 16, result.applyMs,
                    QStringLiteral("model and proxy; index texts %1 MiB")
                        .arg(result.indexBytes / 1048576.0, 0, 'f', 1));
        results.add(what + QStringLiteral(": longest UI stall, showing"), 16, heartbeat.stop(),
                    QStringLiteral("the above with the view's reset and paint"));
    };
    // Starts from the proxy's current filters and replaces just the text, so other filters and the
    // sort order stay as they are.
    const auto key = [&](const QString &what, const QString &query) {
        Filters f = proxy.filters();
        f.query = query;
        const Timing t = timed([&] { proxy.setFilters(f); });
        results.add(what, 16, t.total(),
                    QStringLiteral("%1 rows; %2").arg(proxy.rowCount()).arg(split(t)));
    };
    // Sorting goes through the view, so its header and the proxy both take part. The aim is 150
    // ms, not the 16 ms of a keystroke.
    const auto sortBy = [&](const QString &what, int column, Qt::SortOrder order) {
        const Timing t = timed([&] { view->sortByColumn(column, order); });
        results.add(what, 150, t.total(), split(t));
    };

    for (int round = 0; round < rounds; ++round) {
        // The machine's own jitter: the longest gap of an idle event loop.
        heartbeat.start();
        runUntil([] { return false; }, 3000);
        results.add(QStringLiteral("idle event loop, 3 s: longest gap"), 16, heartbeat.stop(),
                    QStringLiteral("nothing running: what the machine itself adds"));
        if (round == 0) {
            // The prepared answer is given up and not copied, so this function does not keep it
            // alive during the load whose peak is read next. Later rounds make their own.
            load(std::move(body), QStringLiteral("load"));
            firstLoadPeakKiB = statusKiB("VmHWM:");
        } else {
            load(purchasesJson(count), QStringLiteral("load"));
        }

        // A typed search, one key at a time, then back to empty.
        const QString typed = QStringLiteral("reliance 12");
        for (int i = 1; i <= typed.size(); ++i)
            key(QStringLiteral("key: \"%1\"").arg(typed.left(i)), typed.left(i));
        // From ten letters down to none: the last step sets an empty text and brings all the rows
        // back before the sorts.
        for (int i = typed.size() - 1; i >= 0; --i)
            key(QStringLiteral("backspace: \"%1\"").arg(typed.left(i)), typed.left(i));

        // Sorting by a heading, as a click does; the first sort of a column works out its keys.
        sortBy(QStringLiteral("sort: QTY ascending"), QtyColumn, Qt::AscendingOrder);
        sortBy(QStringLiteral("sort: QTY descending"), QtyColumn, Qt::DescendingOrder);
        sortBy(QStringLiteral("sort: SUPPLIER ascending"), SupplierColumn, Qt::AscendingOrder);
        sortBy(QStringLiteral("sort: SUPPLIER descending"), SupplierColumn, Qt::DescendingOrder);
        // The same kind of search with a sort in force, so the rows that come back have to take
        // their places in the sorted order. The empty text at the end leaves the whole list for
        // the refresh.
        for (const QString &query : {QStringLiteral("tata"), QStringLiteral("tata 5"), QString()})
            key(QStringLiteral("key, sorted: \"%1\"").arg(query), query);

        // A refresh while sorted: the new rows are sorted before they show.
        load(purchasesJson(count), QStringLiteral("refresh, sorted"));
        // Column -1 takes the sort away, so the next round's first load is again measured
        // unsorted.
        sortBy(QStringLiteral("sort: none (the server's order)"), -1, Qt::AscendingOrder);
    }

    std::printf("\n");
    results.print();

    // The highest size over all rounds, with the refreshes included. It is read before the sales
    // register can raise it.
    const long peak = statusKiB("VmHWM:");
    std::printf("\npeak memory, first load    %7.1f MiB = %.2f x the JSON (aim < 3.00 x)\n",
                firstLoadPeakKiB / 1024.0, firstLoadPeakKiB * 1024.0 / jsonBytes);
    std::printf("peak memory, with reloads  %7.1f MiB = %.2f x the JSON (old and new rows meet)\n",
                peak / 1024.0, peak * 1024.0 / jsonBytes);
    std::printf("before the load (VmRSS)    %7.1f MiB (Qt, the table and the JSON itself; peak "
                "so far %.1f MiB)\n",
                beforeLoadKiB / 1024.0, beforeLoadPeakKiB / 1024.0);
    std::printf(
        "worst keystroke            %7.1f ms\n",
        std::max(results.worst(QStringLiteral("key")), results.worst(QStringLiteral("backspace"))));
    // The same layout as in benchPayments, for sweepMemory to read. The stall is the worst of the
    // first kind of load and of the sorted refresh, which have different labels.
    std::printf(
        "memory %.0f %ld %ld %ld %.2f %.2f\n", jsonBytes, beforeLoadKiB, firstLoadPeakKiB, peak,
        std::max(results.worst(QStringLiteral("load")), results.worst(QStringLiteral("refresh"))),
        results.worst(QStringLiteral("idle")));
    // Lets the purchases go, so that they do not take up memory while the sales register is
    // measured.
    model.setPurchases(QList<SharePurchase>{});
    if (purchasesOnly)
        return 0;
    // The idle gap is measured anew, as the sales register runs some time after the rounds above
    // and prints it beside its own figures.
    runSalesRegister(count, rounds, bench::idleGap());
    return 0;
}
