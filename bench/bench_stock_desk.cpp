// Times the stock desk with a large answer: bench_stock_desk [batches] [rounds] [workbook.xlsx]
// Generates the batches as JSON, then through the desk's real table (model, proxy, view and
// cell delegate, in the application's theme) measures the longest stall of the UI thread while
// the answer is read and shown, each keystroke of a typed search (and its backspaces) and each
// filter change with the view's layout and paint, sorts by a text and a number column, the
// peak memory of the load, and the seven-sheet stock workbook of every batch (its time, the
// longest UI stall while it is built off the UI thread, the peak memory with it). Each measure is
// taken in several rounds (a fresh load each); the median and the worst are shown.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "core/export/export_files.h"
#include "core/preferences.h"
#include "core/register/row_reader.h"
#include "core/theme/app_theme.h"
#include "features/stock/models/stock_rows.h"
#include "features/stock/models/stock_table_model.h"
#include "features/stock/services/stock_export_helper.h"
#include "features/stock/widgets/stock_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using bench::Heartbeat;
using bench::mib;
using bench::Results;
using bench::runUntil;
using bench::statusKiB;
using bench::timed;
using bench::Timing;

const char *const kNames[] = {"Reliance", "Tata",   "Venkat", "Shree", "Bharat", "Orbit",
                              "Sai",      "Ganesh", "Kotak",  "Apex",  "Indus",  "Zenith"};
const char *const kUsers[] = {"Asha Rao", "Vikram Shah", "Rohit Menon", "Meera K", "Anil Das"};

QByteArray quoted(const QByteArray &text)
{
    return '"' + text + '"';
}

// One batch as the server writes it (the same batches as the map-built answer before, written
// straight into the text so that making the answer takes no more memory than the answer).
void writeBatch(QByteArray &out, int i)
{
    const QByteArray name = QByteArray(kNames[i % 12]) + QByteArray::number(i % 997);
    const int qty = 20 + i % 400;
    const int allocated = i % 3 == 0 ? 0 : qty / 2;
    const int sold = allocated / (1 + i % 4);
    out += "{\"allocated_qty\":" + QByteArray::number(allocated);
    out += ",\"batch_date\":\"2024-03-01\",\"batch_id\":" + QByteArray::number(i + 1);
    out += ",\"batch_number\":" + quoted("B-" + QByteArray::number(i));
    out += ",\"batch_qty\":" + QByteArray::number(qty);
    out += ",\"cost_to_brevanta\":" + QByteArray::number(100 + i % 40);
    out += ",\"deal_code\":" + quoted("D-" + QByteArray::number(i));
    out += ",\"entity\":" + quoted(kNames[(i + 5) % 12]);
    out += ",\"entity_available\":" + QByteArray::number(qty - allocated);
    out += ",\"isin\":" + quoted("INE" + QByteArray::number(i).rightJustified(6, '0') + "A01011");
    out += ",\"landing_rate\":" + quoted(QByteArray::number(95 + i % 40) + ".50");
    out += ",\"product\":" + quoted(name);
    out += ",\"product_long_name\":" + quoted(name + " Limited");
    out += ",\"qty_available_for_sale\":" + QByteArray::number(qty - allocated);
    out += ",\"sold_qty\":" + QByteArray::number(sold);
    out += ",\"usage_percent\":" +
           QByteArray::number(allocated * 100.0 / qty, 'g', QLocale::FloatingPointShortest);
    out += ",\"users\":[";
    for (int u = 0; u < i % 4; ++u) {
        if (u > 0)
            out += ',';
        out += "{\"allocated_on\":\"2024-03-31T20:00:00Z\",\"allocated_rate\":" +
               QByteArray::number(100 + i % 50) +
               ",\"assigned_qty\":" + QByteArray::number(allocated / 3) +
               ",\"current_stock\":" + QByteArray::number(allocated / 3 - sold / 3) +
               ",\"sold_qty\":" + QByteArray::number(sold / 3) +
               ",\"user_id\":" + QByteArray::number(1 + (i + u) % 5) +
               ",\"user_name\":" + quoted(kUsers[(i + u) % 5]) + '}';
    }
    out += "]}";
}

QByteArray makeAnswer(int count)
{
    QByteArray row;
    qsizetype size = 2 + std::max(0, count - 1);
    for (int i = 0; i < count; ++i) {
        row.clear();
        writeBatch(row, i);
        size += row.size();
    }
    QByteArray out;
    out.reserve(size);
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        writeBatch(out, i);
    }
    out += ']';
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    // The application's style, style sheet and fonts, as the table is painted in it.
    AppTheme::apply(app);
    QTemporaryDir prefsDir;
    Preferences::setInstance(
        std::make_shared<Preferences>(prefsDir.filePath(QStringLiteral("prefs.ini"))));
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    // With a path, the workbook (exported at a fixed time) is written there for comparison.
    const QString workbookPath = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QDateTime exportTime = workbookPath.isEmpty()
                                     ? QDateTime::currentDateTime()
                                     : QDateTime(QDate(2024, 5, 2), QTime(15, 4));

    // The desk's table as the desk shows it to a stock manager.
    StockTable table;
    StockTableModel *model = table.model();
    stock_models::StockFilter filter;
    filter.canManageAll = true;
    table.showFiltered(filter, std::nullopt, true);
    table.resize(1400, 900);
    table.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    QByteArray body = makeAnswer(count);
    const double jsonBytes = double(body.size());
    std::printf("%d batches, %.1f MiB of JSON (generated in %.0f ms), %d rounds\n", count,
                mib(jsonBytes), double(clock.elapsed()), rounds);
    const long beforeLoadPeakKiB = statusKiB("VmHWM:");
    long loadPeakKiB = 0;

    register_core::RowReader<StockRecord> reader(stock_rows::readFields, stock_rows::haystackOf);
    Heartbeat heartbeat;
    Results results;

    // What the desk's load does: read off the UI thread (the filters' answers and the sort
    // keys too), then show the rows.
    const auto load = [&](QByteArray answer) {
        const stock_models::StockFilter readWith = model->filter();
        reader.setAccept(
            [readWith](const StockRecord &r) { return stock_rows::passesFilters(r, readWith); });
        const StockSortField field = model->sortField();
        reader.setSortKey(model->columnOf(field), [field](const StockRecord &r, int) {
            return StockTableModel::sortKeyOf(r, field);
        });
        bool done = false;
        double readStall = 0;
        double applyMs = 0;
        clock.restart();
        heartbeat.start();
        const auto readAndShow = [&](QByteArray answer) -> QCoro::Task<> {
            register_core::ReadRows<StockRecord> read = co_await reader.read(answer);
            readStall = heartbeat.mark();
            const bool shared = co_await stock_rows::shareTextsInBackground(read.records, answer);
            answer = QByteArray();
            readStall = std::max(readStall, heartbeat.mark());
            if (!shared)
                std::printf("the records' texts were not found in the answer\n");
            QElapsedTimer apply;
            apply.start();
            model->setRows(std::move(read));
            table.showFiltered(model->filter(), std::nullopt, true);
            applyMs = apply.nsecsElapsed() / 1e6;
            done = true;
        };
        QCoro::Task<> loading = readAndShow(std::move(answer));
        runUntil([&] { return done; });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const double loadMs = clock.nsecsElapsed() / 1e6;
        results.add(QStringLiteral("load: longest UI stall, reading"), 16, readStall,
                    QStringLiteral("the load took %1 ms; %2 rows")
                        .arg(loadMs, 0, 'f', 0)
                        .arg(model->rowCount()));
        results.add(QStringLiteral("load: showing the rows"), 16, applyMs);
        results.add(QStringLiteral("load: longest UI stall, showing"), 16, heartbeat.stop(),
                    QStringLiteral("with the view's reset and paint"));
    };
    const auto change = [&](const QString &what, const stock_models::StockFilter &f) {
        const Timing t = timed([&] { table.showFiltered(f, std::nullopt, true); });
        results.add(what, 16, t.total(), QStringLiteral("%1 rows; %2").arg(model->rowCount()).arg(bench::split(t)));
    };
    const auto sortBy = [&](const QString &what, StockSortField field) {
        const Timing t = timed([&] { model->sortBy(field); });
        results.add(what, 150, t.total(), QStringLiteral("%1 rows; %2").arg(model->rowCount()).arg(bench::split(t)));
    };

    for (int round = 0; round < rounds; ++round) {
        stock_models::StockFilter f;
        f.canManageAll = true;
        table.showFiltered(f, std::nullopt, true);
        if (model->sortField() != StockSortField::product || !model->ascending()) {
            while (model->sortField() != StockSortField::product || !model->ascending())
                model->sortBy(StockSortField::product);
        }
        load(round == 0 ? std::move(body) : makeAnswer(count));
        if (round == 0)
            loadPeakKiB = statusKiB("VmHWM:");

        const QString typed = QStringLiteral("orbit1");
        for (int i = 1; i <= typed.size(); ++i) {
            f.query = typed.left(i);
            change(QStringLiteral("key: \"%1\"").arg(f.query), f);
        }
        for (int i = typed.size() - 1; i >= 0; --i) {
            f.query = typed.left(i);
            change(QStringLiteral("backspace: \"%1\"").arg(f.query), f);
        }
        for (const char *key : {"pending_sale", "allocated", "fully_sold", "all"}) {
            f.filter = QString::fromLatin1(key);
            change(QStringLiteral("filter: %1").arg(f.filter), f);
        }
        f.userFilter = QStringLiteral("Asha Rao");
        change(QStringLiteral("filter: user Asha Rao"), f);
        f.query = QStringLiteral("b-1");
        change(QStringLiteral("filter: user + key \"b-1\""), f);
        f.userFilter.reset();
        f.query.clear();
        change(QStringLiteral("filter: cleared"), f);

        sortBy(QStringLiteral("sort: entity (text) ascending"), StockSortField::entity);
        sortBy(QStringLiteral("sort: entity (text) descending"), StockSortField::entity);
        sortBy(QStringLiteral("sort: available (number) ascending"), StockSortField::available);
        sortBy(QStringLiteral("sort: available (number) descending"), StockSortField::available);
        f.query = QStringLiteral("tata");
        change(QStringLiteral("key, sorted: \"tata\""), f);
        f.query.clear();
        change(QStringLiteral("key, sorted: cleared"), f);
        sortBy(QStringLiteral("sort: product (text) ascending"), StockSortField::product);
    }

    std::printf("\n");
    results.print();
    std::printf("\npeak memory, first load  %7.1f MiB = %.2f x the JSON (aim < 3.00 x); "
                "%.1f MiB before the load\n",
                loadPeakKiB / 1024.0, loadPeakKiB * 1024.0 / jsonBytes, beforeLoadPeakKiB / 1024.0);

    // The stock workbook of every batch shown, as the export builds it: the batches' JSON
    // texts (shared with the answer) taken on the UI thread, the workbook built off it while
    // the event loop runs.
    const long beforeWorkbookKiB = statusKiB("VmRSS:");
    clock.restart();
    QList<StockJsonSpan> spans;
    const QList<const StockRecord *> shown = model->shownRecords();
    spans.reserve(shown.size());
    for (const StockRecord *r : shown)
        spans.append(r->span());
    const double spansMs = clock.nsecsElapsed() / 1e6;
    // Written straight to a file, as the export writes it: the given path, else a scratch one.
    QTemporaryDir scratch;
    const QString target =
        workbookPath.isEmpty() ? scratch.filePath(QStringLiteral("stock.xlsx")) : workbookPath;
    bool built = false;
    clock.restart();
    heartbeat.start();
    const std::function<QByteArray()> build = [&spans, exportTime, target] {
        StockExportHelper::writeStockWorkbookFromJson(spans, QString(), exportTime, target);
        return QByteArray();
    };
    const auto buildOff = [&]() -> QCoro::Task<> {
        co_await export_files::buildOffThread(build);
        built = true;
    };
    QCoro::Task<> building = buildOff();
    runUntil([&] { return built; });
    const double buildS = clock.nsecsElapsed() / 1e9;
    const double buildStall = heartbeat.stop();
    std::printf("stock workbook: build %.3f s (%lld batches, %.1f MiB); texts taken in %.1f ms, "
                "longest UI stall while built %.1f ms (aim 16)\n",
                buildS, static_cast<long long>(spans.size()), mib(double(QFileInfo(target).size())),
                spansMs, buildStall);
    std::printf("peak memory, with the workbook %7.1f MiB; %.1f MiB resident before it\n",
                statusKiB("VmHWM:") / 1024.0, beforeWorkbookKiB / 1024.0);
    return 0;
}
