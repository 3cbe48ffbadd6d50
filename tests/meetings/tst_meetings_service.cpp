/*
 * Drives the meetings service against a fake backend and checks both directions: the request that
 * goes out and what the caller gets back. In the wire cases a row holds the expected request, the
 * answer to give and a lambda that makes the call and judges its result; sendsExactly_data turns
 * the table into rows and sendsExactly runs one by its index. The failure tests set answers on the
 * backend themselves and compare the AppError text that failureOf catches. They share m_backend,
 * which init builds afresh with a session and cleanup takes down.
 */
#include "support/crm_service_fixture.h"
#include "support/norvane_test.h"

#include "tst_meetings_service_support.h"

#include "core/app_error.h"
#include "features/meetings/services/crm_meetings_service.h"

#include <QTimeZone>

using namespace crm_test;
using meetings_test::LocalZone;
using meetings_test::meetingJson;

namespace {

// 05:00 UTC is the same instant as the 10:30 India time sent by the create case. That case and the
// token refresh test look for id 5 in the result.
const QJsonObject kMeeting =
    meetingJson(5, QDateTime(QDate(2026, 3, 5), QTime(5, 0), QTimeZone::utc()));
const QJsonObject kCampaign{{"id", 12}, {"name", "Q4 push"}};
const QJsonObject kFollowUp{{"id", 3}, {"created_at", "2026-03-01T10:00:00Z"}};
const QJsonObject kNote{{"id", 9}, {"created_at", "2026-03-01T10:00:00Z"}};

// What a call reports when it fails: its message.
template <typename Task> QString failureOf(Task &&task)
{
    try {
        await(std::move(task));
    } catch (const AppError &e) {
        return e.message();
    }
    // A visible marker rather than an empty string, so a call that wrongly succeeds is named in
    // the failed comparison.
    return QStringLiteral("<succeeded>");
}

// A row gives, in order, its name, verb, path, query string, body, answer and call. Paths leave
// out the /api prefix that tests calling on() write themselves. The list is built again on each
// call and a row is found by its position, so two calls must give the same order.
QList<Sent> wireCases()
{
    // 19800 seconds is 5 h 30 min, so 10:30 here is 05:00Z. The offset travels inside the value,
    // which keeps the create case independent of the machine's own zone.
    const QDateTime indiaMorning(QDate(2026, 3, 5), QTime(10, 30), QTimeZone(19800));
    return {
        {"page: defaults, blank search left out", "GET", "/crm/meetings/", "when=upcoming&page=1",
         QJsonValue(), FakeBackend::json(200, QJsonObject{}),
         [] {
             // Nothing is set, so when=upcoming and page=1 are defaults, and filters without a
             // value are missing from the query string rather than sent blank.
             CrmMeetingQuery q;
             await(CrmMeetingsService::fetchMeetingPage(q));
             return true;
         }},
        {"page: every filter, in order, encoded", "GET", "/crm/meetings/",
         "when=overdue&campaign=none&page=3&meeting_type=OFFLINE&party_type=associate&employee=42"
         "&date_from=2026-03-01&date_to=2026-03-31&search=R%26D%20%2B%20co",
         QJsonValue(), FakeBackend::json(200, QJsonObject{}),
         [] {
             CrmMeetingQuery q;
             q.when = "overdue";
             q.campaign = "none";
             q.page = 3;
             q.meetingType = "OFFLINE";
             q.partyType = "associate";
             q.employeeId = 42;
             q.dateFrom = QDate(2026, 3, 1);
             q.dateTo = QDate(2026, 3, 31);
             // Three characters need encoding: & becomes %26, each space %20 and + %2B. A bare &
             // would end the value after R, and form decoding would read a bare + as a space.
             q.search = "R&D + co";
             await(CrmMeetingsService::fetchMeetingPage(q));
             return true;
         }},
        {"create: India 10:30 is 05:00Z, link only", "POST", "/crm/meetings/", "",
         QJsonObject{{"client", 7},
                     {"title", "Review"},
                     {"meeting_type", "ONLINE"},
                     {"scheduled_datetime", "2026-03-05T05:00:00.000Z"},
                     {"meeting_link", "https://meet.example/x"},
                     {"agenda", ""},
                     {"attendees", QJsonArray{4, 8}},
                     {"external_attendees", ""},
                     {"campaign", 12}},
         FakeBackend::json(201, kMeeting),
         [indiaMorning] {
             // Meeting type, agenda and external attendees are not set here. The first goes out as
             // ONLINE and the other two as empty text, so their keys are still in the body.
             CrmNewMeeting m;
             m.client = 7;
             m.title = "Review";
             m.scheduled = indiaMorning;
             m.meetingLink = "https://meet.example/x";
             m.attendees = {4, 8};
             m.campaign = 12;
             return await(CrmMeetingsService::createMeeting(m)).id == 5;
         }},
        {"start: no place sends three nulls", "POST", "/crm/meetings/5/start/", "",
         QJsonObject{{"start_latitude", QJsonValue::Null},
                     {"start_longitude", QJsonValue::Null},
                     {"start_location", QJsonValue::Null}},
         FakeBackend::empty(204),
         [] {
             await(CrmMeetingsService::startMeeting(5, {}));
             return true;
         }},
        {"complete: notes and place", "POST", "/crm/meetings/5/complete/", "",
         QJsonObject{{"notes", "Done"},
                     {"end_latitude", 28.5},
                     {"end_longitude", 77.25},
                     {"end_location", "Office"}},
         FakeBackend::json(200, QJsonObject{}),
         [] {
             // The place goes out under end_ names here and under start_ names in the start case.
             // 28.5 and 77.25 have exact binary forms, so comparing them involves no rounding.
             await(
                 CrmMeetingsService::completeMeeting(5, {28.5, 77.25, QString("Office")}, "Done"));
             return true;
         }},
        {"cancel: 201 with an empty body gives no addresses", "POST", "/crm/meetings/5/cancel/", "",
         QJsonObject{{"reason", "Client away"}}, FakeBackend::bytes(201, ""),
         [] { return await(CrmMeetingsService::cancelMeeting(5, "Client away")).isEmpty(); }},
        {"invite: empty object, recipients back", "POST", "/crm/meetings/5/send-invite/", "",
         QJsonObject{}, FakeBackend::json(200, QJsonObject{{"recipients", QJsonArray{"a@x.in"}}}),
         [] { return await(CrmMeetingsService::sendInvite(5)) == QStringList{"a@x.in"}; }},
        {"follow-up with a next date", "POST", "/crm/followups/", "",
         QJsonObject{{"associate", 9},
                     {"channel", "VISIT"},
                     {"note", "Drop by"},
                     {"next_followup_date", "2026-03-05"}},
         FakeBackend::json(201, kFollowUp),
         [] {
             await(CrmMeetingsService::createFollowUp("VISIT", "Drop by", QDate(2026, 3, 5),
                                                      std::nullopt, 9));
             return true;
         }},
        {"follow-up without a date leaves the key out", "POST", "/crm/followups/", "",
         QJsonObject{{"client", 7}, {"channel", "CALL"}, {"note", "x"}},
         FakeBackend::json(201, kFollowUp),
         [] {
             // The last two arguments are client and associate, and the one passed as nullopt gets
             // no key. The missing date is left out too, unlike a campaign's end date, which goes
             // out as null.
             await(CrmMeetingsService::createFollowUp("CALL", "x", std::nullopt, 7, std::nullopt));
             return true;
         }},
        {"campaigns: status always sent", "GET", "/crm/meeting-campaigns/", "status=ACTIVE",
         QJsonValue(), FakeBackend::json(200, QJsonArray{kCampaign}),
         [] { return await(CrmMeetingsService::fetchCampaigns()).first().id == 12; }},
        {"create campaign: ACTIVE, null end date", "POST", "/crm/meeting-campaigns/", "",
         QJsonObject{{"name", "Q4"},
                     {"description", ""},
                     {"priority", "HIGH"},
                     {"status", "ACTIVE"},
                     {"start_date", "2026-01-02"},
                     {"end_date", QJsonValue::Null}},
         FakeBackend::json(201, kCampaign),
         [] {
             // Neither status nor end date is set, yet both are in the expected body, as ACTIVE
             // and null.
             CrmCampaignFields f;
             f.name = "Q4";
             f.priority = "HIGH";
             f.startDate = QDate(2026, 1, 2);
             await(CrmMeetingsService::createCampaign(f));
             return true;
         }},
        {"campaign status", "PATCH", "/crm/meeting-campaigns/12/", "",
         QJsonObject{{"status", "ARCHIVED"}}, FakeBackend::json(200, kCampaign),
         [] {
             await(CrmMeetingsService::setCampaignStatus(12, "ARCHIVED"));
             return true;
         }},
        {"delete campaign answered 204", "DELETE", "/crm/meeting-campaigns/12/", "", QJsonValue(),
         FakeBackend::empty(204),
         [] {
             await(CrmMeetingsService::deleteCampaign(12));
             return true;
         }},
        {"party counts: team, employee, products", "GET",
         "/crm/meetings-followups/directory/campaigns/", "team=1&employee=4&product=MF%2CPMS",
         QJsonValue(), FakeBackend::json(200, QJsonObject{}),
         [] {
             // The list is joined with a comma, which is encoded, so MF and PMS travel as the
             // single value MF%2CPMS. No argument asks for team=1; the service adds it.
             await(CrmMeetingsService::fetchCampaignPartyCounts(4, {"MF", "PMS"}));
             return true;
         }},
        {"take out of campaign sends campaign null", "POST", "/crm/meetings/move-campaign/", "",
         QJsonObject{{"meeting_ids", QJsonArray{5, 6}}, {"campaign", QJsonValue::Null}},
         FakeBackend::json(200, QJsonObject{{"moved", 2.0}}),
         [] {
             // nullopt becomes an explicit null here instead of a missing key. The answer's 2.0 is
             // read as the whole number 2.
             return await(CrmMeetingsService::moveMeetingsToCampaign({5, 6}, std::nullopt)) == 2;
         }},
        {"directory: only type and page", "GET", "/crm/meetings-followups/directory/",
         "type=client&page=1", QJsonValue(), FakeBackend::json(200, QJsonObject{}),
         [] {
             await(CrmMeetingsService::fetchDirectory({}));
             return true;
         }},
        {"gaps by type: no products, no query", "GET", "/crm/meetings-followups/gaps/", "",
         QJsonValue(), FakeBackend::json(200, QJsonObject{}),
         [] {
             await(CrmMeetingsService::fetchGapCountsByType({}));
             return true;
         }},
        {"dashboard for one employee", "GET", "/crm/meetings-followups/dashboard/", "employee=42",
         QJsonValue(), FakeBackend::json(200, QJsonObject{}),
         [] {
             await(CrmMeetingsService::fetchDashboard(42));
             return true;
         }},
        {"moods: pairs in order, missing moods is 0", "POST", "/crm/meetings-followups/ai-moods/",
         "",
         QJsonObject{{"parties", QJsonArray{QJsonObject{{"type", "client"}, {"id", 3}},
                                            QJsonObject{{"type", "associate"}, {"id", 4}}}}},
         FakeBackend::json(200, QJsonObject{}),
         [] {
             return await(CrmMeetingsService::readMoods({{"client", 3}, {"associate", 4}})) == 0;
         }},
        {"AI message about a meeting names no party", "POST", "/crm/meetings-followups/ai-message/",
         "",
         QJsonObject{
             {"meeting_id", 5}, {"channel", "EMAIL"}, {"language", "hindi"}, {"purpose", "thank"}},
         FakeBackend::json(200, QJsonObject{{"message", "Namaste"}}),
         [] {
             // partyId is filled in although a meeting is named, and the expected body has no
             // party key: the meeting id takes precedence.
             CrmAiMessageRequest r;
             r.meetingId = 5;
             r.partyId = 3;
             r.channel = "EMAIL";
             r.language = "hindi";
             r.purpose = "thank";
             return await(CrmMeetingsService::aiMessage(r)).message == "Namaste";
         }},
        {"contact report: only the page", "GET", "/crm/reports/contact-views/", "page=1",
         QJsonValue(), FakeBackend::json(200, QJsonObject{}),
         [] { return !await(CrmMeetingsService::fetchContactViewReport({})).count.has_value(); }},
        {"contact log without dates", "GET", "/crm/reports/contact-views/log/",
         "viewer=2&party_type=client&party_id=3&field=mobile", QJsonValue(),
         FakeBackend::json(200,
                           QJsonObject{{"views", QJsonArray{QJsonObject{{"field", "mobile"}}}}}),
         [] {
             // The one view in the answer carries just its field. It is kept, with viewedAt as
             // empty text, instead of failing the whole log.
             CrmContactViewLogQuery q;
             q.viewerId = 2;
             q.partyType = "client";
             q.partyId = 3;
             q.field = "mobile";
             const auto taps = await(CrmMeetingsService::fetchContactViewLog(q));
             return taps.size() == 1 && taps.first().field == "mobile" &&
                    taps.first().viewedAt.isEmpty();
         }},
        {"contact reveal reads the field, number as text", "GET",
         "/crm/parties/associate/3/contact/", "field=mobile", QJsonValue(),
         FakeBackend::json(200, QJsonObject{{"mobile", 9876543210.0}}),
         [] {
             // 9876543210 is above the 32-bit range and arrives as a JSON double. It must be
             // written out in full; six-digit formatting would give 9.87654e+09.
             return await(CrmMeetingsService::fetchPartyContact("associate", 3, "mobile")) ==
                    "9876543210";
         }},
        {"note added answered 201", "POST", "/crm/parties/client/3/timeline/", "",
         QJsonObject{{"note", "Called"}}, FakeBackend::json(201, kNote),
         [] { return await(CrmMeetingsService::addPartyNote("client", 3, "Called")).id == 9; }},
        {"note deleted answered 200", "DELETE", "/crm/parties/client/3/timeline/9/", "",
         QJsonValue(), FakeBackend::json(200, QJsonObject{}),
         [] {
             await(CrmMeetingsService::deletePartyNote("client", 3, 9));
             return true;
         }},
    };
}

} // namespace

// Qt Test calls init and cleanup around each test function, and around each data row where there
// are rows. Answers and recorded requests therefore do not carry over, which is what lets a test
// expect a request count of 0.
class TstMeetingsService : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
    }

    // Runs after a failed row as well. The session ends first, while the backend it was started on
    // still exists.
    void cleanup()
    {
        endSession();
        m_backend.reset();
    }

    void sendsExactly_data() { addRows(wireCases()); }
    void sendsExactly()
    {
        QFETCH(int, index);
        check(*m_backend, wireCases().at(index));
    }

    // The device's own zone decides the UTC instant of the chosen time.
    void localTimeInIndiaIsSentAsUtc()
    {
        // The QDateTime values below name no zone, so they are taken as local time, and this
        // object must exist before they are converted. 10:30 less 5:30 is 05:00 on the same day.
        LocalZone zone("Asia/Kolkata");
        QCOMPARE(CrmMeetingsService::utcText(QDateTime(QDate(2026, 3, 5), QTime(10, 30))),
                 QStringLiteral("2026-03-05T05:00:00.000Z"));
        // 02:00 less 5:30 falls on the day before, at 20:30, so the date has to be converted along
        // with the time.
        QCOMPARE(CrmMeetingsService::utcText(QDateTime(QDate(2026, 3, 5), QTime(2, 0))),
                 QStringLiteral("2026-03-04T20:30:00.000Z"));
    }

    // Each body has two expected texts because the service has two rules. errorOf prefers error,
    // then detail, and joins a list with spaces; postErrorOf takes the first member as written in
    // the body and prints a list in square brackets. A rule that finds nothing usable gives a
    // fallback text with the status.
    void errorTexts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("errorOf");
        QTest::addColumn<QString>("postRule");
        QTest::newRow("detail only") << QByteArray(R"({"detail":"Not allowed"})") << "Not allowed"
                                     << "Not allowed";
        // title is written first, so postErrorOf gives [A, B] although detail follows. QJsonObject
        // sorts its keys and would put detail first, so the order has to come from the raw bytes.
        QTest::newRow("list first, detail after")
            << QByteArray(R"({"title":["A","B"],"detail":"C"})") << "C"
            << "[A, B]";
        QTest::newRow("non_field_errors")
            << QByteArray(R"({"non_field_errors":["A","B"]})") << "A B"
            << "[A, B]";
        QTest::newRow("error wins over detail")
            << QByteArray(R"({"detail":"D","error":"E"})") << "E"
            << "D";
        // errorOf skips the null and goes on to detail. postErrorOf stops at that first member and
        // falls back, even though detail has text.
        QTest::newRow("null error falls to detail")
            << QByteArray(R"({"error":null,"detail":"D"})") << "D"
            << "Request failed (400).";
        QTest::newRow("number written plainly") << QByteArray(R"({"code":42})") << "42"
                                                << "42";
        QTest::newRow("web page") << QByteArray("<html><body>Bad Gateway</body></html>")
                                  << "Request failed (400)."
                                  << "Request failed (400).";
        QTest::newRow("empty object") << QByteArray("{}") << "Request failed (400)."
                                      << "Request failed (400).";
        // Text inside an array is not used: a body that parses but is not an object is treated
        // like an unreadable one.
        QTest::newRow("array") << QByteArray(R"(["x"])") << "Request failed (400)."
                               << "Request failed (400).";
        QTest::newRow("empty body") << QByteArray() << "Request failed (400)."
                                    << "Request failed (400).";
        QTest::newRow("blank message") << QByteArray(R"({"error":"  "})") << "Request failed (400)."
                                       << "Request failed (400).";
    }
    void errorTexts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, errorOf);
        QFETCH(QString, postRule);
        QCOMPARE(CrmMeetingsService::errorOf(body, 400), errorOf);
        QCOMPARE(CrmMeetingsService::postErrorOf(body, 400), postRule);
    }

    // Each verb reaches its rule through the wire, and a failure is never a success.
    void failuresCarryTheirRule()
    {
        m_backend->on("GET", "/api/crm/meetings/", html(502));
        QCOMPARE(failureOf(CrmMeetingsService::fetchMeetingPage({})),
                 QStringLiteral("Request failed (502)."));

        // The result A B, and not [A, B], shows that this PATCH follows errorOf rather than
        // postErrorOf.
        m_backend->on(
            "PATCH", "/api/crm/meeting-campaigns/12/",
            FakeBackend::json(400, QJsonObject{{"non_field_errors", QJsonArray{"A", "B"}}}));
        QCOMPARE(failureOf(CrmMeetingsService::setCampaignStatus(12, "COMPLETED")),
                 QStringLiteral("A B"));

        // Given as raw bytes to keep reason ahead of detail; a QJsonObject would sort detail first
        // and the message would be C. The bracketed list shows that this POST follows postErrorOf.
        m_backend->on(
            "POST", "/api/crm/meetings/5/cancel/",
            FakeBackend::bytes(400, R"({"reason":["Required","Too short"],"detail":"C"})"));
        QCOMPARE(failureOf(CrmMeetingsService::cancelMeeting(5, "")),
                 QStringLiteral("[Required, Too short]"));

        // Both rules give this same text, so the check shows that a 403 is reported, not which
        // rule DELETE follows.
        m_backend->on("DELETE", "/api/crm/meeting-campaigns/12/",
                      FakeBackend::json(403, QJsonObject{{"detail", "Only the owner"}}));
        QCOMPARE(failureOf(CrmMeetingsService::deleteCampaign(12)),
                 QStringLiteral("Only the owner"));

        m_backend->on("GET", "/api/crm/meetings/5/",
                      FakeBackend::json(404, QJsonObject{{"detail", "Gone"}}));
        QCOMPARE(failureOf(CrmMeetingsService::fetchMeeting(5)), QStringLiteral("Gone"));

        // Reads accept exactly 200.
        m_backend->on("GET", "/api/crm/parties/client/3/profile/",
                      FakeBackend::json(201, QJsonObject{{"detail", "Created"}}));
        // The creating calls in the wire cases succeed with 201, but for this read it is a
        // failure, and the message still comes from the body.
        QCOMPARE(failureOf(CrmMeetingsService::fetchPartyProfile("client", 3)),
                 QStringLiteral("Created"));

        // A success of the wrong shape fails instead of reading as empty.
        m_backend->on("GET", "/api/crm/meeting-campaigns/", FakeBackend::json(200, QJsonObject{}));
        // The campaign list expects an array and gets an object. The check pins just the start of
        // the message, so the rest may change.
        QVERIFY(failureOf(CrmMeetingsService::fetchCampaigns()).startsWith("Unreadable answer"));
    }

    // Reports have their own rule: error, then detail, then a fixed sentence without the status.
    // The fallback therefore reads the same for the preview's 400 and the download's 500.
    void reportFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("detail") << QByteArray(R"({"detail":"Pick a shorter period"})")
                                << "Pick a shorter period";
        QTest::newRow("error first") << QByteArray(R"({"detail":"d","error":"e"})") << "e";
        QTest::newRow("web page") << QByteArray("<html>Server Error</html>")
                                  << "Could not build the report";
    }
    void reportFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // The answers are labelled text/html even when they hold JSON, so the message has to be
        // found by parsing the bytes, not by looking at the content type.
        m_backend->on("GET", "/api/crm/meetings-followups/report/",
                      FakeBackend::bytes(400, body, "text/html"));
        m_backend->on("GET", "/api/crm/meetings-followups/report/export/",
                      FakeBackend::bytes(500, body, "text/html"));
        const CrmMeetingsService::Query q{{"period", "month"}};
        QCOMPARE(failureOf(CrmMeetingsService::fetchReportPreview(q)), message);
        QCOMPARE(failureOf(CrmMeetingsService::downloadReport(q)), message);
        QCOMPARE(m_backend->requests().first().query.query(), QStringLiteral("period=month"));
    }

    // Ids and party types that go into paths are checked before anything is sent.
    void refusesBadPathPartsUnsent()
    {
        // Put into a path, client/../admin would resolve to a different resource, so the type is
        // refused although id 3 is fine.
        QVERIFY(failureOf(CrmMeetingsService::fetchPartyTimeline("client/../admin", 3))
                    .contains("nothing was sent"));
        // The field travels in the query, not in the path, yet an unaccepted name is refused in
        // the same way, before sending.
        QVERIFY(failureOf(CrmMeetingsService::fetchPartyContact("client", 3, "pan"))
                    .contains("nothing was sent"));
        QCOMPARE(m_backend->requestCount(), 0);
    }

    // Every call that puts a record id in its path fails for 0 and -1 without sending anything,
    // even where the server would have said yes.
    void recordIdsBelowOneFailUnsent_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<qint64>("id");
        // Each name needs a matching branch in the test below. Without one, failure stays empty
        // and the check on its text fails, so a forgotten branch does not pass unnoticed.
        const QStringList ops{
            "meeting",     "start",    "complete",        "cancel",          "invite",
            "ai summary",  "campaign", "update campaign", "campaign status", "delete campaign",
            "timeline",    "profile",  "contact",         "add note",        "update note",
            "delete note", "insight",  "read insight"};
        // 18 operations with two ids give 36 rows, named like meeting 0 and meeting -1. The ids
        // are qint64 because Qt Test needs exactly the column's type.
        for (const QString &op : ops)
            for (const qint64 id : {qint64(0), qint64(-1)})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(op).arg(id))) << op << id;
    }
    void recordIdsBelowOneFailUnsent()
    {
        QFETCH(QString, op);
        QFETCH(qint64, id);
        // The answer is a valid meeting with status 200, so a failure seen below has to come from
        // the service's own check of the id.
        m_backend->onPrefix("*", "/api/", FakeBackend::json(200, kMeeting));
        const CrmMeetingPlace place;
        const CrmCampaignFields fields;
        QString failure;
        // update note and delete note take two ids. They get the valid party 3 and the bad value
        // as note id, which tests the second id; add note tests the party id.
        if (op == "meeting")
            failure = failureOf(CrmMeetingsService::fetchMeeting(id));
        else if (op == "start")
            failure = failureOf(CrmMeetingsService::startMeeting(id, place));
        else if (op == "complete")
            failure = failureOf(CrmMeetingsService::completeMeeting(id, place, "n"));
        else if (op == "cancel")
            failure = failureOf(CrmMeetingsService::cancelMeeting(id, "r"));
        else if (op == "invite")
            failure = failureOf(CrmMeetingsService::sendInvite(id));
        else if (op == "ai summary")
            failure = failureOf(CrmMeetingsService::aiSummary(id, "n"));
        else if (op == "campaign")
            failure = failureOf(CrmMeetingsService::fetchCampaign(id));
        else if (op == "update campaign")
            failure = failureOf(CrmMeetingsService::updateCampaign(id, fields, "ACTIVE"));
        else if (op == "campaign status")
            failure = failureOf(CrmMeetingsService::setCampaignStatus(id, "ACTIVE"));
        else if (op == "delete campaign")
            failure = failureOf(CrmMeetingsService::deleteCampaign(id));
        else if (op == "timeline")
            failure = failureOf(CrmMeetingsService::fetchPartyTimeline("client", id));
        else if (op == "profile")
            failure = failureOf(CrmMeetingsService::fetchPartyProfile("associate", id));
        else if (op == "contact")
            failure = failureOf(CrmMeetingsService::fetchPartyContact("client", id, "mobile"));
        else if (op == "add note")
            failure = failureOf(CrmMeetingsService::addPartyNote("client", id, "n"));
        else if (op == "update note")
            failure = failureOf(CrmMeetingsService::updatePartyNote("client", 3, id, "n"));
        else if (op == "delete note")
            failure = failureOf(CrmMeetingsService::deletePartyNote("client", 3, id));
        else if (op == "insight")
            failure = failureOf(CrmMeetingsService::fetchPartyInsight("client", id));
        else if (op == "read insight")
            failure = failureOf(CrmMeetingsService::readPartyInsight("client", id));
        // The text is checked, not just that the call failed, since failureOf also catches an
        // AppError raised after sending. A mismatch prints what was reported instead.
        QVERIFY2(failure.contains("nothing was sent"), qPrintable(failure));
        QCOMPARE(m_backend->requestCount(), 0);
    }

    void tokenRefreshResendsOnce()
    {
        checkRefreshedOnce(*m_backend, "GET", "/crm/meetings/5/", FakeBackend::json(200, kMeeting),
                           [] { return await(CrmMeetingsService::fetchMeeting(5)).id == 5; });
    }
};

// The class has no header, so the moc output for Q_OBJECT is included in this source, after the
// class definition it needs.
NORVANE_TEST(TstMeetingsService)

#include "tst_meetings_service.moc"
