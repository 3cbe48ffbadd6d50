// Times the deal reports' narrow layout, the painted list of cards: bench_report_cards [rows] [rounds]
// Generates net margin rows as the server writes them and puts them in the list inside a
// scrolling page, as the report does: measures giving it the rows (every card's height), a
// scroll step with its repaint at places across the list, and a jump to the end.
// Each measure is taken in several rounds; the median and the worst are shown.

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "net_margin_rows.h"
#include "features/deal_reports/frame/report_card_list.h"
#include "features/deal_reports/net_margin/net_margin_report_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstdio>

using bench::median;
using bench::worst;

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    const int count = bench::argOr(argc, argv, 1, 100000);
    const int rounds = bench::argOr(argc, argv, 2, 3);
    const QList<QJsonObject> data = bench::netMarginRows(count);

    QList<double> give, step, stepWorst, jump;
    int height = 0;
    for (int r = 0; r < rounds; ++r) {
        QScrollArea scroll;
        scroll.setWidgetResizable(true);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        auto *list = new ReportCardList(
            [](const QJsonObject &row) { return NetMarginReportScreen::card(row, nullptr); }, page);
        column->addWidget(list);
        column->addStretch(1);
        scroll.setWidget(page);
        list->setScroller(&scroll);
        scroll.resize(700, 900);
        scroll.show();
        QApplication::processEvents();

        QElapsedTimer t;
        t.start();
        list->setRows(data);
        QApplication::processEvents(); // the page takes the list's height
        scroll.viewport()->repaint();
        give << t.nsecsElapsed() / 1e6;
        height = list->height();

        // Scrolling: a wheel's step (120 px) with its repaint, at 40 places over the list.
        QScrollBar *bar = scroll.verticalScrollBar();
        QList<double> steps;
        for (int k = 0; k < 40; ++k) {
            bar->setValue(int(qint64(bar->maximum()) * k / 40));
            QApplication::processEvents();
            t.restart();
            bar->setValue(bar->value() + 120);
            scroll.viewport()->repaint();
            steps << t.nsecsElapsed() / 1e6;
        }
        step << median(steps);
        stepWorst << worst(steps);
        bar->setValue(0);
        QApplication::processEvents();
        t.restart();
        bar->setValue(bar->maximum());
        scroll.viewport()->repaint();
        jump << t.nsecsElapsed() / 1e6;
    }
    std::printf("deal report cards, %d net margin rows, list %d px high, %d rounds (median / worst, ms)\n",
                count, height, rounds);
    bench::printFigure("give the rows (heights + first paint)", give, 40);
    bench::printFigure("scroll step + repaint, median of 40", step, 40);
    bench::printFigure("scroll step + repaint, slowest of 40", stepWorst, 40);
    bench::printFigure("jump to the end + repaint", jump, 40);
    bench::printPeakMemory();
    return 0;
}
