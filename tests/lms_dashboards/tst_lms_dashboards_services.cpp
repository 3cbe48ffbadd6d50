/*
 * Drives the dashboard, calendar, pipeline and broadcast services against a fake backend, then
 * checks the pure dashboard_rules functions directly. A service test registers a canned answer
 * with on(), awaits the call and looks at its result, its failure text or the requests the backend
 * recorded. Qt Test calls init() before and cleanup() after each test function, and again for each
 * data row, so a test has to register the routes it needs itself. The rule tests send no requests
 * and work on literal JSON and numbers.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"

#include "core/app_error.h"
#include "core/session/token_storage.h"
#include "features/lms_dashboards/models/dashboard_rules.h"
#include "features/lms_dashboards/services/broadcast_service.h"
#include "features/lms_dashboards/services/dashboard_calendar_service.h"
#include "features/lms_dashboards/services/dashboard_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <functional>

using norvane::test::await;

namespace {
QJsonObject obj(const char *json)
{
    // Malformed text or a top-level array gives an empty object here, not an error, so a typo in a
    // literal shows up later as missing fields.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The message an awaited call throws; empty when it did not.
QString failureOf(const std::function<void()> &call)
{
    // Only AppError is turned into text; any other exception leaves this helper. An AppError with
    // an empty message would look the same as success.
    try {
        call();
    } catch (const AppError &e) {
        return e.message();
    }
    return {};
}
} // namespace

// The dashboards' reads and the announcement client against the fake backend, and the fixed
// rules that decide what the dashboards show.
class TstLmsDashboardsServices : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = norvane::test::signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    void noTokenSendsNothing()
    {
        // Must come after init(), which has just set up a signed-in session, and before the calls
        // below.
        await(TokenStorage::clear());
        // Wrapping each call in a void lambda drops its result, so calls with different result
        // types fit in one list.
        const QList<std::function<void()>> calls{
            [] { await(DashboardService::fetchKPIs()); },
            [] { await(DashboardService::fetchPipelineBreakdown()); },
            [] { await(DashboardService::fetchDailyQuote()); },
            [] { await(DashboardService::fetchLmsInsights(QStringLiteral("month"))); },
            [] { await(DashboardService::fetchLMSOnboardingLeads()); },
            [] { await(DashboardCalendarService::fetchCalendar(1, 2026)); },
        };
        for (const auto &call : calls)
            QCOMPARE(failureOf(call), QStringLiteral("Access token missing"));
        // The message alone would not show that the calls stopped before sending; the count does.
        QCOMPARE(m_backend->requestCount(), 0);
    }

    void calendarMonthQuery_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("sent");
        // Months count from 1, and the single digit must be padded: 1 and 2026 become "2026-01".
        // The December row covers a month that needs no padding.
        QTest::newRow("January 2026") << 1 << 2026 << QStringLiteral("2026-01");
        QTest::newRow("December 2025") << 12 << 2025 << QStringLiteral("2025-12");
    }
    void calendarMonthQuery()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(QString, sent);
        // The route is given as a bare path; the query is recorded apart from it and checked
        // below.
        m_backend->on("GET", QStringLiteral("/api/dashboard/calendar/"), FakeBackend::json(200, QJsonObject{}));
        await(DashboardCalendarService::fetchCalendar(month, year));
        QCOMPARE(m_backend->requests().last().query.queryItemValue(QStringLiteral("month")), sent);
    }

    void insightsQuery()
    {
        // One registration answers both calls below.
        m_backend->on("GET", QStringLiteral("/api/dashboard/lms-insights/"),
                      FakeBackend::json(200, obj(R"({"headline":"ok"})")));
        await(DashboardService::fetchLmsInsights(QStringLiteral("week"), false));
        await(DashboardService::fetchLmsInsights(QStringLiteral("fy"), true));
        const auto sent = m_backend->requests();
        QCOMPARE(sent.at(0).query.queryItemValue(QStringLiteral("period")), QStringLiteral("week"));
        // With false the refresh item is left out entirely, not sent as "0"; with true it is sent
        // as "1".
        QVERIFY(!sent.at(0).query.hasQueryItem(QStringLiteral("refresh")));
        QCOMPARE(sent.at(1).query.queryItemValue(QStringLiteral("period")), QStringLiteral("fy"));
        QCOMPARE(sent.at(1).query.queryItemValue(QStringLiteral("refresh")), QStringLiteral("1"));
        QVERIFY(sent.at(1).header("Authorization").startsWith("Bearer "));
    }

    void refusalsAndEmptyAnswers()
    {
        // A 204 is a success status, yet this read needs a body, so it fails with the service's
        // own text.
        m_backend->on("GET", QStringLiteral("/api/dashboard/kpis/"), FakeBackend::empty(204));
        QCOMPARE(failureOf([] { await(DashboardService::fetchKPIs()); }), QStringLiteral("Dashboard failed"));
        // An HTML error page holds no message to show, so the fixed text is used and the markup
        // never reaches the user.
        m_backend->on("GET", QStringLiteral("/api/pipeline/"),
                      FakeBackend::bytes(502, "<html><body>Bad Gateway</body></html>", "text/html"));
        QCOMPARE(failureOf([] { await(DashboardService::fetchPipelineBreakdown()); }),
                 QStringLiteral("Pipeline breakdown failed"));
        // A JSON "detail" takes precedence over a fixed text.
        m_backend->on("GET", QStringLiteral("/api/dashboard/pipeline/"),
                      FakeBackend::json(403, obj(R"({"detail":"No LMS access"})")));
        QCOMPARE(failureOf([] { await(PipelineService::fetchPipeline()); }), QStringLiteral("No LMS access"));
    }

    void onboardingList()
    {
        // The second record has no name and the first has a null associate_name: a missing name
        // reads as an empty string, while associateName stays unset.
        m_backend->on("GET", QStringLiteral("/api/lms/onboarding-list/"),
                      FakeBackend::json(200, QJsonArray{obj(R"({"id":4,"name":"Asha","client_type":"ASSOCIATE","associate_name":null})"),
                                                        obj(R"({"id":5,"phone":"98"})")}));
        const QList<LMSLead> leads = await(DashboardService::fetchLMSOnboardingLeads()).items;
        QCOMPARE(leads.size(), 2);
        QCOMPARE(leads.at(0).name, QStringLiteral("Asha"));
        QVERIFY(!leads.at(0).associateName);
        QCOMPARE(leads.at(1).name, QString());
        // Registering the same route again replaces its answer. A record without an id is dropped
        // and counted instead of failing the whole list: two records in, one item with id 6 out,
        // skipped is 1.
        m_backend->on("GET", QStringLiteral("/api/lms/onboarding-list/"),
                      FakeBackend::json(200, QJsonArray{obj(R"({"name":"no id"})"), obj(R"({"id":6})")}));
        const json::ListResult<LMSLead> read = await(DashboardService::fetchLMSOnboardingLeads());
        QCOMPARE(read.items.size(), 1);
        QCOMPARE(read.items.first().id, 6);
        QCOMPARE(read.skipped, 1);
        // A lone object where the array belongs is an error, not an empty list, even though the
        // object would be a valid record.
        m_backend->on("GET", QStringLiteral("/api/lms/onboarding-list/"), FakeBackend::json(200, obj(R"({"id":6})")));
        QVERIFY(!failureOf([] { await(DashboardService::fetchLMSOnboardingLeads()); }).isEmpty());
        // The client type picks the path segment, associate or client. Comparing only the end
        // keeps the base address out of the test.
        QVERIFY(DashboardService::customerPath(7, QStringLiteral("associate_as_client")).endsWith("/api/lms/associate/7/"));
        QVERIFY(DashboardService::customerPath(7, QStringLiteral("CLIENT")).endsWith("/api/lms/client/7/"));
    }

    void broadcastSend_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: sent
        // Both 201 and 200 count as sent.
        QTest::newRow("201") << 201 << QByteArray(R"({"id":9,"title":"T","recipients":40})") << QString();
        QTest::newRow("200") << 200 << QByteArray(R"({"id":9,"title":"T","recipients":40})") << QString();
        QTest::newRow("error text") << 400 << QByteArray(R"({"error":"Only super users"})")
                                    << QStringLiteral("Only super users");
        // broadcastSend() serves this body as application/json, so the fallback text has to come
        // from the body failing to parse, not from its content type.
        QTest::newRow("page") << 500 << QByteArray("<html>oops</html>") << QStringLiteral("Failed to send broadcast");
    }
    void broadcastSend()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        m_backend->on("POST", QStringLiteral("/api/crm/broadcast/"), FakeBackend::bytes(status, body, "application/json"));
        // Stays empty when the send succeeds, which matches the empty error column. failureOf() is
        // not used because the returned record is needed too.
        QString failure;
        Broadcast b;
        try {
            b = await(BroadcastService::send(QStringLiteral("T"), QStringLiteral("M"), QStringLiteral("HIGH"), QStringLiteral("k1")));
        } catch (const AppError &e) {
            failure = e.message();
        }
        // Compared before b is read: after a failed send b is still default-constructed, so
        // recipients is checked only for the rows that succeed.
        QCOMPARE(failure, error);
        if (error.isEmpty())
            QCOMPARE(b.recipients, 40);
        // Runs for the failing rows too, since the request goes out whatever the answer. Comparing
        // whole objects also rules out extra fields, so the key "k1" must travel in the header and
        // not in the body.
        const auto sent = m_backend->requests("POST", QStringLiteral("/api/crm/broadcast/")).first();
        QCOMPARE(QJsonDocument::fromJson(sent.body).object(),
                 obj(R"({"title":"T","message":"M","priority":"HIGH"})"));
        QCOMPARE(sent.header("Idempotency-Key"), QByteArray("k1"));
    }

    void broadcastRecord()
    {
        // Most fields are read leniently: 3.7 is cut to 3, the number 5 becomes "5", a missing
        // priority becomes MEDIUM and an unreadable date becomes an invalid one.
        const Broadcast b = Broadcast::fromJson(obj(R"({"id":3.7,"title":5,"created_at":"nope"})"));
        QCOMPARE(b.id, 3);
        QCOMPARE(b.title, QStringLiteral("5"));
        QCOMPARE(b.priority, QStringLiteral("MEDIUM"));
        QVERIFY(!b.createdAt.isValid());
        // The id is the strict field: a string is refused even when it holds digits.
        QVERIFY(!failureOf([] { Broadcast::fromJson(obj(R"({"id":"7"})")); }).isEmpty());
        QCOMPARE(Broadcast::priorityCaption(QStringLiteral("MEDIUM")), QStringLiteral("Medium"));
    }

    void broadcastActiveAndDismiss()
    {
        m_backend->on("GET", QStringLiteral("/api/crm/broadcast/active/"), FakeBackend::json(200, obj(R"({"broadcast":null})")));
        QVERIFY(!await(BroadcastService::active()));
        // A server error reads as no active broadcast and does not throw, so a caller cannot tell
        // it from the null answer above.
        m_backend->on("GET", QStringLiteral("/api/crm/broadcast/active/"), FakeBackend::json(500, QJsonObject{}));
        QVERIFY(!await(BroadcastService::active()));
        m_backend->on("GET", QStringLiteral("/api/crm/broadcast/active/"),
                      FakeBackend::json(200, obj(R"({"broadcast":{"id":12,"title":"Hi","priority":"HIGH"}})")));
        const auto active = await(BroadcastService::active());
        QVERIFY(active);
        QCOMPARE(active->id, 12);
        // Dismissing posts to the notifications route with the broadcast's id, not to a broadcast
        // route.
        m_backend->on("POST", QStringLiteral("/api/crm/notifications/12/read/"), FakeBackend::json(200, QJsonObject{}));
        QVERIFY(failureOf([] { await(BroadcastService::dismiss(12)); }).isEmpty());
        // No route is registered for 13, so this shows that a refused dismissal reaches the
        // caller. The same holds for removing 44 below.
        QCOMPARE(failureOf([] { await(BroadcastService::dismiss(13)); }), QStringLiteral("Not found"));
        // Here an empty 204 is a success, unlike for the KPI read, because removal needs nothing
        // back.
        m_backend->on("DELETE", QStringLiteral("/api/crm/broadcast/12/"), FakeBackend::empty(204));
        await(BroadcastService::remove(12));
        QCOMPARE(failureOf([] { await(BroadcastService::remove(44)); }), QStringLiteral("Not found"));
    }

    void entryFlags_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("meeting");
        QTest::addColumn<bool>("followUp");
        QTest::newRow("meeting") << "meeting" << true << false;
        QTest::newRow("Meeting") << "Meeting" << true << false;
        QTest::newRow("MEETING") << "MEETING" << true << false;
        QTest::newRow("followup") << "followup" << false << true;
        // Follow-ups are recognised with or without the underscore, and letter case does not
        // matter.
        QTest::newRow("follow_up") << "follow_up" << false << true;
        QTest::newRow("FOLLOW_UP") << "FOLLOW_UP" << false << true;
        QTest::newRow("call") << "call" << false << false;
        QTest::newRow("none") << "" << false << false;
    }
    void entryFlags()
    {
        QFETCH(QString, type);
        QFETCH(bool, meeting);
        QFETCH(bool, followUp);
        QJsonObject entry{{QStringLiteral("date"), QStringLiteral("2026-01-05")}};
        // The empty row stands for an entry with no type key at all, not for one with an empty
        // type.
        if (!type.isEmpty())
            entry.insert(QStringLiteral("type"), type);
        const auto flags = dashboard_rules::entryFlags(entry);
        QCOMPARE(flags.meeting, meeting);
        QCOMPARE(flags.followUp, followUp);
    }

    void dayBadgesAddUp()
    {
        // Two records share a day, one element is not an object, and the last record has only zero
        // counts.
        const QJsonObject data = obj(R"({"calendar":[
            {"date":"2025-03-14","followups":2,"meetings":0,"lead_id":1},
            {"date":"2025-03-14","followups":1,"meetings":1,"lead_id":2},
            "junk",
            {"date":"2025-03-15","followups":0,"meetings":0}]})");
        const auto index = dashboard_rules::dayIndex(data);
        // Counts are summed over the day's records: follow-ups 2 + 1 = 3, meetings 0 + 1 = 1. The
        // stray string adds nothing.
        const auto counts = dashboard_rules::dayCounts(index, QDate(2025, 3, 14));
        QCOMPARE(counts.followUps, 3);
        QCOMPARE(counts.meetings, 1);
        // Records of one day keep their input order, so lead 1 comes first.
        QCOMPARE(index.value(QStringLiteral("2025-03-14")).first().value(QStringLiteral("lead_id")).toInt(), 1);
        // A day with zero counts still keeps its record in the index, while a day absent from it,
        // such as the 16th, counts as 0.
        QCOMPARE(index.value(QStringLiteral("2025-03-15")).size(), 1);
        QCOMPARE(dashboard_rules::dayCounts(index, QDate(2025, 3, 16)).followUps, 0);
    }

    void pipelineAdvice_data()
    {
        QTest::addColumn<double>("newLeads");
        QTest::addColumn<double>("followUp");
        QTest::addColumn<double>("rate");
        // The enum travels as an int, so the column and the comparison use a built-in type.
        QTest::addColumn<int>("advice");
        using A = dashboard_rules::Advice;
        // The queue is tested before the rate: 15 follow-ups exceed 10 new leads, so even a rate
        // of 60 does not give Momentum.
        QTest::newRow("queue beats a good rate") << 10.0 << 15.0 << 60.0 << int(A::FollowUpQueue);
        QTest::newRow("29 audits") << 10.0 << 5.0 << 29.0 << int(A::Audit);
        // The boundary belongs to the better side: 29 audits, 30 does not.
        QTest::newRow("30 keeps momentum") << 10.0 << 5.0 << 30.0 << int(A::Momentum);
        // Equal counts are not a queue; follow-ups must exceed new leads.
        QTest::newRow("equal counts") << 10.0 << 10.0 << 50.0 << int(A::Momentum);
    }
    void pipelineAdvice()
    {
        QFETCH(double, newLeads);
        QFETCH(double, followUp);
        QFETCH(double, rate);
        QFETCH(int, advice);
        const QJsonObject p{{QStringLiteral("new"), newLeads}, {QStringLiteral("follow_up"), followUp}};
        QCOMPARE(int(dashboard_rules::pipelineAdvice(p, rate)), advice);
    }

    void scalesAndTexts()
    {
        // All-zero data still gets an axis of 10, so the scale never collapses to nothing.
        QCOMPARE(dashboard_rules::chartTop({0, 0, 0, 0}), 10.0);
        QCOMPARE(dashboard_rules::chartTop({40, 10, 5, 0}), 50.0);
        // The floor of 1 keeps the result usable as a divisor when every stage is empty.
        QCOMPARE(dashboard_rules::funnelMax(0, 0, 0), 1);
        QCOMPARE(dashboard_rules::funnelMax(3, 5, 1), 5);
        QCOMPARE(dashboard_rules::fillFraction(30, 120), 0.25);
        // A zero total gives 0 instead of a division by zero, and 300 of 120, which would be 2.5,
        // is capped at 1.
        QCOMPARE(dashboard_rules::fillFraction(30, 0), 0.0);
        QCOMPARE(dashboard_rules::fillFraction(300, 120), 1.0);
        // Each band includes its lower bound: 70 and up, 40 to 69, and below 40. The pairs on
        // either side of each limit pin this down.
        QCOMPARE(dashboard_rules::scoreColor(70), QColor(0xDC, 0x26, 0x26));
        QCOMPARE(dashboard_rules::scoreColor(69), QColor(0xB4, 0x53, 0x09));
        QCOMPARE(dashboard_rules::scoreColor(40), QColor(0xB4, 0x53, 0x09));
        QCOMPARE(dashboard_rules::scoreColor(39), QColor(0x03, 0x69, 0xA1));
        // Progress is a fraction of the length: 0.5 of 40 characters shows 20.
        QCOMPARE(dashboard_rules::typedPrefix(QString(40, QLatin1Char('x')), 0.5).size(), 20);
        QCOMPARE(dashboard_rules::greetingName(QString()), QStringLiteral("there"));
        // Only the first letter is raised; the rest of the name is left as typed.
        QCOMPARE(dashboard_rules::greetingName(QStringLiteral("asha Rao")), QStringLiteral("Asha Rao"));
        // A fraction is kept, a whole number shows no decimals, and a null value shows as "0".
        QCOMPARE(dashboard_rules::figureText(QJsonValue(37.5)), QStringLiteral("37.5"));
        QCOMPARE(dashboard_rules::figureText(QJsonValue(12)), QStringLiteral("12"));
        QCOMPARE(dashboard_rules::figureText(QJsonValue()), QStringLiteral("0"));
    }
};

// The moc include below is needed because a Q_OBJECT class is defined in this .cpp; without it the
// class's meta-object code would be missing at link time.
NORVANE_TEST(TstLmsDashboardsServices)
#include "tst_lms_dashboards_services.moc"
