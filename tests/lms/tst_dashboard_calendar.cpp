/*
 * Runs DashboardCalendarService::fetchCalendar against a local FakeBackend, one answer per data
 * row, and checks the parsed count or the error raised. init() gives each row a fresh backend,
 * points ApiConfig at it and stores an access token before the fetch. A row with an empty error
 * text expects a calendar; any other expects an AppError with that message.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/session/token_storage.h"
#include "features/lms_dashboards/services/dashboard_calendar_service.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;

// The month calendar read: any 2xx is the calendar; a refusal tells the server's message or
// the status, never the body of an error page or a plain-text answer.
class TstDashboardCalendar : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Qt Test calls init() and cleanup() around each data row, so requests().first() below is that
    // row's own request.
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
    }

    void cleanup() { m_backend.reset(); }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: the calendar is read
        const QByteArray calendar(
            R"({"summary":{"followups":{"today":2},"meetings":{"today":1}}})");
        QTest::newRow("200") << 200 << calendar << QString();
        // A 2xx status other than 200 must be read in the same way.
        QTest::newRow("203") << 203 << calendar << QString();
        // A refusal names the status and what the body says, when it reads as text.
        QTest::newRow("plain text")
            << 500 << QByteArray("busy") << QStringLiteral("Calendar Error 500: busy");
        // Markup is left out of the message, so the status stands alone, just as for an empty
        // body.
        QTest::newRow("error page")
            << 502 << QByteArray("<html><body><h1>502 Bad Gateway</h1></body></html>")
            << QStringLiteral("Calendar Error 502");
        QTest::newRow("json refusal") << 403 << QByteArray(R"({"detail":"No LMS access"})")
                                      << QStringLiteral("Calendar Error 403: No LMS access");
        QTest::newRow("no body") << 503 << QByteArray() << QStringLiteral("Calendar Error 503");
    }

    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // Each body is sent as application/json, even the HTML and the plain text, so the header
        // cannot tell them apart.
        m_backend->on("GET", QStringLiteral("/api/dashboard/calendar/"),
                      FakeBackend::bytes(status, body, "application/json"));
        try {
            const QJsonObject calendar = await(DashboardCalendarService::fetchCalendar(5, 2024));
            QVERIFY2(error.isEmpty(), "a refusal was read as a calendar");
            // 2 follow-ups and 1 meeting today make 3.
            QCOMPARE(DashboardCalendarService::todayCount(calendar), 3);
        } catch (const AppError &e) {
            QCOMPARE(e.message(), error);
            QCOMPARE(e.status(), status);
        }
        // Checked for refusals as well: month 5 of 2024 is sent year first, with the month padded
        // to two digits.
        QCOMPARE(m_backend->requests().first().query.queryItemValue(QStringLiteral("month")),
                 QStringLiteral("2024-05"));
    }
};

NORVANE_TEST(TstDashboardCalendar)
#include "tst_dashboard_calendar.moc"
