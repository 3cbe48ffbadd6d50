// Times the employee directory over a large roster: bench_employee_directory [rows,...] [rounds]
// (by default 2000,10000 employees, 3 rounds). A loopback server sends the rows as JSON; for
// each size the whole screen of an HR editor is timed: the longest stall of the UI thread
// while it loads and draws the first cards, each keystroke of a typed search (the change plus
// the layout and paint that follow), a slice change, and scrolling to the end of the roster
// (the painted cards are measured as they come into view). The median and the worst are
// shown, in milliseconds, against the aim of 16 ms for a UI stall.

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "bench_support.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "features/employees/screens/employee_list_screen.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>

namespace {

QByteArray roster(int count)
{
    const char *const statuses[] = {"ACTIVE", "ACTIVE", "ON_LEAVE", "RESIGNED", "TERMINATED"};
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"id", i + 1},
                                {"full_name", QStringLiteral("Person %1 Rao").arg(i)},
                                {"username", QStringLiteral("person%1@firm.in").arg(i)},
                                {"employee_code", QStringLiteral("KC-%1").arg(i, 5, 10, QLatin1Char('0'))},
                                {"department_name", QStringLiteral("Department %1").arg(i % 12)},
                                {"designation_name", QStringLiteral("Designation %1").arg(i % 30)},
                                {"status", statuses[i % 5]},
                                {"last_working_day", i % 5 >= 3 ? QJsonValue("2026-12-31") : QJsonValue()}});
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    QList<int> sizes{2000, 10000};
    if (argc > 1) {
        sizes.clear();
        for (const QByteArray &s : QByteArray(argv[1]).split(','))
            sizes << s.toInt();
    }
    const int rounds = bench::argOr(argc, argv, 2, 3);
    norvane::test::installFakePlatform();
    net::setOnRefreshToken(nullptr);
    net::setOnForceLogout({});
    for (const int count : sizes) {
        bench::Results results;
        FakeBackend backend;
        backend.on("GET", QStringLiteral("/api/hrms/employees/"),
                   FakeBackend::bytes(200, roster(count), "application/json"));
        ApiConfig::setBaseUrl(backend.baseUrl());
        norvane::test::await(TokenStorage::clear());
        LoginRecord login;
        login.accessToken = norvane::test::makeJwt(3600);
        login.username = QStringLiteral("hr.admin");
        login.isSuperUser = true;
        norvane::test::await(TokenStorage::saveLogin(login));
        for (int r = 0; r < rounds; ++r) {
            bench::Heartbeat beat;
            beat.start();
            auto *screen = new EmployeeListScreen;
            screen->resize(1400, 900);
            screen->show();
            bench::runUntil([&] { return !screen->isLoading() && screen->rows().size() == count; });
            settle();
            results.add(QStringLiteral("load and first cards (%1)").arg(count), 16, beat.mark());
            const QString typed = QStringLiteral("person 1");
            QList<double> keys;
            QList<double> renders;
            for (int n = 1; n <= typed.size(); ++n) {
                beat.mark();
                QElapsedTimer clock;
                clock.start();
                screen->setQuery(typed.left(n));
                renders << clock.nsecsElapsed() / 1e6;
                settle();
                keys << beat.mark();
            }
            std::sort(renders.begin(), renders.end());
            results.add(QStringLiteral("search keystroke, filter and rebuild"), 16,
                        renders.at(renders.size() / 2));
            std::sort(keys.begin(), keys.end());
            results.add(QStringLiteral("search keystroke, median"), 16, keys.at(keys.size() / 2));
            results.add(QStringLiteral("search keystroke, worst"), 16, keys.last());
            screen->setQuery(QString());
            settle();
            beat.mark();
            screen->setSlice(employee_rules::Slice::OnNotice);
            settle();
            results.add(QStringLiteral("slice change"), 16, beat.mark());
            screen->setSlice(employee_rules::Slice::All);
            settle();
            // Scroll to the end in steps, as a wheel would.
            if (auto *grid = screen->findChild<QAbstractScrollArea *>(QStringLiteral("employeeGrid"))) {
                QScrollBar *bar = grid->verticalScrollBar();
                double longest = 0;
                for (int step = 0; step < 40 && bar->value() < bar->maximum(); ++step) {
                    beat.mark();
                    bar->setValue(bar->value() + 2000);
                    settle();
                    longest = std::max(longest, beat.mark());
                }
                results.add(QStringLiteral("scroll step, worst"), 16, longest);
            }
            beat.stop();
            delete screen;
            settle();
        }
        std::printf("\n%d employees\n", count);
        results.print();
    }
    return 0;
}
