/*
 * Pins the exact strings and column counts that the hrms_home helpers return. Qt Test pairs a slot
 * with the one of the same name ending in _data: the latter fills a table, and the former runs
 * once per row, fetching cells by column name. The remaining slots compare fixed calls directly.
 * Dates, hours and widths are passed in as arguments, so no expectation depends on the day the
 * test runs. The moc include at the end is needed because the Q_OBJECT class is declared in a
 * .cpp.
 */
#include "support/norvane_test.h"

#include "features/hrms/models/hrms_home_text.h"

#include <QDate>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace hrms_home;

// The texts and numbers of the HRMS home.
class TstHrmsHomeText : public QObject
{
    Q_OBJECT

private slots:
    void worked_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("text");
        QTest::newRow("7.5") << 7.5 << "7h 30m";
        QTest::newRow("whole") << 8.0 << "8h";
        QTest::newRow("minutes") << 0.75 << "45m";
        // Zero and negative hours both come out as "0m", so a minus sign never reaches the label.
        QTest::newRow("zero") << 0.0 << "0m";
        QTest::newRow("negative") << -2.0 << "0m";
        // 0.5 / 60 hours is half a minute, which must round up to 1 instead of being cut to 0.
        QTest::newRow("half minute rounds up") << 0.5 / 60 << "1m";
    }
    void worked()
    {
        QFETCH(double, hours);
        QFETCH(QString, text);
        QCOMPARE(workedLabel(hours), text);
    }

    void late_data()
    {
        // The column holds raw JSON values so that rows can also feed in something that is not a
        // number.
        QTest::addColumn<QJsonValue>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("5") << QJsonValue(5) << "5 min late";
        QTest::newRow("60") << QJsonValue(60) << "1h late";
        QTest::newRow("75") << QJsonValue(75) << "1h 15m late";
        // Zero minutes drops the figure and gives the same bare label as an unreadable value.
        QTest::newRow("0") << QJsonValue(0) << "Late";
        QTest::newRow("not a number") << QJsonValue("soon") << "Late";
    }
    void late()
    {
        QFETCH(QJsonValue, minutes);
        QFETCH(QString, text);
        QCOMPARE(lateLabel(minutes), text);
    }

    void hoursNotes_data()
    {
        QTest::addColumn<QJsonValue>("worked");
        QTest::addColumn<QJsonValue>("standard");
        QTest::addColumn<QJsonValue>("overtime");
        QTest::addColumn<QString>("note");
        // The gap is 9 - 7.5 = 1.5 hours, written as 1h 30m.
        QTest::newRow("short") << QJsonValue(7.5) << QJsonValue(9) << QJsonValue(0)
                               << "1h 30m short of 9h";
        // A null overtime counts as none, so the shortfall is still reported.
        QTest::newRow("nothing worked") << QJsonValue(0) << QJsonValue(9) << QJsonValue()
                                        << "9h short of 9h";
        // Worked hours also reach the standard here, yet the overtime note replaces the full day
        // one: 0.25 hours is 15m.
        QTest::newRow("overtime wins") << QJsonValue(9.25) << QJsonValue(9) << QJsonValue(0.25)
                                       << "15m overtime";
        QTest::newRow("full day") << QJsonValue(9) << QJsonValue(9) << QJsonValue(0)
                                  << "full 9h day";
        // Without a standard there is nothing to measure the 5 hours against, so the note is
        // empty.
        QTest::newRow("no standard") << QJsonValue(5) << QJsonValue() << QJsonValue() << "";
    }
    void hoursNotes()
    {
        QFETCH(QJsonValue, worked);
        QFETCH(QJsonValue, standard);
        QFETCH(QJsonValue, overtime);
        QFETCH(QString, note);
        QCOMPARE(hoursNote(worked, standard, overtime), note);
    }

    void headerTexts()
    {
        // The hours sit on both sides of each switch: afternoon starts at 12 and evening at 17.
        QCOMPARE(greeting(11), QStringLiteral("Good morning"));
        QCOMPARE(greeting(12), QStringLiteral("Good afternoon"));
        QCOMPARE(greeting(16), QStringLiteral("Good afternoon"));
        QCOMPARE(greeting(17), QStringLiteral("Good evening"));
        // India's hour, on any machine zone: 02:00 UTC is 07:30 and 12:00 UTC is 17:30 in India.
        QCOMPARE(greetingAt(QDateTime(QDate(2026, 12, 18), QTime(2, 0), Qt::UTC)),
                 QStringLiteral("Good morning"));
        QCOMPARE(greetingAt(QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC)),
                 QStringLiteral("Good evening"));
        // 08:00 UTC is 13:30 in India; reading the UTC hour by mistake would give a morning
        // greeting.
        QCOMPARE(greetingAt(QDateTime(QDate(2026, 12, 18), QTime(8, 0), Qt::UTC)),
                 QStringLiteral("Good afternoon"));
        QCOMPARE(greetingName(QStringLiteral("meera")), QStringLiteral("Meera"));
        QCOMPARE(greetingName(QString()), QStringLiteral("there"));
        const QDate today(2026, 12, 18);
        // The current day is an argument; a date equal to it loses its weekday and year.
        QCOMPARE(dayText(today, today), QStringLiteral("Today, 18 Dec"));
        QCOMPARE(dayText(today.addDays(-1), today), QStringLiteral("Thu, 17 Dec 2026"));
        QCOMPARE(dayKey(QDate(2026, 3, 5)), QStringLiteral("2026-03-05"));
    }

    void noticeAndNumbers()
    {
        QCOMPARE(daysLeft(1), QStringLiteral("1 day left"));
        // Only 1 takes the singular; zero is plural.
        QCOMPARE(daysLeft(0), QStringLiteral("0 days left"));
        QCOMPARE(noticeDate(QJsonValue("2026-01-31")), QStringLiteral("31 Jan 2026"));
        // Empty text stays empty, while text that is not a date is passed through unchanged.
        QCOMPARE(noticeDate(QJsonValue("")), QString());
        QCOMPARE(noticeDate(QJsonValue("soon")), QStringLiteral("soon"));
        // A moment is dated by its India day: 20:00 UTC is already the next day there.
        QCOMPARE(noticeDate(QJsonValue("2026-01-31T20:00:00Z")), QStringLiteral("1 Feb 2026"));
        // With no zone in the text the written day is kept; treating it as UTC would move it to 1
        // Feb.
        QCOMPARE(noticeDate(QJsonValue("2026-01-31T23:30:00")), QStringLiteral("31 Jan 2026"));
        QCOMPARE(fmtNum(2.5), QStringLiteral("2.5"));
        QCOMPARE(fmtNum(3.0), QStringLiteral("3"));
        // Text is not converted, even when it spells a number, and yields 0.
        QCOMPARE(num(QJsonValue("7")), 0.0);
    }

    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("columns");
        QTest::newRow("7 at 1180") << 1180 << 7 << 7;
        // One pixel below 1180 takes seven cards from a single row to four columns.
        QTest::newRow("7 at 1179") << 1179 << 7 << 4;
        QTest::newRow("7 at 759") << 759 << 7 << 3;
        QTest::newRow("7 at 559") << 559 << 7 << 2;
        // The column count can exceed the number of cards, unlike in quickActionColumns.
        QTest::newRow("2 wide") << 1400 << 2 << 6;
        QTest::newRow("2 at 560") << 560 << 2 << 3;
    }
    void columns()
    {
        QFETCH(int, width);
        QFETCH(int, cards);
        QFETCH(int, columns);
        QCOMPARE(kpiColumns(width, cards), columns);
    }

    void quickColumns()
    {
        // The second column appears at exactly 520.
        QCOMPARE(quickActionColumns(519, 2), 1);
        QCOMPARE(quickActionColumns(520, 2), 2);
        QCOMPARE(quickActionColumns(900, 2), 2); // never more columns than tiles
        // 36 is taken off the width before it is shared by four: 964 / 4 = 241, not 250.
        QCOMPARE(itemWidth(1000, 4), (1000 - 36) / 4);
    }
};
NORVANE_TEST(TstHrmsHomeText)

#include "tst_hrms_home_text.moc"
