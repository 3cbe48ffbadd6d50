// Times the deal reports' narrow layout, the painted list of cards: bench_report_cards [rows] [rounds]
// Generates net margin rows as the server writes them and puts them in the list inside a
// scrolling page, as the report does: measures giving it the rows (every card's height), a
// scroll step with its repaint at places across the list, and a jump to the end.
// Each measure is taken in several rounds; the median and the worst are shown.

#include "bench_support.h"
#include "core/theme/app_theme.h"
#include "features/deal_reports/frame/report_card_list.h"
#include "features/deal_reports/net_margin/net_margin_report_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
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
        out << QJsonObject{{"sale_code", QStringLiteral("SL-2026-%1").arg(i, 6, 10, QLatin1Char('0'))},
                           {"sale_date", QStringLiteral("2026-%1-%2")
                                             .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                             .arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                           {"sale_time", "10:30"},
                           {"sale_person", people[i % 4]},
                           {"ba_code", QStringLiteral("BA-%1").arg(i % 300)},
                           {"ba_name", i % 5 ? QStringLiteral("Associate %1").arg(i % 300) : QString()},
                           {"product_short_name", products[i % 4]},
                           {"batch_number", QStringLiteral("B-%1").arg(i % 97)},
                           {"ba_status", i % 3 ? "B2B" : "B2C"},
                           {"total_sale_quantity", qty},
                           {"buy_rate", buy},
                           {"selling_rate", sell},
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
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const QList<QJsonObject> data = rows(count);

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
    const auto line = [](const char *what, const QList<double> &v) {
        std::printf("  %-40s %9.1f %9.1f\n", what, median(v), worst(v));
    };
    line("give the rows (heights + first paint)", give);
    line("scroll step + repaint, median of 40", step);
    line("scroll step + repaint, slowest of 40", stepWorst);
    line("jump to the end + repaint", jump);
    std::printf("  peak memory %.0f MiB\n", bench::statusKiB("VmHWM:") / 1024.0);
    return 0;
}
