// Times the reimbursement card list with many claims: bench_reimbursement_cards [claims] [rounds]
// Through the list's real pieces (the claims model, the painted heads, the bodies built while
// on screen) measures showing the claims, a step of scrolling with its repaint, a jump to the
// end, and opening a card. Each measure is taken in several rounds; the median and the worst
// are shown. Bodies left for later turns are built then: each of those turns is timed too and
// the longest is shown beside the measure. The first round's "show all" is shown on its own.

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "bench_support.h"
#include "core/theme/app_theme.h"
#include "features/reimbursement/widgets/claim_detail.h"
#include "features/reimbursement/widgets/claim_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>
#include <QScrollBar>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

using bench::median;
using bench::worst;

QList<QJsonObject> claims(int count)
{
    const char *const statuses[] = {"PENDING", "DRAFT", "APPROVED", "PAID", "RETURNED", "REJECTED"};
    QList<QJsonObject> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << QJsonObject{{"id", i + 1},
                           {"status", statuses[i % 6]},
                           {"employee", 100 + i % 400},
                           {"full_name", QStringLiteral("Employee %1").arg(i % 400)},
                           {"title", QStringLiteral("Client visit %1").arg(i)},
                           {"claim_number", QStringLiteral("RC-%1").arg(i, 6, 10, QLatin1Char('0'))},
                           {"amount", 100 + i % 5000},
                           {"approved_amount", 90 + i % 5000},
                           {"category", "TRAVEL"},
                           {"expense_date", "2025-06-10"},
                           {"applied_on", "2025-06-11T08:00:00Z"},
                           {"items", QJsonArray{QJsonObject{{"category", "TRAVEL"}, {"amount", 60}},
                                                QJsonObject{{"category", "MEALS"}, {"amount", 40}}}}};
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    const int count = bench::argOr(argc, argv, 1, 5000);
    const int rounds = bench::argOr(argc, argv, 2, 3);
    const QList<QJsonObject> data = claims(count);

    QList<double> show, step, stepWorst, jump, open;
    // The longest of the turns that follow each measure until the list has settled.
    double showLater = 0, stepLater = 0, jumpLater = 0, openLater = 0;
    int built = 0;
    for (int r = 0; r < rounds; ++r) {
        ClaimListModel model;
        ClaimListView view(&model);
        view.setCards(std::make_shared<QHash<qint64, bool>>(),
                      [](const QJsonObject &c, bool) {
                          const QString s = c.value("status").toString();
                          return s == u"DRAFT" || s == u"RETURNED";
                      },
                      [](const QJsonObject &c, bool open, bool) -> QWidget * {
                          return open ? new ClaimDetailPane(c, {}) : nullptr;
                      });
        view.resize(900, 700);
        view.show();
        QApplication::processEvents();
        const auto settle = [&view](double &longest) {
            QElapsedTimer turn;
            for (int i = 0; i < 400 && view.settling(); ++i) {
                turn.start();
                QApplication::processEvents();
                view.viewport()->repaint();
                longest = std::max(longest, turn.nsecsElapsed() / 1e6);
                QThread::msleep(1); // the next frame's work comes due (not timed)
            }
        };

        QElapsedTimer t;
        t.start();
        model.setClaims(data);
        QApplication::processEvents();
        view.viewport()->repaint();
        show << t.nsecsElapsed() / 1e6;
        settle(showLater);

        QList<double> steps;
        for (int i = 0; i < 40; ++i) {
            t.restart();
            view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 120);
            QApplication::processEvents();
            view.viewport()->repaint();
            steps << t.nsecsElapsed() / 1e6;
            settle(stepLater);
        }
        step << median(steps);
        stepWorst << worst(steps);

        t.restart();
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QApplication::processEvents();
        view.viewport()->repaint();
        jump << t.nsecsElapsed() / 1e6;
        settle(jumpLater);
        built = view.builtCount();

        int row = count - 1;
        while (row > 0 && view.isOpen(row))
            --row;
        t.restart();
        view.setOpen(row, true);
        QApplication::processEvents();
        view.viewport()->repaint();
        open << t.nsecsElapsed() / 1e6;
        settle(openLater);
    }
    std::printf("claims %d, rounds %d (ms: median / worst; longest later turn)\n", count, rounds);
    std::printf("show all claims      %8.1f / %8.1f   %8.1f\n", median(show), worst(show), showLater);
    // The first round of a fresh process pays for whatever was not loaded before the rows came.
    std::printf("  of which round 1   %8.1f\n", show.value(0));
    std::printf("scroll step (120px)  %8.1f / %8.1f   %8.1f\n", median(step), worst(stepWorst), stepLater);
    std::printf("jump to the end      %8.1f / %8.1f   %8.1f\n", median(jump), worst(jump), jumpLater);
    std::printf("open a card          %8.1f / %8.1f   %8.1f\n", median(open), worst(open), openLater);
    std::printf("cards built at once  %d\n", built);
    return 0;
}
