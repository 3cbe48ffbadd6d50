// Times the "My Leads" list over a large book: bench_lead_list_filter [leads] [rounds]
// Builds the leads, loads them into the list model, then through the filter proxy measures a
// status change, the panel filters, a created range, the "today" filter and each keystroke of
// a typed search (name and phone) and its backspaces. Each measure runs in several rounds; the
// median and the worst are shown, in milliseconds.

#include "features/lead_list/models/lead_filter.h"
#include "features/lead_list/models/lead_filter_proxy.h"
#include "features/lead_list/models/lead_list_model.h"
#include "features/leads/models/lead.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char *const kNames[] = {"Asha",  "Ravi",   "Meena", "Kiran", "Omar",  "Tara",
                              "Vikram", "Sunita", "Arjun", "Divya", "Farah", "Gopal"};
const char *const kSurnames[] = {"Rao",   "Sharma", "Iyer",  "Khan",   "Patel",
                                 "Menon", "Das",    "Singh", "Reddy", "Joshi"};
const char *const kStatuses[] = {"NEW", "NEW", "NEW", "NOT_CONNECTED", "INTERESTED",
                                 "FOLLOW_UP", "CONVERTED", "LOST"};
const char *const kUsers[] = {"ravi", "meena", "omar", "tara", "farah", ""};
const char *const kSources[] = {"WEBSITE", "REFERRAL", "WHATSAPP", "COLD_CALL"};
const char *const kProducts[] = {"UNLISTED", "Mutual Funds", "PMS", "IAP"};

QList<Lead> makeLeads(int count)
{
    QRandomGenerator rng(7);
    QList<Lead> leads;
    leads.reserve(count);
    const QDateTime start(QDate(2023, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(kNames[rng.bounded(12)]) + u' ' +
                             QString::fromLatin1(kSurnames[rng.bounded(10)]) + u' ' +
                             QString::number(i);
        const QString phone = QStringLiteral("+91 9%1-%2")
                                  .arg(rng.bounded(1000, 10000))
                                  .arg(rng.bounded(100000, 1000000));
        QJsonObject o{{"id", i + 1},
                      {"name", name},
                      {"phone", phone},
                      {"email", name.toLower().replace(u' ', u'.') + "@mail.in"},
                      {"status", kStatuses[rng.bounded(8)]},
                      {"created_at", start.addSecs(qint64(i) * 1700).toString(Qt::ISODate)},
                      {"source", kSources[rng.bounded(4)]},
                      {"lead_star", rng.bounded(1, 6)},
                      {"lead_category", rng.bounded(2) ? "HNI" : "RETAIL"},
                      {"products", QJsonArray{kProducts[rng.bounded(4)]}},
                      {"next_follow_up", QDate::currentDate().addDays(rng.bounded(-3, 4)).toString(Qt::ISODate)}};
        if (const char *user = kUsers[rng.bounded(6)]; *user)
            o.insert("assigned_to", QJsonObject{{"id", 1}, {"username", user}});
        leads.append(Lead::fromJson(o));
    }
    return leads;
}

struct Figures
{
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    void print(const char *what)
    {
        std::sort(ms.begin(), ms.end());
        std::printf("%-34s median %7.2f ms   worst %7.2f ms   (%zu runs)\n", what,
                    ms[ms.size() / 2], ms.back(), ms.size());
    }
};

double timed(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const QList<Lead> all = makeLeads(count);
    QList<Lead> open, lost;
    for (const Lead &l : all)
        (l.status == u"LOST" ? lost : open).append(l);

    Figures load, status, panel, range, today, typing, phone, backspace, counts;
    int shown = 0;
    for (int r = 0; r < rounds; ++r) {
        LeadListModel model;
        LeadFilterProxy proxy;
        proxy.setSourceModel(&model);
        // The answer's lists belong to the model alone, as a fresh answer does.
        QList<Lead> answer = open;
        answer.detach();
        QList<Lead> answerLost = lost;
        answerLost.detach();
        load.add(timed([&] { model.setLeads(std::move(answer), std::move(answerLost)); }));
        LeadFilter f;
        status.add(timed([&] {
            f.status = StatusFilter{};
            proxy.setFilter(f, true);
        }));
        panel.add(timed([&] {
            f.sources = {"WEBSITE", "REFERRAL"};
            f.stars = {"4", "5"};
            f.products = {"MF"};
            proxy.setFilter(f, true);
        }));
        range.add(timed([&] {
            f.from = QDate(2023, 6, 1);
            f.to = QDate(2024, 6, 30);
            proxy.setFilter(f, true);
        }));
        today.add(timed([&] {
            f.quickFilter = LeadFilter::kTodayFollowUp;
            proxy.setFilter(f, true);
        }));
        f = LeadFilter{};
        f.status = StatusFilter{};
        proxy.setFilter(f, true);
        const QString query = QStringLiteral("meena rao");
        for (int i = 1; i <= query.size(); ++i) {
            typing.add(timed([&] {
                f.search = query.left(i);
                proxy.setFilter(f, true);
            }));
        }
        for (int i = query.size() - 1; i >= 0; --i) {
            backspace.add(timed([&] {
                f.search = query.left(i);
                proxy.setFilter(f, true);
            }));
        }
        const QString digits = QStringLiteral("98765 4");
        for (int i = 1; i <= digits.size(); ++i) {
            phone.add(timed([&] {
                f.search = digits.left(i);
                proxy.setFilter(f, true);
            }));
        }
        shown = proxy.rowCount();
        int sink = 0;
        counts.add(timed([&] { sink += proxy.counts().base; }));
        if (sink < 0)
            std::printf("unexpected count\n");
    }
    std::printf("%d leads (%lld open, %lld lost), %d rounds, %d threads\n", count,
                qlonglong(open.size()), qlonglong(lost.size()), rounds,
                QThreadPool::globalInstance()->maxThreadCount());
    load.print("load into the model");
    status.print("status filter to All");
    panel.print("source, star and product picks");
    range.print("created range");
    today.print("today's follow-ups");
    typing.print("typed name search, per key");
    backspace.print("backspace, per key");
    phone.print("typed phone search, per key");
    counts.print("count bar and stat strip figures");
    std::printf("rows after the last search: %d\n", shown);
    return 0;
}
