/*
 * Checks the follow-up rules without a window or a backend: how a lead's dates, stars and meetings
 * become a score, a band and labels, and how the controller filters, sorts, counts and pages the
 * list. Leads come from the fixture as JSON with dates relative to kToday, and the clock is fixed
 * for the whole run so that labels such as Due today do not change with the day. Controller tests
 * put their leads in with setLeadsForTesting and then read filteredLeads, from which pageOf cuts
 * one page.
 */
#include "followups_fixture.h"
#include "support/norvane_test.h"

#include "features/lead_followups/models/followup_controller.h"
#include "features/lead_followups/models/followup_insights.h"
#include "features/lead_followups/screens/followup_screen.h"
#include "features/lead_followups/widgets/followup_lead_card.h"

#include <QSet>
#include <QTest>

using namespace followups_test;
using namespace followup_insights;

// Insights, score, labels, and the controller's filters, sort and pages.
class TstFollowUpRules : public QObject
{
    Q_OBJECT

    static QList<qint64> ids(const QList<QJsonObject> &leads)
    {
        // The order of the leads is kept, so comparing two id lists checks the sort as well as the
        // filter.
        QList<qint64> out;
        for (const auto &l : leads)
            out.append(l.value("id").toInteger());
        return out;
    }

private slots:
    void initTestCase() { fixClock(); }
    void cleanupTestCase() { date_utils::setClockForTesting({}); }

    // Each row holds a lead and the three results expected from it. Rows that differ in one input
    // show its effect: a due date 20 days off scores 15 alone, 40 with a meeting in 3 days, 65
    // with one in 2 days and 75 with a missed one.
    void score_data()
    {
        QTest::addColumn<QJsonObject>("lead");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("followUpLabel");
        QTest::addColumn<QString>("meetingLabel");
        // A late lead expects 70 plus the days overdue, so one day gives 71. The next row shows
        // that the growth stops: 45 days give 90, not 115.
        QTest::newRow("due yesterday") << lead(1, "A", day(-1)) << 71 << "Overdue · 1d" << "No meeting";
        QTest::newRow("due 45 days ago") << lead(1, "A", day(-45)) << 90 << "Overdue · 45d" << "No meeting";
        QTest::newRow("due today, 5 stars") << lead(1, "A", day(0), 5) << 92 << "Due today" << "No meeting";
        QTest::newRow("tomorrow") << lead(1, "A", day(1)) << 34 << "Tomorrow" << "No meeting";
        QTest::newRow("in 20 days") << lead(1, "A", day(20)) << 15 << "In 20d" << "No meeting";
        QTest::newRow("meeting live, 5 stars")
            << lead(1, "A", day(20), 5, {meeting(0, "IN_PROGRESS")}) << 100 << "In 20d" << "Live now";
        // Without a follow-up date the age of the lead counts: created two days before kToday it
        // expects 60, while the row after it, with no creation time, expects 45.
        QJsonObject fresh = lead(1, "A");
        fresh.insert("created_at", kToday.addDays(-2).toString(Qt::ISODate) + "T06:00:00Z");
        QTest::newRow("fresh, 2 days old") << fresh << 60 << "Not set" << "No meeting";
        QJsonObject unparsable = lead(1, "A", "soon");
        unparsable.remove("created_at");
        QTest::newRow("unparsable, no creation") << unparsable << 45 << "Not set" << "No meeting";
        QTest::newRow("meeting in 2 days") << lead(1, "A", day(20), 0, {meeting(2)}) << 65
                                           << "In 20d" << "14 Jun, 11:00 AM";
        QTest::newRow("meeting in 3 days") << lead(1, "A", day(20), 0, {meeting(3)}) << 40
                                           << "In 20d" << "15 Jun, 11:00 AM";
        // Yesterday's meeting was not passed as completed, so it counts as missed and wins over
        // the completed one from five days ago.
        QTest::newRow("missed beats held")
            << lead(1, "A", day(20), 0, {meeting(-5, "COMPLETED"), meeting(-1)}) << 75 << "In 20d"
            << "Missed · 11 Jun";
        // A scheduled meeting without a date cannot be placed in time, so it gets no label and
        // leaves the score at the 15 of the due date.
        QTest::newRow("undated scheduled is none")
            << lead(1, "A", day(20), 0, {QJsonObject{{"status", "SCHEDULED"}}}) << 15 << "In 20d"
            << "No meeting";
    }
    void score()
    {
        // The fetched lead hides the fixture function of the same name, so lead() cannot be called
        // inside this slot.
        QFETCH(QJsonObject, lead);
        QFETCH(int, score);
        QFETCH(QString, followUpLabel);
        QFETCH(QString, meetingLabel);
        QCOMPARE(priorityScoreOf(lead), score);
        QCOMPARE(followUpInsightOf(lead).label(), followUpLabel);
        QCOMPARE(meetingInsightOf(lead).label(), meetingLabel);
    }

    void bandsAndLabels()
    {
        // The checks sit on both sides of each edge: 80 is the lowest hot score and 55 the lowest
        // warm one.
        QCOMPARE(bandOf(80), PriorityBand::hot);
        QCOMPARE(bandOf(79), PriorityBand::warm);
        QCOMPARE(bandOf(55), PriorityBand::warm);
        QCOMPARE(bandOf(54), PriorityBand::normal);
        QCOMPARE(bandOf(priorityScoreOf(lead(1, "A", day(0), 5))), PriorityBand::hot);
        QCOMPARE(leadStatusLabel(QJsonValue("LMS_ONBOARDING")), QString("Lms onboarding"));
        QCOMPARE(leadStatusLabel(QJsonValue("NOT_CONNECTED")), QString("Attempted"));
        QCOMPARE(leadStatusLabel(QJsonValue()), QString("-"));
        // 23:45 UTC on 1 March is 2 March in India.
        QCOMPARE(istTime(QJsonValue("2025-03-01T23:45:00Z")),
                 date_utils::istMoment(QDate(2025, 3, 2), QTime(5, 15)));
        QCOMPARE(nextActionOf(lead(1, "A", day(-3))),
                 QString("Follow-up overdue by 3 days — call now and set a new date."));
    }

    void cardTexts()
    {
        // Surrounding and repeated spaces must not make empty words, and the third name is left
        // out.
        QCOMPARE(followup_card::initials("  asha   rani  kumar "), QString("AR"));
        QCOMPARE(followup_card::initials(""), QString("?"));
        QJsonObject one = lead(1, "A");
        one.insert("followups", QJsonArray{QJsonObject{{"note", "n"}}});
        QCOMPARE(followup_card::historyText(one), QString("1 follow-up · 0 meetings"));
        QCOMPARE(followup_card::contactLine(QJsonObject{{"name", "x"}}), QString());
        // The creation time is a UTC moment and moves to India time, 04:30 to 10:00. The follow-up
        // time is already a local clock time and must not be shifted, so 14:30 shows as 02:30 PM.
        const QString meta = followup_card::historyMeta(
            {{"note", "n"}, {"created_at", "2025-03-01T04:30:00Z"}, {"follow_up_date", "2025-03-05"},
             {"follow_up_time", "14:30:00"}});
        QCOMPARE(meta, QString("Logged 01 Mar 2025, 10:00 AM  ·  → next on 05 Mar 2025, 02:30 PM"));
    }

    void paging()
    {
        FollowUpController c;
        QList<QJsonObject> eleven;
        for (int i = 1; i <= 11; ++i)
            eleven.append(lead(i, QString("L%1").arg(i), day(5)));
        c.setLeadsForTesting(eleven);
        // An empty list still has one page. With ten leads to a page, the eleventh opens a second
        // page, which is number 1 because pages count from 0.
        QCOMPARE(c.pageCountFor(0), 1);
        QCOMPARE(c.pageCountFor(10), 1);
        QCOMPARE(c.pageCountFor(11), 2);
        c.goToPage(1);
        const auto filtered = c.filteredLeads();
        QCOMPARE(FollowUpScreen::resultsText(11, c.shownPage(11), c.pageSize()),
                 QString("Showing 11–11 of 11 leads"));
        QCOMPARE(c.pageOf(filtered).size(), 1);
        c.goToPage(4);
        QCOMPARE(c.shownPage(11), 1); // clamped; currentPage stays
        QCOMPARE(c.currentPage(), 4);
        // A new order puts other leads on each page, so changing the sort goes back to the first
        // one.
        c.setSortBy("NAME");
        QCOMPARE(c.currentPage(), 0);

        // -1 marks a gap. The window holds the first page, the last page and the current one with
        // its neighbours: for page 4 of 10 that is 0, then 3 to 5, then 9, with a gap on both
        // sides.
        QCOMPARE(FollowUpController::pageWindow(4, 10), (QList<int>{0, -1, 3, 4, 5, -1, 9}));
        QCOMPARE(FollowUpController::pageWindow(0, 10), (QList<int>{0, 1, -1, 9}));
        QCOMPARE(FollowUpController::pageWindow(9, 10), (QList<int>{0, -1, 8, 9}));
        QCOMPARE(FollowUpController::pageWindow(1, 3), (QList<int>{0, 1, 2}));
        QCOMPARE(FollowUpScreen::resultsText(0, 0, 10), QString("Showing 0–0 of 0 leads"));
    }

    void equalScoresPageOnce()
    {
        FollowUpController c;
        QList<QJsonObject> leads;
        // Ids out of order, every score equal.
        for (int i = 0; i < 25; ++i)
            leads.append(lead((i * 7) % 25 + 1, "Same", day(3)));
        // 7 and 25 share no factor, so the loop above gives each id from 1 to 25 once, starting 1,
        // 8, 15, 22, 4.
        c.setLeadsForTesting(leads);
        QSet<qint64> seen;
        // The list is asked for again on each page. If equal scores had no fixed order, a lead
        // could appear on two pages and another on none. The 25 leads fill pages of 10, 10 and 5.
        for (int p = 0; p < 3; ++p) {
            c.goToPage(p);
            for (qint64 id : ids(c.pageOf(c.filteredLeads()))) {
                QVERIFY2(!seen.contains(id), "a lead is shown twice");
                seen.insert(id);
            }
        }
        QCOMPARE(seen.size(), 25);
    }

    void sortsAndFocus()
    {
        FollowUpController::Options o;
        o.leadId = 7;
        FollowUpController c(o);
        c.setLeadsForTesting({lead(1, "b", "2024-05-01"), lead(2, "a"), lead(3, "c", "2024-04-30"),
                              lead(7, "z", day(30))});
        c.setSortBy("DUE");
        // Lead 7, which the controller was opened for, goes ahead of the date order. The others
        // follow by date, 30 April before 1 May, and lead 2 without a date comes last.
        QCOMPARE(ids(c.filteredLeads()), (QList<qint64>{7, 3, 1, 2}));
        c.setActiveStatus("FRESH");
        QCOMPARE(ids(c.filteredLeads()), (QList<qint64>{2})); // lead 7 filtered out: nothing moves
        QVERIFY(c.isExpanded(7));
    }

    void filtersAndCounts()
    {
        FollowUpController c;
        QList<QJsonObject> leads{lead(1, "Hot", day(-20)), lead(2, "Warm", day(-9)),
                                 lead(3, "None", QJsonValue()), lead(4, "Met", day(4), 0, {meeting(-1)})};
        // The single team passed below has the id 9 and ends up selected, so the leads carry the
        // same id to belong to it.
        for (auto &l : leads)
            l.insert("assigned_tl_id", 9);
        c.setLeadsForTesting(
            leads,
            {QJsonObject{{"tl_id", 9}, {"tl", "Ravi"}, {"users", QJsonArray{}}}});
        QCOMPARE(c.counts().value("hot"), 1); // 90 hot, 79 warm
        QCOMPARE(c.counts().value("overdue"), 2);
        c.setActiveStatus("HOT");
        QCOMPARE(ids(c.filteredLeads()), (QList<qint64>{1}));
        c.setActiveStatus("OVERDUE");
        QCOMPARE(c.counts().value("total"), 4); // the tile does not count itself out
        // Unlike the total, the meeting counts follow the chosen status. Leads 1 and 2 are overdue
        // and have no meeting; lead 4 is not overdue, so its missed meeting drops out.
        QCOMPARE(c.meetingCounts().value(MeetingState::none), 2);
        QCOMPARE(c.meetingCounts().value(MeetingState::missed), 0);
        // The status has to go back to ALL first, or lead 3, which is not overdue, would be
        // missing from the next result.
        c.setActiveStatus("ALL");
        c.setActiveMeetingStatus("NONE");
        QCOMPARE(ids(c.filteredLeads()), (QList<qint64>{1, 2, 3}));
        c.setActiveMeetingStatus("MISSED");
        QCOMPARE(ids(c.filteredLeads()), (QList<qint64>{4}));
        c.clearFilters();
        QVERIFY(!c.hasActiveFilters());
        QCOMPARE(c.selectedTlId(), std::optional<qint64>(9)); // the only team stays chosen
        // The search ignores surrounding spaces and letter case, so this finds "Warm".
        c.setSearchText("  WAR ");
        QCOMPARE(ids(c.filteredLeads()), (QList<qint64>{2}));
    }

    void localFollowUp()
    {
        FollowUpController c;
        c.setLeadsForTesting({lead(5, "Asha", day(-3))});
        // Reading the count before the change means that a count kept from here would fail the
        // check after it.
        QCOMPARE(c.counts().value("overdue"), 1);
        c.addFollowupLocally(day(0), QString("09:05"), 5, "Called");
        const QJsonObject l = c.leads().first();
        QCOMPARE(followUpInsightOf(l).label(), QString("Due today"));
        QCOMPARE(l.value("last_note").toString(), QString("Called"));
        // The time goes in as 09:05 and is stored with seconds.
        QCOMPARE(l.value("followups").toArray().first().toObject().value("follow_up_time").toString(),
                 QString("09:05:00"));
        QCOMPARE(c.counts().value("today"), 1);
        QCOMPARE(FollowUpController::headline(c.counts(), c.meetingCounts()),
                 QString("1 follow-up due today."));
        c.addFollowupLocally(day(0), std::nullopt, 99, "nobody"); // unknown lead: ignored
        QCOMPARE(c.leads().size(), 1);
    }
};

// Q_OBJECT stands in a .cpp here, so the moc output included below is needed for the class to
// link.
NORVANE_TEST(TstFollowUpRules)

#include "tst_followup_rules.moc"
