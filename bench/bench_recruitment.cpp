// Times the candidate list over a large funnel: bench_recruitment [candidates] [rounds] (by
// default 20000 candidates, 3 rounds). A local server sends the candidates as JSON and filters
// them by stage as the backend does; measured are the list's load to its first picture with the
// longest stall of the UI thread meanwhile, a stage chip (a new load) and scrolling the card
// grid on by ten screens (its lines are built as they come into view). The median and the worst of the rounds are shown,
// in milliseconds, against the aim.

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"

#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/recruitment/screens/candidate_list_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QScrollArea>
#include <cstdio>

using bench::Heartbeat;

namespace {

QJsonArray candidates(int count)
{
    static const char *const stages[] = {"APPLIED", "SCREENING", "INTERVIEW", "OFFERED", "HIRED", "REJECTED"};
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("Applicant %1").arg(i)},
                               {"email", QStringLiteral("applicant%1@mail.test").arg(i)},
                               {"phone", QStringLiteral("+91 90000 %1").arg(i % 100000, 5, 10, QChar('0'))},
                               {"status", stages[i % 6]}, {"job_posting", 1 + i % 40},
                               {"job_title", QStringLiteral("Role %1").arg(i % 40)}, {"department_name", "Sales"},
                               {"applied_on", "2026-03-05T10:00:00Z"}, {"interview_count", i % 4},
                               {"scorecard_average", i % 3 ? QJsonValue(3.5) : QJsonValue()}, {"scorecard_count", i % 3}});
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppTheme::apply(app);
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;

    auto backend = norvane::test::signedInBackend();
    LoginRecord login;
    login.accessToken = norvane::test::makeJwt(3600);
    login.username = QStringLiteral("bench");
    login.isSuperUser = true;
    norvane::test::await(TokenStorage::saveLogin(login));
    const QJsonArray all = candidates(count);
    backend->on("GET", "/api/hrms/job-postings/", FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"title", "Role 0"}}}));
    backend->on("GET", "/api/hrms/employees/", FakeBackend::json(200, QJsonArray{}));
    // The answers are written once: the server's own cost is not the client's.
    QJsonArray hired;
    for (const QJsonValue &v : all)
        if (v.toObject().value("status").toString() == u"HIRED")
            hired.append(v);
    const QByteArray allBytes = QJsonDocument(all).toJson(QJsonDocument::Compact);
    const QByteArray hiredBytes = QJsonDocument(hired).toJson(QJsonDocument::Compact);
    backend->onHandler("GET", "/api/hrms/candidates/", [allBytes, hiredBytes](const RecordedRequest &r) {
        const bool some = r.query.queryItemValue("status") == u"HIRED";
        // Sent as the backend does, uncompressed: the stub server would spend seconds in brotli.
        return FakeBackend::bytes(200, some ? hiredBytes : allBytes, "application/json; charset=utf-8");
    });

    bench::Results results;
    {
        QElapsedTimer f;
        f.start();
        bool done = false;
        auto fetch = [](bool *flag) -> QCoro::Task<> {
            auto t = HrmsService::fetchCandidates(std::nullopt);
            const QJsonArray a = co_await std::move(t);
            Q_UNUSED(a);
            *flag = true;
        }(&done);
        bench::runUntil([&] { return done; });
        results.add(QStringLiteral("fetch the candidates alone (wall)"), 3000, f.nsecsElapsed() / 1e6);
    }
    for (int r = 0; r < rounds; ++r) {
        Heartbeat beat;
        QElapsedTimer t;
        beat.start();
        t.start();
        auto *screen = new CandidateListScreen;
        screen->resize(1400, 900);
        screen->show();
        const auto drawn = [screen] { return !screen->isLoading() && screen->grid() && screen->grid()->builtLineCount() > 0; };
        bench::runUntil(drawn);
        QApplication::processEvents();
        results.add(QStringLiteral("load %1 candidates to the first picture (wall)").arg(count), 3000, t.nsecsElapsed() / 1e6);
        results.add(QStringLiteral("longest UI stall while loading"), 250, beat.mark());

        t.restart();
        screen->setStageFilter(QStringLiteral("HIRED"));
        bench::runUntil([screen, count, drawn] { return drawn() && screen->candidates().size() < count; });
        QApplication::processEvents();
        results.add(QStringLiteral("stage chip Hired (a new load, wall)"), 1500, t.nsecsElapsed() / 1e6);

        t.restart();
        screen->setStageFilter(QString());
        bench::runUntil([screen, count, drawn] { return drawn() && screen->candidates().size() == count; });
        QApplication::processEvents();
        {
            QScrollBar *bar = screen->grid()->scrollArea()->verticalScrollBar();
            QElapsedTimer s;
            s.start();
            const int before = screen->grid()->builtLineCount();
            for (int page = 0; page < 10; ++page) {
                bar->setValue(bar->maximum());
                QApplication::processEvents();
                screen->grid()->scrollArea()->viewport()->repaint();
            }
            std::printf("lines built: %d before, %d after (bar %d of %d, view %d)\n", before, screen->grid()->builtLineCount(), bar->value(), bar->maximum(), screen->grid()->scrollArea()->viewport()->height());
            results.add(QStringLiteral("scroll the grid ten screens on"), 500, s.nsecsElapsed() / 1e6);
        }
        delete screen;
        QApplication::processEvents();
    }
    results.print();
    std::printf("peak memory: %ld MiB\n", bench::statusKiB("VmHWM:") / 1024);
    return 0;
}
