// Times the insights leads card with a large page: bench_lead_insights [leads] [rounds]
// Writes an insights answer holding that many leads, then measures reading it
// (LeadInsights::fromJson), working out every row's facts (the model's page), showing the
// card's real table inside a scroll area as the dashboard holds it (layout and first paint),
// scrolling through it a viewport at a time with a paint each step, and the peak memory.
// Each measure is taken in several rounds; the median and the worst are shown.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "core/json.h"
#include "core/theme/app_theme.h"
#include "features/lead_insights/models/insights_leads_model.h"
#include "features/lead_insights/models/lead_insights.h"
#include "features/lead_insights/widgets/insights_leads_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstdio>

namespace {

using bench::mib;
using bench::Results;
using bench::statusKiB;

const char *const kStatuses[] = {"NEW", "NOT_CONNECTED", "INTERESTED", "FOLLOW_UP", "LOST",
                                 "CONVERTED", "PENDING_ONBOARDING"};
const char *const kSources[] = {"WEBSITE", "REFERRAL", "WHATSAPP", "", "CAMPAIGN"};

QByteArray answerWith(int n)
{
    QByteArray out;
    out.reserve(n * 520);
    out += R"({"options":{"sources":[{"value":"WEBSITE","label":"Website"}],)"
           R"("statuses":[{"value":"NEW","label":"New"}]},"summary":{"total":)";
    out += QByteArray::number(n) + R"(},"leads":[)";
    for (int i = 0; i < n; ++i) {
        if (i)
            out += ',';
        const QByteArray id = QByteArray::number(i + 1);
        const QByteArray day = QByteArray::number(1 + i % 28).rightJustified(2, '0');
        out += R"({"id":)" + id + R"(,"name":"Lead )" + id + R"(","phone":"+91 98765 )" +
               QByteArray::number(10000 + i % 89999) + R"(","status":")" + kStatuses[i % 7] +
               R"(","source":")" + kSources[i % 5] + R"(","company_name":"Firm )" +
               QByteArray::number(i % 977) + R"(","created_at":"2024-02-)" + day +
               R"(T10:15:00+05:30","contact_attempts":)" + QByteArray::number(i % 4) +
               R"(,"is_nurture":)" + (i % 11 == 0 ? "true" : "false") +
               R"(,"next_follow_up":"2024-03-)" + day + R"(","next_meeting_at":)" +
               (i % 3 == 0 ? QByteArray(R"("2024-03-)" + day + R"(T15:00:00+05:30")") : "null") +
               R"(,"assigned_to":{"id":)" + QByteArray::number(5 + i % 9) +
               R"(,"username":"user)" + QByteArray::number(i % 9) +
               R"("},"lost_notes":{"IEPF":"Too costly"},"assigned_at":"2024-02-)" + day +
               R"(T12:00:00Z","last_activity_at":"2024-03-0)" + QByteArray::number(1 + i % 9) +
               R"(T08:00:00Z","last_activity_by":"Asha"})";
    }
    out += R"(],"leads_total":)" + QByteArray::number(n) + R"(,"page":1,"page_size":)" +
           QByteArray::number(n) + "}";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    QApplication app(argc, argv);
    AppTheme::apply(app);
    const int n = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const QByteArray body = answerWith(n);
    std::printf("%d leads, answer %.1f MiB\n", n, mib(body.size()));
    Results results;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        const LeadInsights li = LeadInsights::fromJson(json::parseObject(body));
        results.add("read the answer", 2000, clock.nsecsElapsed() / 1e6,
                    QStringLiteral("%1 leads").arg(li.leads.size()));

        InsightsLeadsModel model;
        clock.restart();
        model.setPage(li);
        results.add("row facts of every lead (model)", 1500, clock.nsecsElapsed() / 1e6);

        QScrollArea scroll;
        auto *holder = new QWidget;
        auto *col = new QVBoxLayout(holder);
        auto *table = new InsightsLeadsTable(&model);
        col->addWidget(table);
        scroll.setWidget(holder);
        scroll.setWidgetResizable(true);
        scroll.resize(1280, 900);
        clock.restart();
        scroll.show();
        QCoreApplication::processEvents();
        scroll.viewport()->repaint();
        results.add("show the table (layout, first paint)", 300, clock.nsecsElapsed() / 1e6);

        // A viewport at a time through the first 2,000 rows and the last ones, a paint each.
        QScrollBar *bar = scroll.verticalScrollBar();
        double worst = 0;
        double sum = 0;
        int steps = 0;
        const int step = scroll.viewport()->height();
        const auto paintAt = [&](int value) {
            QElapsedTimer t;
            t.start();
            bar->setValue(value);
            scroll.viewport()->repaint();
            const double ms = t.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            sum += ms;
            ++steps;
        };
        for (int v = 0; v < std::min(bar->maximum(), 2000 * InsightsLeadsTable::kRowHeight); v += step)
            paintAt(v);
        for (int v = std::max(0, bar->maximum() - 20 * step); v <= bar->maximum(); v += step)
            paintAt(v);
        results.add("scroll one viewport and paint (mean)", 16, sum / std::max(1, steps));
        results.add("scroll one viewport and paint (worst)", 33, worst);
        results.add("peak memory MiB", 1024, statusKiB("VmHWM:") / 1024.0);
    }
    results.print();
    return 0;
}
