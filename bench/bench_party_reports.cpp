// Times the receivable and payable report tables with a large answer:
// bench_party_reports [rows] [rounds]
// Generates pending payable detail rows as the server writes them, then through the reports'
// real table (register model, proxy and the resizable table in the application's theme)
// measures reading the answer, showing it (the longest stall of the UI thread), each
// keystroke of a typed search, sorts by a text, a number and a date column with the view's
// repaint, and the Excel export of every row (export cells and workbook bytes). Each measure
// is taken in several rounds (a fresh load each); the median and the worst are shown.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "core/export/pro_excel_export.h"
#include "core/export/report_export_helper.h"
#include "core/theme/app_theme.h"
#include "core/widgets/resizable_data_table.h"
#include "features/party_reports/frame/report_spec.h"
#include "features/party_reports/frame/report_table_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTableView>
#include <cstdio>

namespace {

using bench::Heartbeat;
using bench::Results;
using party_reports::ReportKind;
using party_reports::ReportTableModel;
using party_reports::ReportTableProxy;

const char *const kVendors[] = {"Kiran Traders", "Sagar Securities", "Nilgiri Holdings",
                                "Apex Capital",  "Indus Shares",     "Zenith Brokers"};
const char *const kProducts[] = {"Orbit Pharma", "Tata Capital", "HDB Financial", "NSE India"};

// Writes the JSON text by hand, with no escaping, so the vendor and product names must hold no
// quotes or backslashes. Zero rows give an empty array.
QByteArray answer(int rows)
{
    QByteArray out = "[";
    for (int i = 0; i < rows; ++i) {
        if (i)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        out += "{\"sr_no\":" + QByteArray::number(i + 1);
        out += ",\"vendor_id\":" + QByteArray::number(500 + i % 300);
        out += ",\"vendor_code\":\"VN-" + QByteArray::number(500 + i % 300) + '"';
        // 300 is a multiple of 6, so a vendor id goes with one name throughout: i = 6 and i = 306
        // both give id 506, Kiran Traders 6.
        out += ",\"vendor_name\":\"" + QByteArray(kVendors[i % 6]) + ' ' +
               QByteArray::number(i % 300) + '"';
        out += ",\"deal_code\":\"BUY-2026-" + n.rightJustified(5, '0') + '"';
        // Days stop at 28 so that the date is valid in every month; i = 13 gives 2026-02-14. Only
        // 84 different dates can come up, so the date sort meets many ties.
        out += ",\"date\":\"2026-" + QByteArray::number(1 + i % 12).rightJustified(2, '0') + '-' +
               QByteArray::number(1 + i % 28).rightJustified(2, '0') + '"';
        out += ",\"product_code\":\"P" + QByteArray::number(i % 4) + '"';
        out += ",\"product_name\":\"" + QByteArray(kProducts[i % 4]) + '"';
        out += ",\"rate\":" + QByteArray::number(100 + (i % 900) * 1.25);
        out += ",\"quantity\":" + QByteArray::number(10 + i % 500);
        out += ",\"stamp_duty\":" + QByteArray::number((i % 50) * 0.15);
        out += ",\"tds\":" + QByteArray::number((i % 70) * 1.1);
        // QByteArray::number writes six significant digits by default. The last of 20,000 rows,
        // 70996.5, still fits; from 100000 up the half is rounded off.
        out += ",\"gross_payable\":" + QByteArray::number(1000 + i * 3.5);
        out += ",\"already_paid\":" + QByteArray::number((i % 3) * 250);
        // Gross less what is paid, so the three fields agree: i = 2 has 1007 gross, 500 paid and
        // 507 left.
        out += ",\"balance\":" + QByteArray::number(1000 + i * 3.5 - (i % 3) * 250);
        out += ",\"days_pending\":" + QByteArray::number(i % 90) + '}';
    }
    out += ']';
    return out;
}

// Text that does not parse gives a null document, whose array is empty, so the result is no rows
// and not an error.
QList<QJsonObject> readAnswer(const QByteArray &bytes)
{
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    QList<QJsonObject> rows;
    rows.reserve(array.size());
    for (const QJsonValue &v : array)
        rows << v.toObject();
    return rows;
}

// Paints at once, then runs the events the change has queued, so that work left for the event loop
// falls inside the caller's timing as well.
void repaint(QTableView *view)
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
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const QByteArray bytes = answer(count);
    std::printf("%d pending payable detail rows, %.1f MiB of JSON, %d rounds\n", count,
                bench::mib(bytes.size()), rounds);

    Results results;
    const party_reports::ReportSpec &spec = party_reports::specFor(ReportKind::PayableDetail);
    for (int round = 0; round < rounds; ++round) {
        // Made anew each round so that no sort or search carries over. The order matters: locals
        // are destroyed in reverse, so the table goes before the proxy it shows and the proxy
        // before its source model.
        ReportTableModel model(spec);
        ReportTableProxy proxy;
        proxy.setSourceModel(&model);
        ResizableDataTable table(spec.tableId, &proxy);
        table.resize(1280, 560);
        table.show();
        QCoreApplication::processEvents();
        QTableView *view = table.view();

        QElapsedTimer clock;
        clock.start();
        QList<QJsonObject> rows = readAnswer(bytes);
        // 400 is the aim in milliseconds that the time is shown against.
        results.add(QStringLiteral("read the answer (off the UI thread in app)"), 400,
                    double(clock.nsecsElapsed()) / 1e6);

        Heartbeat beat;
        // Runs over the same work as the clock: the clock gives the total, the heartbeat the
        // longest single stall.
        beat.start();
        clock.restart();
        model.setRows(std::move(rows));
        repaint(view);
        results.add(QStringLiteral("show the rows (load)"), 150,
                    double(clock.nsecsElapsed()) / 1e6);
        bench::runUntil([] { return true; }, 10);
        results.add(QStringLiteral("longest UI stall while showing"), 150, beat.stop());

        int column = 0;
        for (const QString &header :
             {QStringLiteral("Vendor Name"), QStringLiteral("Balance"), QStringLiteral("Date")}) {
            // Finds the column by its exact header. A header that is not in the spec would leave
            // the previous column chosen.
            for (int c = 0; c < spec.columns.size(); ++c)
                if (spec.columns.at(c).header == header)
                    column = c;
            clock.restart();
            proxy.sort(column, Qt::AscendingOrder);
            repaint(view);
            results.add(QStringLiteral("sort by ") + header, 150,
                        double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            proxy.sort(column, Qt::DescendingOrder);
            repaint(view);
            results.add(QStringLiteral("sort by ") + header + QStringLiteral(" again"), 100,
                        double(clock.nsecsElapsed()) / 1e6);
        }
        // Column -1 is Qt's way to ask for no sorting, so the keystrokes are not timed on top of
        // the last descending sort.
        proxy.sort(-1);

        const QString typed = QStringLiteral("kiran traders 1");
        double worstKey = 0;
        // Fifteen prefixes, from "k" to the whole text. Only the slowest is kept, so a round adds
        // one value.
        for (int i = 1; i <= typed.size(); ++i) {
            clock.restart();
            proxy.setQuery(typed.left(i));
            repaint(view);
            worstKey = std::max(worstKey, double(clock.nsecsElapsed()) / 1e6);
        }
        results.add(QStringLiteral("worst search keystroke"), 50, worstKey,
                    QString::number(proxy.rowCount()) + QStringLiteral(" rows left"));
        clock.restart();
        proxy.setQuery(QString());
        repaint(view);
        results.add(QStringLiteral("clear the search"), 100, double(clock.nsecsElapsed()) / 1e6);

        clock.restart();
        const QList<QVariantList> cells = proxy.exportRows();
        results.add(QStringLiteral("export cells (off the UI thread in app)"), 1000,
                    double(clock.nsecsElapsed()) / 1e6);
        clock.restart();
        XlSheet sheet;
        sheet.title = QStringLiteral("Pending Payable Detail");
        for (const party_reports::ExportColumn &c : spec.exports)
            sheet.headers << c.header;
        // The cells are declared before the sheet and so outlive it and its row source.
        sheet.source = ReportExportHelper::rowSource(cells);
        const QByteArray workbook = ProExcelExport::buildSheetsBytes({sheet}, spec.exportTitle);
        results.add(QStringLiteral("workbook bytes (off the UI thread in app)"), 3000,
                    double(clock.nsecsElapsed()) / 1e6,
                    QString::number(bench::mib(workbook.size()), 'f', 1) + QStringLiteral(" MiB"));
    }
    results.print();
    // VmHWM is Linux's peak resident size for the whole process, in KiB, so it covers all rounds
    // together and the JSON text as well.
    std::printf("peak memory: %.0f MiB\n", double(bench::statusKiB("VmHWM:")) / 1024.0);
    return 0;
}
