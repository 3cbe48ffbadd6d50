// Times the "My Leads" list over a large book: bench_lead_list_filter [leads,...] [rounds]
// (by default 10000,50000,100000 leads, 3 rounds). Each size runs in a process of its own.
// First the longest gap of the idle event loop, the floor of every stall below. Then the
// whole screen, painted in the
// application's theme: a local server sends the leads as JSON, and the longest stall of the UI
// thread is measured while the screen loads them (after it was built and shown, which is
// timed apart: the same at any size), the list's rows painted again as they stand and placed
// again (as after a filter change), and the lost leads, for the status "All";
// then opening another lead, marking a lead lost, restoring a lost lead, each keystroke of a
// typed search, its backspaces and each filter change, timed as the change plus the list's
// layout and paint that follow it on the event loop; then the peak memory of this process
// while the screen ran (the servers run in child processes, so that their copies of the
// answers are not counted). Then the model and filter proxy alone: the load into the model, a
// status change, the panel filters, a created range, the "today" filter, each keystroke and
// the count bar figures. Each measure runs in several rounds; the median and the worst are
// shown, in milliseconds, against the aim (16 ms for a UI stall, 3 times the JSON for memory).

#include "bench_support.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/utils/heap_tuning.h"
#include "core/widgets/loaded_state.h"
#include "features/lead_list/models/lead_filter.h"
#include "features/lead_list/models/lead_filter_proxy.h"
#include "features/lead_list/models/lead_list_model.h"
#include "features/lead_list/models/lead_record.h"
#include "features/lead_list/screens/lead_list_screen.h"
#include "features/lead_list/services/lead_list_cache.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/leads/models/lead.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>
#include <QVariantAnimation>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using bench::Heartbeat;
using bench::statusKiB;

namespace {

// The worst idle gap of this process's event loop, printed beside the figures.
double g_idleGap = 0;

const char *const kNames[] = {"Asha",   "Ravi",   "Meena", "Kiran", "Omar",  "Tara",
                              "Vikram", "Sunita", "Arjun", "Divya", "Farah", "Gopal"};
const char *const kSurnames[] = {"Rao",   "Sharma", "Iyer",  "Khan",  "Patel",
                                 "Menon", "Das",    "Singh", "Reddy", "Joshi"};
const char *const kStatuses[] = {"NEW",        "NEW",       "NEW",       "NOT_CONNECTED",
                                 "INTERESTED", "FOLLOW_UP", "CONVERTED", "LOST"};
const char *const kUsers[] = {"ravi", "meena", "omar", "tara", "farah", ""};
const char *const kSources[] = {"WEBSITE", "REFERRAL", "WHATSAPP", "COLD_CALL"};
const char *const kProducts[] = {"UNLISTED", "Mutual Funds", "PMS", "IAP"};

// The leads as the server sends them; each is handed to take().
void makeLeadJson(int count, const std::function<void(const QJsonObject &)> &take)
{
    QRandomGenerator rng(7);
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
                      {"next_follow_up",
                       QDate::currentDate().addDays(rng.bounded(-3, 4)).toString(Qt::ISODate)}};
        if (const char *user = kUsers[rng.bounded(6)]; *user)
            o.insert("assigned_to", QJsonObject{{"id", 1}, {"username", user}});
        take(o);
    }
}

QList<Lead> makeLeads(int count)
{
    QList<Lead> leads;
    leads.reserve(count);
    makeLeadJson(count, [&](const QJsonObject &o) { leads.append(Lead::fromJson(o)); });
    return leads;
}

// The answers of "/api/leads/" (every lead not lost) and "/api/leads/lost/".
struct Answers
{
    QByteArray open;
    QByteArray lost;
};

Answers makeAnswers(int count)
{
    Answers a;
    a.open = "[";
    a.lost = "[";
    makeLeadJson(count, [&](const QJsonObject &o) {
        QByteArray &to = o.value(QStringLiteral("status")).toString() == u"LOST" ? a.lost : a.open;
        if (to.size() > 1)
            to += ',';
        to += QJsonDocument(o).toJson(QJsonDocument::Compact);
    });
    a.open += ']';
    a.lost += ']';
    return a;
}

// A line between the traced stalls (BENCH_STALL_MS) naming the step that follows.
void step(const char *what)
{
    if (qEnvironmentVariableIntValue("BENCH_STALL_MS") > 0)
        std::printf("-- %s\n", what);
}

// One turn of the event loop as the application's own runs it: this benchmark drives the
// loop without exec(), under which widgets given to deleteLater() from outside any event
// would never go.
void turn(int maxMs = 5)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the event loop until done() (then on for settleMs more) or the time limit.
void runUntil(const std::function<bool()> &done, int settleMs = 0, int limitMs = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        turn();
    clock.restart();
    while (clock.elapsed() < settleMs)
        turn();
}

// Whether the screen shows its rows whole: revealed, its fade in done and its cover gone.
bool revealed(const QWidget *screen)
{
    const auto *loaded = screen->findChild<LoadedStateView *>(QStringLiteral("leadListLoaded"));
    return loaded && loaded->phase() == LoadedStateView::Phase::Rows &&
           !screen->findChild<QVariantAnimation *>(QStringLiteral("effectsFade")) &&
           !screen->findChild<QWidget *>(QStringLiteral("effectsFadeCover"));
}

struct Figures
{
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    void print(const char *what, double aim = 0)
    {
        if (ms.empty())
            return;
        std::sort(ms.begin(), ms.end());
        std::printf("%-34s median %7.2f ms   worst %7.2f ms   (%zu runs)", what,
                    ms[ms.size() / 2], ms.back(), ms.size());
        if (aim > 0)
            std::printf("   aim %.0f: %s", aim, ms.back() <= aim ? "ok" : "OVER");
        std::printf("\n");
    }
};

double timed(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e6;
}

// A change on the UI thread, then the layout and paint it leads to on the event loop.
double timedWithView(const std::function<void()> &change)
{
    QElapsedTimer t;
    t.start();
    change();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // What the change gave to deleteLater() goes on a turn of its own, as in the application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

// The answers' type. The local server compresses "application/json" on the fly, sent without
// a Content-Length; with the charset it sends the answer as it is, with its Content-Length, as
// the backend does. BENCH_COMPRESSED=1: compressed, as this benchmark's server once sent it.
QByteArray answerType()
{
    return qEnvironmentVariableIntValue("BENCH_COMPRESSED") > 0
               ? QByteArray("application/json")
               : QByteArray("application/json; charset=utf-8");
}

// The local server, in a child process forked before the application starts: it answers
// "/api/leads/" and "/api/leads/lost/" and counts the former in shared memory.
struct Server
{
    pid_t pid = -1;
    int port = 0;
    double jsonBytes = 0;
    std::atomic<int> *leadRequests = nullptr;

    int leadsAsked() const { return leadRequests->load(); }
    ~Server()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

std::unique_ptr<Server> startServer(int count)
{
    auto server = std::make_unique<Server>();
    void *shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    server->leadRequests = new (shared) std::atomic<int>(0);
    int fds[2];
    if (::pipe(fds) != 0)
        std::abort();
    server->pid = ::fork();
    if (server->pid == 0) {
        ::close(fds[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const Answers answers = makeAnswers(count);
        FakeBackend backend;
        std::atomic<int> *asked = server->leadRequests;
        const QByteArray open = answers.open;
        const QByteArray type = answerType();
        backend.on("GET", QStringLiteral("/api/leads/"),
                   [asked, open, type](const RecordedRequest &) {
                       asked->fetch_add(1);
                       return FakeBackend::bytes(200, open, type);
                   });
        backend.on("GET", QStringLiteral("/api/leads/lost/"),
                   FakeBackend::bytes(200, answers.lost, type));
        const double sizes[2] = {double(backend.port()),
                                 double(answers.open.size() + answers.lost.size())};
        if (::write(fds[1], sizes, sizeof sizes) != sizeof sizes)
            ::_exit(1);
        ::close(fds[1]);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    double sizes[2] = {0, 0};
    if (::read(fds[0], sizes, sizeof sizes) != sizeof sizes)
        std::abort();
    ::close(fds[0]);
    server->port = int(sizes[0]);
    server->jsonBytes = sizes[1];
    return server;
}

// Starts the peak memory figure (VmHWM) afresh from the present use.
void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// The peak memory of the run: each step's peak (the figure started afresh after each), the
// run's the highest of them. The process's own memory leaves out the pages of the files it
// maps (the libraries' code, fonts), which grow as code runs the first time and which the
// system shares and can drop: a step's peak less the files' pages at its start bounds what
// it held of its own (while no file page is dropped). With BENCH_MEM_STEPS=1 each step's
// figures are printed.
struct PeakSteps
{
    double jsonBytes = 1;
    long baseKiB = 0;
    long peakKiB = 0;
    long filesKiB = statusKiB("RssFile:");
    long ownPeakKiB = statusKiB("VmRSS:") - statusKiB("RssFile:");
    bool perStep = qEnvironmentVariableIntValue("BENCH_MEM_STEPS") > 0;

    long peak() { return std::max(peakKiB, statusKiB("VmHWM:")); }
    long ownPeak() { return std::max(ownPeakKiB, statusKiB("VmHWM:") - filesKiB); }
    void mark(int round, const char *what)
    {
        const long hwm = statusKiB("VmHWM:");
        peakKiB = std::max(peakKiB, hwm);
        ownPeakKiB = std::max(ownPeakKiB, hwm - filesKiB);
        const auto next = qScopeGuard([this] {
            resetPeakMemory();
            filesKiB = statusKiB("RssFile:");
        });
        if (!perStep)
            return;
        // The heap in use and what the allocator holds free, against the resident figure.
        const struct mallinfo2 m = mallinfo2();
        std::printf("  memory, round %d, %-28s peak %7.1f MiB (rise %5.2f x), now %7.1f MiB "
                    "(anonymous %.1f, files %.1f; heap in use %.1f, held free %.1f; %lld widgets, "
                    "%lld objects under the application)\n",
                    round + 1, what, hwm / 1024.0, (hwm - baseKiB) * 1024.0 / jsonBytes,
                    statusKiB("VmRSS:") / 1024.0, statusKiB("RssAnon:") / 1024.0,
                    statusKiB("RssFile:") / 1024.0, (m.uordblks + m.hblkhd) / 1048576.0,
                    m.fordblks / 1048576.0, qlonglong(QApplication::allWidgets().size()),
                    qlonglong(qApp->findChildren<QObject *>().size()));
    }
};

// The whole screen of an administrator, loading from the local server.
void benchScreen(const Server &server, int count, int rounds)
{
    const double jsonBytes = server.jsonBytes;
    resetPeakMemory();
    const long baseKiB = statusKiB("VmRSS:");
    PeakSteps peaks{jsonBytes, baseKiB};
    if (peaks.perStep)
        std::printf(
            "  memory before the screen: %.1f MiB (anonymous %.1f, files %.1f, shared %.1f)\n",
            baseKiB / 1024.0, statusKiB("RssAnon:") / 1024.0, statusKiB("RssFile:") / 1024.0,
            statusKiB("RssShmem:") / 1024.0);

    norvane::test::installFakePlatform();
    net::setOnRefreshToken(nullptr);
    net::setOnForceLogout({});
    ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:") + QString::number(server.port));
    norvane::test::await(TokenStorage::clear());
    LoginRecord login;
    login.accessToken = norvane::test::makeJwt(3600);
    login.refreshToken = QStringLiteral("refresh-1");
    login.username = QStringLiteral("ravi");
    login.lmsRole = QStringLiteral("ADMIN");
    login.allowedPortals = {QStringLiteral("LMS")};
    norvane::test::await(TokenStorage::saveLogin(login));

    Figures load, reopen, lostLoad, typing, backspace, phone, panel, range, today, status, open,
        openTurn, markLost, restore, statusTurn, markLostTurn, build, rebuild, repaint, relayout;
    int shown = 0;
    int asked = 0;
    long firstLoadPeakKiB = 0;
    for (int r = 0; r < rounds; ++r) {
        LmsAccess::resetForTesting();
        LeadListCache::clear();
        // The screen built and shown (the same at any size), then the load on the event loop.
        std::unique_ptr<LeadListScreen> screen;
        step("screen built and shown, then the load");
        build.add(timed([&] {
            screen = std::make_unique<LeadListScreen>();
            screen->resize(1280, 900);
            screen->show();
        }));
        // (Apart, as the code that builds it first runs then: the files' pages grow.)
        peaks.mark(r, "screen built");
        Heartbeat heartbeat;
        heartbeat.start();
        LeadListState *state = screen->state();
        // Until the rows show whole (every turn of the reveal is in the load), then a while.
        runUntil(
            [&] {
                return state->phase() == LeadListState::Phase::Failed ||
                       (state->phase() == LeadListState::Phase::Ready && revealed(screen.get()));
            },
            400);
        load.add(heartbeat.stop());
        if (r == 0)
            firstLoadPeakKiB = std::max(peaks.peakKiB, statusKiB("VmHWM:"));
        peaks.mark(r, "first load");
        ++asked;
        if (state->phase() != LeadListState::Phase::Ready) {
            std::printf("the load failed: %s\n", qPrintable(state->errorMessage()));
            return;
        }

        // The list's rows painted again as they stand, as on each frame of a row's flash or
        // fade: the rows' texts as the list paints them.
        if (auto *list = screen->findChild<QAbstractItemView *>(QStringLiteral("leadRowsView"))) {
            for (int k = 0; k < 5; ++k)
                repaint.add(timed([&] { list->viewport()->repaint(); }));
            // And the rows placed again, as after each filter change or new list.
            for (int k = 0; k < 5; ++k)
                relayout.add(timed([&] { list->doItemsLayout(); }));
        }

        // Another lead opened in the detail pane.
        for (int k = 1; k <= 4 && k < state->rows()->rowCount(); ++k) {
            const Lead next = state->rows()->leadAtRow(k);
            open.add(timedWithView([&] { state->openLead(next, false); }));
        }
        // The same as the longest turn of the event loop while the pane fills and paints.
        for (int k = 5; k <= 8 && k < state->rows()->rowCount(); ++k) {
            const Lead next = state->rows()->leadAtRow(k);
            Heartbeat heartbeat;
            heartbeat.start();
            if (qEnvironmentVariableIntValue("BENCH_SLOW_EVENTS") > 0 ||
                qEnvironmentVariableIntValue("BENCH_STALL_MS") > 0)
                std::printf("-- another lead opened\n");
            QTimer::singleShot(0, screen.get(), [&] { state->openLead(next, false); });
            runUntil([] { return false; }, 150, 0);
            openTurn.add(heartbeat.stop());
        }

        peaks.mark(r, "other leads opened");
        // The lost leads, fetched for the status "All".
        step("status All");
        heartbeat.start();
        bool lostDone = false;
        const auto all = [](LeadListState *on, bool *flag) -> QCoro::Task<> {
            co_await on->selectStatusFilter(StatusFilter{});
            *flag = true;
        };
        QCoro::Task<> picking = all(state, &lostDone);
        runUntil([&] { return lostDone; }, 200);
        lostLoad.add(heartbeat.stop());
        peaks.mark(r, "status All (lost fetched)");

        const auto pickStatus = [&](const StatusFilter &pick) {
            bool done = false;
            const auto run = [](LeadListState *on, StatusFilter to, bool *flag) -> QCoro::Task<> {
                co_await on->selectStatusFilter(std::move(to));
                *flag = true;
            };
            QCoro::Task<> task = run(state, pick, &done);
            runUntil([&] { return done; });
        };
        const StatusFilter onlyNew{{QStringLiteral("NEW")}, {}};
        status.add(timedWithView([&] { pickStatus(onlyNew); }));
        status.add(timedWithView([&] { pickStatus(StatusFilter{}); }));
        // The same as the longest turn of the event loop while the rows and the pane follow.
        const auto longestTurn = [&](const std::function<void()> &change) {
            Heartbeat turns;
            turns.start();
            QTimer::singleShot(0, screen.get(), change);
            runUntil([] { return false; }, 150, 0);
            return turns.stop();
        };
        step("status picks");
        for (const StatusFilter &pick : {onlyNew, StatusFilter{}}) {
            statusTurn.add(longestTurn([&, pick] {
                const auto run = [](LeadListState *on, StatusFilter to) -> QCoro::Task<> {
                    co_await on->selectStatusFilter(std::move(to));
                };
                detach(run(state, pick));
            }));
        }

        peaks.mark(r, "status picks");
        step("filters and keystrokes");
        LeadFilter f = state->filter();
        const auto apply = [&] { state->setFilter(f); };
        panel.add(timedWithView([&] {
            f.sources = {"WEBSITE", "REFERRAL"};
            apply();
        }));
        panel.add(timedWithView([&] {
            f.stars = {"4", "5"};
            apply();
        }));
        panel.add(timedWithView([&] {
            f.sources.clear();
            f.stars.clear();
            apply();
        }));
        range.add(timedWithView([&] {
            f.from = QDate(2023, 6, 1);
            f.to = QDate(2024, 6, 30);
            apply();
        }));
        range.add(timedWithView([&] {
            f.from = QDate();
            f.to = QDate();
            apply();
        }));
        today.add(timedWithView([&] { screen->toggleQuickFilter(LeadFilter::kTodayFollowUp); }));
        today.add(timedWithView([&] { screen->toggleQuickFilter(LeadFilter::kTodayFollowUp); }));
        f = state->filter();

        const QString query = QStringLiteral("meena rao");
        for (int i = 1; i <= query.size(); ++i) {
            typing.add(timedWithView([&] {
                f.search = query.left(i);
                apply();
            }));
        }
        for (int i = query.size() - 1; i >= 0; --i) {
            backspace.add(timedWithView([&] {
                f.search = query.left(i);
                apply();
            }));
        }
        const QString digits = QStringLiteral("98765 4");
        for (int i = 1; i <= digits.size(); ++i) {
            phone.add(timedWithView([&] {
                f.search = digits.left(i);
                apply();
            }));
        }
        shown = state->rows()->rowCount();
        f.search.clear();
        apply();

        // A shown lead marked lost (as the pane hands it over once the server took it), then
        // a lost lead restored; the reload that follows is a load as above.
        peaks.mark(r, "filters and keystrokes");
        step("mark lost, restore");
        for (int k = 2; k <= 4 && k < state->rows()->rowCount(); ++k) {
            Lead gone = state->rows()->leadAtRow(k);
            if (gone.status == u"LOST")
                continue;
            gone.status = QStringLiteral("LOST");
            markLost.add(timedWithView([&] { state->patchLead(gone); }));
        }
        for (int k = 5; k <= 7 && k < state->rows()->rowCount(); ++k) {
            Lead gone = state->rows()->leadAtRow(k);
            if (gone.status == u"LOST")
                continue;
            gone.status = QStringLiteral("LOST");
            markLostTurn.add(longestTurn([&, gone] { state->patchLead(gone); }));
        }
        peaks.mark(r, "marked lost");
        // The first lost lead, decoded alone (decoding every lost lead would count in the
        // screen's peak).
        std::optional<Lead> firstLost;
        const LeadListModel *rows = state->model();
        for (int row = 0; row < rows->rowCount() && !firstLost; ++row) {
            if (rows->originAt(row) == LeadOrigin::Lost)
                firstLost = rows->leadAt(row);
        }
        if (firstLost) {
            Lead back = *firstLost;
            back.status = QStringLiteral("NEW");
            restore.add(timedWithView([&] { state->applyRestored(back); }));
            ++asked;
            runUntil([&] { return server.leadsAsked() >= asked; }, 600);
        }

        peaks.mark(r, "restored and reloaded");
        // Reopened: the cached leads at once, then the server's.
        screen.reset();
        runUntil([] { return false; }, 100, 0);
        peaks.mark(r, "closed");
        step("reopened");
        rebuild.add(timed([&] {
            screen = std::make_unique<LeadListScreen>();
            screen->resize(1280, 900);
            screen->show();
        }));
        heartbeat.start();
        state = screen->state();
        ++asked;
        runUntil([&] { return server.leadsAsked() >= asked && revealed(screen.get()); }, 600);
        reopen.add(heartbeat.stop());
        peaks.mark(r, "reopened, fresh answer shown");
        screen.reset();
        runUntil([] { return false; }, 100, 0);
        peaks.mark(r, "closed again");
    }
    const long peakKiB = peaks.peak();
    const long ownPeakKiB = peaks.ownPeak();
    const long filesKiB = statusKiB("RssFile:");
    std::printf("The screen: %d leads, %.1f MiB of JSON, %d rounds, %d threads; idle event "
                "loop's longest gap %.2f ms\n",
                count, jsonBytes / 1048576.0, rounds,
                QThreadPool::globalInstance()->maxThreadCount(), g_idleGap);
    std::printf("answers sent %s\n", qEnvironmentVariableIntValue("BENCH_COMPRESSED") > 0
                                          ? "compressed, without a Content-Length"
                                          : "as they are, with their Content-Length");
    const double aim = 16;
    build.print("screen built and shown");
    load.print("load: longest UI stall", aim);
    rebuild.print("reopened screen built and shown");
    reopen.print("reopen (cached): longest UI stall", aim);
    repaint.print("rows painted again", aim);
    relayout.print("rows placed again", aim);
    lostLoad.print("status All (lost fetched): stall", aim);
    status.print("status pick + view", aim);
    statusTurn.print("status pick: longest turn", aim);
    open.print("another lead opened + view", aim);
    openTurn.print("another lead opened: longest turn", aim);
    markLost.print("mark lost + view", aim);
    markLostTurn.print("mark lost: longest turn", aim);
    restore.print("restore + view", aim);
    panel.print("source / star pick + view", aim);
    range.print("created range + view", aim);
    today.print("today's follow-ups + view", aim);
    typing.print("typed name search + view, per key", aim);
    backspace.print("backspace + view, per key", aim);
    phone.print("typed phone search + view, per key", aim);
    std::printf("rows after the last search: %d\n", shown);
    std::printf("peak memory after the first load %.1f MiB: the screen's rise %.2f x the JSON\n",
                firstLoadPeakKiB / 1024.0, (firstLoadPeakKiB - baseKiB) * 1024.0 / jsonBytes);
    const double times = peakKiB * 1024.0 / jsonBytes;
    const double rise = (peakKiB - baseKiB) * 1024.0 / jsonBytes;
    std::printf("peak memory %.1f MiB (%.1f MiB before the screen) = %.2f x the JSON (aim 3: "
                "%s); the screen's rise %.1f MiB = %.2f x (%s)\n",
                peakKiB / 1024.0, baseKiB / 1024.0, times, times <= 3 ? "ok" : "OVER",
                (peakKiB - baseKiB) / 1024.0, rise, rise <= 3 ? "ok" : "OVER");
    const double own = ownPeakKiB * 1024.0 / jsonBytes;
    std::printf("the process's own memory (without the %.1f MiB of library and font files it maps) "
                "peaked at %.1f MiB at most = %.2f x the JSON (aim 3: %s)\n\n",
                filesKiB / 1024.0, ownPeakKiB / 1024.0, own, own <= 3 ? "ok" : "OVER");
}

// The model and the filter proxy alone, on this thread.
void benchModel(int count, int rounds)
{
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
    std::printf("rows after the last search: %d\n\n", shown);
}

// The heap in use by the model's rows for the whole answer, against the JSON (mallinfo2: what
// is allocated, mapped blocks such as a large answer's bytes included, whatever the
// allocator's arenas keep).
void benchRecords(int count)
{
    const Answers answers = makeAnswers(count);
    const double json = double(answers.open.size() + answers.lost.size());
    LeadListModel::prepareCatalogue();
    const auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    const std::size_t before = inUse();
    {
        LeadListModel model;
        // The answers as they arrive, counted with the rows: the records keep their bytes.
        std::optional<lead_records::Read> open =
            lead_records::read(QByteArray(answers.open.constData(), answers.open.size()));
        std::optional<lead_records::Read> lost =
            lead_records::read(QByteArray(answers.lost.constData(), answers.lost.size()));
        if (!open || !lost)
            return;
        model.setPrepared(
            LeadListModel::prepare(std::move(open->records), std::move(lost->records)));
        const std::size_t held = inUse() - before;
        std::printf("the model's rows: %d leads, %.1f MiB of heap = %.2f x the JSON (%.0f bytes "
                    "a lead)\n",
                    model.rowCount(), held / 1048576.0, held / json,
                    double(held) / std::max(1, model.rowCount()));
        // A row read whole, as the delegate and the pane read it.
        QElapsedTimer clock;
        clock.start();
        qint64 sink = 0;
        const int reads = std::min(model.rowCount(), 2000);
        for (int row = 0; row < reads; ++row)
            sink += model.leadAt(row).id;
        std::printf("a lead decoded from its row: %.1f us (%d rows)\n\n",
                    double(clock.nsecsElapsed()) / 1e3 / std::max(1, reads), reads);
        if (sink < 0)
            std::printf("unexpected id\n");
    }
}

// The longest gap between ticks of the event loop while nothing else runs.
void benchIdle()
{
    Figures idle;
    for (int r = 0; r < 5; ++r) {
        Heartbeat heartbeat;
        heartbeat.start();
        runUntil([] { return false; }, 400, 0);
        idle.add(heartbeat.stop());
    }
    idle.print("idle event loop: longest gap");
    g_idleGap = idle.ms.back();
    std::printf("\n");
}

// With BENCH_SLOW_EVENTS=<ms> set, every event longer than that is printed with its receiver,
// so that a stall can be traced to what the event loop ran.
class TracingApplication : public QApplication
{
public:
    TracingApplication(int &argc, char **argv)
        : QApplication(argc, argv), m_limitMs(qEnvironmentVariableIntValue("BENCH_SLOW_EVENTS"))
    {}
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_stallMs > 0 && QThread::currentThread() == thread())
            return notifyTurns(receiver, event);
        // The UI thread's events only (notify runs on every thread).
        if (m_traceLayouts && event->type() == QEvent::LayoutRequest &&
            QThread::currentThread() == thread())
            std::printf("  layout request to %s \"%s\"\n", receiver->metaObject()->className(),
                        qPrintable(receiver->objectName()));
        if (m_limitMs <= 0 || m_depth > m_nested || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer t;
        t.start();
        // Read before: the event may delete its receiver.
        const int type = int(event->type());
        const char *className = receiver->metaObject()->className();
        const QString name = receiver->objectName();
        const bool done = QApplication::notify(receiver, event);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        --m_depth;
        if (ms > m_limitMs)
            std::printf("  %*sslow event %.1f ms: type %d to %s \"%s\"\n", 2 * m_depth, "", ms,
                        type, className, qPrintable(name));
        return done;
    }

private:
    // BENCH_STALL_MS=<ms>: every gap of the event loop longer than that is printed with the
    // events it ran (and those they sent taking over a millisecond), in order.
    struct Ran
    {
        qint64 start;
        qint64 ns;
        int depth;
        int type;
        const char *className;
        QString name;
    };
    bool notifyTurns(QObject *receiver, QEvent *event)
    {
        if (!m_clock.isValid()) {
            m_clock.start();
            m_ticker = new QTimer(this);
            m_ticker->setInterval(1);
            connect(m_ticker, &QTimer::timeout, this, [this] { tick(); });
            m_ticker->start();
        }
        const int depth = m_depth++;
        const qint64 start = m_clock.nsecsElapsed();
        const int type = int(event->type());
        const char *className = receiver->metaObject()->className();
        const QString name = depth <= m_stallDepth ? receiver->objectName() : QString();
        const bool done = QApplication::notify(receiver, event);
        const qint64 ns = m_clock.nsecsElapsed() - start;
        --m_depth;
        if (depth == 0 || (depth <= m_stallDepth && ns > 500000))
            m_ran.push_back({start, ns, depth, type, className, name});
        return done;
    }
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (now - m_lastTick > qint64(m_stallMs) * 1000000) {
            std::printf("  stall %.1f ms:\n", double(now - m_lastTick) / 1e6);
            std::vector<const Ran *> shown;
            for (const Ran &r : m_ran) {
                if (r.start >= m_lastTick && r.ns > 300000)
                    shown.push_back(&r);
            }
            // Nested events end before (and are logged before) the one that sent them.
            std::sort(shown.begin(), shown.end(),
                      [](const Ran *a, const Ran *b) { return a->start < b->start; });
            for (const Ran *r : shown)
                std::printf("    %*s%.1f ms %s to %s \"%s\"\n", 2 * r->depth, "", r->ns / 1e6,
                            QEvent::staticMetaObject.enumerator(
                                QEvent::staticMetaObject.indexOfEnumerator("Type"))
                                .valueToKey(r->type),
                            r->className, qPrintable(r->name));
        }
        m_ran.clear();
        m_lastTick = now;
    }
    int m_stallMs = qEnvironmentVariableIntValue("BENCH_STALL_MS");
    // BENCH_STALL_DEPTH=<n>: how deep the events sent from within are shown (2 by default).
    int m_stallDepth = qEnvironmentVariableIsSet("BENCH_STALL_DEPTH")
                           ? qEnvironmentVariableIntValue("BENCH_STALL_DEPTH")
                           : 2;
    QElapsedTimer m_clock;
    QTimer *m_ticker = nullptr;
    qint64 m_lastTick = 0;
    std::vector<Ran> m_ran;

    int m_limitMs = 0;
    // BENCH_TRACE_LAYOUTS=1: every layout request the UI thread delivers, in order.
    bool m_traceLayouts = qEnvironmentVariableIntValue("BENCH_TRACE_LAYOUTS") > 0;
    // BENCH_SLOW_NESTED=<n>: the events sent from within a slow one too, n levels deep.
    int m_nested = qEnvironmentVariableIntValue("BENCH_SLOW_NESTED");
    int m_depth = 0;
};

// One size in this process: its server forked first, then the screen and the model.
int runOne(int argc, char **argv, int count, int rounds)
{
    heap_tuning::apply(); // as the app's
    // Forked while this process has one thread.
    const std::unique_ptr<Server> server = startServer(count);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    TracingApplication app(argc, argv);
    // The application's style, style sheet and fonts, as the list is painted in it.
    AppTheme::apply(app);
    // A large answer over a busy machine is never cut off by the idle limit.
    net::setIdleLimit(std::chrono::minutes(5));
    std::printf("==== %d leads, %d cores\n", count, QThread::idealThreadCount());
    benchIdle();
    // The screen first, so that the model's lists held here never count in its peak.
    benchScreen(*server, count, rounds);
    // BENCH_SCREEN_ONLY=1: the screen alone, for a heap profile of it.
    if (qEnvironmentVariableIntValue("BENCH_SCREEN_ONLY") == 0) {
        benchModel(count, rounds);
        benchRecords(count);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QList<int> counts;
    for (const QByteArray &n : QByteArray(argc > 1 ? argv[1] : "10000,50000,100000").split(','))
        counts << std::max(1, n.toInt());
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (counts.size() == 1)
        return runOne(argc, argv, counts.constFirst(), rounds);
    // Each size in a process of its own, so that its peak memory starts from an empty screen
    // and not from what the sizes before it left in the allocator.
    int failed = 0;
    for (int count : counts) {
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            const QByteArray size = QByteArray::number(count);
            const QByteArray times = QByteArray::number(rounds);
            ::execl(argv[0], argv[0], size.constData(), times.constData(),
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("the run of %d leads failed (status %d)\n", count, status);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
