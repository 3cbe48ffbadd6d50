// Times the sales register (margin mode, the wider index) over a large answer:
// bench_sales_register [rows,...] [rounds] (by default 10000,50000,100000 rows, 3 rounds).
// First the longest gap of the idle event loop, the floor of every stall below. Then, for
// each size, through the real model, proxy, delegate and table: the longest stall of the UI
// thread while the answer is read and shown, each keystroke of a typed search with a date and
// an amount, and the status, delivery and combined filters, each timed as the change plus the
// view's layout and paint that follow it. Each measure runs in several rounds; the median and
// the worst are shown in milliseconds against the aim (16 ms).

#include "bench_support.h"
#include "core/preferences.h"
#include "core/register/register_view.h"
#include "core/register/row_reader.h"
#include "core/theme/app_theme.h"
#include "features/sales/models/sale_register_model.h"
#include "features/sales/widgets/sale_register_delegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

using bench::Heartbeat;
using bench::mib;
using bench::Results;
using bench::runUntil;

// salesJson draws from these lists with their lengths written as plain numbers (24, 12 and 20), so
// a list that gets shorter needs its number changed too, or the draw reads past the end. The word
// searched for at the end of each round is the first client word here and also opens the first
// product name.
const char *const kFirst[] = {"Reliance", "Tata",      "Venkat",   "Shree",   "Bharat",  "Orbit",
                              "Sai",      "Ganesh",    "Lakshmi",  "Kotak",   "Apex",    "Sun",
                              "Indus",    "Chennai",   "Mumbai",   "Deccan",  "Pioneer", "Om",
                              "Krishna",  "Mahalaxmi", "Navratna", "Everest", "Zenith",  "Unity"};
const char *const kSecond[] = {"Traders",  "Securities",  "Capital",    "Investments",
                               "Holdings", "Finserv",     "Ventures",   "Stock Brokers",
                               "Wealth",   "Enterprises", "Associates", "Equities"};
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
// Used for both the ba_name and the rm_name, drawn separately, so one row can carry the same
// person twice.
const char *const kPeople[] = {"Asha Rao",    "Kiran Patel",  "Meera Shah", "Rahul Verma",
                               "Sunita Iyer", "Vikram Singh", "Priya Nair", "Arjun Mehta",
                               "Deepa Joshi", "Ravi Kumar",   "Neha Gupta", "Sanjay Desai"};
// Times are in milliseconds. The two parts are kept apart to show whether a slow step spent its
// time in the call itself or in the layout and paint after it; the page faults are a count and
// stay out of the total.
struct Timing
{
    double change = 0;
    double view = 0;
    long faults = 0;
    double total() const { return change + view; }
};

// Minor and major faults of the whole process, all threads together, since it started; only the
// difference between two calls says something about a step.
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The fault counter is read before the clock starts and after the last time is taken, so reading
// it costs the figures nothing. A change that takes 3 ms and leaves 5 ms of events gives a total
// of 8.
template <typename F> Timing timed(F change)
{
    const long faults = pageFaults();
    QElapsedTimer clock;
    clock.start();
    change();
    Timing t;
    t.change = clock.nsecsElapsed() / 1e6;
    clock.restart();
    // Posted events, such as a delayed layout, are delivered first; the event loop then handles
    // what is left or newly posted, paints included. Without these two calls the view's share
    // would slip into the next measure.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    t.view = clock.nsecsElapsed() / 1e6;
    t.faults = pageFaults() - faults;
    return t;
}

QString split(const Timing &t)
{
    return QStringLiteral("change %1 + view %2; %3 page faults")
        .arg(t.change, 0, 'f', 1)
        .arg(t.view, 0, 'f', 1)
        .arg(t.faults);
}

// The fixed seed gives the same rows on every run, and a row's draws do not depend on the count,
// so the 10000 sales are also the first 10000 of the larger sizes. Figures of different runs and
// sizes can therefore be compared.
QByteArray salesJson(int count)
{
    QRandomGenerator random(11);
    QByteArray out;
    // The count is widened before multiplying: from about two million rows the product would no
    // longer fit an int. Reserving once spares the array repeated growing and copying.
    out.reserve(qsizetype(count) * 1100);
    out += '[';
    // APPROVED stands three times to weight the draw: about half the rows get it and a sixth each
    // of the others, so the REJECTED filter leaves some 16,700 of 100000.
    const char *const statuses[] = {"APPROVED", "APPROVED", "APPROVED",
                                    "PENDING",  "REJECTED", "REVERSED"};
    const char *const deliveries[] = {"IN_PROCESS", "DELIVERED", "CANCELLED"};
    for (int i = 0; i < count; ++i) {
        const int qty = 10 * (1 + int(random.bounded(100)));
        const double rate = 100 + random.bounded(5000) / 7.0;
        // The money fields follow from quantity and rate. For 100 at 200.00 the total is 20000.00,
        // the stamp duty 3.00 (0.015 %), the TDS 20.00 (0.1 %), the profit 1000.00 and the buying
        // rate 190.00.
        const double total = qty * rate;
        // Each arg() fills every place that has the lowest number left, so the calls must stay in
        // the order of the numbers; %18 puts one total into five fields. A filled-in text holding
        // a percent sign and a digit would be taken for a place by the next call, so the name
        // lists must have none. %1 is the comma, left out before the first row.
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

// Builds one table for this size and keeps it through all rounds; each round loads the same answer
// again, then types, filters and paints on it. The idle gap is only printed beside the figures,
// not subtracted from them.
void runSalesRegister(int count, int rounds, double idleGap)
{
    SaleRegisterModel model(true);
    model.setAdmin(true);
    SaleRegisterProxy proxy;
    proxy.setSourceModel(&model);
    QTableView view;
    view.setModel(&proxy);
    // The view does not own its delegate, so this object has to live as long as the view is used.
    SaleRegisterDelegate delegate;
    view.setItemDelegate(&delegate);
    register_view::setUp(&view, 64);
    view.resize(1400, 900);
    view.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    // Generated once, outside the timed stretch, and read again in each round.
    const QByteArray body = salesJson(count);
    std::printf("\n%d sales, %.1f MiB of JSON (generated in %.0f ms), %d rounds; idle event "
                "loop's longest gap %.2f ms\n",
                count, mib(double(body.size())), double(clock.elapsed()), rounds, idleGap);
    // The first function turns a JSON item into a row, the second makes the row's search index.
    // Both pass the same true as the model's constructor above; change the three together.
    register_core::RowReader<SaleRegisterRow> reader(
        [](const QJsonObject &item, register_core::StringPool &pool) {
            return sale_register::readRow(item, pool, true);
        },
        [](const SaleRegisterRow &row) { return sale_register::searchIndexOf(row, true); });
    Heartbeat heartbeat;
    Results results;
    for (int round = 0; round < rounds; ++round) {
        proxy.setFilters({});
        // The filters are copied into the accept test, so the test does not depend on the proxy
        // while the reading is under way.
        const sale_register::Filters readWith = proxy.filters();
        reader.setAccept([readWith](const SaleRegisterRow &r) {
            return sale_register::passesFilters(r.sale, readWith);
        });
        bool done = false;
        double stall = 0;
        double apply = 0;
        int skipped = 0;
        clock.restart();
        heartbeat.start();
        // Kept alive while the coroutine runs: it refers to its captures.
        const auto readAndShow = [&]() -> QCoro::Task<> {
            // The wait hands control back to the event loop run by runUntil, and that is what lets
            // the heartbeat tick and notice stalls during the reading.
            register_core::ReadRows<SaleRegisterRow> read = co_await reader.read(body);
            // Taken first thing after the wait, so the time of showing the rows does not count as
            // reading.
            stall = heartbeat.mark();
            QElapsedTimer applyClock;
            applyClock.start();
            // Copied out now, because the result is moved into the model two lines below.
            skipped = read.skipped;
            // The proxy gets the accepted rows before setRows hands the model its new ones; the
            // other way round they would come too late for that reset.
            proxy.useAcceptedRowsOnReset(std::move(read.accepted));
            model.setRows(std::move(read));
            proxy.setFilters(proxy.filters());
            apply = applyClock.nsecsElapsed() / 1e6;
            // Set last: the loop outside goes on as soon as it sees the flag, and by then the
            // figures must be written.
            done = true;
        };
        QCoro::Task<> loading = readAndShow();
        runUntil([&] { return done; });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Taken after the posted events, so the load includes the first layout and paint of the
        // new rows, while the apply figure holds the calls alone.
        const double loadMs = clock.nsecsElapsed() / 1e6;
        results.add(QStringLiteral("load: longest UI stall, reading"), 16, stall,
                    QStringLiteral("the load took %1 ms; %2 rows shown, %3 skipped")
                        .arg(loadMs, 0, 'f', 0)
                        .arg(proxy.rowCount())
                        .arg(skipped));
        results.add(QStringLiteral("load: showing the rows"), 16, apply);
        results.add(QStringLiteral("load: longest UI stall, showing"), 16, heartbeat.stop());

        // Serves the filters as well as the keystrokes. The row count for the note is read after
        // the timing, so it adds nothing to the figure.
        const auto key = [&](const QString &what, const sale_register::Filters &f) {
            const Timing t = timed([&] { proxy.setFilters(f); });
            results.add(what, 16, t.total(),
                        QStringLiteral("%1 rows; %2").arg(proxy.rowCount()).arg(split(t)));
        };
        sale_register::Filters f;
        // Typed one character at a time and then taken back: "05-03" gives 0, 05, 05-, 05-0,
        // 05-03, then the same back to nothing. The last backspace leaves an empty query, so the
        // second text starts afresh. Both texts together make 26 measures a round.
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
        f.status = QStringLiteral("REJECTED");
        key(QStringLiteral("filter: status REJECTED"), f);
        // Cleared so that the delivery filter is measured alone; the search after it is added on
        // top of that filter to give the combined case.
        f.status.clear();
        key(QStringLiteral("filter: status cleared"), f);
        f.delivery = QStringLiteral("DELIVERED");
        key(QStringLiteral("filter: delivered"), f);
        f.query = QStringLiteral("reliance");
        key(QStringLiteral("filter + key: \"reliance\""), f);
        // Drops the delivery filter and the search in one step, so the table goes back to all rows
        // and the next round finds no filter left over.
        f = {};
        key(QStringLiteral("filters cleared"), f);
        // Paints of the shown rows alone, as when the view scrolls a page.
        const Timing paint = timed([&] { view.viewport()->update(); });
        // update() only marks the area as needing paint, so nearly all of this time is the view's
        // part.
        results.add(QStringLiteral("a page of rows painted"), 16, paint.total());
    }
    std::printf("\n");
    results.print();
    // These texts repeat the opening words of the measures' names above; a measure renamed there
    // needs its text changed here too.
    std::printf("worst keystroke %.1f ms, worst filter %.1f ms (aim 16; idle gap %.2f ms)\n",
                std::max(results.worst(QStringLiteral("key")),
                         results.worst(QStringLiteral("backspace"))),
                std::max(results.worst(QStringLiteral("filter")),
                         results.worst(QStringLiteral("filters"))),
                idleGap);
}

// The longest gap between ticks of the event loop while nothing else runs.
double idleGap()
{
    Heartbeat heartbeat;
    double worst = 0;
    for (int r = 0; r < 3; ++r) {
        heartbeat.start();
        // The condition never holds, so each run lasts until the limit in the second argument; the
        // largest gap of three runs is kept.
        runUntil([] { return false; }, 1000);
        worst = std::max(worst, heartbeat.stop());
    }
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform when it is built. A platform already
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The application's style, style sheet and fonts, as the table is painted in them.
    AppTheme::apply(app);
    // The settings go to a folder that is removed when main ends, so nothing saved here carries
    // over to a later run.
    QTemporaryDir prefsDir;
    Preferences::setInstance(
        std::make_shared<Preferences>(prefsDir.filePath(QStringLiteral("prefs.ini"))));
    QList<int> counts;
    // A part that is not a number reads as 0 and is raised to 1, so "10000,x" measures 10000 rows
    // and then a single row.
    for (const QByteArray &n : QByteArray(argc > 1 ? argv[1] : "10000,50000,100000").split(','))
        counts << std::max(1, n.toInt());
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    // Measured before any table exists, so it shows the delay that the machine and the event loop
    // bring by themselves.
    const double idle = idleGap();
    std::printf("idle event loop: longest gap %.2f ms\n", idle);
    for (int count : counts)
        runSalesRegister(count, rounds, idle);
    return 0;
}
