// Times the sign-up list's work over a large list: bench_sign_up_list [rows] [rounds]
// Builds an answer of that many rows as the server sends it, reads it as the screen does on the
// thread pool (rows, search texts, filter fields, tile counts, drop-down options), then measures
// what the screen runs on the UI loop, each step with the layout and paint that follow it in the
// application's theme: the tile counts, the options put into their drop-downs (once per load),
// and the visible rows with the page put into the table for a first page, each keystroke of a
// typed search and its backspaces, a page change, a page size and a tile. Each measure runs in
// several rounds; the median and the worst are shown, in milliseconds.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "core/json.h"
#include "core/theme/app_theme.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/recovery_tracking/models/sign_up_list_index.h"
#include "features/recovery_tracking/widgets/sign_up_list_columns.h"
#include "features/recovery_tracking/widgets/tracking_cells.h"
#include "features/recovery_tracking/widgets/tracking_table_fit.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_table_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The step, then the layout and paint that follow it on the event loop.
const auto timed = [](const auto &step) { return bench::timedMs(step); };

const char *const kClients[] = {"Meera Iyer", "Rahul Menon", "Sana Kapoor", "Arjun Das",
                                "Divya Rao",  "Farah Khan",  "Gopal Joshi", "Tara Singh"};
const char *const kCompanies[] = {"Orion Cables Ltd",    "Lakeview Pharma", "Northwind Foods",
                                  "Tata & Sons Pvt Ltd", "Deccan Textiles", "Zen & Co"};
const char *const kStatuses[] = {"ACTIVE",  "HOLD",    "CANCEL",
                                 "CLAIMED", "SETTLED", "CLAIMED_SETTLED"};
const char *const kLabels[] = {"Active",  "Hold",    "Cancel",
                               "Claimed", "Settled", "Claimed and Settled"};

QByteArray makeAnswer(int count)
{
    QRandomGenerator rng(11);
    QJsonArray statuses;
    for (int s = 0; s < 6; ++s)
        statuses.append(QJsonObject{{"value", kStatuses[s]}, {"label", kLabels[s]}});
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        const int client = int(rng.bounded(2000));
        const int status = int(rng.bounded(6));
        const QString company = QString::fromLatin1(kCompanies[rng.bounded(6)]);
        rows.append(QJsonObject{
            {"id", 1000 + i / 3},
            {"deal_code", QStringLiteral("DC-%1-%2").arg(1000 + i / 3).arg(i % 3 + 1)},
            {"agreement_code", QStringLiteral("AGR%1").arg(i, 6, 10, QLatin1Char('0'))},
            {"contract_date", QDate(2023, 1, 1).addDays(i % 900).toString(Qt::ISODate)},
            {"client_id", client},
            {"client_name",
             QStringLiteral("%1 %2").arg(QString::fromLatin1(kClients[client % 8])).arg(client)},
            {"client_code", QStringLiteral("CL%1").arg(client, 5, 10, QLatin1Char('0'))},
            {"company", company},
            {"companies", QJsonArray{company}},
            {"folio_no", QStringLiteral("%1").arg(rng.bounded(100000, 999999))},
            {"quantity", int(rng.bounded(1, 5000))},
            {"service_manager", QJsonObject{{"name", i % 2 ? "Asha Rao" : "Vikram Nair"}}},
            {"case_status", kStatuses[status]},
            {"case_status_label", kLabels[status]},
            {"updates", int(rng.bounded(4))}});
    }
    return QJsonDocument(QJsonObject{{"scope", "all"},
                                     {"can_export", true},
                                     {"case_statuses", statuses},
                                     {"rows", rows}})
        .toJson(QJsonDocument::Compact);
}

struct Figures
{
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    void print(const char *what)
    {
        std::sort(ms.begin(), ms.end());
        std::printf("%-36s median %8.2f ms   worst %8.2f ms   (%zu runs)\n", what,
                    ms[ms.size() / 2], ms.back(), ms.size());
    }
};

// What the screen holds and redraws, in the page it sits in.
struct ListRig
{
    QList<SignUpCaseStatus> statuses;
    std::unique_ptr<SignUpListIndex> index = std::make_unique<SignUpListIndex>();
    QList<DropdownItem> clientItems;
    QHash<qint64, QString> clientCodes;
    QList<DropdownItem> companyItems;
    SignUpFilters applied;
    QString search;
    int page = 0;
    int pageSize = 10;
    TrackingRowsModel model;
    QTableView *table = nullptr;
    QScrollArea *pageArea = nullptr;
    SearchableDropdown *clients = nullptr;
    SearchableDropdown *companies = nullptr;

    ListRig()
    {
        table = trackingRowsTable(&model, {});
        sign_up_list_columns::setUpTable(table);
        clients = new SearchableDropdown;
        companies = new SearchableDropdown;
        pageArea =
            recovery_form_widgets::recoveryPage({clients, companies, new RecoveryTableBox(table)});
        pageArea->resize(1400, 900);
        pageArea->show();
    }
    ~ListRig() { delete pageArea; }

    // What the screen runs on the thread pool: the answer's parse, rows, search texts, filter
    // fields, tile counts and options.
    void read(const QByteArray &body)
    {
        const QJsonObject answer = QJsonDocument::fromJson(body).object();
        statuses.clear();
        for (const QJsonValue &v : answer.value(QStringLiteral("case_statuses")).toArray()) {
            const QJsonObject o = v.toObject();
            statuses.append({o.value(QStringLiteral("value")).toString(),
                             o.value(QStringLiteral("label")).toString()});
        }
        index = std::make_unique<SignUpListIndex>(
            SignUpListIndex::build(json::objects(answer.value(QStringLiteral("rows"))), statuses));
        clientItems.clear();
        clientCodes.clear();
        for (const SignUpClientOption &c : index->clients()) {
            clientItems.append({c.id, c.name, c.code, {}});
            clientCodes.insert(c.id, c.code);
        }
        companyItems.clear();
        for (const QString &c : index->companies())
            companyItems.append({c, c, {}, {}});
    }

    void tiles() { (void)index->counts(); }

    void filterBox()
    {
        clients->setItems(clientItems);
        clients->setItemKeywords(
            [codes = clientCodes](const QVariant &v) { return codes.value(v.toLongLong()); });
        companies->setItems(companyItems);
    }

    int total() { return int(index->visible(applied, search).size()); }

    void showRows()
    {
        const QList<int> &all = index->visible(applied, search);
        const int total = int(all.size());
        const int shown = sign_up_rows::shownPage(page, total, pageSize);
        QList<QJsonObject> onPage;
        for (int i : all.mid(qsizetype(shown) * pageSize, pageSize))
            onPage.append(index->rows().at(i));
        model.setTrackingContent(sign_up_list_columns::columns(statuses, {}, true), onPage);
        tracking_table_fit::fitToRows(table);
        (void)sign_up_rows::pagerText(page, total, pageSize);
    }
};

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    // The application's style, style sheet and fonts, as the screen is painted in them.
    AppTheme::apply(app);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const QByteArray body = makeAnswer(count);
    std::printf("%d rows, answer %.1f MB\n", count, double(body.size()) / 1e6);

    Figures read, tiles, options, first, typing, backspace, next, pageSize, tile, miss;
    for (int r = 0; r < rounds; ++r) {
        ListRig rig;
        read.add(timed([&] { rig.read(body); }));
        tiles.add(timed([&] { rig.tiles(); }));
        options.add(timed([&] { rig.filterBox(); }));
        first.add(timed([&] { rig.showRows(); }));
        const QString query = QStringLiteral("meera 12");
        for (int i = 1; i <= query.size(); ++i) {
            typing.add(timed([&] {
                rig.search = query.left(i);
                rig.page = 0;
                rig.showRows();
            }));
        }
        for (int i = query.size() - 1; i >= 0; --i) {
            backspace.add(timed([&] {
                rig.search = query.left(i);
                rig.page = 0;
                rig.showRows();
            }));
        }
        rig.search = QStringLiteral("zzz");
        miss.add(timed([&] { rig.showRows(); }));
        rig.search.clear();
        // Next: the screen counts the visible rows, then draws the page.
        next.add(timed([&] {
            const int total = rig.total();
            if (rig.page < sign_up_rows::pageCount(total, rig.pageSize) - 1)
                ++rig.page;
            rig.showRows();
        }));
        pageSize.add(timed([&] {
            rig.pageSize = 100;
            rig.page = 0;
            rig.showRows();
        }));
        rig.pageSize = 10;
        tile.add(timed([&] {
            rig.applied.caseStatus = QStringLiteral("HOLD");
            rig.page = 0;
            rig.showRows();
        }));
    }
    read.print("read the answer (thread pool)");
    tiles.print("tile counts (made with the rows)");
    options.print("options into drop-downs");
    first.print("first page (filter + table)");
    typing.print("search keystroke");
    backspace.print("search backspace");
    miss.print("search matching nothing");
    next.print("next page");
    pageSize.print("page size 100");
    tile.print("tile (status filter)");
    return 0;
}
