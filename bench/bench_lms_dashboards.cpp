// Times the LMS admin lists with large answers: bench_lms_dashboards [leads] [rounds]
// The LMS onboarding list: showing every lead in its model-backed list, each key of a typed
// search, and a type filter. The activity monitor: building the feed (day headers and rows)
// for 400 rows and a poll putting 100 new rows on top of them, with the view's repaint.
// Each measure is taken in several rounds; the median and the worst are shown.

#include "core/utils/heap_tuning.h"
#include "core/theme/app_theme.h"
#include "features/lms_dashboards/models/onboarding_list_model.h"
#include "features/lms_dashboards/screens/activity_monitor_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <algorithm>
#include <cstdio>

namespace {

// Values repeat on short cycles, so the filters have known shares to find: the type follows i % 4,
// which makes a quarter of the leads ASSOCIATE_CLIENT, 5,000 of the default 20,000.
QList<LMSLead> leads(int count)
{
    const char *const types[] = {"CLIENT", "ASSOCIATE", "ASSOCIATE_CLIENT", "INTRODUCER"};
    QList<LMSLead> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        LMSLead l;
        l.id = i + 1;
        l.name = QStringLiteral("Lead %1 Rao").arg(i);
        l.phone = QStringLiteral("98%1").arg(i, 8, 10, QLatin1Char('0'));
        l.clientType = QString::fromLatin1(types[i % 4]);
        l.assignedTl = QStringLiteral("tl.%1").arg(i % 12);
        // Two thirds of the leads keep an empty associate name. As i is a multiple of 3 here, i %
        // 90 takes 30 values, so 30 names are shared.
        if (i % 3 == 0)
            l.associateName = QStringLiteral("Associate %1").arg(i % 90);
        out << l;
    }
    return out;
}

QList<ActivityRow> activity(int count, qint64 firstId)
{
    QList<ActivityRow> out;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        ActivityRow r;
        r.id = firstId - i;
        r.username = QStringLiteral("user.%1").arg(i % 40);
        r.name = QStringLiteral("Person %1").arg(i % 40);
        r.category = QStringLiteral("VIEW");
        r.action = QStringLiteral("Opened a lead");
        r.path = QStringLiteral("/api/leads/%1/").arg(i);
        r.status = 200;
        // Fifteen minutes a row is 96 rows a day, so 400 rows reach back a little over four days
        // and the feed has several dates to head. Times fall along with the ids, newest first.
        r.at = now.addSecs(-i * 900);
        out << r;
    }
    return out;
}

// Takes the list by value because it sorts it. An even count gives the upper of the two middle
// values, 3 for 1, 2, 3, 4; an empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

double worst(const QList<double> &v)
{
    return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    // Qt picks its platform plugin while QApplication is built, so this must come first. A
    // platform already named in the environment is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppTheme::apply(app);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const QList<LMSLead> data = leads(count);
    QList<double> show, keystroke, keyWorst, filter, feedBuild, poll;
    for (int r = 0; r < rounds; ++r) {
        OnboardingListModel model;
        QListView view;
        view.setModel(&model);
        view.setUniformItemSizes(true);
        view.resize(900, 700);
        view.show();
        // Handles the events of the first show before the clock starts, so they are not counted as
        // part of showing the leads.
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        model.setLeads(data);
        // repaint() paints before it returns, where update() would only queue the work and leave
        // it out of the measured time.
        view.viewport()->repaint();
        show << t.nsecsElapsed() / 1e6;
        const QString typed = QStringLiteral("lead 12");
        QList<double> keys;
        for (int n = 1; n <= typed.size(); ++n) {
            t.restart();
            model.setFilter(QStringLiteral("ALL"), typed.left(n));
            view.viewport()->repaint();
            keys << t.nsecsElapsed() / 1e6;
        }
        // Each round adds the median of its seven keystrokes here and its slowest one to keyWorst,
        // so the printed worst is a single key, not a median.
        keystroke << median(keys);
        keyWorst << worst(keys);
        t.restart();
        model.setFilter(QStringLiteral("ASSOCIATE_CLIENT"), QString());
        view.viewport()->repaint();
        filter << t.nsecsElapsed() / 1e6;

        ActivityFeedModel feed;
        QListView feedView;
        feedView.setModel(&feed);
        feedView.resize(900, 700);
        feedView.show();
        QList<ActivityRow> rows = activity(400, 100000);
        t.restart();
        feed.setRows(&rows, {});
        feedView.viewport()->repaint();
        feedBuild << t.nsecsElapsed() / 1e6;
        // Ids 100100 down to 100001 sit just above the feed's newest, 100000, so no row is a
        // duplicate. Reversing hands them over oldest first.
        QList<ActivityRow> page = activity(100, 100100);
        std::reverse(page.begin(), page.end());
        t.restart();
        rows = activity_monitor::mergePoll(rows, page);
        feed.setRows(&rows, {});
        feedView.viewport()->repaint();
        poll << t.nsecsElapsed() / 1e6;
    }
    std::printf("LMS onboarding list, %d leads, %d rounds (median / worst ms)\n", count, rounds);
    std::printf("  show all            %8.2f / %8.2f\n", median(show), worst(show));
    std::printf("  search keystroke    %8.2f / %8.2f\n", median(keystroke), worst(keyWorst));
    std::printf("  type filter         %8.2f / %8.2f\n", median(filter), worst(filter));
    std::printf("Activity feed, 400 rows\n");
    std::printf("  build day entries   %8.2f / %8.2f\n", median(feedBuild), worst(feedBuild));
    std::printf("  poll of 100 on top  %8.2f / %8.2f\n", median(poll), worst(poll));
    return 0;
}
