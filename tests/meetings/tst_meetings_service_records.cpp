/*
 * Reads short JSON texts into the meeting, campaign, party and AI records and pins what becomes of
 * missing, null and wrongly typed members. Such a member either takes a default or makes the whole
 * read throw an AppError, and the tests fix which of the two applies. recordsJson turns a literal
 * into the object passed to fromJson, and recordsFails reports whether the read threw. The slots
 * share no state and need no backend or session, though one of them opens a fixture file on disk.
 */
#include "support/norvane_test.h"

#include "core/utils/date_utils.h"
#include "tst_meetings_service_support.h"

#include "core/app_error.h"
#include "features/meetings/models/meeting_ai.h"
#include "features/meetings/models/meeting_campaign.h"
#include "features/meetings/models/meeting_party.h"
#include "features/meetings/models/meeting_records.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using meetings_test::LocalZone;

namespace {

// A parse error is not reported: Qt then gives an empty object. A typo in a literal therefore
// looks like a record with its members missing.
QJsonObject recordsJson(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// Catches AppError and nothing else, so a different exception ends the test instead of counting as
// a refusal.
template <typename Read> bool recordsFails(Read read)
{
    try {
        read();
    } catch (const AppError &) {
        return true;
    }
    return false;
}

} // namespace

class TstMeetingRecords : public QObject
{
    Q_OBJECT

private slots:
    void meetingDefaultsAndRequiredMembers()
    {
        // Mixes absent members with odd types. Name 12 becomes text, a missing name becomes empty,
        // the latitude is parsed from text, and campaign 7.9 is cut to 7, not rounded. With no
        // meeting type or status, the meeting is online and SCHEDULED.
        const CrmMeeting m =
            CrmMeeting::fromJson(recordsJson(R"({"id":1,"scheduled_datetime":"2026-03-05T05:00:00Z",
                            "created_at":"2026-03-01T00:00:00Z",
                            "attendee_details":[{"id":4,"name":12},{"id":5}],
                            "start_latitude":"28.6139","campaign":7.9})"));
        QVERIFY(m.isOnline());
        QCOMPARE(m.status, QStringLiteral("SCHEDULED"));
        QCOMPARE(m.attendeeDetails.at(0).name, QStringLiteral("12"));
        QCOMPARE(m.attendeeDetails.at(1).name, QString());
        QCOMPARE(*m.startLatitude, 28.6139);
        QCOMPARE(*m.campaign, 7);
        QCOMPARE(m.partyName(), QStringLiteral("Unknown"));

        QVERIFY(recordsFails([] {
            CrmMeeting::fromJson(recordsJson(R"({"id":1,"created_at":"2026-03-01T00:00:00Z"})"));
        }));
        QVERIFY(recordsFails([] {
            CrmMeeting::fromJson(
                recordsJson(R"({"id":1,"scheduled_datetime":"2026-03-05T05:00:00Z"})"));
        }));
        // Latitude is accepted as text, as 28.6139 above shows, but empty text is an error and
        // does not mean that no latitude was given.
        QVERIFY(recordsFails([] {
            CrmMeeting::fromJson(recordsJson(R"({"id":1,"scheduled_datetime":"2026-03-05T05:00:00Z",
                "created_at":"2026-03-01T00:00:00Z","start_latitude":""})"));
        }));
        // An id written as text is refused even though it holds a number; the leniency shown for
        // latitude does not extend to ids.
        QVERIFY(recordsFails([] {
            CrmMeeting::fromJson(
                recordsJson(R"({"id":"1","scheduled_datetime":"2026-03-05T05:00:00Z",
                "created_at":"2026-03-01T00:00:00Z"})"));
        }));
    }

    // Only an explicit true lets the user act on a meeting.
    void canManageNeedsExplicitTrue_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("canManage");
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("text true") << QJsonValue("true") << false;
        QTest::newRow("true") << QJsonValue(true) << true;
    }
    void canManageNeedsExplicitTrue()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, canManage);
        QJsonObject o = meetings_test::meetingJson(1, QDateTime::currentDateTime());
        // The undefined value stands for a missing key, so that row reads the object just as
        // meetingJson built it.
        if (!value.isUndefined())
            o.insert("can_manage", value);
        QCOMPARE(CrmMeeting::fromJson(o).canManage, canManage);
    }

    void overdueAndTodayInIndiaTime()
    {
        // Days are India days, whatever the machine's zone.
        LocalZone zone("America/Los_Angeles");
        const QTimeZone ist(date_utils::kIstOffsetSeconds);
        const QDate day(2026, 3, 5);
        CrmMeeting m;
        m.scheduledDatetime = QDateTime(day, QTime(9, 0), ist);
        // Overdue goes by the day, not the hour, so 18:00 on the same day is not late. Counted in
        // Los Angeles days this would fail: 09:00 in India is 19:30 on 4 March there, and 18:00 in
        // India is 04:30 on 5 March.
        QVERIFY(!m.isOverdue(QDateTime(day, QTime(18, 0), ist)));
        QVERIFY(m.isOverdue(QDateTime(day.addDays(1), QTime(0, 1), ist)));
        m.status = "IN_PROGRESS";
        QVERIFY(!m.isOverdue(QDateTime(day.addDays(7), QTime(0, 1), ist)));

        // 18:45 UTC is 00:15 of the next day in India.
        const CrmMeeting late = CrmMeeting::fromJson(
            meetings_test::meetingJson(2, QDateTime(day, QTime(18, 45), QTimeZone::utc())));
        QVERIFY(late.isScheduledToday(QDateTime(day.addDays(1), QTime(12, 0), ist)));
        // 23:00 in India is 17:30 UTC on 5 March, the same UTC day as the meeting. Comparing UTC
        // dates would wrongly say today.
        QVERIFY(!late.isScheduledToday(QDateTime(day, QTime(23, 0), ist)));
    }

    void pageReadsNextAndCounts()
    {
        const CrmMeetingPage page = CrmMeetingPage::fromJson(
            recordsJson(R"({"count":41.7,"next":null,"counts":{"today":3,"overdue":null}})"));
        QCOMPARE(page.count, 41);
        QVERIFY(!page.hasMore);
        QCOMPARE(page.counts.value("today"), 3);
        // The default of -1 tells the two cases apart: a null count is stored as 0, while a
        // dropped key would give -1.
        QCOMPARE(page.counts.value("overdue", -1), 0);
        QVERIFY(CrmMeetingPage::fromJson(recordsJson(R"({"next":"?page=2"})")).hasMore);
        // A missing next means there is no further page, however large the count is.
        QVERIFY(!CrmMeetingPage::fromJson(recordsJson(R"({"count":90})")).hasMore);
    }

    void timelineAndFollowUp()
    {
        const CrmTimelineEntry e = CrmTimelineEntry::fromJson(
            recordsJson(R"({"id":1,"created_at":"2026-03-01T00:00:00Z","can_edit":null})"));
        QCOMPARE(e.eventType, QStringLiteral("SYSTEM"));
        QVERIFY(!e.canEdit);
        const CrmFollowUp f = CrmFollowUp::fromJson(recordsJson(
            R"({"id":1,"created_at":"2026-03-01T00:00:00Z","next_followup_date":"2026-02-30"})"));
        QCOMPARE(f.channel, QStringLiteral("OTHER"));
        QVERIFY(!f.nextFollowupDate);
    }

    void campaignReading()
    {
        // Empty text and the word soon both read as no date, and a null count as 0. The unknown
        // status PAUSED is still shown with the label Active.
        const CrmCampaign c = CrmCampaign::fromJson(recordsJson(
            R"({"id":3,"status":"PAUSED","start_date":"","end_date":"soon","meeting_count":null,
                "next_meeting_at":"2026-03-05T05:00:00Z"})"));
        QCOMPARE(c.priority, QStringLiteral("MEDIUM"));
        QCOMPARE(campaignStatusLabel(c.status), QStringLiteral("Active"));
        QVERIFY(!c.startDate && !c.endDate);
        QCOMPARE(c.meetingCount, 0);
        QVERIFY(!c.canEdit);
        QVERIFY(c.nextMeetingAt.has_value());
        // A null count is accepted above, but a count written as text fails the whole record.
        QVERIFY(recordsFails(
            [] { CrmCampaign::fromJson(recordsJson(R"({"id":3,"meeting_count":"4"})")); }));
        QVERIFY(recordsFails([] { CrmCampaign::fromJson(recordsJson(R"({"name":"x"})")); }));

        // Campaign 12 gives 2, its null associate adding nothing. The key x is not a number and is
        // dropped, while 13 is kept with 0 although its value is not an object. That leaves two
        // entries.
        const CrmCampaignPartyCounts counts = CrmCampaignPartyCounts::fromJson(recordsJson(
            R"({"campaigns":{"12":{"client":2,"associate":null},"x":{"client":5},"13":4}})"));
        QCOMPARE(counts.all, 0);
        QCOMPARE(counts.campaigns.size(), 2);
        QCOMPARE(counts.campaigns.value(12), 2);
        QCOMPARE(counts.campaigns.value(13, -1), 0);
    }

    // Drafted dates and times must be real; nothing rolls into the next month.
    void draftDates_data()
    {
        // An invalid QDate and -1 stand for a part that was not read. Date, hour and minute are
        // judged separately, as the rows with one bad part show.
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::newRow("plain") << "2026-2-3"
                               << "14:30" << QDate(2026, 2, 3) << 14 << 30;
        // The impossible day loses the date, but 09:00 is still read.
        QTest::newRow("30 February") << "2025-02-30"
                                     << "09:00" << QDate() << 9 << 0;
        QTest::newRow("month 13") << "2025-13-40"
                                  << "" << QDate() << -1 << -1;
        QTest::newRow("time appended") << "2026-03-05T10:00"
                                       << "14:30:00" << QDate() << -1 << -1;
        QTest::newRow("two parts, 2pm") << "2026-03"
                                        << "2pm" << QDate() << -1 << -1;
        // Hour 25 is dropped and minute 10 is kept. A valid day is enough for scheduledDatetime to
        // give a value, even without an hour.
        QTest::newRow("hour 25") << "2026-03-05"
                                 << "25:10" << QDate(2026, 3, 5) << -1 << 10;
    }
    void draftDates()
    {
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QDate, day);
        QFETCH(int, hour);
        QFETCH(int, minute);
        const CrmAiDraft d = CrmAiDraft::fromJson(
            QJsonObject{{"meeting", QJsonObject{{"date", date}, {"time", time}}}});
        QCOMPARE(d.date.value_or(QDate()), day);
        QCOMPARE(d.hour.value_or(-1), hour);
        QCOMPARE(d.minute.value_or(-1), minute);
        QCOMPARE(d.scheduledDatetime().has_value(), day.isValid());
    }

    void draftShape()
    {
        // Wrong shapes here fall back instead of failing. An empty kind means a meeting, a party
        // given as a list is no party, a candidate without a type is a client, a bare campaign
        // number gives no id, and an empty channel is CALL.
        const CrmAiDraft d = CrmAiDraft::fromJson(recordsJson(
            R"({"kind":"","party":["x"],"party_candidates":[{"id":4,"name":"Ravi"}],
                "clashes":[{"id":2,"title":"Sync","scheduled_datetime":"2026-03-05T05:00:00Z"}],
                "meeting":{"campaign":12,"meeting_type":null},"followup":{"channel":""}})"));
        QVERIFY(d.isMeeting());
        QVERIFY(!d.party);
        QCOMPARE(d.partyCandidates.first().type, QStringLiteral("client"));
        QCOMPARE(d.clashes.first().title, QStringLiteral("Sync"));
        QVERIFY(!d.campaignId);
        QVERIFY(!d.meetingType);
        QCOMPARE(d.channel, QStringLiteral("CALL"));
        QVERIFY(!CrmAiDraft::fromJson(recordsJson(R"({"kind":"followup"})")).isMeeting());
        // Unlike the list above, a party that is an object must have an id, or the draft fails.
        QVERIFY(
            recordsFails([] { CrmAiDraft::fromJson(recordsJson(R"({"party":{"name":"x"}})")); }));

        const CrmAiParty named = CrmAiParty::fromJson(recordsJson(R"({"id":1,"name":"Asha"})"));
        QCOMPARE(named.withName("Other").name, QStringLiteral("Asha"));
        QCOMPARE(CrmAiParty::fromJson(recordsJson(R"({"id":1})")).withName("Ravi").name,
                 QStringLiteral("Ravi"));
    }

    void briefingInsightAndMoods()
    {
        QVERIFY(
            CrmBriefing::fromJson(recordsJson(R"({"headline":"Quiet day","today_meetings":[]})"))
                .isEmpty());
        // One bad entry fails the whole briefing; it is not skipped.
        QVERIFY(recordsFails(
            [] { CrmBriefing::fromJson(recordsJson(R"({"overdue_meetings":[{"title":"x"}]})")); }));
        const CrmPartyInsight i = CrmPartyInsight::fromJson(recordsJson(R"({"mood":"COLD"})"));
        QCOMPARE(i.actionKind, QStringLiteral("none"));
        QVERIFY(!i.actionChannel && !i.actionDate);
        // Ranks are case-sensitive: UNHAPPY is 0, but unhappy gets 5, the same as HAPPY and an
        // empty mood.
        QCOMPARE(crmMoodRank(QStringLiteral("UNHAPPY")), 0);
        QCOMPARE(crmMoodRank(QStringLiteral("unhappy")), 5);
        QCOMPARE(crmMoodRank(QStringLiteral("HAPPY")), 5);
        QCOMPARE(crmMoodRank(QString()), 5);
        QCOMPARE(crmMoodStyle(QStringLiteral("COLD"))->label, QStringLiteral("Gone cold"));
    }

    void summaryNotes()
    {
        const CrmAiSummary s = CrmAiSummary::fromJson(recordsJson(
            R"({"summary":"Agreed on pricing","action_items":["Send deck",3],
                "next_followup":{"date":"2025-3-7","channel":"","reason":"Decide"}})"));
        QCOMPARE(*s.nextFollowupDate, QDate(2025, 3, 7));
        QCOMPARE(s.channel, QStringLiteral("CALL"));
        // Action items follow the summary after a blank line, one bullet each, and the number 3 is
        // written as text. Without items the heading is left out too, as the next record shows.
        QCOMPARE(s.notesText(),
                 QStringLiteral("Agreed on pricing\n\nAction items:\n• Send deck\n• 3"));
        const CrmAiSummary bare =
            CrmAiSummary::fromJson(recordsJson(R"({"summary":"Short","next_followup":"x"})"));
        QCOMPARE(bare.notesText(), QStringLiteral("Short"));
        QVERIFY(!bare.nextFollowupDate);
        QVERIFY(!CrmAiSummary::fromJson(recordsJson(R"({"next_followup":{"date":"2025-03-x"}})"))
                     .nextFollowupDate);
    }

    void partyAndPeople()
    {
        // Flags differ in their defaults: a null is_active and a missing can_work read as true,
        // while has_mobile given as text reads as false. The name is trimmed, and the type Client
        // with a capital is not taken for a client.
        const CrmPartyProfile p = CrmPartyProfile::fromJson(recordsJson(
            R"({"type":"Client","id":12.0,"name":"  Asha ","has_mobile":"true","is_active":null,
                "products":[1,2]})"));
        QCOMPARE(p.id, 12);
        QCOMPARE(p.name, QStringLiteral("Asha"));
        QVERIFY(!p.isClient());
        QVERIFY(p.isActive && p.canWork && !p.hasMobile);
        QCOMPARE(p.products, QStringList({"1", "2"}));

        const CrmMeetingEmployee e =
            CrmMeetingEmployee::fromJson(recordsJson(R"({"id":4,"depth":2.7,"is_me":1})"));
        QCOMPARE(e.depth, 2);
        QVERIFY(!e.isMe);
        // A fraction in an id is refused, whereas the depth of 2.7 above is cut to 2.
        QVERIFY(recordsFails([] { CrmMeetingEmployee::fromJson(recordsJson(R"({"id":4.5})")); }));
        const CrmMeetingEmployeeOptions opts = CrmMeetingEmployeeOptions::fromJson(
            recordsJson(R"({"can_filter":"yes","whole_org":true})"));
        QVERIFY(!opts.canFilter && opts.wholeOrg && opts.employees.isEmpty());

        const CrmPartyDirectoryPage dir =
            CrmPartyDirectoryPage::fromJson(recordsJson(R"({"has_more":1,"counts":{"client":2}})"));
        QVERIFY(!dir.hasMore);
        QCOMPARE(dir.counts.value("client"), 2);
    }

    // The development backend's employee options read whole, so the filter can be clicked
    // through (its meeting pages are checked against the running backend by the harness).
    void devFixturesRead()
    {
        QFile options(QStringLiteral(NORVANE_FIXTURES_DIR "/../../tools/devserver/fixtures/crm/"
                                     "meetings_list/employee_options.json"));
        // Checked on its own so that a missing file is reported as such and not as a false
        // canFilter.
        QVERIFY(options.open(QIODevice::ReadOnly));
        QVERIFY(
            CrmMeetingEmployeeOptions::fromJson(QJsonDocument::fromJson(options.readAll()).object())
                .canFilter);
    }

    void contactViewReport()
    {
        const CrmContactViewReport r = CrmContactViewReport::fromJson(recordsJson(
            R"({"viewers":[{"id":7.0,"name":"Ravi"}],
                "rows":[{"party_type":"Client","mobile":null,"total":3}]})"));
        QVERIFY(!r.count && !r.hasMore);
        QCOMPARE(r.viewers.first().id, 7);
        QCOMPARE(r.rows.first().mobile, 0);
        QVERIFY(!r.rows.first().lastViewedAt);
        QVERIFY(!r.rows.first().isClient());
        // A viewer without an id fails the whole report, although the rows above may have null or
        // missing members.
        QVERIFY(recordsFails(
            [] { CrmContactViewReport::fromJson(recordsJson(R"({"viewers":[{"name":"x"}]})")); }));
    }
};

NORVANE_TEST(TstMeetingRecords)

#include "tst_meetings_service_records.moc"
