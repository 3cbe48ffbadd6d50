// Times the deal reports' frame with a large answer: bench_deal_reports [rows] [rounds]
// Generates net margin rows as the server writes them, then through the frame's real pieces
// (its rows model in the resizable table, the search over every key, the column sort and the
// export values and workbook) measures showing them, a typed search's keystrokes, a sort by a
// number and by a text column with the view's repaint, and the Excel export of every row.
// Each measure is taken in several rounds; the median and the worst are shown.

#include "bench_support.h"
#include "core/export/pro_excel_export.h"
#include "core/export/report_export_helper.h"
#include "core/theme/app_theme.h"
#include "core/widgets/resizable_data_table.h"
#include "features/deal_reports/frame/report_columns.h"
#include "features/deal_reports/frame/report_rows_model.h"
#include "features/deal_reports/net_margin/net_margin_report_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTableView>
#include <algorithm>
#include <cstdio>

namespace {

using bench::median;
using bench::worst;

QList<QJsonObject> rows(int count)
{
    const char *const people[] = {"Asha Rao", "Neha Gupta", "Rahul Verma", "Priya Manager"};
    const char *const products[] = {"ORBIT", "TATACAP", "HDB", "NSE"};
    QList<QJsonObject> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double qty = 10 + i % 500;
        const double buy = 100 + (i % 900) * 1.25;
        const double sell = buy * (i % 4 == 3 ? 0.94 : 1.12);
        out << QJsonObject{{"sr_no", i + 1},
                           {"sale_code", QStringLiteral("SL-2026-%1").arg(i, 6, 10, QLatin1Char('0'))},
                           {"sale_date", QStringLiteral("2026-%1-%2")
                                             .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                             .arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                           {"sale_time", "10:30"},
                           {"sale_person", people[i % 4]},
                           {"client_name", QStringLiteral("Client %1").arg(i % 2000)},
                           {"ba_code", QStringLiteral("BA-%1").arg(i % 300)},
                           {"ba_name", QStringLiteral("Associate %1").arg(i % 300)},
                           {"product_code", QStringLiteral("PRD-0%1").arg(i % 4)},
                           {"product_long_name", QStringLiteral("%1 Limited").arg(products[i % 4])},
                           {"product_short_name", products[i % 4]},
                           {"batch_number", QStringLiteral("B-%1").arg(i % 97)},
                           {"ba_status", i % 3 ? "B2B" : "B2C"},
                           {"total_buy_quantity", qty},
                           {"total_sale_quantity", qty},
                           {"buy_rate", buy},
                           {"selling_rate", sell},
                           {"total_buy_amt", qty * buy},
                           {"total_sale_amt", qty * sell},
                           {"profit_or_loss", qty * (sell - buy)}};
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    AppTheme::apply(app);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const ReportFrameConfig config = NetMarginReportScreen::config();
    const QList<QJsonObject> data = rows(count);

    QList<double> show, searchIndex, keystroke, keyWorst, sortNumber, sortText, exportCells, workbook;
    for (int r = 0; r < rounds; ++r) {
        ReportRowsModel model(config.columns);
        ResizableDataTable table(QStringLiteral("bench_deal_reports"), &model);
        table.resize(1400, 560);
        table.show();
        QApplication::processEvents();

        QElapsedTimer t;
        t.start();
        model.setRows(data);
        table.view()->viewport()->repaint();
        show << t.nsecsElapsed() / 1e6;

        // A typed search: "client 1" key by key over the rows' search texts (made once per
        // load, as the screen does), each key narrowing the last matches.
        t.restart();
        QStringList texts;
        texts.reserve(data.size());
        for (const QJsonObject &row : data)
            texts << report_columns::searchText(row);
        searchIndex << t.nsecsElapsed() / 1e6;
        const QString typed = QStringLiteral("client 1");
        QList<double> keys;
        QList<qsizetype> last;
        for (qsizetype i = 0; i < data.size(); ++i)
            last << i;
        for (int n = 1; n <= typed.size(); ++n) {
            const QString q = typed.left(n).toLower();
            t.restart();
            QList<qsizetype> hits;
            for (const qsizetype i : std::as_const(last)) {
                if (texts.at(i).contains(q))
                    hits << i;
            }
            last = hits;
            QList<QJsonObject> shown;
            shown.reserve(hits.size());
            for (const qsizetype i : std::as_const(hits))
                shown << data.at(i);
            model.setRows(std::move(shown));
            table.view()->viewport()->repaint();
            keys << t.nsecsElapsed() / 1e6;
        }
        keystroke << median(keys);
        keyWorst << worst(keys);
        model.setRows(data);

        t.restart();
        model.sortBy(19, true); // Profit or Loss
        table.view()->viewport()->repaint();
        sortNumber << t.nsecsElapsed() / 1e6;
        t.restart();
        model.sortBy(5, true); // Client Name
        table.view()->viewport()->repaint();
        sortText << t.nsecsElapsed() / 1e6;

        t.restart();
        const QList<QVariantList> values =
            report_columns::exportRows(config.exportColumns, model.rows());
        XlSheet sheet;
        sheet.title = QStringLiteral("Net Margin On Product");
        sheet.headers = report_columns::exportHeaders(config.exportColumns);
        sheet.source = ReportExportHelper::rowSource(values);
        exportCells << t.nsecsElapsed() / 1e6;
        t.restart();
        const QByteArray bytes =
            ProExcelExport::buildSheetsBytes({sheet}, QStringLiteral("Net_Margin_On_Product"));
        workbook << t.nsecsElapsed() / 1e6;
        if (r == 0)
            std::printf("workbook: %.1f MiB\n", bench::mib(bytes.size()));
    }
    std::printf("deal reports frame, %d net margin rows, %d rounds (median / worst, ms)\n", count,
                rounds);
    const auto line = [](const char *what, const QList<double> &v) {
        std::printf("  %-34s %9.1f %9.1f\n", what, median(v), worst(v));
    };
    line("show the rows (model + paint)", show);
    line("search texts, once per load", searchIndex);
    line("typed search, median keystroke", keystroke);
    line("typed search, slowest keystroke", keyWorst);
    line("sort by a number column", sortNumber);
    line("sort by a text column", sortText);
    line("export values", exportCells);
    line("workbook bytes", workbook);
    std::printf("  peak memory %.0f MiB\n", bench::statusKiB("VmHWM:") / 1024.0);
    return 0;
}
