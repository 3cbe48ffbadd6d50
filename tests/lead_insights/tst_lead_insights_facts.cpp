/*
 * Checks the plain functions behind the insights page without a backend or a window: the texts and
 * tones of a lead row, the figures on the cards, the chart scales and the pager's numbers. The
 * process runs in a Los Angeles time zone while expected values are India days and times, so code
 * that used the machine's zone would give other results. Tests that depend on the present pin the
 * clock through seenAt first, and that clock stays pinned until another test or cleanupTestCase
 * changes it.
 */
#include "features/lead_insights/widgets/insights_charts.h"
#include "support/norvane_test.h"

#include "core/utils/date_utils.h"
#include "features/lead_insights/models/insights_figures.h"
#include "features/lead_insights/models/lead_insights.h"
#include "features/lead_insights/models/lead_row_facts.h"

#include <QTest>
#include <QTimeZone>
#include <ctime>

using namespace lead_row_facts;
using namespace insights_figures;

namespace {

// 10 March 2024, hh:mm India time, as a UTC instant.
QDateTime ist(int day, int hour, int minute, int second = 0)
{
    // 19800 seconds is the +05:30 offset. ist(10, 0, 10) is 00:10 on 10 March in India and comes
    // back as 18:40 UTC on 9 March.
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second), QTimeZone(19800)).toUTC();
}

// A lead with just an id, a name and a status; the other fields keep their defaults, and each test
// sets the one it is about.
Lead lead(const QString &status = "NEW")
{
    Lead l;
    l.id = 1;
    l.name = "Asha";
    l.status = status;
    return l;
}

} // namespace

// The row facts with the machine in a zone far from India, and the cards' figures.
class TstLeadInsightsFacts : public QObject
{
    Q_OBJECT
    QByteArray m_tz;

    void seenAt(const QDateTime &now)
    {
        // The lambda holds its own copy of the instant, so the argument may be a temporary.
        date_utils::setClockForTesting([now] { return now; });
    }

private slots:
    // A trend curve never dips below a zero day or above a peak between two points.
    void trendCurveStaysBetweenItsPoints()
    {
        // y grows downwards: 100 is the zero line, 0 the peak.
        const QList<QPointF> points{{0, 100}, {10, 100}, {20, 0}, {30, 100}, {40, 100}, {50, 50}};
        // Flat stretches, a sharp peak and a last point halfway up: the places where a smoothed
        // curve would overshoot its points.
        const QPainterPath curve = trendCurve(points, 0.25);
        // Takes 201 samples along the path, both ends included. The small tolerance allows for
        // floating-point rounding at the limits.
        for (int i = 0; i <= 200; ++i) {
            const QPointF at = curve.pointAtPercent(i / 200.0);
            QVERIFY2(at.y() <= 100.0 + 1e-6 && at.y() >= -1e-6, qPrintable(QString::number(at.y())));
        }
        QCOMPARE(curve.elementCount() > 0, true);
        QCOMPARE(curve.currentPosition(), QPointF(50, 50));
    }

    void initTestCase()
    {
        // An unset and an empty variable look the same here; cleanupTestCase restores both as
        // unset.
        m_tz = qgetenv("TZ");
        qputenv("TZ", "America/Los_Angeles");
        // The C library reads TZ again only when told to, so the change would otherwise not
        // reliably reach local time.
        tzset();
        // Stops the run if the zone change did not take effect, since the India-day checks would
        // then prove nothing.
        QVERIFY(QDateTime(QDate(2024, 3, 10), QTime(12, 0)).offsetFromUtc() != 19800);
    }
    void cleanupTestCase()
    {
        if (m_tz.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_tz);
        tzset();
        date_utils::setClockForTesting({});
    }

    void idleThreshold()
    {
        const QDateTime now = ist(10, 12, 0);
        seenAt(now);
        LeadActivity a;
        // Exactly seven days, 604800 seconds, is not yet idle; one second more is. The tone
        // changes from dark to red at the same point.
        a.lastActivityAt = now.addSecs(-7 * 24 * 3600);
        QVERIFY(!isIdle(lead(), a, 7));
        QCOMPARE(LastActivity::of(lead(), &a, 7).tone, tone::dark);
        a.lastActivityAt = now.addSecs(-7 * 24 * 3600 - 1);
        QVERIFY(isIdle(lead(), a, 7));
        QCOMPARE(LastActivity::of(lead(), &a, 7).tone, tone::red);
        // A converted lead does not become idle, even with the activity time that made the NEW
        // lead idle.
        QVERIFY(!isIdle(lead("CONVERTED"), a, 7));
        // The later of assignment and activity counts.
        a.assignedAt = now.addSecs(-3600);
        // The activity is still over seven days old, but the assignment an hour ago is later and
        // resets the wait.
        QVERIFY(!isIdle(lead(), a, 7));
        LeadActivity none;
        // Assigned nine days ago with no activity since: the text says so, and red follows from
        // nine days being over the limit of seven.
        none.assignedAt = now.addDays(-9);
        const LastActivity noneYet = LastActivity::of(lead(), &none, 7);
        QCOMPARE(noneYet.text, QStringLiteral("None yet"));
        QCOMPARE(noneYet.tone, tone::red);
        // No activity record at all gives a dash, unlike a record without activity, which reads
        // "None yet".
        QCOMPARE(LastActivity::of(lead(), nullptr, 7).text, QStringLiteral("—"));
    }

    void agoCountsIndiaDays()
    {
        // Twenty minutes apart, but across midnight in India. Both instants fall on 9 March in UTC
        // and in Los Angeles, so "Yesterday" can only come from counting India days.
        seenAt(ist(10, 0, 10));
        QCOMPARE(LastActivity::ago(ist(9, 23, 50)), QStringLiteral("Yesterday"));
        seenAt(ist(10, 10, 30));
        QCOMPARE(LastActivity::ago(ist(10, 10, 5)), QStringLiteral("Today, 10:05 AM"));
        // Day counts run up to 29; from 30 days back the date is written out. 30 days before 10
        // March 2024 is 9 February, as that February has 29 days.
        QCOMPARE(LastActivity::ago(ist(10, 10, 5).addDays(-29)), QStringLiteral("29d ago"));
        QCOMPARE(LastActivity::ago(ist(10, 10, 5).addDays(-30)), QStringLiteral("9 Feb 2024"));
        // Later than the pinned 10:30 but on the same India day, so a time ahead still reads as
        // today.
        QCOMPARE(LastActivity::ago(ist(10, 23, 0)), QStringLiteral("Today, 11:00 PM"));
    }

    void nextStep_data()
    {
        QTest::addColumn<QString>("followUp");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("tone");
        QTest::newRow("none") << "" << "No follow-up" << tone::grey;
        QTest::newRow("date one day back") << "2024-03-09" << "9 Mar · 1d overdue" << tone::red;
        QTest::newRow("date today") << "2024-03-10" << "Today" << tone::amber;
        QTest::newRow("date ahead") << "2024-03-12" << "12 Mar" << tone::dark;
        // 9 Mar 20:00 UTC is 10 Mar 01:30 in India: due today, not overdue.
        QTest::newRow("zoned on its India day") << "2024-03-09T20:00:00Z" << "Today" << tone::amber;
        // 10:00 at +05:30 on 9 March lies 23 hours before the pinned time, and is overdue because
        // its India day is the day before.
        QTest::newRow("zoned a day back") << "2024-03-09T10:00:00+05:30" << "9 Mar · 1d overdue"
                                          << tone::red;
        // Text that cannot be read as a date is handled like a lead without a follow-up.
        QTest::newRow("unreadable") << "soon" << "No follow-up" << tone::grey;
    }
    void nextStep()
    {
        QFETCH(QString, followUp);
        QFETCH(QString, text);
        QFETCH(QColor, tone);
        seenAt(ist(10, 9, 0));
        Lead l = lead();
        // The empty row leaves the field unset and does not store an empty string.
        if (!followUp.isEmpty())
            l.nextFollowUp = followUp;
        const NextStep step = NextStep::of(l);
        QCOMPARE(step.text, text);
        QCOMPARE(step.tone, tone);
        // A lost lead has no next step, so the dash replaces the text for every row, overdue ones
        // included.
        l.status = "LOST";
        QCOMPARE(NextStep::of(l).text, QStringLiteral("—"));
    }

    void meetings()
    {
        seenAt(ist(10, 15, 0));
        Lead l = lead();
        // 9:30 is already past at the pinned 15:00, but a meeting earlier on the same India day is
        // not yet reported as not closed.
        l.nextMeetingAt = QStringLiteral("2024-03-10T09:30:00+05:30");
        NextStep s = NextStep::of(l);
        QCOMPARE(s.meeting, std::optional<QString>("Meeting 10 Mar, 9:30 AM"));
        QCOMPARE(s.meetingTone, tone::slate);
        l.nextMeetingAt = QStringLiteral("2024-03-09T18:00:00Z"); // 9 Mar 23:30 India
        s = NextStep::of(l);
        QCOMPARE(s.meeting, std::optional<QString>("Meeting 9 Mar · not closed"));
        QCOMPARE(s.meetingTone, tone::amber);
    }

    void statusDetails()
    {
        Lead l = lead("NOT_CONNECTED");
        // With no attempts and no nurture mark there is no detail at all, rather than "0
        // attempts".
        QCOMPARE(statusDetail(l), std::nullopt);
        l.contactAttempts = 1;
        QCOMPARE(statusDetail(l), std::optional<QString>("1 attempt"));
        l.contactAttempts = 3;
        l.isNurture = true;
        QCOMPARE(statusDetail(l), std::optional<QString>("3 attempts · Nurture"));
        Lead lost = lead("LOST");
        lost.lostProduct = "IEPF";
        // A note of blanks counts as no note.
        lost.lostNote = "   ";
        QVERIFY(lostWords(lost).isEmpty());
        // Notes are trimmed and empty ones dropped, so one entry remains of the two.
        lost.lostNotes = {{"IEPF", " too costly "}, {"UNLISTED_SHARE", ""}};
        QCOMPARE(lostWords(lost), QStringList{"too costly"});
        QCOMPARE(lostWords(lead("NEW")), QStringList{});
    }

    void assignment()
    {
        seenAt(ist(10, 9, 0));
        Lead l = lead();
        l.createdAt = "2024-03-05T23:00:00+05:30";
        LeadActivity a;
        a.assignedAt = ist(5, 23, 30);
        // Created at 23:00 and assigned at 23:30 on the same India day: the note would add
        // nothing, so it is empty.
        QCOMPARE(assignmentNote(l, &a), QString());
        a.assignedAt = ist(6, 0, 30); // the next India day
        QCOMPARE(assignmentNote(l, &a), QStringLiteral("Assigned 6 Mar"));
        // With a creation time that cannot be read there is no day to compare with, so the
        // assignment day is shown.
        l.createdAt = "garbage";
        a.assignedAt = ist(5, 23, 30);
        QCOMPARE(assignmentNote(l, &a), QStringLiteral("Assigned 5 Mar"));
    }

    void tiles()
    {
        LeadInsights li;
        li.summary.total = 8;
        li.summary.open = 1;
        QList<Tile> t = summaryTiles(li);
        QCOMPARE(t.size(), 5);
        // 1 of 8 is 12.5%, rounded up to 13.
        QCOMPARE(t.at(1).sub, QStringLiteral("13% of total"));
        QCOMPARE(t.at(0).sub, QStringLiteral("no sources"));
        li.bySource = {SourceBreakdown{}};
        QCOMPARE(summaryTiles(li).at(0).sub, QStringLiteral("1 sources"));
        // With a total of zero there is nothing to divide by: the shares become dashes, while the
        // rate tile still shows a figure.
        li.summary = {};
        t = summaryTiles(li);
        QCOMPARE(t.at(1).sub, QStringLiteral("—"));
        QCOMPARE(t.at(2).sub, QStringLiteral("—"));
        QCOMPARE(t.at(3).sub, QStringLiteral("—"));
        QCOMPARE(t.at(4).value, QStringLiteral("0.0%"));
        QCOMPARE(t.at(4).sub, QStringLiteral("0 of 0 won"));
    }

    void tileLines_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("perLine");
        // The rows sit on both sides of each limit: five tiles from 1000 up, three from 640 to
        // 999, two below 640.
        QTest::newRow("1000") << 1000 << 5;
        QTest::newRow("999") << 999 << 3;
        QTest::newRow("640") << 640 << 3;
        QTest::newRow("639") << 639 << 2;
    }
    void tileLines()
    {
        QFETCH(int, width);
        QFETCH(int, perLine);
        QCOMPARE(tilesPerLine(width), perLine);
        // The gaps of 12 between tiles come off first. For 1000 and five tiles that is (1000 - 48)
        // / 5, in whole numbers 190.
        QCOMPARE(tileWidth(width, perLine), (width - (perLine - 1) * 12) / perLine);
    }

    void chartFigures()
    {
        QCOMPARE(barFill(10, 10), 1.0);
        QCOMPARE(barFill(5, 10), 0.5);
        QCOMPARE(barFill(0, 10), 0.0);
        // A largest count of zero gives an empty bar and no division by zero.
        QCOMPARE(barFill(0, 0), 0.0);
        // Halves round up: 12.5 becomes 13 and 87.5 becomes 88, so shares of one whole may add up
        // to 101.
        QCOMPARE(percentOf(1, 8), std::optional<qint64>(13));
        QCOMPARE(percentOf(7, 8), std::optional<qint64>(88));
        // These values fit a top one quarter above the peak, rounded up: 3.75 to 4, 5 to 5, 12.5
        // to 13. A peak of zero still gets a scale of 4, so the axis has a height.
        QCOMPARE(trendYMax(3), 4);
        QCOMPARE(trendYMax(4), 5);
        QCOMPARE(trendYMax(10), 13);
        QCOMPARE(trendYMax(0), 4);
        const auto labelled = [](int n) {
            QList<int> out;
            for (int i = 0; i < n; ++i)
                if (trendLabelled(i, n))
                    out.append(i);
            return out;
        };
        // The first and last points are labelled whatever the step. With 13 points the step of 3
        // ends on index 12 by itself; with 14 the last index, 13, is added right next to 12. At 31
        // points the step has grown to 6.
        QCOMPARE(labelled(13), (QList<int>{0, 3, 6, 9, 12}));
        QCOMPARE(labelled(14), (QList<int>{0, 3, 6, 9, 12, 13}));
        QCOMPARE(labelled(15), (QList<int>{0, 3, 6, 9, 12, 14}));
        QCOMPARE(labelled(31), (QList<int>{0, 6, 12, 18, 24, 30}));
        QVERIFY(trendDotted(13) && trendDotted(14) && !trendDotted(15));
        // Source colours repeat: index 11 gets the colour of index 0 again.
        QCOMPARE(sourceColor(11), sourceColor(0));
        QCOMPARE(statusColor("PENDING_APPROVAL"), QColor(0x08, 0x91, 0xB2));
        QCOMPARE(statusColor("new"), QColor(0x64, 0x74, 0x8B));
    }

    void pager_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("7/1") << 7 << 1 << QList<int>{1, 2, 3, 4, 5, 6, 7};
        // 0 marks a gap. Up to seven pages are listed in full; from eight on the list keeps the
        // first page, the last page and those around the current one. A gap can stand for one page
        // only, as page 2 in the 8/4 row.
        QTest::newRow("8/1") << 8 << 1 << QList<int>{1, 2, 3, 4, 0, 8};
        QTest::newRow("8/4") << 8 << 4 << QList<int>{1, 0, 3, 4, 5, 0, 8};
        QTest::newRow("8/6") << 8 << 6 << QList<int>{1, 0, 5, 6, 7, 8};
        QTest::newRow("10/5") << 10 << 5 << QList<int>{1, 0, 4, 5, 6, 0, 10};
        QTest::newRow("20/20") << 20 << 20 << QList<int>{1, 0, 17, 18, 19, 20};
    }
    void pager()
    {
        QFETCH(int, count);
        QFETCH(int, page);
        QFETCH(QList<int>, shown);
        QCOMPARE(pagerNumbers(page, count), shown);
        // The last page need not be full: 101 to 120 is 20 rows.
        QCOMPARE(pagerRangeText(101, 120, 120), QStringLiteral("101–120 of 120"));
    }
};

NORVANE_TEST(TstLeadInsightsFacts)

#include "tst_lead_insights_facts.moc"
