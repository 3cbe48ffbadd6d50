/*
 * Runs the functions of leave_approval on small hand-built JSON entries, with no window or
 * backend. One test merges the two queues and reads marks off the result, others turn an entry
 * into its title, dates, figure and waiting text, and the rest walk the paid-days chooser and
 * compose the messages. The functions with `_data` endings fill a table, and QtTest runs the test
 * of the same name once for each row. Entries carry just the keys a case needs, so a missing key
 * is often the point of the row.
 */
#include "support/norvane_test.h"

#include "features/leave/models/leave_approval_rules.h"

#include <QJsonArray>
#include <QTest>

using namespace leave_approval;

// How the approver's queue reads its entries, chooses paid days and reports decisions.
class TstLeaveApprovalRules : public QObject
{
    Q_OBJECT

private slots:
    void queueOrderAndShortLeaveMark()
    {
        // Leave 1 and short leave 1 share an id on purpose: only the short mark tells them apart
        // once the lists are merged. The short leave was applied for on 1 March, the leave on 3
        // March, so the short one must come first although its list is passed second.
        const QJsonArray leaves{QJsonObject{{"id", 1}, {"applied_on", "2026-03-03T10:00:00Z"}},
                                QJsonObject{{"id", 2}}};
        const QJsonArray shorts{QJsonObject{{"id", 1}, {"applied_on", "2026-03-01T10:00:00Z"},
                                            {"is_backdated", true},
                                            {"unpaid_overflow_of_name", "Emergency"},
                                            {"unpaid_on_approval", 2}}};
        const QList<QJsonObject> queue = mergeQueue(leaves, shorts);
        QCOMPARE(queue.size(), 3);
        QVERIFY(isShort(queue[0]));
        QCOMPARE(queue[1].value("id").toInt(), 1);
        QVERIFY(!isShort(queue[1]));
        QCOMPARE(queue[2].value("id").toInt(), 2); // no applied_on: last
        // A short leave never shows the backdated, pay or split notes.
        QVERIFY(!isBackdated(queue[0]));
        // The short entry does carry unpaid_on_approval 2, and a full-day leave with that value
        // would split, so it is the short mark that must win here.
        QVERIFY(!waitingOnPayDecision(queue[0]));
        QVERIFY(!splitsOnApproval(queue[0]));
    }

    void asks_data()
    {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("figure");
        QTest::newRow("full day, days as text")
            << QJsonObject{{"leave_type_name", "Casual Leave"}, {"from_date", "2026-03-03"},
                           {"to_date", "2026-03-04"}, {"days", "2.0"}}
            << "Casual Leave" << "3 – 4 Mar 2026" << "2 days";
        // Covers three fallbacks at once: no type name gives "Leave", equal dates collapse into
        // one, and a count of 1 drops the plural.
        QTest::newRow("one day, no portion key")
            << QJsonObject{{"from_date", "2026-03-03"}, {"to_date", "2026-03-03"}, {"days", 1}}
            << "Leave" << "3 Mar 2026" << "1 day";
        // There is no to_date here, and from_date is a full timestamp of which only the day is
        // shown.
        QTest::newRow("half day")
            << QJsonObject{{"leave_type_name", "Sick"}, {"day_portion", "FIRST_HALF"},
                           {"from_date", "2026-03-03T00:00:00Z"}, {"days", 0.5}}
            << "Sick" << "3 Mar 2026" << "0.5 day · Half Day";
        // The short mark is set by hand because ask() gets this entry without mergeQueue(). 90
        // minutes reads as 1h 30m.
        QTest::newRow("short leave")
            << QJsonObject{{"__short_leave", true}, {"date", "2026-03-03"}, {"minutes", 90}}
            << "Short leave" << "3 Mar 2026" << "1h 30m";
    }

    void asks()
    {
        QFETCH(QJsonObject, entry);
        const Ask a = ask(entry);
        QTEST(a.title, "title");
        QTEST(a.subtitle, "subtitle");
        QTEST(a.figure, "figure");
    }

    void waitingChip()
    {
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
        // Times are counted back from the fixed now, so the result does not depend on when the
        // test runs.
        const auto appliedAgo = [&](int hours) {
            return QJsonObject{{"applied_on", now.addSecs(-hours * 3600).toString(Qt::ISODate)}};
        };
        // Whole days of 24 hours count: 23 hours give no label, 25 give 1 day and 49 give 2 days.
        QCOMPARE(waitingLabel(appliedAgo(23), now), std::nullopt);
        QCOMPARE(waitingLabel(appliedAgo(25), now), std::optional<QString>("waiting 1 day"));
        QCOMPARE(waitingLabel(appliedAgo(49), now), std::optional<QString>("waiting 2 days"));
        // A date that cannot be parsed counts as no date, not as a long wait.
        QCOMPARE(waitingLabel(QJsonObject{{"applied_on", "soon"}}, now), std::nullopt);
        QCOMPARE(appliedLabel(QJsonObject{}), QStringLiteral("Applied —"));
    }

    void paidDaysChooser_data()
    {
        QTest::addColumn<QJsonValue>("days");
        QTest::addColumn<double>("unpaid");
        QTest::addColumn<QList<double>>("offered"); // every paid value reachable, ascending
        QTest::addColumn<double>("start");
        // The start is days less unpaid, 3 - 2 = 1, and each step moves one day.
        QTest::newRow("3 days, 2 unpaid") << QJsonValue(3) << 2.0 << QList<double>{0, 1, 2, 3} << 1.0;
        // The half day stays in every value, so the lowest choice is 0.5 and not 0: 2.5 - 1 = 1.5
        // to start, one step down to 0.5.
        QTest::newRow("2.5 days step 1") << QJsonValue("2.5") << 1.0 << QList<double>{0.5, 1.5, 2.5}
                                         << 1.5;
        // Here the step is half a day, since a whole one would overshoot the length.
        QTest::newRow("half a day") << QJsonValue(0.5) << 0.5 << QList<double>{0, 0.5} << 0.0;
        // 2 - 5 would be negative, so the start is held at 0.
        QTest::newRow("unpaid past the length") << QJsonValue(2) << 5.0 << QList<double>{0, 1, 2}
                                                << 0.0;
    }

    void paidDaysChooser()
    {
        QFETCH(QJsonValue, days);
        QFETCH(double, unpaid);
        QFETCH(QList<double>, offered);
        QFETCH(double, start);
        PaidDays p = paidDaysFor(QJsonObject{{"days", days}, {"unpaid_on_approval", unpaid}});
        QCOMPARE(p.paid, start);
        // Going to the bottom first lets the climb below record the full range in ascending order,
        // wherever the chooser started.
        while (p.canLower())
            p.lower();
        QList<double> seen{p.paid};
        while (p.canRaise()) {
            p.raise();
            seen << p.paid;
        }
        QCOMPARE(seen, offered);
        p.raise(); // disabled at the top: nothing moves
        QCOMPARE(p.paid, offered.last());
    }

    void chooserTextsAndDecisions()
    {
        PaidDays p = paidDaysFor(QJsonObject{{"days", 3}, {"unpaid_on_approval", 2}});
        QCOMPARE(p.paidText(), QStringLiteral("1 paid"));
        QCOMPARE(p.unpaidText(), QStringLiteral("2 unpaid (LWP)"));
        // The flags are, in order: short leave, approved, and paid. They are followed by the
        // optional paid days and the server's message, which is added after a full stop when it is
        // not empty.
        QCOMPARE(decisionText(false, true, false, 1.0, {}), QStringLiteral("Approved with 1 paid day"));
        QCOMPARE(decisionText(false, true, false, 1.5, "Balance raised"),
                 QStringLiteral("Approved with 1.5 paid days. Balance raised"));
        QCOMPARE(decisionText(false, true, true, std::nullopt, {}),
                 QStringLiteral("Approved, and those days are paid"));
        QCOMPARE(decisionText(true, false, false, std::nullopt, {}), QStringLiteral("Short leave rejected"));
        QCOMPARE(decisionText(false, true, false, std::nullopt, {}), QStringLiteral("Leave approved"));
        // The days as the server sent them start the pay confirmation.
        QVERIFY(approveAsPaidMessage(QJsonObject{{"days", "2.0"}, {"employee_code", "E7"}})
                    .startsWith(QStringLiteral("2.0 day(s) of emergency leave for E7 went past")));
    }
};

NORVANE_TEST(TstLeaveApprovalRules)

#include "tst_leave_approval_rules.moc"
