// Times a broadcast's list of numbers: bench_wa_broadcasts [rows] [rounds]
// Generates recipient rows as the server writes them and measures reading one page of 50,
// adding every page to the list model as "Load more" does, replacing the list with its first
// page (a refresh), and painting the list view at its end. Median and worst of the rounds.

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "bench_support.h"
#include "core/theme/app_theme.h"
#include "features/wa_broadcasts/broadcasts/recipient_model.h"
#include "features/wa_broadcasts/services/broadcast_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QListView>
#include <algorithm>
#include <cstdio>

namespace {

using bench::median;
using bench::worst;

// The fields repeat over different cycles, so full, empty and failed rows are mixed, and an index
// gives the same row on every run. Row 0 has a null lead_id and an empty name; row 7 gets the
// phone 919800000007.
QList<QJsonObject> rows(int count)
{
    // FAILED stands at index 3, and the error text below is tied to i % 6 == 3. Reordering or
    // resizing this list means changing that test as well.
    const char *const states[] = {"SENT", "SENT", "SENT", "FAILED", "QUEUED", "SKIPPED"};
    const char *const delivery[] = {"DELIVERED", "READ", "FAILED", "SENT"};
    QList<QJsonObject> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << QJsonObject{{"id", i + 1},
                           {"lead_id", i % 3 ? QJsonValue(i) : QJsonValue()},
                           {"phone", QStringLiteral("9198%1").arg(i, 8, 10, QLatin1Char('0'))},
                           {"name", i % 4 ? QStringLiteral("Customer %1").arg(i) : QString()},
                           {"status", states[i % 6]},
                           {"delivery", delivery[i % 4]},
                           {"replied", i % 9 == 0},
                           {"error", i % 6 == 3 ? "131026: Receiver is not on WhatsApp" : ""},
                           {"sent_at", "2026-12-19T09:30:00+05:30"}};
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument ends up as 50 rows. The
    // floor is needed because the first loop of each round reads json.at(0) to json.at(49).
    const int count = argc > 1 ? std::max(50, atoi(argv[1])) : 20000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    // Built once, before any timer starts, so generating the rows is not part of the figures.
    const QList<QJsonObject> json = rows(count);

    QList<double> readPage, fill, refresh, paint;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        QList<wa_broadcast::RecipientRow> page;
        for (int i = 0; i < 50; ++i)
            page << wa_broadcast::RecipientRow::fromJson(json.at(i));
        readPage << t.nsecsElapsed() / 1e6;

        QList<QList<wa_broadcast::RecipientRow>> pages;
        // The last page may be short: 120 rows give pages of 50, 50 and 20. Parsing ends before
        // the timer restarts, so fill covers only the appends.
        for (int at = 0; at < count; at += 50) {
            QList<wa_broadcast::RecipientRow> p;
            for (int i = at; i < std::min(count, at + 50); ++i)
                p << wa_broadcast::RecipientRow::fromJson(json.at(i));
            pages << p;
        }
        // Each round starts from an empty model. It is declared before the view so that the view
        // is destroyed first.
        RecipientModel model;
        QListView view;
        view.setModel(&model);
        view.setItemDelegate(new RecipientDelegate(&view));
        view.resize(700, 600);
        view.show();
        t.restart();
        for (const auto &p : std::as_const(pages))
            model.appendRows(p); // one "Load more" each
        fill << t.nsecsElapsed() / 1e6;

        t.restart();
        view.scrollToBottom();
        // repaint() paints before it returns; update() would only queue the work and leave it out
        // of the time.
        view.viewport()->repaint();
        paint << t.nsecsElapsed() / 1e6;

        t.restart();
        // The model still holds every row here, so the figure includes dropping the full list.
        model.setRows(pages.first());
        view.viewport()->repaint();
        refresh << t.nsecsElapsed() / 1e6;
    }
    std::printf("rows %d, rounds %d (median / worst ms)\n", count, rounds);
    std::printf("read one page of 50:            %8.2f / %8.2f\n", median(readPage), worst(readPage));
    std::printf("add every page (Load more):     %8.2f / %8.2f\n", median(fill), worst(fill));
    std::printf("paint the view at its end:      %8.2f / %8.2f\n", median(paint), worst(paint));
    std::printf("refresh to the first page:      %8.2f / %8.2f\n", median(refresh), worst(refresh));
    return 0;
}
