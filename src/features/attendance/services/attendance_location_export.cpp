/*
 * Turns punch rows and a summary object into a two-sheet workbook. exportWorkbook calls sheets,
 * which sends the rows through exportRows and the summary's "gaps_by_employee" list through
 * gapRows, then hands the result to ProExcelExport under the name from fileBase. The small helpers
 * at the top read one location object each and give blanks for what is absent, so a row keeps its
 * full width. Cells are matched to headers by position alone, so a column added, moved or removed
 * in one place must change in the other too.
 */
#include "features/attendance/services/attendance_location_export.h"

#include "core/export/pro_excel_export.h"
#include "features/attendance/models/attendance_export.h"
#include "features/attendance/models/report_period.h"
#include "features/attendance/services/attendance_report_cells.h"

#include <QJsonArray>
#include <QStringList>

#include <cmath>

namespace {

namespace cells = attendance_report_cells;

// Both values must be JSON numbers; a missing one, or one sent as a string, blanks the whole pair
// rather than showing half a position. Six decimals are always written, so 28.6 and 77.25 give
// "28.600000, 77.250000".
QString coords(const QJsonObject &location)
{
    const QJsonValue lat = location.value(QStringLiteral("lat"));
    const QJsonValue lng = location.value(QStringLiteral("lng"));
    if (!lat.isDouble() || !lng.isDouble())
        return {};
    return QString::number(lat.toDouble(), 'f', 6) + QStringLiteral(", ") +
           QString::number(lng.toDouble(), 'f', 6);
}

// The readable label wins, and the raw source code is shown only when the label is absent or
// empty.
QString source(const QJsonObject &location)
{
    const QString label = cells::text(location.value(QStringLiteral("source_label")));
    return label.isEmpty() ? cells::text(location.value(QStringLiteral("source"))) : label;
}

// The six location cells of one end: coordinates, accuracy, source, device, IP, map link.
QList<XlCell> locationCells(const QJsonValue &value)
{
    // toObject gives an empty object for null, absent or non-object input, so six blank cells
    // still come back and the columns to the right stay in place.
    const QJsonObject location = value.toObject();
    return {XlCell::fromText(coords(location)),
            cells::numberCell(location.value(QStringLiteral("accuracy_m")), QStringLiteral("0")),
            XlCell::fromText(source(location)),
            XlCell::fromText(cells::text(location.value(QStringLiteral("device")))),
            XlCell::fromText(cells::text(location.value(QStringLiteral("ip")))),
            XlCell::fromText(cells::text(location.value(QStringLiteral("map_url"))))};
}

// Explains the ends that have no position. With a check-in note "GPS off" and a check-out note "No
// signal", both without a fix, the result is "In: GPS off | Out: No signal"; if one end is
// skipped, no separator is left behind.
QString notes(const QJsonObject &row)
{
    QStringList parts;
    const auto add = [&](const QString &key, const QString &prefix) {
        const QJsonValue value = row.value(key);
        if (!value.isObject())
            return;
        const QJsonObject location = value.toObject();
        const QString note = cells::text(location.value(QStringLiteral("note")));
        // A note is kept only for an end without a fix. An absent "has_fix" reads as false, so
        // such an end counts as having none.
        if (location.value(QStringLiteral("has_fix")).toBool() || note.isEmpty())
            return;
        parts << prefix + note;
    };
    add(QStringLiteral("check_in_location"), QStringLiteral("In: "));
    add(QStringLiteral("check_out_location"), QStringLiteral("Out: "));
    return parts.join(QStringLiteral(" | "));
}

// Gives whole counts for the gap sheet, with halves rounded away from zero, so 2.5 becomes 3.
// Anything but a JSON number counts as 0, unlike numberCell, which leaves a blank.
double rounded(const QJsonValue &value)
{
    return value.isDouble() ? std::round(value.toDouble()) : 0;
}

} // namespace

// Joins only the parts that hold text. A name made of spaces is skipped beforehand, and an empty
// slug is removed before the join, so the base has no doubled or trailing underscore from an empty
// part.
QString AttendanceLocationExport::fileBase(const std::optional<QString> &employeeName,
                                           const QString &periodLabel)
{
    QStringList parts{QStringLiteral("attendance_locations")};
    if (employeeName && !employeeName->trimmed().isEmpty())
        parts << AttendanceExport::slug(*employeeName);
    parts << AttendanceExport::slug(periodLabel);
    parts.removeAll(QString());
    return parts.join(QLatin1Char('_'));
}

// The match is exact and case-sensitive: "ok" falls through to the empty text, which leaves the
// Evidence cell blank. A new flag needs its own branch here before it shows up in the sheet.
QString AttendanceLocationExport::flagLabel(const QString &flag)
{
    if (flag == QLatin1String("OK"))
        return QStringLiteral("Located");
    if (flag == QLatin1String("COARSE"))
        return QStringLiteral("Approximate");
    if (flag == QLatin1String("PARTIAL"))
        return QStringLiteral("One end only");
    if (flag == QLatin1String("MISSING"))
        return QStringLiteral("No location");
    if (flag == QLatin1String("MANUAL"))
        return QStringLiteral("Entered by HR");
    return {};
}

// The width adds up as 10 leading cells, 6 for the check-in location, 1 for the clock-out time, 6
// for the check-out location and 5 closing cells, 28 in all. The order has to follow the "Punches"
// headers in sheets.
QList<QList<XlCell>> AttendanceLocationExport::exportRows(const QList<QJsonObject> &rows)
{
    QList<QList<XlCell>> out;
    for (const QJsonObject &row : cells::sortedRows(rows)) {
        // Without a manual entry this is an empty object, so the "Entered By" and "Entry Reason"
        // cells come out blank.
        const QJsonObject manual = row.value(QStringLiteral("manual_entry")).toObject();
        QList<XlCell> r{
            cells::dateCell(row),
            cells::weekdayCell(row),
            XlCell::fromText(cells::rowName(row)),
            XlCell::fromText(cells::text(row.value(QStringLiteral("employee_code")))),
            XlCell::fromText(cells::text(row.value(QStringLiteral("department")))),
            XlCell::fromText(cells::text(row.value(QStringLiteral("designation")))),
            XlCell::fromText(cells::text(row.value(QStringLiteral("reporting_manager")))),
            cells::statusCell(row.value(QStringLiteral("status"))),
            XlCell::fromText(flagLabel(row.value(QStringLiteral("flag")).toString())),
            cells::timeCell(row.value(QStringLiteral("check_in"))),
        };
        // locationCells is used for both ends, so a change to its cells shifts the "In" and the
        // "Out" block alike, and both groups of headers must follow.
        r << locationCells(row.value(QStringLiteral("check_in_location")));
        r << cells::timeCell(row.value(QStringLiteral("check_out")));
        r << locationCells(row.value(QStringLiteral("check_out_location")));
        r << cells::numberCell(row.value(QStringLiteral("distance_km")),
                               QStringLiteral("#,##0.000"))
          << cells::numberCell(row.value(QStringLiteral("work_hours")), QStringLiteral("0"))
          << XlCell::fromText(cells::text(manual.value(QStringLiteral("by"))))
          << XlCell::fromText(cells::text(manual.value(QStringLiteral("reason"))))
          << XlCell::fromText(notes(row));
        out << r;
    }
    return out;
}

QList<QList<XlCell>> AttendanceLocationExport::gapRows(const QList<QJsonObject> &gaps)
{
    QList<QList<XlCell>> out;
    for (const QJsonObject &gap : gaps) {
        // Both counts are rounded before the coverage is worked out, so the percentage agrees with
        // the whole numbers shown beside it.
        const double punches = rounded(gap.value(QStringLiteral("punches")));
        const double located = rounded(gap.value(QStringLiteral("located")));
        // A number format that shows no decimals, shared by the four count columns; it is not a
        // value.
        const QString count = QStringLiteral("0");
        // Coverage is located * 100 / punches, so 6 located out of 8 punches gives 75.0. With no
        // punches the cell stays blank, which avoids a division by zero. The last date is wrapped
        // in a small object because dateCell looks for its value under the key "date".
        out << QList<XlCell>{
            XlCell::fromText(cells::text(gap.value(QStringLiteral("full_name")))),
            XlCell::fromText(cells::text(gap.value(QStringLiteral("employee_code")))),
            XlCell::fromText(cells::text(gap.value(QStringLiteral("department")))),
            XlCell::fromNumber(punches, count),
            XlCell::fromNumber(located, count),
            XlCell::fromNumber(rounded(gap.value(QStringLiteral("missing"))), count),
            XlCell::fromNumber(rounded(gap.value(QStringLiteral("coarse"))), count),
            punches > 0 ? XlCell::fromNumber(located * 100 / punches, QStringLiteral("#,##0.0"))
                        : XlCell::fromText(QString()),
            cells::dateCell(QJsonObject{
                {QStringLiteral("date"), gap.value(QStringLiteral("last_missing_date"))}}),
        };
    }
    return out;
}

QList<XlSheet> AttendanceLocationExport::sheets(const QList<QJsonObject> &rows,
                                                const QJsonObject &summary)
{
    XlSheet punches;
    punches.title = QStringLiteral("Punches");
    // These 28 names line up one to one with the cells built in exportRows.
    punches.headers = QStringList{QStringLiteral("Date"),
                                  QStringLiteral("Day"),
                                  QStringLiteral("Employee"),
                                  QStringLiteral("Employee Code"),
                                  QStringLiteral("Department"),
                                  QStringLiteral("Designation"),
                                  QStringLiteral("Reporting Manager"),
                                  QStringLiteral("Status"),
                                  QStringLiteral("Evidence"),
                                  QStringLiteral("Clock In"),
                                  QStringLiteral("In Coordinates"),
                                  QStringLiteral("In Accuracy (m)"),
                                  QStringLiteral("In Source"),
                                  QStringLiteral("In Device"),
                                  QStringLiteral("In IP"),
                                  QStringLiteral("In Map Link"),
                                  QStringLiteral("Clock Out"),
                                  QStringLiteral("Out Coordinates"),
                                  QStringLiteral("Out Accuracy (m)"),
                                  QStringLiteral("Out Source"),
                                  QStringLiteral("Out Device"),
                                  QStringLiteral("Out IP"),
                                  QStringLiteral("Out Map Link"),
                                  QStringLiteral("In-to-Out (km)"),
                                  QStringLiteral("Work Hours"),
                                  QStringLiteral("Entered By"),
                                  QStringLiteral("Entry Reason"),
                                  QStringLiteral("Notes")};
    punches.rows = exportRows(rows);

    // An absent or non-array list gives no gap rows, and the "Gaps" sheet is still returned with
    // its headers. An entry that is not an object becomes an empty one and yields a row of blanks
    // and zeros.
    QList<QJsonObject> gaps;
    for (const QJsonValue &v : summary.value(QStringLiteral("gaps_by_employee")).toArray())
        gaps << v.toObject();
    XlSheet gapSheet;
    gapSheet.title = QStringLiteral("Gaps");
    gapSheet.headers =
        QStringList{QStringLiteral("Employee"),         QStringLiteral("Employee Code"),
                    QStringLiteral("Department"),       QStringLiteral("Punches"),
                    QStringLiteral("Located"),          QStringLiteral("Without Location"),
                    QStringLiteral("Approximate Only"), QStringLiteral("Coverage %"),
                    QStringLiteral("Last Missing")};
    gapSheet.rows = gapRows(gaps);
    return {punches, gapSheet};
}

// The arguments are taken by value because a coroutine keeps its own copies across a suspension,
// whereas references could outlive the caller's data. The widget is still only a pointer.
QCoro::Task<> AttendanceLocationExport::exportWorkbook(QWidget *context,
                                                       std::optional<QString> employeeName,
                                                       QString periodLabel, QList<QJsonObject> rows,
                                                       QJsonObject summary)
{
    QList<XlSheet> built = sheets(rows, summary);
    co_await ProExcelExport::exportSheets(context, fileBase(employeeName, periodLabel), built);
}
