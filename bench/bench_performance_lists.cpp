// Times the two long performance lists, KRA assignment and Manage PIPs, at a size given on the
// command line: bench_performance_lists [rows] [rounds]. A loopback server answers with the
// rows as the backend writes them; the real screens (their service, filter and lazily built
// card grid, in the application's theme) load and show them. Measured per screen: from the
// load's start to the first painted page (request, read, filter, first cards), the longest
// stall of the UI thread meanwhile, a typed search (each keystroke filters every row and
// redraws), a tab change, scrolling to the end, and the cards built against the rows held.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/screens/perf_screens.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

namespace {

using bench::Heartbeat;
using bench::Results;
using bench::runUntil;

// Both tables are indexed by the row number modulo their length (7 and 4), so their sizes must
// match the divisors used below. Row 9 is "Meera Iyer 9" in Finance.
const char *const kNames[] = {"Asha Nair", "Ravi Kumar", "Meera Iyer", "Kiran Rao", "Zoya Khan",
                              "Arjun Sen", "Lakshmi Das"};
const char *const kDepartments[] = {"Sales", "Finance", "Human Resources", "Operations"};

// Rows are numbered from 1 and every third one is assigned, so rows / 3 is the exact count: 10
// rows give 3, 6 and 9, and assigned_count 3.
QByteArray statusAnswer(int rows)
{
    QJsonArray out;
    for (int i = 1; i <= rows; ++i)
        out.append(QJsonObject{{"employee", i},
                               {"full_name", QStringLiteral("%1 %2").arg(kNames[i % 7]).arg(i)},
                               {"employee_code", QStringLiteral("NV-%1").arg(i, 5, 10, QLatin1Char('0'))},
                               {"department_name", kDepartments[i % 4]},
                               {"assigned", i % 3 == 0}});
    return QJsonDocument(QJsonObject{{"rows", out}, {"assigned_count", rows / 3}}).toJson(QJsonDocument::Compact);
}

// Status and department both follow i % 4, so they go together: each Sales plan is ACTIVE, each
// Human Resources plan DRAFT and each Operations plan CLOSED.
QByteArray plansAnswer(int rows)
{
    static const char *const statuses[] = {"ACTIVE", "ACTIVE", "DRAFT", "CLOSED"};
    QJsonArray out;
    for (int i = 1; i <= rows; ++i) {
        const QString status = statuses[i % 4];
        // Row 4 is ACTIVE with days_left -6, "Zoya Khan 4" reviewed by Asha Nair, ending
        // 2026-07-05. days_left runs from -10 to 79, so some active plans are past their end, and
        // it is null for the other statuses. Months stay within 3 to 11 and days within 1 to 27,
        // so each end date exists. The reviewer is three names further on, so it differs from the
        // employee's own.
        out.append(QJsonObject{{"id", i},
                               {"status", status},
                               {"outcome", status == u"CLOSED" ? QJsonValue("SUCCESSFUL") : QJsonValue()},
                               {"days_left", status == u"ACTIVE" ? QJsonValue(i % 90 - 10) : QJsonValue()},
                               {"employee_name", QStringLiteral("%1 %2").arg(kNames[i % 7]).arg(i)},
                               {"employee_code", QStringLiteral("NV-%1").arg(i, 5, 10, QLatin1Char('0'))},
                               {"username", QStringLiteral("user%1").arg(i)},
                               {"department_name", kDepartments[i % 4]},
                               {"reviewer_name", kNames[(i + 3) % 7]},
                               {"start_date", "2026-01-05"},
                               {"end_date", QStringLiteral("2026-%1-%2").arg(3 + i % 9, 2, 10, QLatin1Char('0')).arg(1 + i % 27, 2, 10, QLatin1Char('0'))},
                               {"items", QJsonArray{QJsonObject{{"title", "a"}}, QJsonObject{{"title", "b"}}}},
                               {"items_met", i % 3}});
    }
    // The status counts are shares of rows, equal to the real tallies when rows is a multiple of
    // four. The overdue figure is a plain twentieth, not counted from days_left.
    return QJsonDocument(QJsonObject{{"results", out},
                                     {"counts", QJsonObject{{"ACTIVE", rows / 2}, {"DRAFT", rows / 4},
                                                            {"CLOSED", rows / 4}, {"overdue", rows / 20}}},
                                     {"can_edit", true}})
        .toJson(QJsonDocument::Compact);
}

// Paints the window now and lets queued showing and layout run.
void settle(QWidget *window)
{
    QCoreApplication::processEvents();
    // repaint() paints before it returns, where update() would only queue the paint, so the
    // drawing falls inside the caller's timing. The second pass over the events handles what the
    // painting itself queued.
    window->repaint();
    QCoreApplication::processEvents();
}

// Gives null while the screen has no grid of that name, which measure() uses as the sign that the
// cards are not there yet.
WfCardGrid *gridOf(QWidget *screen, const char *name)
{
    return screen->findChild<WfCardGrid *>(QLatin1String(name));
}

// Screen needs a default constructor, isLoading() and shown(). The query must hold at least one
// character, since the worst keystroke is taken from a list with one time per character, and its
// characters must exist in Latin-1 to be typed. changeTab is passed in because the two screens
// name that call differently.
template <typename Screen>
void measure(Results &results, const QString &label, const char *gridName, const char *searchName,
             const QString &query, const std::function<void(Screen *)> &changeTab, int rows)
{
    QWidget window;
    window.resize(1440, 900);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window is shown and exposed before the clock starts, so the cost of opening it is not
    // counted as the screen's.
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);

    Heartbeat beat;
    QElapsedTimer clock;
    beat.start();
    clock.start();
    auto *screen = new Screen;
    layout->addWidget(screen);
    screen->show(); // the load starts after the first frame, only while shown
    // Both conditions are needed: the load has ended and the grid exists. The wait gives up after
    // 60 seconds, so the grid can still be null below.
    runUntil([&] { return !screen->isLoading() && gridOf(screen, gridName); }, 60000);
    settle(&window);
    const double open = clock.nsecsElapsed() / 1e6;
    // The heartbeat ends here, so the stall covers the load and first paint but none of the typing
    // or scrolling that follows.
    const double stall = beat.stop();
    WfCardGrid *grid = gridOf(screen, gridName);
    const int built = grid ? grid->builtLineCount() : 0;
    results.add(label + ": load to first page", 1500, open,
                QStringLiteral("%1 rows, %2 of %3 lines built").arg(rows).arg(built).arg(grid ? grid->lineCount() : 0));
    results.add(label + ": longest stall while loading", 1500, stall);

    auto *search = screen->template findChild<QLineEdit *>(QLatin1String(searchName));
    search->setFocus();
    QList<double> keys;
    for (const QChar c : query) {
        clock.restart();
        QTest::keyClick(search, c.toLatin1());
        settle(&window);
        keys << clock.nsecsElapsed() / 1e6;
        // The field is looked up again after each key, as a redraw may have replaced it and the
        // old pointer would then dangle.
        search = screen->template findChild<QLineEdit *>(QLatin1String(searchName));
    }
    results.add(label + ": a keystroke of the search (worst)", 100,
                *std::max_element(keys.begin(), keys.end()),
                QStringLiteral("\"%1\", %2 shown").arg(query).arg(screen->shown().size()));
    // Emptied and settled outside the timing, so that the tab change starts from the unsearched
    // list and does not pay for this redraw.
    search->clear();
    settle(&window);

    clock.restart();
    changeTab(screen);
    settle(&window);
    results.add(label + ": change of tab", 100, clock.nsecsElapsed() / 1e6,
                QStringLiteral("%1 shown").arg(screen->shown().size()));

    // Fetched anew because the tab change may have rebuilt the grid.
    grid = gridOf(screen, gridName);
    clock.restart();
    if (grid) {
        QScrollBar *bar = grid->scrollArea()->verticalScrollBar();
        // Each jump covers half of what is left plus one, and the one keeps it moving when a
        // single step remains. With a fixed maximum of 1000 the bar goes 501, 751, 876 and so on,
        // arriving at the ninth jump. The maximum is read again each time, as it may change while
        // lines are built, and 20 bounds the loop if it keeps growing.
        for (int step = 0; step < 20 && bar->value() < bar->maximum(); ++step) {
            bar->setValue(bar->value() + (bar->maximum() - bar->value()) / 2 + 1);
            settle(&window);
        }
        // Covers the case where the 20 jumps ended short of the maximum.
        bar->setValue(bar->maximum());
        settle(&window);
    }
    results.add(label + ": scroll to the end (20 jumps)", 500, clock.nsecsElapsed() / 1e6,
                QStringLiteral("%1 lines built").arg(grid ? grid->builtLineCount() : 0));
    // Deleting the child takes it out of the window, so the window's destructor does not delete it
    // again.
    delete screen;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    // atoi gives 0 for text that is no number, so such an argument means one row, not the default
    // of 10000.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    bench::offscreenUnlessSet();
    // Set before QApplication is built, because the platform plugin may log while it loads. Rules
    // already in the environment are kept.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    AppTheme::apply(app);

    // Written once, ahead of the timing. The handlers below hold these by reference, so both must
    // outlive the backend, which their place before it ensures.
    const QByteArray status = statusAnswer(rows);
    const QByteArray plans = plansAnswer(rows);
    FakeBackend backend;
    backend.on("GET", QStringLiteral("/api/hrms/performance-cycles/"),
               FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", "FY 2026"}, {"status", "ACTIVE"},
                                                             {"start_date", "2026-01-01"}, {"end_date", "2026-12-31"}}}));
    backend.on("GET", QStringLiteral("/api/hrms/departments/"), FakeBackend::json(200, QJsonArray{}));
    backend.on("GET", QStringLiteral("/api/hrms/kra/assign/status/"),
               [&status](const RecordedRequest &) { return FakeBackend::bytes(200, status, "application/json"); });
    backend.on("GET", QStringLiteral("/api/hrms/pips/"),
               [&plans](const RecordedRequest &) { return FakeBackend::bytes(200, plans, "application/json"); });
    norvane::test::installFakePlatform();
    net::setOnRefreshToken(nullptr);
    net::setOnForceLogout({});
    ApiConfig::setBaseUrl(backend.baseUrl());
    norvane::test::fakeSecureStore().values[TokenStorage::kAccessToken] = norvane::test::makeJwt(3600);
    // Emptied once the store holds the new token, so that a value cached earlier cannot stand in
    // for it.
    TokenStorage::cachedAccessToken.reset();

    // Kept outside the loop: each round adds its figures under the same labels.
    Results results;
    for (int round = 0; round < rounds; ++round) {
        // The request alone, for comparison with the screens' own share.
        QElapsedTimer clock;
        clock.start();
        bool done = false;
        // The coroutine reads its captures through the lambda object, so the lambda needs a name
        // that lives until the wait is over.
        auto fetch = [&]() -> QCoro::Task<> {
            auto t = HrmsService::fetchPips();
            co_await std::move(t);
            done = true;
        };
        auto running = fetch();
        runUntil([&] { return done; }, 60000);
        results.add(QStringLiteral("the plans' request alone (service)"), 1500, clock.nsecsElapsed() / 1e6,
                    QStringLiteral("%1 KiB").arg(plans.size() / 1024));
        // Without this reset the next wait would return at once, on the first request's flag.
        done = false;
        clock.restart();
        auto fetchStatus = [&]() -> QCoro::Task<> {
            auto t = HrmsService::fetchKraAssignStatus(1, std::nullopt);
            co_await std::move(t);
            done = true;
        };
        auto runningStatus = fetchStatus();
        runUntil([&] { return done; }, 60000);
        results.add(QStringLiteral("the status request alone (service)"), 1500, clock.nsecsElapsed() / 1e6,
                    QStringLiteral("%1 KiB").arg(status.size() / 1024));
        // The first name to hold this text, letter case aside, is "Ravi Kumar 120", so a run with
        // fewer rows has no such name.
        measure<AssignKraScreen>(results, QStringLiteral("Assign KRA"), "assignGrid", "assignSearch",
                                 QStringLiteral("kumar 12"),
                                 [](AssignKraScreen *s) { s->setFilter(QStringLiteral("MISSING")); }, rows);
        measure<ManagePipScreen>(results, QStringLiteral("Manage PIPs"), "pipGrid", "pipSearch",
                                 QStringLiteral("sales"),
                                 [](ManagePipScreen *s) { s->setTab(QStringLiteral("ALL")); }, rows);
    }
    std::printf("performance lists, %d rows, %d rounds\n", rows, rounds);
    results.print();
    return 0;
}
