// Times the customer directory and a client-product queue with large answers:
// bench_approval_queues [rows] [rounds]
// Generates directory rows and queue rows as the server writes them and, through the real
// controllers and screens' rules, measures the filter after a keystroke, the kind counts, a
// queue's sort and filter, and showing the directory's rows in its list view.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "features/approval_queues/models/customer_rules.h"
#include "features/approval_queues/models/queue_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QListView>
#include <QStringListModel>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Rows depend only on the index, so two runs with the same count measure the same data. The kinds
// repeat every four rows: the first two kinds get one product each, the last two an empty list,
// and only the fourth a client code. Row 5, for example, is an ASSOCIATE_CLIENT (5 % 4 = 1)
// holding DEMAT (5 % 3 = 2).
QList<QVariantMap> directoryRows(int count)
{
    const char *const kinds[] = {"CLIENT", "ASSOCIATE_CLIENT", "ASSOCIATE", "ASSOCIATE_AS_CLIENT"};
    const char *const products[] = {"UL_PRE_IPO", "UL_EXCLUSIVE", "DEMAT"};
    QList<QVariantMap> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << QVariantMap{{"id", i + 1},
                           {"name", QStringLiteral("Customer %1").arg(i)},
                           {"code", QStringLiteral("CL-%1").arg(i, 6, 10, QLatin1Char('0'))},
                           {"client_code", i % 4 == 3 ? QStringLiteral("AC-%1").arg(i) : QString()},
                           {"type", kinds[i % 4]},
                           {"products", i % 4 >= 2 ? QStringList() : QStringList{products[i % 3]}}};
    return out;
}

// The fields vary on different cycles, so that their combinations differ from row to row. Row 13
// gets "2026-02-14T10:13:00"; the day stays within 1 to 28, which is valid in any month, February
// included.
QList<QJsonObject> queueRows(int count)
{
    QList<QJsonObject> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QJsonObject r{{"client_id", i + 1},
                      {"lead_name", QStringLiteral("Lead %1").arg(i)},
                      {"client_code", QStringLiteral("CL-%1").arg(i)},
                      {"product", i % 2 ? "UL_PRE_IPO" : "DEMAT"},
                      {"status", "PENDING"},
                      {"is_ba", i % 5 == 0}};
        // Rows 0, 7, 14 and so on carry no requested_at at all, so the sort and the filter also
        // meet entries without a date.
        if (i % 7)
            r.insert("requested_at", QStringLiteral("2026-%1-%2T10:%3:00")
                                         .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                         .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                         .arg(i % 60, 2, 10, QLatin1Char('0')));
        if (i % 3 == 0)
            r.insert("associate_id", i);
        out << r;
    }
    return out;
}

// Taken by value because it is sorted here, while the caller's list keeps its round order. With an
// even number of rounds this is the upper of the two middle values: index 2 of 4. An empty list
// gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}
double worst(const QList<double> &v)
{
    // max_element returns end() for an empty list, which must not be dereferenced, hence the
    // check.
    return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    // Built once, outside the timings, and only read by the rounds.
    const QList<QVariantMap> rows = directoryRows(count);
    QList<double> index, filter, counts, sort, queueFilter, show;
    QListView view;
    view.resize(900, 700);
    view.setUniformItemSizes(true);
    view.show();
    for (int round = 0; round < rounds; ++round) {
        // As the directory's controller does: the search keys once per load, then each
        // keystroke filters on them.
        QElapsedTimer t;
        t.start();
        std::vector<customer_rules::SearchKey> keys;
        // The allocation falls inside the timing, as it is part of the cost of a load.
        keys.reserve(std::size_t(rows.size()));
        for (const QVariantMap &r : rows)
            keys.push_back(customer_rules::searchKey(r));
        index << t.nsecsElapsed() / 1e6;
        t.restart();
        int kept = 0;
        QList<QVariantMap> shown;
        // keys and rows run in parallel: key i was made from row i, so neither list may be
        // reordered or trimmed between the two steps.
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (customer_rules::matches(keys[std::size_t(i)], QStringLiteral("ALL"), QStringLiteral("pre")))
                shown.append(rows.at(i));
        kept = int(shown.size());
        filter << t.nsecsElapsed() / 1e6;
        t.restart();
        const auto c = customer_rules::categoryCounts(rows);
        counts << t.nsecsElapsed() / 1e6;
        // A fresh queue for each round, because a queue sorted in an earlier round would be timed
        // in an order already settled. It is built before the restart, so generating it is not
        // counted.
        QList<QJsonObject> q = queueRows(count);
        t.restart();
        queue_rules::sort(queue_rules::Queue::Pending, q);
        sort << t.nsecsElapsed() / 1e6;
        t.restart();
        queue_rules::Filters f;
        f.search = QStringLiteral("lead 1");
        f.category = QStringLiteral("associate-client");
        const int passed = int(queue_rules::filtered(queue_rules::Queue::Pending, q, f).size());
        queueFilter << t.nsecsElapsed() / 1e6;
        QStringList titles;
        titles.reserve(rows.size());
        for (const QVariantMap &r : rows)
            titles << customer_rules::rowTitle(r);
        // The titles and the model are ready before the clock restarts, so only showing them is
        // measured. The view is the model's parent, and setModel does not delete the previous
        // model, so those of earlier rounds live until the view goes and count towards peak
        // memory.
        auto *model = new QStringListModel(titles, &view);
        t.restart();
        view.setModel(model);
        view.repaint();
        // Work the model change left pending in the event queue runs here, still inside the
        // timing.
        QApplication::processEvents();
        show << t.nsecsElapsed() / 1e6;
        // Puts the results to use. The two sizes cannot be negative, so in practice only an empty
        // set of kind counts ends the run here, before any figures are printed.
        if (kept < 0 || passed < 0 || c.isEmpty())
            return 1;
    }
    std::printf("approval queues and customers, %d rows, %d rounds (median / worst, ms)\n", count, rounds);
    const auto line = [](const char *what, const QList<double> &v) {
        std::printf("  %-40s %9.1f %9.1f\n", what, median(v), worst(v));
    };
    line("directory search keys, once per load", index);
    line("directory filter, one keystroke", filter);
    line("directory kind counts, once per load", counts);
    line("pending queue sort (oldest first)", sort);
    line("pending queue filter (category + search)", queueFilter);
    line("directory list shown", show);
    // VmHWM is the peak resident size of the whole process, generated rows included, and not that
    // of a single step.
    std::printf("  peak memory %.0f MiB\n", bench::statusKiB("VmHWM:") / 1024.0);
    return 0;
}
