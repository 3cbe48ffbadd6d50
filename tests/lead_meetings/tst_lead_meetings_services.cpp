/*
 * Pins down what the two meeting services send and how they fail, and how the meeting records read
 * JSON. Tests that send build the fixture with false and run each call to its end with await, so
 * the recorded request can be inspected on the next line. Expected failures pass through
 * failureOf(), which turns an exception into text that can be compared. The record tests call
 * fromJson directly and need no backend. Times are given in India time, UTC plus 5:30, and checked
 * on both sides of that shift.
 */
#include "meetings_fixture.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "core/session/auth_service.h"
#include "features/lead_meetings/models/meeting.h"
#include "features/lead_meetings/models/meetings_dashboard_model.h"
#include "features/lead_meetings/services/meeting_service.h"
#include "features/lead_meetings/services/meetings_dashboard_service.h"

#include <QTest>

using namespace meetings_test;
using norvane::test::await;

namespace {

// Makes success and failure comparable as plain strings, so one data table can hold both. AppError
// is caught ahead of the general handler so that its own message() is what gets compared.
QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AppError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    // A marker instead of an empty string, so a failure with an empty message cannot pass for
    // success.
    return QStringLiteral("(no failure)");
}

} // namespace

// Creating and listing address a lead by its id, under lead-meetings, while editing, starting and
// completing address the meeting itself. The ids differ between tests to match: 5 is a lead, 7, 8
// and 9 are meetings.
class TstLeadMeetingService : public QObject
{
    Q_OBJECT

private slots:
    // 10:30 India time goes out as 05:00 UTC with all six keys; the link of a create as given.
    void createSendsIndiaTimeAsUtcWithAllSixKeys()
    {
        MeetingsFixture fx(false);
        fx.backend->on("POST", "/api/lead-meetings/5/", FakeBackend::json(201, QJsonObject{}));
        await(MeetingService::createMeeting(5, "Review", "ONLINE", ist(2025, 3, 10, 10, 30),
                                            QStringLiteral("https://meet.example/x"), std::nullopt,
                                            "", "key-1"));
        const RecordedRequest sent = fx.backend->requests("POST", "/api/lead-meetings/5/").first();
        const QJsonObject body = sent.json().toObject();
        QCOMPARE(body.value("scheduled_datetime").toString(),
                 QStringLiteral("2025-03-10T05:00:00.000Z"));
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and says
        // nothing about the order of sending.
        QCOMPARE(body.keys(), (QStringList{"location", "meeting_link", "meeting_type", "notes",
                                           "scheduled_datetime", "title"}));
        // A missing key would read as undefined, for which isNull() is false. This therefore
        // proves that location is present and null.
        QVERIFY(body.value("location").isNull());
        QCOMPARE(body.value("meeting_link").toString(), QStringLiteral("https://meet.example/x"));
        // The last argument of the create travels as a header and not in the body, which is why
        // the six keys above do not include it.
        QCOMPARE(sent.header("Idempotency-Key"), QByteArray("key-1"));
        QVERIFY(sent.header("Authorization").startsWith("Bearer "));
    }

    // A JSON error body is appended to the failure text word for word, while an HTML page is left
    // out and only the status remains. That keeps a gateway's markup out of the message.
    void createSucceedsOnAny2xx_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::newRow("200") << 200 << "(no failure)";
        QTest::newRow("201") << 201 << "(no failure)";
        QTest::newRow("400") << 400 << R"(Meeting create failed (400) {"error":"Lead closed"})";
        QTest::newRow("502 html") << 502 << "Meeting create failed (502)";
    }
    void createSucceedsOnAny2xx()
    {
        QFETCH(int, status);
        QFETCH(QString, failure);
        MeetingsFixture fx(false);
        // The gateway row needs raw bytes with an HTML content type, which the JSON helper does
        // not offer.
        if (status == 502)
            fx.backend->on(
                "POST", "/api/lead-meetings/5/",
                FakeBackend::bytes(502, "<html><body>Bad gateway</body></html>", "text/html"));
        else
            fx.backend->on("POST", "/api/lead-meetings/5/",
                           FakeBackend::json(status, status == 400
                                                         ? QJsonObject{{"error", "Lead closed"}}
                                                         : QJsonObject{}));
        QCOMPARE(failureOf([] {
                     await(MeetingService::createMeeting(5, "Review", "OFFLINE",
                                                         ist(2025, 3, 10, 10, 30), std::nullopt,
                                                         QStringLiteral("Office"), "Agenda"));
                 }),
                 failure);
    }

    // An offline edit sends no link even when one is given; an online one keeps its link.
    void offlineEditSendsMeetingLinkNull()
    {
        MeetingsFixture fx(false);
        fx.backend->on("PUT", "/api/meetings/9/", FakeBackend::json(200, QJsonObject{}));
        await(MeetingService::editMeeting(9, "Review", "OFFLINE", ist(2025, 3, 10, 16, 0),
                                          QStringLiteral("https://meet.example/x"),
                                          QStringLiteral("Office"), "n"));
        QJsonObject body = fx.lastJson("PUT", "/api/meetings/9/");
        // The link has to be sent as null, not merely left out; the count of six below confirms
        // that no key goes missing in an offline edit.
        QVERIFY(body.contains("meeting_link") && body.value("meeting_link").isNull());
        QCOMPARE(body.value("location").toString(), QStringLiteral("Office"));
        QCOMPARE(body.value("scheduled_datetime").toString(),
                 QStringLiteral("2025-03-10T10:30:00.000Z"));
        QCOMPARE(body.size(), 6);
        // The same arguments with ONLINE, so it is the type alone that decides whether the link is
        // kept. lastJson() then picks up this second request on the same path.
        await(MeetingService::editMeeting(9, "Review", "ONLINE", ist(2025, 3, 10, 16, 0),
                                          QStringLiteral("https://meet.example/x"), std::nullopt,
                                          "n"));
        body = fx.lastJson("PUT", "/api/meetings/9/");
        QCOMPARE(body.value("meeting_link").toString(), QStringLiteral("https://meet.example/x"));
    }

    // Without a position a start carries null coordinates and no address; a completion only
    // its notes. A refused start names the status and the server's body.
    void startAndCompleteBodies()
    {
        MeetingsFixture fx(false);
        fx.backend->on("POST", "/api/meetings/7/start/", FakeBackend::json(200, QJsonObject{}));
        fx.backend->on("POST", "/api/meetings/7/complete/", FakeBackend::json(200, QJsonObject{}));
        // Three starts and completions follow, from no position through half of one to a full one
        // with an address.
        await(MeetingService::startMeeting(7, std::nullopt, std::nullopt, {}));
        QCOMPARE(fx.lastJson("POST", "/api/meetings/7/start/"),
                 (QJsonObject{{"latitude", QJsonValue::Null}, {"longitude", QJsonValue::Null}}));
        // Half a position counts as none: with the latitude missing, the given 77.5 is dropped as
        // well.
        await(MeetingService::completeMeeting(7, "Done", std::nullopt, 77.5));
        QCOMPARE(fx.lastJson("POST", "/api/meetings/7/complete/"),
                 (QJsonObject{{"notes", "Done"}}));
        await(MeetingService::startMeeting(7, 12.9716, 77.5946, "MG Road"));
        QCOMPARE(
            fx.lastJson("POST", "/api/meetings/7/start/"),
            (QJsonObject{{"latitude", 12.9716}, {"longitude", 77.5946}, {"address", "MG Road"}}));
        // Another meeting id, so this refusal leaves the successful answer registered for meeting
        // 7 alone.
        fx.backend->on("POST", "/api/meetings/8/start/",
                       FakeBackend::json(400, QJsonObject{{"error", "Not today"}}));
        QCOMPARE(failureOf([] {
                     await(MeetingService::startMeeting(8, std::nullopt, std::nullopt, {}));
                 }),
                 QStringLiteral(R"(Failed to start meeting (400) {"error":"Not today"})"));
    }

    // A failed lookup is not an error for the caller, it just yields no address. The 404 row
    // carries a usable address on purpose, so only the status can be what makes it empty. A found
    // address comes back trimmed.
    void addressLookup_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("found") << 200 << QJsonValue(" MG Road ") << "MG Road";
        QTest::newRow("blank") << 200 << QJsonValue("   ") << "(none)";
        QTest::newRow("null") << 200 << QJsonValue(QJsonValue::Null) << "(none)";
        QTest::newRow("404") << 404 << QJsonValue("MG Road") << "(none)";
    }
    void addressLookup()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, address);
        QFETCH(QString, expected);
        MeetingsFixture fx(false);
        fx.backend->on("GET", "/api/meetings/address/",
                       FakeBackend::json(status, QJsonObject{{"address", address}}));
        const std::optional<QString> found = await(MeetingService::lookupAddress(28.6139, 77.0));
        QCOMPARE(found.value_or("(none)"), expected);
        const QUrlQuery sent = fx.backend->requests("GET", "/api/meetings/address/").first().query;
        // A whole number keeps its decimal, 77.0 and not 77, and the latitude is sent with the
        // digits it was given.
        QCOMPARE(sent.toString(), QStringLiteral("latitude=28.6139&longitude=77.0"));
    }

    // Sorting into buckets weighs the status first and the clock second. Now is noon in India, and
    // the cases sit five minutes to either side of it.
    void meetingRecordAndBucket()
    {
        const QDateTime now = ist(2025, 3, 10, 12, 0);
        // The extra keys are laid over a complete meeting, so each case names only what it
        // changes.
        const auto make = [](const QJsonObject &extra) {
            return Meeting::fromJson(leadMeeting(1, "SCHEDULED", "2025-03-10T06:25:00Z", extra));
        };
        QCOMPARE(make({}).bucketAt(now), QStringLiteral("missed")); // 11:55 India time
        // Five minutes after now, written with the India offset instead of Z.
        QCOMPARE(make({{"scheduled_datetime", "2025-03-10T12:05:00+05:30"}}).bucketAt(now),
                 QStringLiteral("upcoming"));
        // A running meeting stays in progress even though its time was the day before.
        QCOMPARE(make({{"status", "IN_PROGRESS"}, {"scheduled_datetime", "2025-03-09T06:00:00Z"}})
                     .bucketAt(now),
                 QStringLiteral("in_progress"));
        // The status in small letters gets no bucket of its own, so the time decides, and 11:55 is
        // already past.
        QCOMPARE(make({{"status", "completed"}}).bucketAt(now), QStringLiteral("missed"));
        // A creator without a name is treated like no creator: null in place of the object and
        // null in place of the username both leave the field unset.
        QVERIFY(!make({{"created_by", QJsonValue::Null}}).createdBy);
        QVERIFY(!make({{"created_by", QJsonObject{{"username", QJsonValue::Null}}}}).createdBy);
        QCOMPARE(make({{"created_by", QJsonObject{{"username", "ravi"}}}}).createdBy.value_or(""),
                 QStringLiteral("ravi"));
        // One moment written in two ways: 10:00 at +05:30 is 04:30 UTC. Reading must bring both to
        // the same value.
        const Meeting a = make({{"scheduled_datetime", "2025-03-10T10:00:00+05:30"}});
        const Meeting b = make({{"scheduled_datetime", "2025-03-10T04:30:00Z"}});
        QCOMPARE(a.scheduledDatetime, b.scheduledDatetime);
        // Held in India time whatever the machine's zone.
        QCOMPARE(b.scheduledDatetime.offsetFromUtc(), 19800);
        QCOMPARE(b.scheduledDatetime.time(), QTime(10, 0));
        // An id and a title are not enough for a meeting. Reading throws instead of filling the
        // gaps, which the list fetch relies on to reject a bad item.
        QVERIFY(failureOf([] {
                    Meeting::fromJson(QJsonObject{{"id", 1}, {"title", "x"}});
                }) != QStringLiteral("(no failure)"));
    }

    // A list answer with one bad object fails whole.
    void fetchMeetingsFailsOnABadItem()
    {
        // The first object is complete and the second has only an id, so the good one must not be
        // returned alone. The wording of the failure is left open.
        MeetingsFixture fx(false);
        fx.backend->on(
            "GET", "/api/lead-meetings/5/",
            FakeBackend::json(200, QJsonArray{leadMeeting(1, "SCHEDULED", "2025-03-10T04:30:00Z"),
                                              QJsonObject{{"id", 2}}}));
        QVERIFY(failureOf([] { await(MeetingService::fetchMeetings(5)); }) !=
                QStringLiteral("(no failure)"));
        fx.backend->on("GET", "/api/lead-meetings/5/", FakeBackend::json(500, QJsonObject{}));
        // Unlike create and start, a failed list load names neither the status nor the body.
        QCOMPARE(failureOf([] { await(MeetingService::fetchMeetings(5)); }),
                 QStringLiteral("Failed to load meetings"));
    }
};

NORVANE_TEST(TstLeadMeetingService)

class TstMeetingsDashboardService : public QObject
{
    Q_OBJECT

private slots:
    // The month is padded to two digits, so January goes out as 2025-01. Arguments not given leave
    // their keys out of the query, but a zero that is given is sent: tl=0 is a value of its own
    // and not the same as no tl.
    void monthAndPeopleParameters()
    {
        MeetingsFixture fx(false);
        fx.backend->on("GET", "/api/lms/meetings-dashboard/",
                       FakeBackend::json(200, QJsonObject{}));
        await(MeetingsDashboardService::fetch(2025, 1));
        await(MeetingsDashboardService::fetch(2025, 12, 0, 7));
        const auto sent = fx.backend->requests("GET", "/api/lms/meetings-dashboard/");
        QCOMPARE(sent.at(0).query.toString(), QStringLiteral("month=2025-01"));
        QCOMPARE(sent.at(1).query.toString(), QStringLiteral("month=2025-12&tl=0&user=7"));
        QVERIFY(sent.at(0).header("Authorization").startsWith("Bearer "));
    }

    // The server's text is used when error holds a string. With null, with a body that is not JSON
    // or with no body at all, a general sentence with the status takes its place.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("error text")
            << 500 << QByteArray(R"({"error":"Month closed"})") << "Month closed";
        QTest::newRow("error null")
            << 500 << QByteArray(R"({"error":null})") << "Could not load meetings (500)";
        QTest::newRow("html") << 502 << QByteArray("<html>Bad gateway</html>")
                              << "Could not load meetings (502)";
        QTest::newRow("empty") << 500 << QByteArray() << "Could not load meetings (500)";
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        MeetingsFixture fx(false);
        // The body is labelled as JSON in every row, the HTML one included, so the fallback has to
        // come from failing to read it and not from its content type.
        fx.backend->on("GET", "/api/lms/meetings-dashboard/",
                       FakeBackend::bytes(status, body, "application/json"));
        QCOMPARE(failureOf([] { await(MeetingsDashboardService::fetch(2025, 3)); }), message);
    }

    // One renewal by the network layer, never a third request; never a request without a
    // bearer token.
    void a401CostsOneRefreshAndNoThirdRequest()
    {
        MeetingsFixture fx(false);
        // The renewal runs through the real AuthService, so it shows up as a request on the fake
        // backend and can be counted.
        net::setOnRefreshToken(
            [](QString rejected) { return AuthService::renewRejectedToken(rejected); });
        int logouts = 0;
        net::setOnForceLogout([&logouts]() -> QCoro::Task<> {
            ++logouts;
            co_return;
        });
        // The refresh hands out this token, and the repeated dashboard request has to carry it
        // rather than the rejected one.
        const QString fresh = norvane::test::makeJwt(7200, QStringLiteral("fresh"));
        fx.backend->on("POST", "/api/auth/refresh/",
                       FakeBackend::json(200, QJsonObject{{"access", fresh}}));
        const auto denied = FakeBackend::json(401, QJsonObject{{"detail", "expired"}});
        // Three refusals are queued though only two should be used, so a wrong third request would
        // get a 401 like the others and show up in the count.
        fx.backend->onSequence("GET", "/api/lms/meetings-dashboard/", {denied, denied, denied});
        // The second 401 ends as an ordinary failure with its status, and no further renewal is
        // tried.
        QCOMPARE(failureOf([] { await(MeetingsDashboardService::fetch(2025, 3)); }),
                 QStringLiteral("Could not load meetings (401)"));
        QCOMPARE(fx.backend->requests("POST", "/api/auth/refresh/").size(), 1);
        const auto sent = fx.backend->requests("GET", "/api/lms/meetings-dashboard/");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).header("Authorization"), ("Bearer " + fresh).toUtf8());
        // Both hooks are shared by the process, and the logout one refers to a local counter, so
        // neither may stay set after this test.
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});

        // With the stored tokens gone the call must fail before it sends, which the count of zero
        // below confirms.
        await(TokenStorage::clear());
        QCOMPARE(failureOf([] { await(MeetingsDashboardService::fetchForLead(41)); }),
                 QStringLiteral("Access token missing"));
        QCOMPARE(fx.backend->requests("GET", "/api/lms/meetings-dashboard/lead/41/").size(), 0);
    }

    // Tolerant about single entries but strict about the whole: a stray value in the list is
    // skipped and counted, while an answer without a proper meetings list is refused.
    void fetchForLeadShapes()
    {
        MeetingsFixture fx(false);
        const QString path = "/api/lms/meetings-dashboard/lead/41/";
        fx.backend->on(
            "GET", path,
            FakeBackend::json(200, QJsonObject{{"meetings", QJsonArray{dashboardMeeting(1), 3,
                                                                       dashboardMeeting(2)}}}));
        int skipped = 0;
        // Of the three entries the bare number 3 is passed over, leaving two meetings and a
        // skipped count of 1.
        QCOMPARE(await(MeetingsDashboardService::fetchForLead(41, &skipped)).size(), 2);
        QCOMPARE(skipped, 1);
        // An answer of another shape is a failure, never an empty list.
        fx.backend->on("GET", path, FakeBackend::json(200, QJsonArray{dashboardMeeting(1)}));
        QVERIFY(failureOf([] { await(MeetingsDashboardService::fetchForLead(41)); })
                    .startsWith(QStringLiteral("Could not read the meetings")));
        // Null is not read as no meetings; otherwise a broken answer would look like a lead
        // without any.
        fx.backend->on("GET", path,
                       FakeBackend::json(200, QJsonObject{{"meetings", QJsonValue::Null}}));
        QVERIFY(failureOf([] { await(MeetingsDashboardService::fetchForLead(41)); })
                    .startsWith(QStringLiteral("Could not read the meetings")));
        fx.backend->on("GET", path, FakeBackend::json(404, QJsonObject{{"error", "x"}}));
        // Here the server's own error text is not shown, only the status, unlike in the monthly
        // fetch above.
        QCOMPARE(failureOf([] { await(MeetingsDashboardService::fetchForLead(41)); }),
                 QStringLiteral("Could not load meetings (404)"));
    }

    // Dashboard records do not throw on odd or missing values: each field falls back by itself, so
    // one bad value does not cost the whole meeting.
    void lenientRecords()
    {
        const DashboardMeeting m =
            DashboardMeeting::fromJson(QJsonObject{{"can_start", "true"},
                                                   {"can_complete", 1},
                                                   {"can_cancel", true},
                                                   {"duration_minutes", "45"},
                                                   {"start_latitude", "19.0760"},
                                                   {"start_longitude", ""},
                                                   {"attendee", "Meena"},
                                                   {"scheduled_datetime", "2025-03-10T20:00:00Z"}});
        // Permissions need a real JSON true. The text "true" and the number 1 both count as no, so
        // a doubtful value never opens an action.
        QVERIFY(!m.canStart && !m.canComplete && m.canCancel);
        // Numbers may also arrive as text: "45" becomes 45 and "19.0760" becomes 19.076, while an
        // empty longitude stays unset instead of turning into 0.
        QCOMPARE(m.durationMinutes.value_or(-1), 45);
        QCOMPARE(m.startLatitude.value_or(0), 19.076);
        QVERIFY(!m.startLongitude);
        QCOMPARE(m.attendeeName, QString());
        // Without a lead object the record still has a lead, with id 0.
        QCOMPARE(m.lead.id, 0);
        // 20:00 UTC plus 5:30 is 01:30 the next day, so the India day is 11 March although the
        // text says the 10th.
        QCOMPARE(m.scheduledIst()->time(), QTime(1, 30));
        QCOMPARE(*m.scheduledDayIst(), QDate(2025, 3, 11));
        // A JSON number loses its fraction, 45.9 giving 45, but text has to be a whole number:
        // "45.5" in the next check is rejected.
        QCOMPARE(
            DashboardMeeting::fromJson({{"duration_minutes", 45.9}}).durationMinutes.value_or(-1),
            45);
        QVERIFY(!DashboardMeeting::fromJson({{"duration_minutes", "45.5"}}).durationMinutes);
        QVERIFY(!DashboardMeeting::fromJson({}).scheduledIst());
        QCOMPARE(MeetingDayCount::fromJson({{"date", "2025-03-07"}}).day().value_or(QDate()),
                 QDate(2025, 3, 7));
        // A moment counts on its India day, whatever its offset and the machine's zone.
        for (const QByteArray &zone : {QByteArray(norvane::test::MachineZone::newYork),
                                       QByteArray(norvane::test::MachineZone::tokyo)}) {
            // Must stay alive for the whole inner loop, since the cases below are to be read under
            // this machine zone.
            const norvane::test::MachineZone machine(zone);
            // Midnight in India falls at 18:30 UTC: 18:29:59Z is still 23:59:59 on the 29th, and
            // 19:00Z is already 00:30 on the 30th. A time without an offset is taken as India
            // time, so 23:45 stays on the 30th in New York and in Tokyo.
            for (const auto &[text, day] :
                 {std::pair{"2026-12-30T00:30:00+05:30", QDate(2026, 12, 30)},
                  std::pair{"2026-12-29T19:00:00Z", QDate(2026, 12, 30)},
                  std::pair{"2026-12-29T18:29:59Z", QDate(2026, 12, 29)},
                  std::pair{"2026-12-30T23:45:00", QDate(2026, 12, 30)},
                  std::pair{"2026-12-30T06:00:00-08:00", QDate(2026, 12, 30)}})
                QCOMPARE(MeetingDayCount::fromJson({{"date", text}}).day().value_or(QDate()), day);
        }
        QVERIFY(!MeetingDayCount::fromJson({}).day());
        // The search ignores case and finds the company name, and a blank search matches. Who
        // scheduled the meeting and who owns the lead are left out, so typing their names finds
        // nothing here.
        const DashboardMeeting searched = DashboardMeeting::fromJson(
            {{"scheduled_by", "Zubin"},
             {"lead", QJsonObject{{"company_name", "AcMe Traders"}, {"assigned_to", "Owner"}}}});
        QVERIFY(searched.matches("   "));
        QVERIFY(searched.matches("ACME"));
        QVERIFY(!searched.matches("zubin"));
        QVERIFY(!searched.matches("owner"));
    }
};

// Both test classes declare Q_OBJECT in this source file, so the generated moc code is included
// below, after their definitions.
NORVANE_TEST(TstMeetingsDashboardService)

#include "tst_lead_meetings_services.moc"
