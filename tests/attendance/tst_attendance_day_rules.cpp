/*
 * Checks the rules that turn a day's JSON record into texts, colours, calendar cells, month totals
 * and the state shown for today. Small formatters come first, then the location looks, then the
 * rules that combine a record with a holiday and the weekly off. Dates and records are passed in,
 * so no backend or running clock is involved. Much of the work is in the edge cases: null fields,
 * numbers sent as text, unknown codes and records that clash with a holiday.
 */
#include "support/norvane_test.h"

#include "features/attendance/models/attendance_day_rules.h"
#include "features/attendance/widgets/punch_location_tile.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QtTest/QtTest>

using namespace attendance_day;

// Texts, looks and calendar rules read off day records.
class TstAttendanceDayRules : public QObject
{
    Q_OBJECT

private slots:
    void texts()
    {
        QCOMPARE(minutesText(0.4), QStringLiteral("0 min"));
        QCOMPARE(minutesText(45), QStringLiteral("45 min"));
        // Whole hours drop the minutes part, while 135 splits into 2 x 60 and 15.
        QCOMPARE(minutesText(60), QStringLiteral("1h"));
        QCOMPARE(minutesText(135), QStringLiteral("2h 15m"));
        // Minutes must be a JSON number; the text "75" counts as zero.
        QCOMPARE(minutesText(QJsonValue(QStringLiteral("75"))), QStringLiteral("0 min"));
        QCOMPARE(hm12(QStringLiteral("13:30:00")), QStringLiteral("1:30 PM"));
        QCOMPARE(hm12(QStringLiteral("09:05")), QStringLiteral("9:05 AM"));
        // Hour 0 is shown as 12 AM, and 13 becomes 1 PM. Text without a minutes part or with a
        // non-numeric hour gives two dashes.
        QCOMPARE(hm12(QStringLiteral("00:15")), QStringLiteral("12:15 AM"));
        QCOMPARE(hm12(QStringLiteral("9")), QStringLiteral("--"));
        QCOMPARE(hm12(QStringLiteral("ab:10")), QStringLiteral("--"));
        // The flag sets a floor: with true, a stored count of 0 still gives one tap, while a
        // missing count with false stays at 0. Fractions are cut, so 3.7 is 3.
        QCOMPARE(taps(0, true), 1);
        QCOMPARE(taps(QJsonValue(), false), 0);
        QCOMPARE(taps(3.7, true), 3);
        QCOMPARE(prettyStatus(QStringLiteral("HALF_DAY")), QStringLiteral("Half Day"));
        QCOMPARE(prettyStatus(QString()), QStringLiteral("-"));
        QCOMPARE(sourceLabel(QStringLiteral("BIOMETRIC")), QStringLiteral("Biometric device"));
        QCOMPARE(sourceLabel(QJsonValue()), QStringLiteral("Not recorded"));
        // An unknown source is shown as its raw code, whereas a null one reads "Not recorded".
        QCOMPARE(sourceLabel(QStringLiteral("KIOSK")), QStringLiteral("KIOSK"));
        QCOMPARE(hoursNumber(8, 1), QStringLiteral("8"));
        QCOMPARE(hoursNumber(7.5, 1), QStringLiteral("7.5"));
        // India time whatever the machine's zone.
        QCOMPARE(istTime(QStringLiteral("2026-05-03T13:15:00Z")), QStringLiteral("06:45 PM"));
    }

    void looks()
    {
        // Large distances switch to kilometres with one decimal; 12.5 m is rounded up to 13, and 0
        // yields no label.
        QCOMPARE(punchAccuracyLabel(1500), QStringLiteral("±1.5 km"));
        QCOMPARE(punchAccuracyLabel(12.5), QStringLiteral("±13 m"));
        QCOMPARE(punchAccuracyLabel(0), QString());
        // Both numbers are padded to five decimals, so 77.5946 gains a zero. With one of the two
        // missing nothing is shown.
        QCOMPARE(punchCoords(QJsonObject{{"lat", 12.97161}, {"lng", 77.5946}}),
                 QStringLiteral("12.97161, 77.59460"));
        QCOMPARE(punchCoords(QJsonObject{{"lat", 12.9}}), QString());
        QCOMPARE(punchLocationLook(QJsonValue()).label, QStringLiteral("Not punched"));
        QCOMPARE(punchLocationLook(QJsonObject{{"has_fix", true}, {"is_coarse", true}}).label,
                 QStringLiteral("Approximate"));
        // Without a fix, the source decides the look.
        QCOMPARE(punchLocationLook(QJsonObject{{"has_fix", false}, {"source", "DENIED"}}).label,
                 QStringLiteral("Refused"));
        // QColor::name() gives lower-case hex, so the expected text must be lower case too.
        QCOMPARE(punchLocationLook(QJsonObject{{"has_fix", false}, {"source", "MANUAL"}}).color.name(),
                 QStringLiteral("#4c5fd5"));
        QCOMPARE(attendanceLocationFlagLook(QStringLiteral("PARTIAL")).label,
                 QStringLiteral("One end only"));
        QCOMPARE(attendanceLocationFlagLook(QJsonValue()).label, QStringLiteral("Not punched"));
    }

    void weekOffs()
    {
        // The weekly off may arrive as a number or as digits in text; a fraction is cut, and
        // anything unreadable means no day is set.
        QCOMPARE(weekOffDayFrom(QJsonValue(2.9)), std::optional<int>(2));
        QCOMPARE(weekOffDayFrom(QStringLiteral("4")), std::optional<int>(4));
        QCOMPARE(weekOffDayFrom(QStringLiteral("x")), std::nullopt);
        QCOMPARE(weekOffDayFrom(QJsonValue()), std::nullopt);
        // December 2026: Sunday 6th; Saturdays 5, 12 (second), 19, 26 (fourth).
        QVERIFY(isWeekOff(QDate(2026, 12, 6), std::nullopt));
        // A set day replaces Sunday rather than adding to it. Days count from 0 for Monday, one
        // less than Qt's dayOfWeek().
        QVERIFY(!isWeekOff(QDate(2026, 12, 6), 0));
        QVERIFY(isWeekOff(QDate(2026, 12, 7), 0)); // Monday
        // The second and fourth Saturdays stay off whichever weekday is set: (12 - 1) / 7 + 1 is 2
        // and (26 - 1) / 7 + 1 is 4, in whole numbers.
        QVERIFY(isWeekOff(QDate(2026, 12, 12), 0));
        QVERIFY(isWeekOff(QDate(2026, 12, 26), 0));
        QVERIFY(!isWeekOff(QDate(2026, 12, 5), std::nullopt));
        QVERIFY(!isWeekOff(QDate(2026, 12, 19), std::nullopt));
    }

    void dayPaints()
    {
        const QJsonObject holiday{{"name", "Christmas"}, {"description", " Office closed "}};
        const QJsonObject worked{{"status", "PRESENT"}, {"check_in", "2026-12-25T03:30:00Z"}};
        const QJsonObject absent{{"status", "ABSENT"}, {"check_in", QJsonValue()}};

        // Work done on a holiday keeps its own code, and the holiday moves to the tooltip; the
        // description is trimmed there.
        DayPaint p = dayPaint(QDate(2026, 12, 25), worked, holiday, std::nullopt);
        QCOMPARE(p.code, QStringLiteral("PRESENT"));
        QCOMPARE(p.tooltip, QStringList({"Fri, 25 Dec 2026", "Holiday: Christmas", "Office closed",
                                         "Status: Present", "Worked on a holiday"}));
        // An absence without a punch gives way to the holiday, and its status is kept out of the
        // tooltip so the day does not look missed.
        p = dayPaint(QDate(2026, 12, 25), absent, holiday, std::nullopt);
        QCOMPARE(p.code, QStringLiteral("HOLIDAY"));
        QVERIFY(p.holidayWins);
        QVERIFY(!p.tooltip.join("|").contains("Status"));

        // The 13th is a Sunday, so even a day with no record gets a code and a colour.
        p = dayPaint(QDate(2026, 12, 13), std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(p.code, QStringLiteral("WEEK_OFF"));
        QCOMPARE(p.color.name(), QStringLiteral("#94a3b8"));
        QCOMPARE(p.tooltip.last(), QStringLiteral("Weekly off"));
        p = dayPaint(QDate(2026, 12, 13), worked, std::nullopt, std::nullopt);
        QCOMPARE(p.tooltip.last(), QStringLiteral("Worked on a weekly off"));

        p = dayPaint(QDate(2026, 12, 14), std::nullopt, std::nullopt, std::nullopt);
        // A Monday with no record and no holiday has nothing to paint; its colour is invalid, so
        // blank has to be looked at first.
        QVERIFY(p.blank);
        QVERIFY(!p.color.isValid());

        // A status outside the known set falls back to a neutral colour and a dash, unlike an
        // unknown source, which shows its code.
        p = dayPaint(QDate(2026, 12, 15), QJsonObject{{"status", "COMP_OFF"}}, std::nullopt,
                     std::nullopt);
        QCOMPARE(p.color.name(), QStringLiteral("#e2e8f0"));
        QCOMPARE(p.tooltip.last(), QStringLiteral("Status: -"));

        const QJsonObject unpaid{{"status", "ON_LEAVE"}, {"leave", QJsonObject{{"is_paid", false}}}};
        p = dayPaint(QDate(2026, 12, 16), unpaid, std::nullopt, std::nullopt);
        QCOMPARE(p.code, QStringLiteral("UNPAID_LEAVE"));
        // Leave turns unpaid on an explicit false; with is_paid missing it stays ordinary leave.
        QCOMPARE(paintedStatus(QJsonObject{{"status", "ON_LEAVE"}, {"leave", QJsonObject{}}}),
                 QStringLiteral("ON_LEAVE"));
    }

    void figures()
    {
        QHash<QString, QJsonObject> records;
        records["a"] = QJsonObject{{"status", "PRESENT"}, {"work_hours", 4.25}};
        records["b"] = QJsonObject{{"status", "HALF_DAY"}, {"work_hours", 3.25}};
        records["c"] = QJsonObject{{"status", "ON_LEAVE"}, {"leave", QJsonObject{{"is_paid", false}}}};
        // No leave details and null hours: this day counts as paid leave and adds nothing to the
        // worked total.
        records["d"] = QJsonObject{{"status", "ON_LEAVE"}, {"work_hours", QJsonValue()}};
        QStringList shown;
        for (const MonthFigure &f : monthFigures(records))
            shown << f.label + "=" + f.value;
        // The half day is counted under "days in" as well as "half", and the hours are 4.25 + 3.25
        // = 7.5. The figures keep a fixed order although QHash has none.
        QCOMPARE(shown, QStringList({"days in=2", "half=1", "paid leave=1", "unpaid leave=1",
                                     "worked=7.5h"}));
        records.remove("b");
        records["a"] = QJsonObject{{"status", "PRESENT"}, {"work_hours", 8}};
        QCOMPARE(monthFigures(records).last().value, QStringLiteral("8h"));
    }

    void dayStates()
    {
        const QDate today(2026, 12, 18);
        QCOMPARE(dayState(std::nullopt, today).title, QStringLiteral("Not clocked in yet"));
        QCOMPARE(dayState(std::nullopt, today).subtitle, QStringLiteral("Friday, 18 Dec"));
        // A break changes the title while the subtitle keeps the clock-in time, 03:30 UTC being
        // 09:00 in India; a note of blanks is not shown.
        DayState s = dayState(QJsonObject{{"check_in", "2026-12-18T03:30:00Z"},
                                          {"on_break", true},
                                          {"active_break_type", "TEA"},
                                          {"active_break_note", "  "}},
                              today);
        QCOMPARE(s.title, QStringLiteral("On Break"));
        QCOMPARE(s.subtitle, QStringLiteral("Clocked in at 09:00 AM"));
        // A check-out closes the day. The punches are nine hours apart, yet 8.50 is shown, because
        // the figure comes from work_hours and not from the two times.
        s = dayState(QJsonObject{{"check_in", "2026-12-18T03:30:00Z"},
                                 {"check_out", "2026-12-18T12:30:00Z"},
                                 {"work_hours", 8.5}},
                     today);
        QCOMPARE(s.title, QStringLiteral("Day closed"));
        QCOMPARE(s.subtitle, QStringLiteral("09:00 AM → 06:00 PM  •  8.50 h"));
        // Leave is recognised from the status without any punch, and the leave type becomes the
        // subtitle.
        s = dayState(QJsonObject{{"status", "ON_LEAVE"}, {"leave", QJsonObject{{"leave_type", "Sick"}}}},
                     today);
        QCOMPARE(s.title, QStringLiteral("On leave today"));
        QCOMPARE(s.subtitle, QStringLiteral("Sick"));
    }
};
NORVANE_TEST(TstAttendanceDayRules)

#include "tst_attendance_day_rules.moc"
