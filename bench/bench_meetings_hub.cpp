// Times the meetings hub's party lists with a large answer: bench_meetings_hub [rows] [rounds]
// Generates directory rows and due-list rows as the server writes them and measures, through
// the real pieces, building a directory list's drawn rows (line counts and model; the texts are
// made as rows are drawn), drawing the visible part, and the hub's due list filtered by a search and sorted by mood.
// Each measure is taken in several rounds; the median and the worst are shown.

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "bench_support.h"
#include "core/theme/app_theme.h"
#include "features/meetings_hub/models/hub_controller.h"
#include "features/meetings_hub/widgets/party_list_body.h"
#include "features/meetings_hub/widgets/party_rows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

namespace {

using bench::median;
using bench::worst;

QList<QJsonObject> directoryRows(int count)
{
    QList<QJsonObject> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << QJsonObject{{"id", i + 1},
                           {"name", QStringLiteral("Client %1 Holdings").arg(i)},
                           {"code", QStringLiteral("CL%1").arg(i, 6, 10, QLatin1Char('0'))},
                           {"products", QJsonArray{"PMS", "SIP"}},
                           {"owner", "Asha Verma"},
                           {"can_work", i % 7 != 0},
                           {"meeting_count", i % 4},
                           {"next_meeting_at", "2026-12-21T10:30:00+05:30"},
                           {"last_met_at", "2026-11-02T10:30:00+05:30"},
                           {"last_contact_at", "2026-12-01T10:30:00+05:30"}};
    return out;
}

QList<QJsonObject> dueRows(int count)
{
    const char *const moods[] = {"UNHAPPY", "INTERESTED", "COLD", "NEUTRAL", "UNKNOWN"};
    QList<QJsonObject> out;
    for (int i = 0; i < count; ++i)
        out << QJsonObject{{"party_type", i % 5 ? "client" : "associate"},
                           {"party_id", i + 1},
                           {"party_name", QStringLiteral("Party %1 Rao").arg(i)},
                           {"mood", i % 3 ? QJsonValue(moods[i % 5]) : QJsonValue()},
                           {"followup_count", i % 3}};
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    const int count = bench::argOr(argc, argv, 1, 20000);
    const int rounds = bench::argOr(argc, argv, 2, 5);
    const QList<QJsonObject> rows = directoryRows(count);
    const QList<QJsonObject> due = dueRows(count);

    PartyRowsView view;
    view.resize(420, 800);
    view.show();
    QList<double> build, paint, filter;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        QList<PartyRowItem> items;
        items.reserve(rows.size());
        for (const QJsonObject &row : rows) {
            PartyRowItem item;
            item.partyId = row.value("id").toInteger();
            item.name = row.value("name").toString();
            item.avatar = item.name.left(1);
            item.lazyMetaLines = crmPartyRowMetaCount(row, true);
            item.lazyMeta = [row] { return crmPartyRowMeta(row, true, true); };
            items.append(std::move(item));
        }
        view.rows()->setItems(std::move(items));
        build << t.nsecsElapsed() / 1e6;
        t.restart();
        (void)view.grab();
        paint << t.nsecsElapsed() / 1e6;

        CrmMeetingsHubController c;
        c.setSearchText(QStringLiteral(" rao "));
        c.setPriorityFirst(true);
        t.restart();
        const QList<QJsonObject> shown = c.filtered(due);
        filter << t.nsecsElapsed() / 1e6;
        if (shown.size() != due.size())
            std::printf("unexpected filter result %lld\n", static_cast<long long>(shown.size()));
    }
    std::printf("rows %d, rounds %d\n", count, rounds);
    std::printf("build drawn rows    median %8.1f ms  worst %8.1f ms\n", median(build), worst(build));
    std::printf("paint visible rows  median %8.1f ms  worst %8.1f ms\n", median(paint), worst(paint));
    std::printf("due list filter+sort median %7.1f ms  worst %8.1f ms\n", median(filter), worst(filter));
    return 0;
}
