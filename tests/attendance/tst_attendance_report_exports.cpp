/*
 * Checks the rows, cells and file names made for two attendance workbooks, and the date arithmetic
 * of the report period. JSON records go straight into static export functions, with no backend or
 * screen, and come back as rows of XlCell. A cell holds its text, number and date in separate
 * members, and the tests find cells by column position, so moving a column means changing the
 * indexes here. The labels of ReportPeriod have the same form as the period texts passed to
 * fileBase.
 */
#include "support/norvane_test.h"

#include "features/attendance/models/report_period.h"
#include "features/attendance/services/attendance_location_export.h"
#include "features/attendance/services/biometric_attendance_export.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// QList::at needs an index within the row, which is why the row width is worth checking before
// cells are read.
QString textAt(const QList<XlCell> &row, int column)
{
    return row.at(column).text;
}

} // namespace

// The two report workbooks (row order, cells, file names) and the report period.
class TstAttendanceReportExports : public QObject
{
    Q_OBJECT

private slots:
    void punchRowsSortAndCells()
    {
        // Used for both clock-in and clock-out of one row, so its note has to appear twice in that
        // row's last cell.
        const QJsonObject noFix{{"has_fix", false},
                                {"note", "Location permission is blocked in device settings"}};
        // Given in the reverse of the expected order: the undated row goes last, and the two rows
        // of 4 March are ordered by name. The third record's full name is only spaces, so its
        // username stands in, both for sorting and in the name column.
        const QList<QJsonObject> rows{
            QJsonObject{{"full_name", "Zed"}, {"status", "PRESENT"}},
            QJsonObject{{"date", "2025-03-04"},
                        {"full_name", "bina"},
                        {"flag", "OK"},
                        {"check_in", "2025-03-04T03:30:00Z"},
                        {"check_in_location", QJsonObject{{"lat", 12.9716},
                                                          {"lng", 77.5946},
                                                          {"accuracy_m", 14},
                                                          {"has_fix", true},
                                                          {"source", "GPS"},
                                                          {"note", "ignored"}}},
                        {"distance_km", 0.25},
                        {"work_hours", 7.5}},
            QJsonObject{{"date", "2025-03-04"},
                        {"full_name", "  "},
                        {"username", "Amit@x.in"},
                        {"flag", "ODD"},
                        {"check_in", "2025-03-04T03:30:00Z"},
                        {"check_in_location", noFix},
                        {"check_out_location", noFix},
                        {"manual_entry", QJsonObject{{"by", "HR"}, {"reason", "Forgot"}}}},
        };
        // Kept to show that sorting for the export leaves the caller's list in its own order.
        const QList<QJsonObject> before = rows;
        const auto out = AttendanceLocationExport::exportRows(rows);
        QCOMPARE(rows, before);
        QCOMPARE(out.size(), 3);
        // Sparse records are padded with blank cells to the full 28 columns; a shorter row would
        // put values under the wrong header.
        for (const auto &r : out)
            QCOMPARE(r.size(), 28);
        QCOMPARE(textAt(out[0], 2), QStringLiteral("Amit@x.in"));
        QCOMPARE(textAt(out[1], 2), QStringLiteral("bina"));
        QCOMPARE(textAt(out[2], 2), QStringLiteral("Zed"));
        // Undated row: blank date, empty day.
        QVERIFY(!out[2][0].date.isValid());
        QCOMPARE(textAt(out[2], 1), QString());
        QCOMPARE(out[1][0].date.date(), QDate(2025, 3, 4));
        QCOMPARE(textAt(out[1], 1), QStringLiteral("Tue"));
        // The flag code OK becomes a readable word, while a code without a known wording gives an
        // empty cell, not the raw code.
        QCOMPARE(textAt(out[1], 8), QStringLiteral("Located"));
        QCOMPARE(textAt(out[0], 8), QString()); // unknown flag
        // 03:30 UTC is shown at +05:30, hence 9:00.
        QCOMPARE(textAt(out[1], 9), QStringLiteral("9:00 AM"));
        // Coordinates are written with six decimals, so 12.9716 is padded to 12.971600.
        QCOMPARE(textAt(out[1], 10), QStringLiteral("12.971600, 77.594600"));
        QCOMPARE(*out[1][11].number, 14.0);
        QCOMPARE(textAt(out[1], 12), QStringLiteral("GPS"));
        QCOMPARE(*out[1][23].number, 0.25);
        QCOMPARE(textAt(out[1], 27), QString()); // a fix contributes no note
        // No clock-out: empty out cells, blank accuracy.
        QCOMPARE(textAt(out[1], 16), QString());
        QCOMPARE(textAt(out[1], 17), QString());
        // Tests that there is no number at all: a 0 here would read as a perfectly accurate fix.
        QVERIFY(!out[1][18].number);
        QCOMPARE(textAt(out[0], 25), QStringLiteral("HR"));
        QCOMPARE(textAt(out[0], 26), QStringLiteral("Forgot"));
        // Each note is prefixed with the side it belongs to and the two are joined by a bar, even
        // when their wording is the same.
        QCOMPARE(textAt(out[0], 27),
                 QStringLiteral("In: Location permission is blocked in device settings | Out: "
                                "Location permission is blocked in device settings"));
        QCOMPARE(textAt(out[2], 7), QStringLiteral("Full Day"));
    }

    // Coverage is located over punches as a percentage, 3 of 4 giving 75. With 0 punches there is
    // nothing to divide by, so that cell stays blank.
    void gapRowsCoverage()
    {
        const auto rows = AttendanceLocationExport::gapRows(
            {QJsonObject{{"full_name", "A"},
                         {"punches", 4},
                         {"located", 3},
                         {"missing", 1},
                         {"last_missing_date", "2025-03-02"}},
             QJsonObject{{"full_name", "B"}, {"punches", 0}, {"located", "x"}}});
        QCOMPARE(rows[0].size(), 9);
        QCOMPARE(*rows[0][7].number, 75.0);
        QCOMPARE(rows[0][7].numberFormat, QStringLiteral("#,##0.0"));
        QCOMPARE(rows[0][8].date.date(), QDate(2025, 3, 2));
        QVERIFY(!rows[1][7].number);
        // A count of zero is still written as a number, unlike the blank coverage in the same row.
        QCOMPARE(*rows[1][4].number, 0.0);
        // Empty input still yields both sheets with their headers, so the workbook has the same
        // layout in a period without data. The 28 headers match the row width checked in
        // punchRowsSortAndCells.
        const auto sheets = AttendanceLocationExport::sheets({}, {});
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets[0].title, QStringLiteral("Punches"));
        QCOMPARE(sheets[1].title, QStringLiteral("Gaps"));
        QCOMPARE(sheets[0].headers.size(), 28);
        QCOMPARE(sheets[1].rows.size(), 0);
    }

    void fileBases()
    {
        // Names are lower-cased and each run of other characters becomes one underscore, so " - "
        // between two dates gives a single one. Without a person that part is left out.
        QCOMPARE(AttendanceLocationExport::fileBase(std::nullopt, "March 2025"),
                 QStringLiteral("attendance_locations_march_2025"));
        QCOMPARE(AttendanceLocationExport::fileBase(QStringLiteral("Asha Rao"),
                                                    "3 Mar 2025 - 9 Mar 2025"),
                 QStringLiteral("attendance_locations_asha_rao_3_mar_2025_9_mar_2025"));
        // A name with no Latin letters or digits leaves nothing behind, and its separator goes
        // too, so the result equals the one for no person.
        QCOMPARE(AttendanceLocationExport::fileBase(QStringLiteral("अनु"), "March 2025"),
                 QStringLiteral("attendance_locations_march_2025"));
        QCOMPARE(BiometricAttendanceExport::fileBase("3 Mar 2025 - 9 Mar 2025"),
                 QStringLiteral("biometric_attendance_3_mar_2025_9_mar_2025"));
    }

    // Both records share a date, so the name decides. "amit" comes before "Bina" only when case is
    // ignored, since capitals sort first in plain character order.
    void biometricRows()
    {
        const auto out = BiometricAttendanceExport::exportRows(
            {QJsonObject{{"date", "2025-03-05"}, {"full_name", "Bina"}, {"work_hours", "7"}},
             QJsonObject{{"date", "2025-03-05"},
                         {"full_name", "amit"},
                         {"work_hours", 7.5},
                         {"check_in", "2025-03-05T03:30:00Z"},
                         {"check_in_source", "BIOMETRIC_X"},
                         {"check_out", QJsonValue()}}});
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].size(), 11);
        QCOMPARE(textAt(out[0], 2), QStringLiteral("amit"));
        // The cell keeps 7.5 although its format shows no decimals, so sums in the sheet use the
        // exact value.
        QCOMPARE(*out[0][10].number, 7.5);
        QCOMPARE(out[0][10].numberFormat, QStringLiteral("0"));
        // Hours sent as the text "7" are not converted; the cell is left blank.
        QVERIFY(!out[1][10].number);
        QCOMPARE(textAt(out[0], 6), QStringLiteral("9:00 AM"));
        QCOMPARE(textAt(out[0], 7), QStringLiteral("BIOMETRIC_X"));
        // An explicit JSON null counts as no clock-out.
        QCOMPARE(textAt(out[0], 8), QString());
        QCOMPARE(BiometricAttendanceExport::headers().size(), 11);
    }

    void periods()
    {
        // Weeks run from Monday to Sunday, so Sunday 9 March closes the week that began on the 3rd
        // instead of opening a new one.
        ReportPeriod week(ReportPeriod::Kind::Week, QDate(2025, 3, 9)); // a Sunday
        QCOMPARE(week.range(), std::make_pair(QDate(2025, 3, 3), QDate(2025, 3, 9)));
        QCOMPARE(week.label(), QStringLiteral("3 Mar 2025 - 9 Mar 2025"));
        ReportPeriod month(ReportPeriod::Kind::Month, QDate(2024, 12, 15));
        // One step on from December 2024 crosses into January 2025, and two steps back from there
        // reach November 2024. The range follows the new month's length.
        month.shift(1);
        QCOMPARE(month.range(), std::make_pair(QDate(2025, 1, 1), QDate(2025, 1, 31)));
        month.shift(-2);
        QCOMPARE(month.label(), QStringLiteral("November 2024"));
        ReportPeriod feb(ReportPeriod::Kind::Month, QDate(2024, 2, 10));
        QCOMPARE(feb.range().second, QDate(2024, 2, 29));
        // Without chosen dates a custom period has no range to name, so its label is a prompt.
        // Once dates are set, shift leaves them alone, as a free range has no natural next step.
        ReportPeriod custom(ReportPeriod::Kind::Custom, QDate(2025, 3, 9));
        QCOMPARE(custom.label(), QStringLiteral("Pick dates"));
        custom.setCustomRange({QDate(2025, 3, 1), QDate(2025, 3, 5)});
        custom.shift(1);
        QCOMPARE(custom.range(), std::make_pair(QDate(2025, 3, 1), QDate(2025, 3, 5)));
    }
};

NORVANE_TEST(TstAttendanceReportExports)

#include "tst_attendance_report_exports.moc"
