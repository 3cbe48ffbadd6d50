// Times the deal reports' frame with a large answer: bench_deal_reports [rows] [rounds]
// Generates net margin rows as the server writes them, then through the frame's real pieces
// (its rows model in the resizable table, the search over every key, the column sort and the
// export values and workbook) measures showing them, a typed search's keystrokes, a sort by a
// number and by a text column with the view's repaint, and the Excel export of every row.
// Each measure is taken in several rounds; the median and the worst are shown.

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "net_margin_rows.h"
#include "core/export/pro_excel_export.h"
#include "core/export/report_export_helper.h"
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

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    const int count = bench::argOr(argc, argv, 1, 20000);
    const int rounds = bench::argOr(argc, argv, 2, 3);
    const ReportFrameConfig config = NetMarginReportScreen::config();
    const QList<QJsonObject> data = bench::netMarginRows(count);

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
    bench::printFigure("show the rows (model + paint)", show);
    bench::printFigure("search texts, once per load", searchIndex);
    bench::printFigure("typed search, median keystroke", keystroke);
    bench::printFigure("typed search, slowest keystroke", keyWorst);
    bench::printFigure("sort by a number column", sortNumber);
    bench::printFigure("sort by a text column", sortText);
    bench::printFigure("export values", exportCells);
    bench::printFigure("workbook bytes", workbook);
    bench::printPeakMemory();
    return 0;
}
