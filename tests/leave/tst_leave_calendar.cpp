#include "support/norvane_test.h"

#include "leave_test_types.h"

#include "features/leave/models/leave_calendar.h"
#include "features/leave/models/leave_request.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace leave_calendar;

// Weekly offs, holidays, what a range costs and how days are worded.
class TstLeaveCalendar : public QObject
{
    Q_OBJECT

private slots:
    void weekOffReading_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<std::optional<int>>("day");
        QTest::addColumn<QString>("label");
        QTest::newRow("text 4") << QJsonValue("4") << std::optional<int>(4) << "Friday";
        QTest::newRow("number 4") << QJsonValue(4) << std::optional<int>(4) << "Friday";
        QTest::newRow("6.0") << QJsonValue(6.0) << std::optional<int>(6) << "Sunday";
        QTest::newRow("Friday") << QJsonValue("Friday") << std::optional<int>() << "Sunday";
        QTest::newRow("text 4.0") << QJsonValue("4.0") << std::optional<int>() << "Sunday";
        QTest::newRow("none") << QJsonValue() << std::optional<int>() << "Sunday";
        QTest::newRow("9") << QJsonValue(9) << std::optional<int>(9) << "Sunday";
        QTest::newRow("-1") << QJsonValue(-1) << std::optional<int>(-1) << "Sunday";
    }
    void weekOffReading()
    {
        QFETCH(QJsonValue, value);
        QFETCH(std::optional<int>, day);
        QFETCH(QString, label);
        QCOMPARE(weekOffDayFrom(value), day);
        QCOMPARE(weekOffDayLabel(value), label);
    }

    void weeklyOffs()
    {
        // March 2025 starts on a Saturday: the 8th and 22nd are its second and fourth.
        QCOMPARE(QDate(2025, 3, 1).dayOfWeek(), 6);
        for (int day : {8, 22})
            QVERIFY2(isWeekOff(QDate(2025, 3, day), 6), qPrintable(QString::number(day)));
        for (int day : {1, 15, 29})
            QVERIFY2(!isWeekOff(QDate(2025, 3, day), 6), qPrintable(QString::number(day)));
        QVERIFY(isWeekOff(QDate(2025, 3, 2))); // Sunday when none is given
        // Wednesday off: Sundays work, the second and fourth Saturdays stay off.
        QVERIFY(isWeekOff(QDate(2025, 3, 5), 2));
        QVERIFY(!isWeekOff(QDate(2025, 3, 2), 2));
        QVERIFY(isWeekOff(QDate(2025, 3, 8), 2));
        // Saturday off: every Saturday; "4" read from a profile means Friday.
        QVERIFY(isWeekOff(QDate(2025, 3, 15), 5));
        const std::optional<int> friday = weekOffDayFrom(QJsonValue("4"));
        QVERIFY(isWeekOff(QDate(2025, 3, 7), friday));
        QVERIFY(!isWeekOff(QDate(2025, 3, 9), friday));
        // A week-off day outside 0..6 leaves only the Saturday rule.
        QVERIFY(!isWeekOff(QDate(2025, 3, 2), 9));
        QVERIFY(isWeekOff(QDate(2025, 3, 8), 9));
    }

    void rangeCosts_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("half");
        QTest::addColumn<double>("days");
        // Friday to Monday over a first Saturday, then over a second Saturday.
        QTest::newRow("over 1st Saturday")
            << QDate(2025, 2, 28) << QDate(2025, 3, 3) << false << 3.0;
        QTest::newRow("over 2nd Saturday")
            << QDate(2025, 3, 7) << QDate(2025, 3, 10) << false << 2.0;
        QTest::newRow("end before start")
            << QDate(2025, 3, 10) << QDate(2025, 3, 7) << false << 0.0;
        QTest::newRow("one day on holiday")
            << QDate(2025, 3, 14) << QDate(2025, 3, 14) << false << 0.0;
        // Thursday to Monday: the holiday Friday and the Sunday are skipped, a third Saturday
        // counts.
        QTest::newRow("range over holiday")
            << QDate(2025, 3, 13) << QDate(2025, 3, 17) << false << 3.0;
        QTest::newRow("half on working day, end ignored")
            << QDate(2025, 3, 13) << QDate(2025, 3, 1) << true << 0.5;
        QTest::newRow("half on holiday") << QDate(2025, 3, 14) << QDate(2025, 3, 20) << true << 0.0;
        QTest::newRow("half on week-off") << QDate(2025, 3, 9) << QDate(2025, 3, 9) << true << 0.0;
        QTest::newRow("over the year end")
            << QDate(2025, 12, 31) << QDate(2026, 1, 2) << false << 2.0;
    }
    void rangeCosts()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, half);
        QFETCH(double, days);
        const HolidayKeys holidays = holidayKeysFrom(QJsonArray{
            QJsonObject{{"date", "2025-03-14T00:00:00Z"}}, QJsonObject{{"date", "2026-01-01"}}});
        QCOMPARE(leaveDays(from, to, half, holidays, 6), days);
    }

    void holidayKeys()
    {
        const HolidayKeys keys = holidayKeysFrom(QJsonArray{
            QJsonObject{{"date", "2025-01-26T00:00:00"}}, QJsonObject{{"date", "2025-01-26"}},
            QJsonObject{{"date", QJsonValue()}}, QJsonObject{{"name", "x"}}, QJsonValue(3)});
        QCOMPARE(keys, HolidayKeys({"2025-01-26"}));
        QCOMPARE(dayKey(QDate(825, 3, 4)), QStringLiteral("0825-03-04"));
    }

    void wording()
    {
        QCOMPARE(formatDays(2.0), QStringLiteral("2"));
        QCOMPARE(formatDays(0.5), QStringLiteral("0.5"));
        QCOMPARE(formatDays(0), QStringLiteral("0"));
        QCOMPARE(formatDays(2.5), QStringLiteral("2.5"));
        // Counts are compared as numbers, whatever text they came as.
        for (const QJsonValue &v : {QJsonValue(1), QJsonValue("1"), QJsonValue("1.0")})
            QCOMPARE(daysText(leave_record::days(QJsonObject{{"days", v}})),
                     QStringLiteral("1 day"));
        QCOMPARE(daysText(leave_record::days(QJsonObject{{"days", "2.50"}})),
                 QStringLiteral("2.5 days"));
        QCOMPARE(daysText(leave_record::days(QJsonObject{{"days", "two"}})),
                 QStringLiteral("0 days"));
    }

    void unpaidNote_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<bool>("forApplicant");
        QTest::addColumn<QString>("note"); // empty: none
        QTest::newRow("applicant 7/2")
            << QJsonObject{{"status", "PENDING"}, {"days", 7}, {"unpaid_on_approval", 2}} << true
            << "Once approved: 5 days paid, 2 days unpaid (LWP) — unpaid days come off your "
               "salary.";
        QTest::newRow("approver all unpaid, status missing")
            << QJsonObject{{"days", "1"}, {"unpaid_on_approval", "1.0"}} << false
            << "Approving makes it all 1 day unpaid (LWP). An HR admin can choose how many days "
               "are paid from Leave Approvals.";
        QTest::newRow("one paid, half unpaid")
            << QJsonObject{{"status", "PENDING"}, {"days", 1.5}, {"unpaid_on_approval", 0.5}}
            << false
            << "Approving makes it 1 day paid, 0.5 days unpaid (LWP). An HR admin can choose how "
               "many days are paid from Leave Approvals.";
        QTest::newRow("approved") << QJsonObject{{"status", "APPROVED"},
                                                 {"days", 7},
                                                 {"unpaid_on_approval", 2}}
                                  << true << "";
        QTest::newRow("nothing unpaid")
            << QJsonObject{{"status", "PENDING"}, {"days", 7}, {"unpaid_on_approval", 0}} << true
            << "";
        QTest::newRow("absent") << QJsonObject{{"status", "PENDING"}, {"days", 7}} << true << "";
    }
    void unpaidNote()
    {
        QFETCH(QJsonObject, request);
        QFETCH(bool, forApplicant);
        QFETCH(QString, note);
        QCOMPARE(unpaidOnApprovalNote(request, forApplicant).value_or(QString()), note);
    }
};
NORVANE_TEST(TstLeaveCalendar)

#include "tst_leave_calendar.moc"
