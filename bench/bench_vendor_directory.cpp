// Times the vendor directory with a large master: bench_vendor_directory [vendors] [rounds]
// Generates the vendors as the server writes them, then through the directory's real table
// (model, proxy, view and cell delegate) measures reading the answer, showing it (with the
// longest stall of the UI thread), each keystroke of a typed search and its backspaces, and
// the vendor workbook of every vendor. Each measure is taken in several rounds; the median
// and the worst are shown.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "core/export/pro_excel_export.h"
#include "core/json.h"
#include "core/register/register_proxy.h"
#include "core/register/register_view.h"
#include "core/theme/app_theme.h"
#include "core/widgets/resizable_data_table.h"
#include "features/masters/vendor/vendor_export_helper.h"
#include "features/masters/vendor/vendor_list_delegate.h"
#include "features/masters/vendor/vendor_list_model.h"
#include "features/masters/vendor/vendor_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTableView>
#include <algorithm>
#include <cstdio>

namespace {

using bench::median;
using bench::worst;

// answer() indexes these with i % 12 and the people below with i % 4, so the divisors must change
// along with the lengths of the arrays.
const char *const kNames[] = {"Kiran", "Devi", "Sunrise", "Patel", "Northwind", "Arcadia",
                              "Blue Harbour", "Coral", "Delta", "Orbit", "Zenith", "Meera"};
const char *const kPeople[] = {"Sameer Khan", "Neha Joshi", "Rita Fernandes", "Vikram Sethi"};

// Returns compact JSON text, not an array, so the read measure starts from bytes. i runs from 1
// because it is the vendor's id as well.
QByteArray answer(int count)
{
    QJsonArray out;
    for (int i = 1; i <= count; ++i) {
        // For i = 12 the code is VND-00012, the party name takes kNames[0] and ends in 12, the
        // account number is 502000000012 and pan_file is empty. rm_name takes the entry after the
        // sales person's, so the two always differ.
        QJsonObject v{{"id", i},
                      {"vendor_code", QStringLiteral("VND-%1").arg(i, 5, 10, QLatin1Char('0'))},
                      {"party_name", QStringLiteral("%1 Traders %2").arg(kNames[i % 12]).arg(i)},
                      {"profile", "HNI or Retail Investors"},
                      {"product_name", "Unlisted Share"},
                      {"sales_person_name", kPeople[i % 4]},
                      {"rm_name", kPeople[(i + 1) % 4]},
                      {"office_address", QStringLiteral("%1 Fort Street").arg(i)},
                      {"state", "Maharashtra"}, {"district", "Mumbai"}, {"city", "Mumbai"},
                      {"pincode", "400002"}, {"bank_name", "HDFC Bank"}, {"branch", "Fort"},
                      {"account_holder_name", QStringLiteral("Traders %1").arg(i)},
                      {"account_number", QStringLiteral("5020%1").arg(i, 8, 10, QLatin1Char('0'))},
                      {"ifsc_code", "HDFC0000060"}, {"pan_no", "AAKFK2101Q"},
                      {"gst_no", "27AAKFK2101Q1Z5"}, {"contact_person", "Kiran Shah"},
                      {"contact_phone", "9820011021"}, {"contact_email", "a@example.in"},
                      {"dp_id", "IN300214"}, {"dp_name", "Zerodha"}, {"client_id", "10021021"},
                      {"depository_name", "NSDL"}, {"fy_opening_purchases", "1500.00"},
                      {"pan_file", i % 3 ? "/media/v/pan.pdf" : ""},
                      {"created_at", "2025-06-01T10:00:00Z"}};
        // One vendor in five has a ba object; the others lack the key altogether, so the answer
        // holds both shapes.
        if (i % 5 == 0)
            v.insert("ba", QJsonObject{{"id", 31}, {"code", "BA-031"}, {"individual_name", "Sanjay Kulkarni"}});
        out.append(v);
    }
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

// Paints the viewport at once, then runs the events the change left queued, so a clock read after
// the call covers both.
void paintNow(QTableView *view)
{
    view->viewport()->repaint();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    QApplication app(argc, argv);
    AppTheme::apply(app);
    // atoi gives 0 for text that isn't a number: zero vendors make an empty array, and zero rounds
    // leave the lists below empty, which median and worst report as 0.
    const int count = argc > 1 ? atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 5;
    const QByteArray body = answer(count);
    std::printf("vendors: %d, answer %.1f MiB, rounds %d\n", count, bench::mib(body.size()), rounds);

    QList<double> readMs, showMs, stallMs, keyMs, keyWorst, exportMs;
    for (int round = 0; round < rounds; ++round) {
        QTableView view;
        VendorListModel model;
        RegisterProxy proxy;
        proxy.setSourceModel(&model);
        TableColumnSizes sizes(VendorListModel::columns(), QStringLiteral("bench_vendors"));
        view.setModel(&proxy);
        // setItemDelegate doesn't take ownership, so the view is passed as the parent that deletes
        // the delegate. The delegate and the header get the same sizes object and so work from one
        // set of columns.
        view.setItemDelegate(new VendorListDelegate(&sizes, &view));
        view.setHorizontalHeader(new ResizableHeaderRow(&sizes, &view));
        register_view::setUp(&view, 44);
        view.resize(1400, 900);
        // Shown while the model is still empty, so creating the window is not counted in showing
        // the rows.
        view.show();
        QCoreApplication::processEvents();

        // The read runs on the thread pool in the application (VendorService::fetch); here it is
        // timed on its own, and the UI stall is measured from the rows' arrival.
        QElapsedTimer clock;
        clock.start();
        json::ListResult<Vendor> read = VendorService::readVendors(body);
        readMs << clock.nsecsElapsed() / 1e6;
        bench::Heartbeat beat;
        // While setVendors and the repaint hold the thread the timer can't tick, so both fall into
        // one gap: 30 ms and 20 ms make a stall of at least 50 ms. stop() closes the last gap even
        // if no tick came.
        beat.start();
        clock.restart();
        model.setVendors(read.items);
        paintNow(&view);
        showMs << clock.nsecsElapsed() / 1e6;
        stallMs << beat.stop();

        // A typed search, then its backspaces.
        const QString typed = QStringLiteral("kiran traders 1");
        QList<double> keys;
        for (int i = 1; i <= typed.size(); ++i) {
            clock.restart();
            proxy.setQuery(typed.left(i));
            paintNow(&view);
            keys << clock.nsecsElapsed() / 1e6;
        }
        // Starts one character short, since the full text is already the query, and goes down to
        // no text. The 15 characters typed and 15 backspaces give 30 readings in keys.
        for (int i = typed.size() - 1; i >= 0; --i) {
            clock.restart();
            proxy.setQuery(typed.left(i));
            paintNow(&view);
            keys << clock.nsecsElapsed() / 1e6;
        }
        // A round is reduced to two values here, so the table's columns are taken across rounds:
        // worsts of 8, 9 and 30 ms print as median 9 and worst 30.
        keyMs << median(keys);
        keyWorst << worst(keys);

        clock.restart();
        // The vendors come from the source model, not the proxy, so the search above has no say in
        // what the workbook holds.
        const QByteArray xlsx = ProExcelExport::buildSheetsBytes(
            {VendorExportHelper::excelSheet(model.vendors())}, QStringLiteral("Vendors"));
        exportMs << clock.nsecsElapsed() / 1e6;
        if (round == 0)
            std::printf("workbook: %.1f MiB\n", bench::mib(xlsx.size()));
    }
    std::printf("%-34s %10s %10s\n", "measure (ms)", "median", "worst");
    // The widths match the heading printed above; bench::printFigure has narrower number columns
    // and would not line up with it.
    const auto line = [](const char *what, const QList<double> &v) {
        std::printf("%-34s %10.1f %10.1f\n", what, median(v), worst(v));
    };
    line("read answer (off the UI thread)", readMs);
    line("show rows (reset + paint)", showMs);
    line("longest UI stall while showing", stallMs);
    line("keystroke (median of a search)", keyMs);
    line("keystroke (worst of a search)", keyWorst);
    line("workbook of every vendor (worker)", exportMs);
    // This peak covers the whole run, including the JSON text, which is kept throughout, and the
    // workbook's bytes.
    std::printf("peak memory: %.0f MiB\n", bench::statusKiB("VmHWM:") / 1024.0);
    return 0;
}
