/*
 * Feeds literal values to the leave_records functions and compares the returned texts, numbers and
 * optionals exactly; no window or server takes part. Two of the checks, on the allocation and on
 * the days to charge, run from tables: QtTest calls a slot once per row of the _data slot that
 * bears its name, and QFETCH reads the columns by name and type. The remaining slots state input
 * and result side by side. The class holds no state, so the slots don't depend on their order.
 */
#include "support/norvane_test.h"

#include "features/leave/models/leave_records_rules.h"

#include <QJsonObject>
#include <QTest>

using namespace leave_records;

// The checks HR's corrections pass before anything is sent, and the history texts.
class TstLeaveRecordsRules : public QObject
{
    Q_OBJECT

private slots:
    // A row with an empty error must be accepted and names the text to send. A row with a message
    // must be refused and expects an empty text, so a refused figure can't travel on in the
    // result.
    void allocationSave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("sent");
        // Allocation 12 with 5 days taken.
        QTest::newRow("raised") << "14" << "Carry forward" << "" << "14";
        // The text sent is the plain form of the number, not what was typed: 14.0 goes out as 14
        // and 12.50 as 12.5.
        QTest::newRow("written plainly") << "14.0" << "x" << "" << "14";
        QTest::newRow("half day") << "12.50" << "x" << "" << "12.5";
        // The lowest total allowed: 5 granted with 5 taken leaves 0. The refusal starts a half
        // step lower, and the row with 4 covers it.
        QTest::newRow("down to what is taken") << "5" << "x" << "" << "5";
        QTest::newRow("quarter refused") << "12.25" << "x"
                                         << "Allocations go in whole or half days (12 or 12.5)."
                                         << "";
        // Rounding 12.3 to the nearest half would grant 12.5, a figure nobody typed.
        QTest::newRow("tenth refused, never rounded")
            << "12.3" << "x" << "Allocations go in whole or half days (12 or 12.5)." << "";
        // 12 is a whole number and above the 5 taken, so it is refused purely for being equal to
        // the present allocation.
        QTest::newRow("unchanged") << "12" << "x" << "That is what it is already allocated." << "";
        QTest::newRow("below taken")
            << "4" << "x"
            << "5 day(s) have already been taken. Revise or cancel those leaves first." << "";
        QTest::newRow("not a number") << "abc" << "x" << "That isn't a number of days." << "";
        QTest::newRow("blank") << "  " << "x" << "That isn't a number of days." << "";
        QTest::newRow("grouped") << "1,2" << "x" << "That isn't a number of days." << "";
        // 1e999 is past the range of a double, and it must get the same answer as plain text
        // rather than count as a very large grant.
        QTest::newRow("infinite") << "1e999" << "x" << "That isn't a number of days." << "";
        QTest::newRow("negative") << "-1" << "x" << "That isn't a number of days." << "";
        // 14 is acceptable on its own, so the message comes from the reason: spaces alone count as
        // none.
        QTest::newRow("blank reason") << "14" << "   " << "Say why the allocation is changing."
                                      << "";
    }

    void allocationSave()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        QFETCH(QString, error);
        QFETCH(QString, sent);
        // The pair is the days allocated, then the days taken.
        const AllocationResult r = checkAllocation({12, 5}, typed, reason);
        QCOMPARE(r.error, error);
        QCOMPARE(r.allocated, sent);
        // The remarks are compared for accepted rows, where surrounding spaces must be gone.
        if (error.isEmpty())
            QCOMPARE(r.remarks, reason.trimmed());
    }

    void allocationOutcomeAndSteps()
    {
        // 14 - 5 leaves 9, and the present 12 - 5 gives the 7 it is compared with.
        QCOMPARE(allocationOutcome({12, 5}, "14").text, QStringLiteral("9 day(s) left to take, was 7."));
        QCOMPARE(allocationOutcome({12, 5}, "12").text, QStringLiteral("7 day(s) left to take, unchanged."));
        // The preview words this differently from checkAllocation's refusal of the same 4, so the
        // two texts have to be kept apart.
        const Outcome below = allocationOutcome({12, 5}, "4");
        QVERIFY(below.isError);
        QCOMPARE(below.text,
                 QStringLiteral("5 day(s) have already been taken, so the year can't grant only 4."));
        QCOMPARE(allocationOutcome({12, 5}, "").text, QStringLiteral("Type the total the year should grant."));

        // Steps start from the typed text. 0.5 - 0.5 reaches 0, which is still allowed; one step
        // lower, or a step from a blank field, gives no value.
        QCOMPARE(stepAllocation("0.5", -0.5), std::optional<QString>("0"));
        QCOMPARE(stepAllocation("0", -0.5), std::nullopt);
        QCOMPARE(stepAllocation("", 0.5), std::nullopt);
        QCOMPARE(stepAllocation("12", 0.5), std::optional<QString>("12.5"));
    }

    void revisionDays_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("portion");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("sent"); // "-" for no days key
        // 2 to 3 March 2026: two calendar days.
        QTest::newRow("blank recounts") << "" << "FULL" << true << "-";
        QTest::newRow("one and a half") << "1.5" << "FULL" << true << "1.5";
        QTest::newRow("nothing charged") << "0" << "FULL" << true << "0";
        QTest::newRow("the whole range") << "2" << "FULL" << true << "2";
        // The range has two calendar days, so 2 is the most it can charge and 2.5 is one half step
        // too far.
        QTest::newRow("past the range") << "2.5" << "FULL" << false << "";
        QTest::newRow("quarter day") << "0.25" << "FULL" << false << "";
        QTest::newRow("negative") << "-0.5" << "FULL" << false << "";
        QTest::newRow("text") << "two" << "FULL" << false << "";
    }

    void revisionDays()
    {
        QFETCH(QString, typed);
        QFETCH(QString, portion);
        QFETCH(bool, ok);
        QFETCH(QString, sent);
        const RevisionResult r =
            checkRevisionDays(typed, QDate(2026, 3, 2), QDate(2026, 3, 3), portion);
        QCOMPARE(r.error.isEmpty(), ok);
        // The dash takes the place of a missing days value, which keeps the blank row distinct
        // from the row that sends 0.
        if (ok)
            QCOMPARE(r.days.value_or(QStringLiteral("-")), sent);
    }

    void revisionOfAHalfDayAndUnknownDates()
    {
        const QDate d(2026, 3, 2);
        QVERIFY(checkRevisionDays("0.5", d, d, "FIRST_HALF").error.isEmpty());
        // The half-day portion lowers the ceiling: one date would allow 1 day as FULL, but 0.5
        // with FIRST_HALF.
        QCOMPARE(checkRevisionDays("1", d, d, "FIRST_HALF").error,
                 QStringLiteral("Days to charge go from 0 to 0.5, in half days."));
        // Missing dates are reported even when the days are left blank, since there is no range to
        // recount.
        QCOMPARE(checkRevisionDays("", std::nullopt, d, "FULL").error,
                 QStringLiteral("Pick the dates first."));
        QVERIFY(!dayOf(QJsonValue("next week")));
        // The date is taken as written: the time and the zone behind it don't move it to another
        // day.
        QCOMPARE(dayOf(QJsonValue("2026-03-05T00:00:00Z")), std::optional<QDate>(QDate(2026, 3, 5)));
    }

    void shortLeaveMinutes()
    {
        // 75 is within 15 to 120, so it joins the standard choices at its sorted place. 150 and 10
        // are outside and add nothing.
        QCOMPARE(minuteOptions(75), (QList<int>{15, 30, 45, 60, 75, 90, 120}));
        QCOMPARE(minuteOptions(150), (QList<int>{15, 30, 45, 60, 90, 120}));
        QCOMPARE(minuteOptions(10), (QList<int>{15, 30, 45, 60, 90, 120}));
        QVERIFY(!shortMinutesAllowed(150));
        QVERIFY(!shortMinutesAllowed(14));
        // Both ends of the range count as allowed; 14 is already too short.
        QVERIFY(shortMinutesAllowed(15) && shortMinutesAllowed(120));
    }

    void balanceBar()
    {
        // The weights are thousandths of the 12 allocated: 3 / 12 gives 250 twice, and the 6 days
        // left give 500.
        QCOMPARE(balanceBarWeights(12, 3, 3), (QList<int>{250, 250, 500}));
        QCOMPARE(balanceBarWeights(12, 15, 2), (QList<int>{1000, 0, 0})); // over-used fills it
        // 1 / 3 is cut to 333 and the rest takes 667, so the three weights still add up to 1000.
        QCOMPARE(balanceBarWeights(3, 1, 0), (QList<int>{333, 0, 667}));
    }

    void historyLines()
    {
        // Figures may arrive as numbers or as text, as 12 and "14" show, and the spaces around the
        // remarks are dropped.
        QCOMPARE(allocationHistoryLine(QJsonObject{{"before_allocated", 12},
                                                   {"after_allocated", "14"},
                                                   {"actor_username", "hr.admin"},
                                                   {"created_at", "2026-03-05T10:00:00"},
                                                   {"remarks", " Carry forward "}}),
                 QStringLiteral("12 → 14 allocated · hr.admin, 5 Mar 2026 · Carry forward"));
        // Without an actor the line says someone, and without remarks it ends at the date, with no
        // separator left over.
        QCOMPARE(allocationHistoryLine(QJsonObject{{"before_allocated", 1.5},
                                                   {"after_allocated", 2},
                                                   {"created_at", "2026-03-05"}}),
                 QStringLiteral("1.5 → 2 allocated · someone, 5 Mar 2026"));

        const QJsonObject before{{"status", "APPROVED"}, {"days", "2.0"},
                                 {"from_date", "2026-03-04"}, {"to_date", "2026-03-05"}};
        // A QJsonObject copies by value, so the changes made to after don't reach before.
        QJsonObject after = before;
        after["days"] = 1.5;
        QCOMPARE(adjustmentLine(QJsonObject{{"before", before},
                                            {"after", after},
                                            {"actor_username", "hr.admin"},
                                            {"created_at", "2026-03-04T09:00:00Z"},
                                            {"remarks", "Half day in office"}}),
                 QStringLiteral("2 → 1.5 day(s) · hr.admin, 4 Mar 2026 · Half day in office"));
        // "2.0" and 2 are the same number of days: nothing recognisable changed.
        after["days"] = 2;
        QCOMPARE(adjustmentLine(QJsonObject{{"before", before}, {"after", after},
                                            {"created_at", "2026-03-04"}}),
                 QStringLiteral("changed · someone, 4 Mar 2026"));
        // Status and end date differ now while "2.0" and 2 still agree, so no days part appears.
        // The unreadable created_at is printed as it came.
        after["status"] = "CANCELLED";
        after["to_date"] = "2026-03-06";
        QCOMPARE(adjustmentLine(QJsonObject{{"before", before}, {"after", after},
                                            {"actor_username", "hr"}, {"created_at", "x"}}),
                 QStringLiteral("Approved → Cancelled, 4 – 6 Mar 2026 · hr, x"));
    }

    void periodAndFilters()
    {
        QCOMPARE(periodLabel(2026, std::nullopt, std::nullopt), QStringLiteral("2026"));
        QCOMPARE(periodLabel(2026, 3, std::nullopt), QStringLiteral("March 2026"));
        QCOMPARE(periodLabel(2026, 3, 5), QStringLiteral("5 March 2026"));
        QCOMPARE(daysInMonth(2024, 2), 29);
        QCOMPARE(daysInMonth(2025, 2), 28);
        // Without a month the limit is 31, the longest a month can be.
        QCOMPARE(daysInMonth(2025, std::nullopt), 31);

        const QList<QJsonObject> requests{QJsonObject{{"status", "APPROVED"}},
                                          QJsonObject{{"status", "PENDING"}},
                                          QJsonObject{{"status", "APPROVED"}}};
        QCOMPARE(visibleRequests(requests, "APPROVED").size(), 2);
        QCOMPARE(visibleRequests(requests, "REJECTED").size(), 0);
        const auto counts = requestFilterCounts(requests);
        QCOMPARE(counts.size(), 3);
        // ALL comes first with the full count. PENDING comes second although the first request is
        // approved, so the order isn't that of the requests.
        QCOMPARE(counts.at(0), qMakePair(QStringLiteral("ALL"), 3));
        QCOMPARE(counts.at(1), qMakePair(QStringLiteral("PENDING"), 1));

        const QJsonObject asha{{"full_name", "Asha Rao"}, {"username", "asha@firm.in"},
                               {"employee_code", "E011"}, {"department_name", "Finance"}};
        QVERIFY(employeeMatches(asha, ""));
        // The words are matched one by one, in any order and case: RAO is found in the full name,
        // ASHA@ in the username.
        QVERIFY(employeeMatches(asha, "  RAO ASHA@"));
        QVERIFY(employeeMatches(asha, "finance"));
        QVERIFY(!employeeMatches(asha, "ravi"));
        // A full name of spaces counts as missing, and the username takes its place.
        QCOMPARE(displayName(QJsonObject{{"full_name", "  "}, {"username", "omar@firm.in"}}),
                 QStringLiteral("omar@firm.in"));
    }
};

// A Q_OBJECT class declared in a .cpp needs its moc output included in that same .cpp, after the
// class.
NORVANE_TEST(TstLeaveRecordsRules)

#include "tst_leave_records_rules.moc"
