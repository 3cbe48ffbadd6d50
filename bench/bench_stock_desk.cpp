// Times the stock desk with a large answer: bench_stock_desk [batches]
// Generates the batches as JSON, then measures reading the answer (parse and search
// haystacks), a typed search narrowing keystroke by keystroke and a stock filter, loading the
// filtered rows into the table model (with its sort), a sort by a text column, and building the
// seven-sheet stock workbook of every batch. Prints the seconds of each step and the peak
// memory.

#include "features/stock/models/stock_models.h"
#include "features/stock/models/stock_rows.h"
#include "features/stock/models/stock_table_model.h"
#include "features/stock/services/stock_export_helper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace {

long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

const char *const kNames[] = {"Reliance", "Tata",   "Venkat", "Shree", "Bharat", "Orbit",
                              "Sai",      "Ganesh", "Kotak",  "Apex",  "Indus",  "Zenith"};
const char *const kUsers[] = {"Asha Rao", "Vikram Shah", "Rohit Menon", "Meera K", "Anil Das"};

QByteArray makeAnswer(int count)
{
    QJsonArray batches;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(kNames[i % 12]) + QString::number(i % 997);
        const int qty = 20 + i % 400;
        const int allocated = i % 3 == 0 ? 0 : qty / 2;
        const int sold = allocated / (1 + i % 4);
        QJsonArray users;
        for (int u = 0; u < i % 4; ++u)
            users.append(QJsonObject{{"user_id", 1 + (i + u) % 5},
                                     {"user_name", kUsers[(i + u) % 5]},
                                     {"assigned_qty", allocated / 3},
                                     {"sold_qty", sold / 3},
                                     {"current_stock", allocated / 3 - sold / 3},
                                     {"allocated_rate", 100 + i % 50},
                                     {"allocated_on", "2024-03-31T20:00:00Z"}});
        batches.append(QJsonObject{{"batch_id", i + 1},
                                   {"product", name},
                                   {"product_long_name", name + " Limited"},
                                   {"isin", QStringLiteral("INE%1A01011").arg(i, 6, 10, QChar('0'))},
                                   {"batch_number", QStringLiteral("B-%1").arg(i)},
                                   {"deal_code", QStringLiteral("D-%1").arg(i)},
                                   {"entity", kNames[(i + 5) % 12]},
                                   {"landing_rate", QString::number(95 + i % 40) + ".50"},
                                   {"cost_to_brevanta", 100 + i % 40},
                                   {"batch_qty", qty},
                                   {"allocated_qty", allocated},
                                   {"sold_qty", sold},
                                   {"qty_available_for_sale", qty - allocated},
                                   {"entity_available", qty - allocated},
                                   {"usage_percent", allocated * 100.0 / qty},
                                   {"batch_date", "2024-03-01"},
                                   {"users", users}});
    }
    return QJsonDocument(batches).toJson(QJsonDocument::Compact);
}

double seconds(QElapsedTimer &clock)
{
    const double s = clock.nsecsElapsed() / 1e9;
    clock.restart();
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const QByteArray answer = makeAnswer(count);
    std::printf("batches: %d, answer: %.1f MiB\n", count, answer.size() / 1048576.0);

    QElapsedTimer clock;
    clock.start();
    const StockRows rows = stock_rows::read(answer);
    std::printf("parse + haystacks:      %.3f s (%lld batches)\n", seconds(clock),
                static_cast<long long>(rows.batches.size()));

    // The desk's filter over the cached haystacks, as each keystroke of "orbit1" runs it.
    stock_models::StockFilter filter;
    filter.canManageAll = true;
    const auto filterOnce = [&] {
        QList<StockBatch> shown;
        for (qsizetype i = 0; i < rows.batches.size(); ++i) {
            const StockBatch b(rows.batches.at(i));
            if (stock_models::passes(b, filter, rows.haystacks.at(i)))
                shown.append(b);
        }
        return shown;
    };
    QList<StockBatch> shown = filterOnce();
    std::printf("filter, no query:       %.3f s (%lld rows)\n", seconds(clock),
                static_cast<long long>(shown.size()));
    double worst = 0;
    for (const QString &typed : {QStringLiteral("o"), QStringLiteral("or"), QStringLiteral("orb"),
                                 QStringLiteral("orbi"), QStringLiteral("orbit"),
                                 QStringLiteral("orbit1")}) {
        filter.query = typed;
        shown = filterOnce();
        worst = std::max(worst, seconds(clock));
    }
    std::printf("search keystroke:       %.3f s worst (%lld rows for \"orbit1\")\n", worst,
                static_cast<long long>(shown.size()));
    filter.query.clear();
    filter.filter = QStringLiteral("pending_sale");
    shown = filterOnce();
    std::printf("filter pending_sale:    %.3f s (%lld rows)\n", seconds(clock),
                static_cast<long long>(shown.size()));

    filter.filter = QStringLiteral("all");
    shown = filterOnce();
    clock.restart();
    StockTableModel model;
    model.setRoot(true);
    model.setBatches(shown);
    std::printf("table model load+sort:  %.3f s (%d rows)\n", seconds(clock), model.rowCount());
    model.sortBy(StockSortField::entity);
    std::printf("sort by entity:         %.3f s\n", seconds(clock));

    QList<QJsonObject> maps;
    maps.reserve(shown.size());
    for (const StockBatch &b : shown)
        maps.append(b.raw());
    clock.restart();
    const QByteArray workbook =
        StockExportHelper::buildStockWorkbook(maps, QString(), QDateTime::currentDateTime());
    std::printf("stock workbook:         %.3f s (%.1f MiB)\n", seconds(clock),
                workbook.size() / 1048576.0);
    std::printf("peak memory:            %.0f MiB\n", peakKiB() / 1024.0);
    return 0;
}
