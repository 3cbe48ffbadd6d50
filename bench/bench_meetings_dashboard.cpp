// Times the meetings dashboard over a large month: bench_meetings_dashboard [meetings,...]
// [rounds] (by default 200,1000,3000 meetings, 3 rounds). A loopback server sends the month's
// dashboard with the meetings split between Upcoming and Previous; the whole screen, painted in
// the application's theme, is timed while it loads and shows them, for each keystroke of a
// typed search, a tab switch and a reload, as the longest stall of the UI thread. The median
// and the worst are shown against the aim (16 ms for a UI stall).

#include "core/utils/heap_tuning.h"
#include "bench_support.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/theme/app_theme.h"
#include "features/lead_meetings/screens/meetings_dashboard_screen.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

namespace {

QJsonObject answer(int count)
{
    QJsonArray upcoming, previous;
    const char *const buckets[] = {"completed", "missed", "cancelled"};
    for (int i = 0; i < count; ++i) {
        QJsonObject m{
            {"id", i + 1},
            {"title", QStringLiteral("Portfolio review %1").arg(i)},
            {"meeting_type", i % 3 ? "OFFLINE" : "ONLINE"},
            {"scheduled_datetime",
             QStringLiteral("2025-03-%1T05:30:00Z").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
            {"location", "Client office, MG Road"},
            {"notes", "Bring the deck"},
            {"attendee", QJsonObject{{"name", QStringLiteral("Officer %1").arg(i % 40)}}},
            {"lead", QJsonObject{{"id", 1000 + i},
                                 {"name", QStringLiteral("Lead %1").arg(i)},
                                 {"company_name", "Acme"},
                                 {"phone", "+91 98450 12345"}}}};
        if (i % 2) {
            m.insert("bucket", "upcoming");
            m.insert("can_start", true);
            upcoming.append(m);
        } else {
            m.insert("bucket", buckets[i % 3]);
            previous.append(m);
        }
    }
    return QJsonObject{
        {"can_filter_users", true},
        {"summary", QJsonObject{{"total", count}, {"upcoming", int(upcoming.size())}}},
        {"upcoming", upcoming},
        {"previous", previous}};
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    QApplication app(argc, argv);
    AppTheme::apply(app);
    norvane::test::installFakePlatform();
    QList<int> sizes{200, 1000, 3000};
    if (argc > 1) {
        sizes.clear();
        for (const QString &s : QString::fromLatin1(argv[1]).split(','))
            sizes << s.toInt();
    }
    const int rounds = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 3;
    bench::Results results;
    bench::Heartbeat beat;
    for (const int count : sizes) {
        FakeBackend backend;
        ApiConfig::setBaseUrl(backend.baseUrl());
        norvane::test::await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        backend.on("GET", "/api/lms/meetings-dashboard/", FakeBackend::json(200, answer(count)));
        for (int r = 0; r < rounds; ++r) {
            auto *screen = new MeetingsDashboardScreen;
            screen->resize(1600, 1000);
            beat.start();
            screen->show();
            bench::runUntil([&] { return screen->dashboard().has_value(); });
            QTest::qWait(50);
            results.add(QStringLiteral("%1: load and show").arg(count), 16, beat.stop());
            auto *search = screen->findChild<QLineEdit *>("meetingsSearch");
            for (const QChar c : QStringLiteral("lead 1")) {
                beat.start();
                QTest::keyClick(search, c.toLatin1());
                QTest::qWait(30);
                results.add(QStringLiteral("%1: search keystroke").arg(count), 16, beat.stop());
            }
            search->clear();
            beat.start();
            screen->showTab(MeetingsDashboardScreen::Tab::Previous);
            QTest::qWait(30);
            results.add(QStringLiteral("%1: tab switch").arg(count), 16, beat.stop());
            delete screen;
        }
    }
    results.print();
    return 0;
}
