/*
 * Checks the week-off rule for single dates: a table of dates with expected answers feeds one
 * check that calls isWeekOff. The rows sit on the first and last day a given Saturday can have.
 */
#include "support/norvane_test.h"

#include "features/attendance/models/attendance_day_rules.h"

#include <QTest>

// The 2nd and 4th Saturdays are week-offs, on the boundary days of their weeks too; the 1st,
// 3rd and 5th are working days.
class TstWeekOffs : public QObject
{
    Q_OBJECT
private slots:
    // The nth Saturday is (day - 1) / 7 + 1, so the 2nd falls on 8 to 14 and the 4th on 22 to 28.
    void saturdays_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("weekOff");
        QTest::newRow("2nd Saturday on the 8th") << QDate(2025, 2, 8) << true;
        QTest::newRow("2nd Saturday on the 14th") << QDate(2026, 2, 14) << true;
        QTest::newRow("4th Saturday on the 22nd") << QDate(2025, 3, 22) << true;
        QTest::newRow("4th Saturday on the 28th") << QDate(2026, 2, 28) << true;
        QTest::newRow("1st Saturday on the 7th") << QDate(2026, 2, 7) << false;
        QTest::newRow("1st Saturday on the 1st") << QDate(2025, 3, 1) << false;
        QTest::newRow("3rd Saturday on the 15th") << QDate(2025, 2, 15) << false;
        QTest::newRow("3rd Saturday on the 21st") << QDate(2026, 2, 21) << false;
        QTest::newRow("5th Saturday on the 29th") << QDate(2025, 3, 29) << false;
        QTest::newRow("a Sunday") << QDate(2026, 2, 15) << true;
        // Shares its day number with a 2nd Saturday, so a rule that looks at the number alone
        // fails here.
        QTest::newRow("a Friday on the 14th") << QDate(2025, 3, 14) << false;
    }
    void saturdays()
    {
        QFETCH(QDate, day);
        QFETCH(bool, weekOff);
        QCOMPARE(attendance_day::isWeekOff(day, std::nullopt), weekOff);
    }
};

NORVANE_TEST(TstWeekOffs)

#include "tst_week_offs.moc"
