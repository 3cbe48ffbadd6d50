/*
 * Checks the attendance register's rules for export workbooks, day and badge texts, breakdown
 * tiles, periods, manual entry and the rows model. Qt Test runs a slot ending in "_data" before
 * the slot of the same name and then repeats that slot for each row added. Records are built as
 * JSON by one helper and cells are flattened to strings by another, so expectations read as plain
 * text. Dates are mostly passed in as a fixed "today", which keeps results independent of the day
 * the tests run. The last slots compare rows prepared ahead of time with the plain synchronous
 * grouping.
 */
#include "core/utils/date_utils.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"

#include "features/attendance/models/attendance_day_look.h"
#include "features/attendance/models/attendance_export.h"
#include "features/attendance/models/attendance_period.h"
#include "features/attendance/models/attendance_rows_model.h"
#include "features/attendance/screens/all_attendance_screen.h"
#include "features/attendance/services/attendance_downloads.h"
#include "features/attendance/widgets/manual_attendance_dialog.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

using namespace attendance_period;

namespace {

// Builds a record holding just the keys given. A key left out stays absent rather than null or
// zero, and several tests depend on that difference. A repeated key would keep its last value,
// since insert replaces.
QJsonObject day(std::initializer_list<QPair<QString, QJsonValue>> keys)
{
    QJsonObject o;
    for (const auto &k : keys)
        o.insert(k.first, k.second);
    return o;
}

// Flattens a row for comparison: a number wins over a date, and a valid date over text, so a blank
// cell becomes an empty string. Numbers print without trailing zeros, so 20.0 reads "20".
QStringList cellTexts(const QList<XlCell> &row)
{
    QStringList out;
    for (const XlCell &c : row)
        out << (c.number ? QString::number(*c.number)
                         : (c.date.isValid() ? c.date.date().toString(Qt::ISODate) : c.text));
    return out;
}

} // namespace

// The register's workbooks, card looks, breakdown tiles and periods: pure rules.
class TstAttendanceRegisterRules : public QObject
{
    Q_OBJECT

private slots:
    void slugAndFileBase_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QString>("base");
        QTest::newRow("month, no scope") << "attendance"
                                         << "March 2025"
                                         << ""
                                         << "attendance_march_2025";
        // A scope of spaces counts as no scope; otherwise the name would gain a stray separator.
        QTest::newRow("blank scope dropped") << "attendance"
                                             << "March 2025"
                                             << "   "
                                             << "attendance_march_2025";
        // The scope sits between prefix and label, lower-cased, with its hyphen turned into an
        // underscore: "AB-12" gives "ab_12".
        QTest::newRow("scope slugged") << "attendance"
                                       << "March 2025"
                                       << "AB-12"
                                       << "attendance_ab_12_march_2025";
        // Outer spaces vanish and the run " / " collapses to a single underscore, so "  Q1 / 2025
        // " gives "q1_2025".
        QTest::newRow("quarter") << "attendance_summary"
                                 << "  Q1 / 2025 "
                                 << ""
                                 << "attendance_summary_q1_2025";
        // A label made up of separators slugs to nothing, and the prefix then stands alone with no
        // trailing underscore.
        QTest::newRow("label of nothing") << "attendance"
                                          << "---"
                                          << ""
                                          << "attendance";
    }
    void slugAndFileBase()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, label);
        QFETCH(QString, scope);
        QFETCH(QString, base);
        QCOMPARE(AttendanceExport::fileBase(prefix, label, scope), base);
    }

    void dayWiseSheetsGroupByEmployee()
    {
        // Four rows make three groups: both rows of employee 7 belong together despite their
        // different names, Asha is grouped without an id, and the last row has neither id nor
        // name. That row is fourth in the input but the third employee met, hence "Employee 3"
        // below.
        const QList<QJsonObject> rows{
            day({{"employee", 7}, {"full_name", "Zoya Old"}, {"date", "2025-03-02"}}),
            day({{"full_name", "Asha"}, {"date", "2025-03-01"}}),
            day({{"employee", 7}, {"full_name", "Zoya New"}, {"date", "2025-03-01"}}),
            day({{"date", "2025-03-01"}}),
        };
        const QList<XlSheet> sheets = AttendanceExport::dayWiseSheets(rows);
        QStringList titles;
        for (const XlSheet &s : sheets)
            titles << s.title;
        // Sheets come out in title order, not input order. Employee 7's title is taken from the
        // second of its rows, which is also the earlier by date.
        QCOMPARE(titles, (QStringList{"Asha", "Employee 3", "Zoya New"}));
        QCOMPARE(sheets.last().rows.size(), 2);
        // Date order inside a sheet.
        QCOMPARE(sheets.last().rows.first().first().date.date(), QDate(2025, 3, 1));
        // The row test below reads cells by position, so adding or moving a column means updating
        // its indexes as well as this count.
        QCOMPARE(sheets.first().headers.size(), 18);

        // No rows still yields one titled, empty sheet, because a spreadsheet workbook must hold
        // at least one.
        const QList<XlSheet> none = AttendanceExport::dayWiseSheets({});
        QCOMPARE(none.size(), 1);
        QCOMPARE(none.first().title, QStringLiteral("Attendance"));
        QVERIFY(none.first().rows.isEmpty());
    }

    void dayWiseRowCells()
    {
        // Ravi has no date and comes first in the input, so the order of the result shows the
        // sorting. His lateness flag is false although minutes are present, and he has an id while
        // Asha has none.
        const QList<QJsonObject> rows{
            day({{"full_name", "Ravi"},
                 {"employee_code", "E1"},
                 {"status", "PRESENT"},
                 {"check_in", "2025-03-04T03:35:00Z"},
                 {"is_late", false},
                 {"late_by_minutes", 12},
                 {"work_hours", 7.6},
                 {"shift_start_time", "09:30:00"},
                 {"id", 5},
                 {"leave", QJsonObject{{"leave_type", "Casual"},
                                       {"day_portion", "FIRST_HALF"},
                                       {"day_portion_display", "First half"}}}}),
            day({{"full_name", "Asha"},
                 {"date", "2025-03-04"},
                 {"is_late", true},
                 {"late_by_minutes", 12.5},
                 {"status", "COMP_OFF"},
                 {"status_overridden", true}}),
        };
        const QList<QList<XlCell>> cells = AttendanceExport::dayWiseRows(rows);
        // The dated row first, the undated one last with blank date and day.
        const QStringList dated = cellTexts(cells.at(0));
        QCOMPARE(dated.at(0), QStringLiteral("2025-03-04"));
        QCOMPARE(dated.at(1), QStringLiteral("Tue"));
        // The underscore of the raw status becomes a space.
        QCOMPARE(dated.at(4), QStringLiteral("COMP OFF"));
        QCOMPARE(dated.at(7), QStringLiteral("Yes"));
        // Minutes are rounded in the cell value itself, 12.5 becoming 13; a display format alone
        // would have left 12.5 here.
        QCOMPARE(dated.at(8), QStringLiteral("13"));
        // A row without an id is reported as having no record, even though it carries a status;
        // Ravi's id 5 gives "Recorded" below.
        QCOMPARE(dated.at(15), QStringLiteral("No record"));
        QCOMPARE(dated.at(16), QStringLiteral("Yes"));
        const QList<XlCell> undated = cells.at(1);
        QVERIFY(!undated.at(0).date.isValid());
        QVERIFY(undated.at(1).text.isEmpty());
        // 03:35 UTC plus India's 5 h 30 min is 9:05 in the morning.
        QCOMPARE(undated.at(5).text, QStringLiteral("9:05 AM"));
        QCOMPARE(undated.at(7).text, QStringLiteral("No"));
        // The 12 minutes are left out because the row is not marked late, so the flag decides and
        // not the number.
        QVERIFY(!undated.at(8).number.has_value());
        // Work hours keep their exact value and leave the rounding to the format: the cell holds
        // 7.6 and shows as 8, so sums in the spreadsheet stay exact.
        QCOMPARE(*undated.at(9).number, 7.6);
        QCOMPARE(undated.at(9).numberFormat, QStringLiteral("0"));
        QCOMPARE(undated.at(13).text, QStringLiteral("9:30 AM"));
        QCOMPARE(undated.at(14).text, QStringLiteral("Casual (First half)"));
        QCOMPARE(undated.at(15).text, QStringLiteral("Recorded"));
    }

    void summaryRows()
    {
        // Ravi has no status counts at all and Asha has a fractional one, which separates the
        // defaults from the rounding.
        const QList<QList<XlCell>> rows = AttendanceExport::summaryRows(
            {day({{"full_name", "Ravi"}, {"days", 20}, {"leave_days", 1.5}}),
             day({{"full_name", "Asha"},
                  {"by_status", QJsonObject{{"PRESENT", 18.6}}},
                  {"no_record", 2}})});
        QCOMPARE(AttendanceExport::summaryHeaders().size(), 16);
        const QStringList ravi = cellTexts(rows.at(0));
        // Columns 3 to 9 fall back to 0 when the counts are missing, unlike the no-record column
        // checked next, which stays blank.
        QCOMPARE(ravi.mid(3, 7), QStringList(7, QStringLiteral("0")));
        QVERIFY(!rows.at(0).at(11).number.has_value()); // no "no_record": blank, not 0
        QCOMPARE(*rows.at(0).at(12).number, 1.5);
        // 18.6 present days are rounded to 19, whereas Ravi's 1.5 leave days above keep their
        // half.
        QCOMPARE(cellTexts(rows.at(1)).at(3), QStringLiteral("19"));
        QCOMPARE(*rows.at(1).at(11).number, 2.0);
    }

    void dayLooks()
    {
        // Read once and used for both the record and the argument, so the two agree even if
        // midnight passes during the test.
        const QDate today = date_utils::todayIst();
        // An absence dated today with no id is a placeholder: the person may still arrive.
        // Changing either the date or the id, as the two copies below do, turns it into a real
        // absence.
        const QJsonObject placeholder =
            day({{"status", "ABSENT"}, {"date", today.toString(Qt::ISODate)}});
        QCOMPARE(attendance_look::lookOf(placeholder, today).label, QStringLiteral("Not in yet"));
        QJsonObject yesterday = placeholder;
        yesterday["date"] = today.addDays(-1).toString(Qt::ISODate);
        QCOMPARE(attendance_look::lookOf(yesterday, today).label, QStringLiteral("Absent"));
        QJsonObject stored = placeholder;
        // An id marks the absence as stored, so it is final even on the same day.
        stored["id"] = 9;
        QCOMPARE(attendance_look::lookOf(stored, today).label, QStringLiteral("Absent"));
    }

    void dayLine_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("line");
        QTest::newRow("clocked in")
            << day({{"check_in", "2025-03-04T03:35:00Z"}}) << "In 9:05 AM  •  still clocked in";
        // Both stamps are UTC and shift by 5 h 30 min: 03:35 becomes 9:05 AM and 12:40 becomes
        // 6:10 PM.
        QTest::newRow("in and out, India time")
            << day({{"check_in", "2025-03-04T03:35:00Z"}, {"check_out", "2025-03-04T12:40:00Z"}})
            << "In 9:05 AM  •  Out 6:10 PM";
        // With a day portion the line is the leave type and the portion's display text; without
        // one, as in the next row, it is "On" and the type.
        QTest::newRow("half-day leave")
            << day({{"leave", QJsonObject{{"leave_type", "Sick"},
                                          {"day_portion", "SECOND_HALF"},
                                          {"day_portion_display", "Second half"}}}})
            << "Sick (Second half)";
        QTest::newRow("leave without portion")
            << day({{"leave", QJsonObject{{"leave_type", "Sick"}}}}) << "On Sick";
        // An empty type must not produce a bare "On", so the generic leave wording is used
        // instead.
        QTest::newRow("empty leave type falls through")
            << day({{"status", "HALF_DAY"}, {"leave", QJsonObject{{"leave_type", ""}}}})
            << "On approved leave";
        QTest::newRow("holiday") << day({{"status", "HOLIDAY"}}) << "Company holiday";
        QTest::newRow("week off") << day({{"status", "WEEK_OFF"}}) << "Weekly off";
        QTest::newRow("nothing") << day({{"status", "ABSENT"}}) << "No check-in";
    }
    void dayLine()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, line);
        QCOMPARE(attendance_look::dayLine(record), line);
    }

    void badges_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QStringList>("texts");
        // A check-in with no check-out counts as in progress, and 75 minutes splits into 1 h and
        // 15 m.
        QTest::newRow("in progress, late 75") << day({{"check_in", "2025-03-04T03:35:00Z"},
                                                      {"is_late", true},
                                                      {"late_by_minutes", 75}})
                                              << QStringList{"In progress", "Late 1h 15m"};
        // Worked hours are printed with two decimals, so 7.5 reads "7.50h", and lateness under an
        // hour shows minutes alone.
        QTest::newRow("late 45 / 120 / none")
            << day({{"work_hours", 7.5}, {"is_late", true}, {"late_by_minutes", 45}})
            << QStringList{"7.50h worked", "Late 45m"};
        // 120 minutes is exactly 2 hours, and the zero minutes are dropped rather than shown as
        // "0m".
        QTest::newRow("late whole hours")
            << day({{"is_late", true}, {"late_by_minutes", 120}}) << QStringList{"Late 2h"};
        // Late without a minute count still gets a badge, just without a duration.
        QTest::newRow("late unknown") << day({{"is_late", true}}) << QStringList{"Late"};
        QTest::newRow("overtime") << day({{"overtime_hours", 1.25}}) << QStringList{"OT 1.25h"};
        // Both figures come from the record and drop needless decimals: 1.0 reads "1h", while 0.75
        // and 4.5 in the next row keep theirs.
        QTest::newRow("shortfall against the configured minimum")
            << day({{"on_half_day_leave", true},
                    {"half_day_leave_shortfall_hours", 1.0},
                    {"half_day_leave_min_hours", 4}})
            << QStringList{"1h short of 4h"};
        QTest::newRow("fractional shortfall") << day({{"on_half_day_leave", true},
                                                      {"half_day_leave_shortfall_hours", 0.75},
                                                      {"half_day_leave_min_hours", 4.5}})
                                              << QStringList{"0.75h short of 4.5h"};
        // With no shortfall in the record, the badge falls back to naming the leave.
        QTest::newRow("half-day leave")
            << day({{"on_half_day_leave", true}}) << QStringList{"Half-day leave"};
        // The two ends of the day have different sources but share one badge, and a biometric
        // source at either end outranks a manual one.
        QTest::newRow("biometric wins over manual")
            << day({{"check_in_source", "BIOMETRIC"}, {"check_out_source", "MANUAL"}})
            << QStringList{"Biometric"};
        QTest::newRow("manual") << day({{"check_out_source", "MANUAL"}})
                                << QStringList{"Entered by HR"};
    }
    void badges()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QStringList, texts);
        QStringList got;
        // Texts are collected in the order returned, so the comparison fixes the badges' order and
        // number as well as their wording.
        for (const auto &b : attendance_look::rowBadges(record))
            got << b.text;
        QCOMPARE(got, texts);
    }

    void breakdownTiles()
    {
        // Three present days, a week-off count of zero and two comp-off days show which statuses
        // get a tile at zero and which do not.
        const QJsonObject row =
            day({{"by_status", QJsonObject{{"PRESENT", 3}, {"WEEK_OFF", 0}, {"COMP_OFF", 2}}},
                 {"leave_days", 1.5},
                 {"avg_work_hours", 7.25}});
        QStringList got;
        for (const auto &t : attendance_look::statusTiles(row))
            got << t.figure + ' ' + t.caption + (t.active ? "+" : "-");
        // Full Day, Half Day and Absent appear even at zero, merely inactive. The zero week-off
        // count gets no tile, while the comp-off one does because it is 2.
        QCOMPARE(got, (QStringList{"3 Full Day+", "0 Half Day-", "0 Absent-", "2 COMP OFF+"}));
        got.clear();
        for (const auto &t : attendance_look::totalTiles(row))
            got << t.figure;
        QCOMPARE(got, (QStringList{"0", "7.25", "1.5"}));
        got.clear();
        // A zeroed row shows its average as "--" rather than 0, since there are no days to
        // average; the other totals do read 0.
        for (const auto &t : attendance_look::totalTiles(attendance_look::zeroRow(row)))
            got << t.figure;
        QCOMPARE(got, (QStringList{"0", "--", "0"}));
        // The named leave outranks the half-day status, and lateness is appended after it.
        QCOMPARE(attendance_look::breakdownDayLine(
                     day({{"status", "HALF_DAY"},
                          {"leave", QJsonObject{{"leave_type", "Casual Leave"}}},
                          {"is_late", true}})),
                 QStringLiteral("On Casual Leave  •  late"));
        QCOMPARE(attendance_look::breakdownDayLine(day({{"check_in", "2025-03-04T03:35:00Z"}})),
                 QStringLiteral("9:05 AM – still clocked in"));
    }

    void registerPeriods()
    {
        // The period starts as a month. Its kind is a plain field that can be switched afterwards,
        // as the week and financial-year cases below do.
        RegisterPeriod p = RegisterPeriod::startingAt(QDate(2025, 3, 15));
        QCOMPARE(p.range(QDate(2025, 3, 15)).from, QStringLiteral("2025-03-01"));
        // The end is capped at today, so March seen on the 15th ends on the 15th and not on the
        // 31st.
        QCOMPARE(p.range(QDate(2025, 3, 15)).to, QStringLiteral("2025-03-15"));
        QCOMPARE(p.label(), QStringLiteral("March 2025"));
        QVERIFY(p.isCurrent(QDate(2025, 3, 15)));
        // Stepping past today is allowed here. The capped end then lies before April begins, so
        // notStarted is what tells this case from a normal range.
        p.step(1);
        const Range april = p.range(QDate(2025, 3, 15));
        QVERIFY(april.notStarted);
        QCOMPARE(april.to, QStringLiteral("2025-03-15"));

        // 9 March 2025 is a Sunday, the last day of a week that began on Monday the 3rd. The
        // Monday after it, the 10th, already belongs to the next week.
        RegisterPeriod w = RegisterPeriod::startingAt(QDate(2025, 3, 9));
        w.kind = Kind::Week;
        QCOMPARE(w.range(QDate(2025, 3, 9)).from, QStringLiteral("2025-03-03"));
        QCOMPARE(w.label(), QStringLiteral("3 Mar - 9 Mar 2025"));
        QVERIFY(!w.isCurrent(QDate(2025, 3, 10)));

        // February falls before April, so it belongs to the financial year that began in April
        // 2024. The export month is still February, the month of today.
        RegisterPeriod fy = RegisterPeriod::startingAt(QDate(2025, 2, 10));
        fy.kind = Kind::FinancialYear;
        QCOMPARE(fy.label(), QStringLiteral("FY 2024-25"));
        QCOMPARE(fy.range(QDate(2025, 2, 10)).from, QStringLiteral("2024-04-01"));
        QCOMPARE(fy.exportMonthDefault(QDate(2025, 2, 10)), QDate(2025, 2, 1));

        // The week of 28 April .. 4 May shown on 1 May downloads May.
        RegisterPeriod wk = RegisterPeriod::startingAt(QDate(2025, 5, 20));
        wk.kind = Kind::Week;
        // 1 May is a Thursday in a week that begins on Monday 28 April. The month follows this
        // date and not the week's first day, which would give April.
        wk.weekDate = QDate(2025, 5, 1);
        QCOMPARE(wk.exportMonthDefault(QDate(2025, 5, 20)), QDate(2025, 5, 1));
        // Hours are rounded to a whole number, with no thousands separator even at 1000.
        QCOMPARE(AllAttendanceScreen::hoursText(999.6), QStringLiteral("1000"));
    }

    void breakdownPeriod()
    {
        const QDate today(2025, 3, 15);
        BreakdownPeriod dialog("2025-03-01", "2025-03-15", "March 2025", false, today);
        // 1 to 15 March counts as the whole of March because the 15th is today and the month can
        // reach no further.
        QCOMPARE(dialog.shownMonth(), QDate(2025, 3, 1));
        // April would begin after today, so there is no step forward from the current month.
        QVERIFY(!dialog.canStepMonth(1));
        // A step returns true when the period changed. February is over, so it runs to its real
        // last day, the 28th.
        QVERIFY(dialog.stepMonth(-1));
        QCOMPARE(dialog.from(), QStringLiteral("2025-02-01"));
        QCOMPARE(dialog.to(), QStringLiteral("2025-02-28"));
        QCOMPARE(dialog.label(), QStringLiteral("February 2025"));
        QVERIFY(dialog.narrowed());
        QVERIFY(!dialog.showMonth(QDate(2025, 2, 10))); // the month on show: no reload
        // Reset returns to the period the dialog was opened with, label included.
        QVERIFY(dialog.reset());
        QCOMPARE(dialog.label(), QStringLiteral("March 2025"));

        BreakdownPeriod year("2024-01-01", "2024-12-31", "2024", false, today);
        // A full year is no single month, so there is no month on show. Stepping back then counts
        // from the range's end: December 2024 minus one is November.
        QVERIFY(!year.shownMonth().isValid());
        QVERIFY(year.stepMonth(-1));
        QCOMPARE(year.from(), QStringLiteral("2024-11-01"));

        BreakdownPeriod floor("2022-01-01", "2022-01-31", "January 2022", false, today);
        // December 2021 is out of reach. The limit is not the start of the opened period, since
        // the March dialog above could step to February.
        QVERIFY(!floor.canStepMonth(-1));

        QCOMPARE(BreakdownPeriod::wholeMonthOf(QDate(2025, 1, 1), QDate(2025, 1, 31), today),
                 QDate(2025, 1, 1));
        // Starting on the 2nd is enough to lose whole-month status, reported as an invalid date.
        QVERIFY(
            !BreakdownPeriod::wholeMonthOf(QDate(2025, 1, 2), QDate(2025, 1, 31), today).isValid());
        // The year is written once when both ends share it, and at each end when they do not.
        QCOMPARE(BreakdownPeriod::labelForRange(QDate(2025, 1, 5), QDate(2025, 3, 2)),
                 QStringLiteral("Jan – Mar 2025"));
        QCOMPARE(BreakdownPeriod::labelForRange(QDate(2024, 12, 5), QDate(2025, 2, 2)),
                 QStringLiteral("Dec 2024 – Feb 2025"));
        // Day labels follow a similar rule: within 2025 the years are left out, and across New
        // Year both ends carry one.
        QVERIFY(dialog.applyRange(QDate(2025, 2, 20), QDate(2025, 3, 5)));
        QCOMPARE(dialog.rangeLabel(), QStringLiteral("20 Feb – 5 Mar"));
        QVERIFY(dialog.applyRange(QDate(2024, 12, 20), QDate(2025, 1, 5)));
        QCOMPARE(dialog.rangeLabel(), QStringLiteral("20 Dec 2024 – 5 Jan 2025"));

        BreakdownPeriod single("2025-03-01", "2025-03-01", "March 2025", true, QDate(2025, 3, 1));
        // With a single day available the picker's last day is not after its first, so there is no
        // span to choose from.
        QVERIFY(!(single.pickerLast() > single.pickerFirst()));
    }

    void manualEntryChecks_data()
    {
        QTest::addColumn<bool>("hasEmployee");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QTime>("in");
        QTest::addColumn<QTime>("out");
        QTest::addColumn<QString>("error");
        // The reason is blank too, so this row fixes the order of the checks: the employee comes
        // first and one message is returned.
        QTest::newRow("no employee first")
            << false << "" << QTime(9, 30) << QTime(18, 30) << "Pick an employee.";
        // Spaces alone do not count as a reason.
        QTest::newRow("blank reason") << true << "   " << QTime(9, 30) << QTime(18, 30)
                                      << "Say why this day is being entered by hand.";
        QTest::newRow("equal times") << true << "gps" << QTime(18, 0) << QTime(18, 0)
                                     << "The clock-out has to be after the clock-in.";
        // Both times belong to the same date, so 01:00 is earlier than 22:00 and a shift over
        // midnight is refused. Equal times fail as well, while one minute later passes.
        QTest::newRow("after midnight refused") << true << "gps" << QTime(22, 0) << QTime(1, 0)
                                                << "The clock-out has to be after the clock-in.";
        QTest::newRow("one minute later") << true << "gps" << QTime(18, 0) << QTime(18, 1) << "";
        // An invalid time stands for a missing clock-out, which is accepted and leaves the day
        // open.
        QTest::newRow("open day") << true << "gps" << QTime(18, 0) << QTime() << "";
    }
    void manualEntryChecks()
    {
        QFETCH(bool, hasEmployee);
        QFETCH(QString, reason);
        QFETCH(QTime, in);
        QFETCH(QTime, out);
        QFETCH(QString, error);
        // A table column has to hold a plain QTime, so an invalid one is turned into an empty
        // optional here.
        const std::optional<QTime> clockOut =
            out.isValid() ? std::optional<QTime>(out) : std::nullopt;
        QCOMPARE(ManualAttendanceDialog::validate(
                     hasEmployee ? std::optional<qint64>(4) : std::nullopt, reason, in, clockOut),
                 error);
        // The stamp is local date and time with milliseconds and no zone suffix. This check and
        // the next do not use the row's data and simply repeat with it.
        QCOMPARE(ManualAttendanceDialog::stamp(QDate(2025, 3, 4), QTime(9, 30)),
                 QStringLiteral("2025-03-04T09:30:00.000"));
        QCOMPARE(ManualAttendanceDialog::firstPickable(QDate(2025, 6, 1)), QDate(2023, 1, 1));
    }

    // The stamp sent is the India wall-clock time typed, whatever the machine's zone: New
    // York's spring-forward night (02:30 does not exist there) and its repeated hour included.
    void manualStampIsIndiaWallClock_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("stamp");
        const QByteArray newYork = norvane::test::MachineZone::newYork;
        QTest::newRow("New York, spring forward")
            << newYork << QDate(2026, 3, 8) << QTime(2, 30) << "2026-03-08T02:30:00.000";
        QTest::newRow("New York, fall back")
            << newYork << QDate(2026, 11, 1) << QTime(1, 30) << "2026-11-01T01:30:00.000";
        // Tokyo is 3 h 30 min ahead of India, so a zone conversion would give 20:45 on the 29th;
        // the typed date and time must survive. The 42 seconds are cut to 00.
        QTest::newRow("Tokyo, after midnight")
            << QByteArray(norvane::test::MachineZone::tokyo) << QDate(2026, 12, 30)
            << QTime(0, 15, 42) << "2026-12-30T00:15:00.000";
    }
    void manualStampIsIndiaWallClock()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, stamp);
        // The guard has a name so that it lives until the end of the slot; an unnamed temporary
        // would be gone before stamp runs.
        const norvane::test::MachineZone machine(zone);
        QCOMPARE(ManualAttendanceDialog::stamp(date, time), stamp);
    }

    void rowsModel()
    {
        AttendanceRowsModel model;
        // Attached before any rows are set, so that it watches the resets and insertions below and
        // reports inconsistent model signals as test failures.
        QAbstractItemModelTester tester(&model);
        // The newest date comes first, and the final true also sorts by name within a date, which
        // turns Zed, Bo, Al into Al, Zed, Bo.
        const QList<QJsonObject> grouped =
            AttendanceRowsModel::groupedByDate({day({{"date", "2025-03-02"}, {"full_name", "Zed"}}),
                                                day({{"date", "2025-03-01"}, {"full_name", "Bo"}}),
                                                day({{"date", "2025-03-02"}, {"full_name", "Al"}})},
                                               true);
        model.setRows(grouped);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("Al"));
        QCOMPARE(model.index(2).data().toString(), QStringLiteral("Bo"));
        // Appended rows go to the end without regrouping, so this undated row is found at index 3.
        // Its search text is lower case and includes the designation.
        model.appendRows({day({{"full_name", "Cy"}, {"designation_name", "Analyst"}})});
        QVERIFY(
            model.index(3).data(AttendanceRowsModel::SearchRole).toString().contains("analyst"));
        // Counts people, not balance rows: employee 1 appears with two leave types but counts
        // once, and the row known just by username adds the second.
        QCOMPARE(attendance_downloads::balanceEmployeeCount(
                     {day({{"employee", 1}, {"leave_type", "CL"}}),
                      day({{"employee", 1}, {"leave_type", "SL"}}), day({{"username", "x@y"}})}),
                 2);
    }

    // Rows made ready off the UI thread are the rows and texts the synchronous path gives:
    // grouped alike, the earlier rows first, every search text that of its own row.
    void preparedRows_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("earlier");
        QTest::addColumn<int>("added");
        // Chooses the path that prepares the page; the expected result is computed the same way
        // for both.
        QTest::addColumn<bool>("background");
        using O = AttendanceRowsModel::Order;
        QTest::newRow("as sent") << int(O::AsSent) << 0 << 7 << false;
        QTest::newRow("by date") << int(O::ByDate) << 0 << 9 << false;
        // 11 rows are already loaded when 6 more arrive, so the new page has to be merged into
        // existing date groups.
        QTest::newRow("by date and person, a page more")
            << int(O::ByDateAndPerson) << 11 << 6 << false;
        QTest::newRow("large, by person, in parts on the UI thread")
            << int(O::ByDateAndPerson) << 0 << 5000 << false;
        QTest::newRow("large, a page more, in the background")
            << int(O::ByDateAndPerson) << 4000 << 2500 << true;
        QTest::newRow("large, by date, in the background") << int(O::ByDate) << 0 << 4500 << true;
        // An empty page must also come back from the background path, with no rows and no search
        // texts.
        QTest::newRow("nothing") << int(O::ByDateAndPerson) << 0 << 0 << true;
    }

    void preparedRows()
    {
        QFETCH(int, order);
        QFETCH(int, earlier);
        QFETCH(int, added);
        QFETCH(bool, background);
        const auto how = AttendanceRowsModel::Order(order);
        // Rows follow from their index alone, so a page starting at a later index continues the
        // earlier one. Index 3 gives date 2 March (1 + 21 % 5) and name "al" (9 % 5 = 4). Date and
        // name both repeat every five rows, so rows in a date group tie on name and differ by id,
        // which makes the order of equal rows matter.
        const auto made = [](int from, int count) {
            const QStringList names{"Zed", "bo", "Al", "Cy Ray", "al"};
            QList<QJsonObject> out;
            for (int i = from; i < from + count; ++i)
                out << day(
                    {{"id", i},
                     {"date",
                      QStringLiteral("2025-03-%1").arg(1 + (i * 7) % 5, 2, 10, QLatin1Char('0'))},
                     {"full_name", names.at((i * 3) % 5)},
                     {"designation_name", i % 2 ? "Analyst" : "Clerk"},
                     {"status", i % 3 ? "PRESENT" : "ABSENT"}});
            return out;
        };
        const QList<QJsonObject> first = made(0, earlier);
        const QList<QJsonObject> page = made(earlier, added);
        const bool byPerson = how == AttendanceRowsModel::Order::ByDateAndPerson;
        const QList<QJsonObject> combined = first + page;
        // The reference groups both pages in one go, so preparing them in two steps must give the
        // same order, ties included. Rows taken as sent are simply joined.
        const QList<QJsonObject> expected =
            how == AttendanceRowsModel::Order::AsSent
                ? combined
                : AttendanceRowsModel::groupedByDate(combined, byPerson);

        AttendanceRowsModel model;
        // The earlier rows go in first, even when there are none, because the prepared state read
        // back from the model is the base for the next page.
        model.setPrepared(AttendanceRowsModel::prepare(first, how));
        AttendanceRowsModel::Prepared ready;
        if (background) {
            // The page is captured by value, so the callable owns its rows and does not refer to
            // this stack frame from another thread.
            std::function<QList<QJsonObject>()> rows = [page] { return page; };
            // The slot is no coroutine, so waitFor runs an event loop until the task finishes and
            // then hands over its result.
            ready = QCoro::waitFor(
                AttendanceRowsModel::prepareInBackground(std::move(rows), how, model.prepared()));
        } else {
            ready = AttendanceRowsModel::prepare(page, how, model.prepared());
        }
        // The prepared result holds earlier and new rows together and replaces the model's
        // contents, so the count is that of both pages and not a sum on top of the first.
        model.setPrepared(ready);
        QCOMPARE(model.rowCount(), combined.size());
        QVERIFY(model.rows() == expected);
        // Search texts are prepared apart from the views that read them, so every index is
        // checked: a text shifted by one row would make searches find the wrong person.
        for (int i = 0; i < model.rowCount(); ++i)
            QCOMPARE(model.index(i).data(AttendanceRowsModel::SearchRole).toString(),
                     AttendanceRowsModel::searchTextOf(expected.at(i)));
    }
};

// The class is declared in a source file and uses Q_OBJECT, so its moc output has to be included
// below, after the full class definition.
NORVANE_TEST(TstAttendanceRegisterRules)
#include "tst_attendance_register_rules.moc"
