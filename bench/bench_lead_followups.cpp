// Times the follow-up dashboard's client-side work with many leads:
// bench_lead_followups [leads] [rounds]
// Generates dashboard leads with follow-ups and meetings, then measures what every redraw of
// the page reads from the controller (the filtered and sorted leads, the counts, the meeting
// counts and one page), a typed search and a sort change. Median and worst of the rounds.

#include "core/utils/heap_tuning.h"
#include "features/lead_followups/models/followup_controller.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Every field follows from the index and today's date, so the same count gives the same mix on a
// given day. The differing moduli spread the values.
QList<QJsonObject> leads(int count)
{
    const QDate today = QDate::currentDate();
    const char *const statuses[] = {"NEW", "FOLLOW_UP", "INTERESTED", "NOT_CONNECTED"};
    QList<QJsonObject> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QJsonArray meetings;
        // The same i % 4 picks the status below, so the two are tied: NEW leads have no meetings,
        // and only NOT_CONNECTED ones reach m == 2, the COMPLETED one. Dates run from 7 days back
        // to 7 ahead: lead i = 7 gets today, tomorrow and the day after.
        for (int m = 0; m < i % 4; ++m)
            meetings.append(QJsonObject{
                {"status", m == 2 ? "COMPLETED" : "SCHEDULED"},
                {"scheduled_datetime", today.addDays((i + m) % 15 - 7).toString(Qt::ISODate) + "T06:00:00Z"},
                {"meeting_type", m % 2 ? "ONLINE" : "OFFLINE"}});
        QJsonArray followups;
        for (int f = 0; f < i % 5; ++f)
            followups.append(QJsonObject{{"note", "Called"}, {"follow_up_date", today.toString(Qt::ISODate)},
                                         {"created_at", "2026-01-01T10:00:00Z"}});
        // 40 is a multiple of 5, so a user keeps one assigned_tl_id: i = 12 and i = 52 both give
        // user 12 and 102. Zero padding holds the phone at ten digits up to i = 99999.
        QJsonObject o{{"id", i + 1},
                      {"name", QStringLiteral("Lead %1").arg(i)},
                      {"phone", QStringLiteral("98450%1").arg(i, 5, 10, QLatin1Char('0'))},
                      {"company_name", QStringLiteral("Company %1").arg(i % 700)},
                      {"assigned_to", QStringLiteral("User %1").arg(i % 40)},
                      {"assigned_user_id", i % 40},
                      {"assigned_tl_id", 100 + i % 5},
                      {"status", statuses[i % 4]},
                      {"lead_star", i % 6},
                      {"created_at", QStringLiteral("2026-%1-10T10:00:00Z").arg(1 + i % 12, 2, 10, QLatin1Char('0'))},
                      {"meetings", meetings},
                      {"followups", followups}};
        // Leads whose index divides by 7 lack the key altogether; the rest fall within 20 days
        // either side of today.
        if (i % 7)
            o.insert("next_follow_up", today.addDays(i % 41 - 20).toString(Qt::ISODate));
        out << o;
    }
    return out;
}

void measure(const char *what, int rounds, const std::function<void()> &step)
{
    QList<qint64> times;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        step();
        // Cut to whole microseconds here and divided into milliseconds when printed: 1,234,567 ns
        // is kept as 1234 and shown as 1.23.
        times << t.nsecsElapsed() / 1000;
    }
    // Sorting puts the median in the middle and the worst last; an even number of rounds reports
    // the upper of the two middle times.
    std::sort(times.begin(), times.end());
    std::printf("%-44s median %8.2f ms   worst %8.2f ms\n", what, times[times.size() / 2] / 1000.0,
                times.last() / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    FollowUpController c;
    // Built before any clock starts, and shared by all three measurements, so the state one leaves
    // behind is what the next begins with.
    c.setLeadsForTesting(leads(count));
    std::printf("%d leads, %d rounds\n", count, rounds);
    measure("one redraw (filtered, counts, meetings, page)", rounds, [&] {
        const auto filtered = c.filteredLeads();
        const auto counts = c.counts();
        const auto meetings = c.meetingCounts();
        const auto page = c.pageOf(filtered);
        Q_UNUSED(counts);
        Q_UNUSED(meetings);
        Q_UNUSED(page);
    });
    // The time is for all six prefixes, "l" to "lead 1", not for one keystroke.
    measure("typed search, 6 keystrokes with redraws", rounds, [&] {
        const QString typed = QStringLiteral("lead 1");
        for (int i = 1; i <= typed.size(); ++i) {
            c.setSearchText(typed.left(i));
            const auto filtered = c.filteredLeads();
            Q_UNUSED(filtered);
        }
        // Clears the search inside the timed step, so the next round and the sort measurement
        // start with no search text.
        c.setSearchText({});
    });
    measure("sort by follow-up date, then name", rounds, [&] {
        c.setSortBy(QStringLiteral("DUE"));
        auto a = c.filteredLeads();
        c.setSortBy(QStringLiteral("NAME"));
        auto b = c.filteredLeads();
        // Puts the key back for the next round; no list is read after it, so a round times two
        // reads.
        c.setSortBy(QStringLiteral("PRIORITY"));
        Q_UNUSED(a);
        Q_UNUSED(b);
    });
    return 0;
}
