// Times the asset register with a large register: bench_assets [assets] [rounds]
// Generates asset records as the server writes them, then through the register's real pieces
// (its list model, card delegate and list view, figures and filter counts) measures showing
// them, a typed search's keystrokes, a status chip and the figures of the header, and what a
// refresh of the screen does to its filter chips: building the bar afresh, as it once did, or
// updating the one it keeps. Each measure is taken in several rounds; the median and the worst
// are shown.

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "bench_support.h"
#include "core/theme/app_theme.h"
#include "core/widgets/asset_filter_bar.h"
#include "features/assets/models/asset_common.h"
#include "features/assets/models/asset_list_model.h"
#include "features/assets/models/asset_register.h"
#include "features/assets/widgets/asset_card_delegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <algorithm>
#include <cstdio>

namespace {

using bench::median;
using bench::worst;

QList<QJsonObject> assets(int count)
{
    const char *const people[] = {"Asha Rao", "Neha Gupta", "Rahul Verma", "Meera Iyer", ""};
    const QStringList &statuses = asset_common::statusCodes();
    const QStringList &categories = asset_common::categoryCodes();
    QList<QJsonObject> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString status = statuses.at(i % statuses.size());
        QJsonObject a{{"id", i + 1},
                      {"asset_tag", QStringLiteral("AT-%1").arg(i, 6, 10, QLatin1Char('0'))},
                      {"name", QStringLiteral("Asset %1").arg(i)},
                      {"category", categories.at(i % categories.size())},
                      {"status", status},
                      {"brand_model", QStringLiteral("Model %1").arg(i % 40)},
                      {"serial_number", QStringLiteral("SN%1").arg(i * 7919)},
                      {"asset_value", QString::number(1000 + (i % 900) * 75.5, 'f', 2)},
                      {"condition", i % 4 ? "GOOD" : "DAMAGED"},
                      {"warranty_expiry", QStringLiteral("2026-%1-10").arg(1 + i % 12, 2, 10, QLatin1Char('0'))},
                      {"photos", i % 6 ? QJsonArray{QJsonObject{{"id", 1}, {"image", "/media/a.jpg"}}} : QJsonArray{}}};
        if (status == u"ASSIGNED") {
            a.insert("assigned_to_name", people[i % 5]);
            a.insert("assigned_to_code", QStringLiteral("NV-%1").arg(i % 400));
            a.insert("issue_date", "2025-04-01");
        }
        if (status == u"RETURNED")
            a.insert("returned_by_name", people[(i + 1) % 5]);
        out << a;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    const int count = bench::argOr(argc, argv, 1, 20000);
    const int rounds = bench::argOr(argc, argv, 2, 3);
    const QList<QJsonObject> data = assets(count);

    QList<double> show, figures, keystroke, keyWorst, chip, barBuilt, barUpdated;
    for (int r = 0; r < rounds; ++r) {
        AssetListModel model;
        QListView view;
        // as the register lays it out: rows of cells, each card its own height
        view.setViewMode(QListView::ListMode);
        view.setMovement(QListView::Static);
        view.setResizeMode(QListView::Adjust);
        view.setUniformItemSizes(false);
        view.setWrapping(true);
        auto *delegate = new AssetCardDelegate(&view);
        delegate->cellWidth = 1400 / 3;
        view.setItemDelegate(delegate);
        view.setModel(&model);
        view.resize(1400, 800);
        view.show();
        QApplication::processEvents();

        QElapsedTimer t;
        t.start();
        model.setAssets(data);
        view.doItemsLayout(); // every card's height
        view.viewport()->repaint();
        show << t.nsecsElapsed() / 1e6;

        // The header figures and the chip counts, as each refresh of the screen reads them.
        t.restart();
        const auto f = model.figures();
        int counted = 0;
        for (const QString &s : asset_common::statusCodes())
            counted += model.count(s);
        figures << t.nsecsElapsed() / 1e6;
        if (counted != f.total)
            std::printf("counts disagree\n");

        const QString typed = QStringLiteral("meera");
        QList<double> keys;
        for (int n = 1; n <= typed.size(); ++n) {
            t.restart();
            model.setFilter(QStringLiteral("ALL"), typed.left(n));
            view.doItemsLayout();
            view.viewport()->repaint();
            keys << t.nsecsElapsed() / 1e6;
        }
        keystroke << median(keys);
        keyWorst << worst(keys);

        t.restart();
        model.setFilter(QStringLiteral("RETURNED"), QString());
        view.doItemsLayout();
        view.viewport()->repaint();
        chip << t.nsecsElapsed() / 1e6;

        // The chips of one refresh, with the register's counts.
        const auto chips = [&model](int extra) {
            QList<AssetFilter> out{{QStringLiteral("ALL"), QStringLiteral("All"), model.count(QStringLiteral("ALL")) + extra,
                                    {}, QStringLiteral("apps")}};
            for (const QString &s : asset_common::statusCodes())
                out.append({s, asset_common::assetLabel(s), model.count(s), asset_common::assetStatusTint(s),
                            asset_common::assetStatusIcon(s)});
            return out;
        };
        QWidget holder;
        holder.resize(1400, 60);
        holder.show();
        t.restart();
        {
            auto *fresh = new AssetFilterBar(chips(0), QStringLiteral("ALL"), {}, &holder);
            fresh->show();
            holder.repaint();
            delete fresh;
        }
        barBuilt << t.nsecsElapsed() / 1e6;
        auto *kept = new AssetFilterBar(chips(0), QStringLiteral("ALL"), {}, &holder);
        kept->show();
        QApplication::processEvents();
        t.restart();
        kept->setFilters(chips(1), QStringLiteral("ALL"));
        holder.repaint();
        barUpdated << t.nsecsElapsed() / 1e6;
    }
    std::printf("asset register, %d assets, %d rounds (median / worst, ms)\n", count, rounds);
    std::printf("  load + show cards     %8.1f / %8.1f\n", median(show), worst(show));
    std::printf("  figures + chip counts  %8.1f / %8.1f\n", median(figures), worst(figures));
    std::printf("  search keystroke       %8.1f / %8.1f\n", median(keystroke), worst(keyWorst));
    std::printf("  status chip            %8.1f / %8.1f\n", median(chip), worst(chip));
    std::printf("  filter chips built     %8.1f / %8.1f\n", median(barBuilt), worst(barBuilt));
    std::printf("  filter chips updated   %8.1f / %8.1f\n", median(barUpdated), worst(barUpdated));
    return 0;
}
