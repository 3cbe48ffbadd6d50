/*
 * Lays out attendance rows as cells for two workbooks and hands them to the Excel exporter.
 * dayWise groups the rows by employee into sheets and sorts each sheet by date, while summary
 * turns each row into one line of totals. Both coroutines follow the same path: the layout runs on
 * a background pool, the coroutine waits for it, and then the exporter is awaited. Cells are
 * matched to headers by position alone, so a header list and the function filling its rows have to
 * change together. The layout functions work from their arguments and may run off the calling
 * thread, so they must not touch widgets.
 */
#include "features/attendance/models/attendance_export.h"

#include "core/export/pro_excel_export.h"
#include "core/register/parallel.h"
#include "core/utils/date_utils.h"
#include "features/attendance/models/attendance_day_look.h"
#include "features/attendance/models/attendance_status.h"
#include "features/hrms_client/models/person_name.h"

#include <QDate>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <functional>
#include <qcoro/qcorofuture.h>

namespace {

// Also the default format of attXlNum, so changing it affects the hour columns of both workbooks,
// not just the counts.
const QString kAttXlWholeFormat = QStringLiteral("0");

// A number cell, blank unless the value is a number.
XlCell attXlNum(const QJsonValue &value, const QString &format = kAttXlWholeFormat)
{
    // Unlike attXlInt, the number is stored unrounded, and the format only governs how it is
    // displayed.
    XlCell cell;
    cell.numberFormat = format;
    if (value.isDouble())
        cell.number = value.toDouble();
    return cell;
}

// A whole-number cell (halves away from zero), blank unless the value is a number.
XlCell attXlInt(const QJsonValue &value)
{
    XlCell cell;
    cell.numberFormat = kAttXlWholeFormat;
    if (value.isDouble())
        cell.number = std::round(value.toDouble());
    return cell;
}

// For counts where nothing reported means none: a missing value becomes 0 here, where attXlInt
// would leave the cell blank.
XlCell attXlIntOrZero(const QJsonValue &value)
{
    return XlCell::fromNumber(value.isDouble() ? std::round(value.toDouble()) : 0.0,
                              kAttXlWholeFormat);
}

// Tells whether a JSON number can serve as an integer id. dayWiseSheets relies on this before
// converting it to qint64, since a fraction would be cut off and could merge two ids.
bool attXlIsWhole(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) &&
           value.toDouble() == std::floor(value.toDouble());
}

QString attXlName(const QJsonObject &row)
{
    return person_name::personName(row);
}

QString attXlDateKey(const QJsonObject &row)
{
    const QString date = person_name::text(row.value(QStringLiteral("date")));
    return date.isEmpty() ? QStringLiteral("9999-99-99") : date;
}

QList<XlCell> attXlDayRow(const QJsonObject &row)
{
    // An unreadable date leaves both the Date and Day cells blank, but the row is still written.
    // dayWiseRows sorts it by its raw text.
    const QDate date =
        QDate::fromString(person_name::text(row.value(QStringLiteral("date"))), Qt::ISODate);
    const bool late = row.value(QStringLiteral("is_late")).toBool();
    // The 18 cells below must stay in the order of dayWiseHeaders. A cell added, removed or moved
    // in one place only shifts the columns under the wrong headings.
    QList<XlCell> cells;
    cells.reserve(18);
    cells << (date.isValid()
                  ? XlCell::fromDate(date_utils::istDayStart(date), QStringLiteral("dd-mm-yyyy"))
                  : XlCell{});
    cells << XlCell::fromText(date.isValid() ? QLocale::c().toString(date, QStringLiteral("ddd"))
                                             : QString());
    cells << XlCell::fromText(attXlName(row));
    cells << XlCell::fromText(person_name::text(row.value(QStringLiteral("employee_code"))));
    cells << XlCell::fromText(attendanceStatusOf(row.value(QStringLiteral("status"))).label);
    cells << XlCell::fromText(AttendanceExport::timeText(row.value(QStringLiteral("check_in"))));
    cells << XlCell::fromText(AttendanceExport::timeText(row.value(QStringLiteral("check_out"))));
    cells << XlCell::fromText(late ? QStringLiteral("Yes") : QStringLiteral("No"));
    // The minutes are filled only for a day marked late. Otherwise an empty JSON value is passed,
    // which gives a blank cell rather than 0, even if the row carries late_by_minutes.
    cells << (late ? attXlInt(row.value(QStringLiteral("late_by_minutes"))) : attXlInt({}));
    cells << attXlNum(row.value(QStringLiteral("work_hours")));
    cells << attXlNum(row.value(QStringLiteral("standard_work_hours")));
    cells << attXlNum(row.value(QStringLiteral("overtime_hours")));
    cells << attXlInt(row.value(QStringLiteral("break_minutes")));
    cells << XlCell::fromText(
        AttendanceExport::shiftStartText(row.value(QStringLiteral("shift_start_time"))));
    cells << XlCell::fromText(AttendanceExport::leaveLabel(row.value(QStringLiteral("leave"))));
    cells << XlCell::fromText(attendance_look::hasRecord(row) ? QStringLiteral("Recorded")
                                                              : QStringLiteral("No record"));
    // Only overridden days are marked; the others stay blank so the exceptions stand out, unlike
    // the Late column with its "No".
    cells << XlCell::fromText(row.value(QStringLiteral("status_overridden")).toBool()
                                  ? QStringLiteral("Yes")
                                  : QString());
    cells << XlCell::fromText(person_name::text(row.value(QStringLiteral("remarks"))));
    return cells;
}

} // namespace

QStringList AttendanceExport::dayWiseHeaders()
{
    return {QStringLiteral("Date"),           QStringLiteral("Day"),
            QStringLiteral("Employee"),       QStringLiteral("Employee Code"),
            QStringLiteral("Status"),         QStringLiteral("Check In"),
            QStringLiteral("Check Out"),      QStringLiteral("Late"),
            QStringLiteral("Late By (Min)"),  QStringLiteral("Work Hours"),
            QStringLiteral("Standard Hours"), QStringLiteral("Overtime Hours"),
            QStringLiteral("Break (Min)"),    QStringLiteral("Shift Start"),
            QStringLiteral("Leave"),          QStringLiteral("Record"),
            QStringLiteral("HR Override"),    QStringLiteral("Remarks")};
}

QStringList AttendanceExport::summaryHeaders()
{
    QStringList headers{QStringLiteral("Employee"), QStringLiteral("Employee Code"),
                        QStringLiteral("Days Counted")};
    // One column per status code, in the order of attendance_status::codes(). summaryRows walks
    // the same list, so a new status appears in both without a change here.
    for (const QString &code : attendance_status::codes())
        headers << attendanceStatusOf(code).label;
    headers << QStringLiteral("Late Arrivals") << QStringLiteral("No Record")
            << QStringLiteral("Leave Taken (Days)") << QStringLiteral("Total Hours")
            << QStringLiteral("Avg Hours / Day") << QStringLiteral("Overtime Hours");
    return headers;
}

QString AttendanceExport::timeText(const QJsonValue &value)
{
    // Null and missing values return early as an empty text and never reach the formatter.
    if (value.isNull() || value.isUndefined())
        return {};
    return date_utils::formatIst(value, QStringLiteral("h:mm a"));
}

QString AttendanceExport::shiftStartText(const QJsonValue &value)
{
    const QString text = person_name::text(value);
    if (text.isEmpty())
        return text;
    const QTime at = QTime::fromString(text, Qt::ISODateWithMs);
    // A text that is not an ISO time is shown as it came, so the content is not lost. "09:30:00"
    // becomes "9:30 AM".
    if (!at.isValid())
        return text;
    return QLocale::c().toString(at, QStringLiteral("h:mm AP"));
}

QString AttendanceExport::leaveLabel(const QJsonValue &leave)
{
    return attendance_look::leaveText(leave, false);
}

QList<QList<XlCell>> AttendanceExport::dayWiseRows(const QList<QJsonObject> &rows)
{
    // Sort keys are worked out once per row, instead of again in each comparison. The pointer
    // refers into the caller's list, which is const and outlives this function's use of it, so
    // rows are not copied for sorting.
    struct Keyed
    {
        QString date;
        QString name;
        const QJsonObject *row;
    };
    QList<Keyed> keyed;
    keyed.reserve(rows.size());
    for (const QJsonObject &row : rows)
        keyed.append({attXlDateKey(row), attXlName(row).toLower(), &row});
    // ISO dates sort correctly as plain text. The sort is stable, so rows with the same date and
    // name keep the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.date != b.date)
            return a.date < b.date;
        return a.name < b.name;
    });
    QList<QList<XlCell>> out;
    out.reserve(keyed.size());
    for (const Keyed &k : keyed)
        out.append(attXlDayRow(*k.row));
    return out;
}

QList<XlSheet> AttendanceExport::dayWiseSheets(const QList<QJsonObject> &rows)
{
    // Gives a workbook with one sheet holding just the headings, instead of one with no sheets at
    // all.
    if (rows.isEmpty())
        return {XlSheet{QStringLiteral("Attendance"), dayWiseHeaders(), {}, {}, {}, {}}};

    struct Group
    {
        QString sheetName;
        QList<QJsonObject> rows;
    };
    QList<Group> groups;
    // Maps a key to a position in groups rather than to a pointer, because appending can move the
    // list's elements. The positions hold only until groups is sorted below, and are not used
    // after that.
    QHash<QString, int> index;
    for (const QJsonObject &row : rows) {
        const QString name = attXlName(row);
        const QString code = person_name::str(row.value(QStringLiteral("employee_code")));
        const QJsonValue employee = row.value(QStringLiteral("employee"));
        // The id is preferred, so two employees who share a name stay in separate groups: id 12
        // gives "#12". Without a whole-number id the name is the key, so such rows with an empty
        // name all fall into one group.
        const QString key = attXlIsWhole(employee)
                                ? QStringLiteral("#") + QString::number(qint64(employee.toDouble()))
                                : name;
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.insert(key, int(groups.size()));
            groups.append(Group{});
        }
        // Taken after the append above, because a reference from before it could be left dangling
        // when the list grows.
        Group &group = groups[*it];
        group.rows.append(row);
        // Set again for each row, so the last row of an employee decides the name. The employee
        // code is used when the name is empty, and a numbered "Employee" text when both are.
        group.sheetName = !name.isEmpty() ? name
                          : !code.isEmpty()
                              ? code
                              : QStringLiteral("Employee ") + QString::number(groups.size());
    }
    // Ignores case, and groups with equal names keep the order in which they first appeared in the
    // input.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        return a.sheetName.toLower() < b.sheetName.toLower();
    });
    QList<XlSheet> sheets;
    for (const Group &group : groups)
        sheets.append(
            XlSheet{group.sheetName, dayWiseHeaders(), dayWiseRows(group.rows), {}, {}, {}});
    return sheets;
}

QList<QList<XlCell>> AttendanceExport::summaryRows(const QList<QJsonObject> &rows)
{
    const QStringList codes = attendance_status::codes();
    QList<QList<XlCell>> out;
    out.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        // If by_status is missing or not an object, this is an empty object, and each status
        // column then shows 0.
        const QJsonObject byStatus = row.value(QStringLiteral("by_status")).toObject();
        QList<XlCell> cells;
        cells << XlCell::fromText(attXlName(row));
        cells << XlCell::fromText(person_name::text(row.value(QStringLiteral("employee_code"))));
        cells << attXlIntOrZero(row.value(QStringLiteral("days")));
        for (const QString &code : codes)
            cells << attXlIntOrZero(byStatus.value(code));
        cells << attXlIntOrZero(row.value(QStringLiteral("late")));
        // Left blank when not reported, unlike the counts before it, so an unknown number is not
        // read as zero.
        cells << attXlInt(row.value(QStringLiteral("no_record")));
        cells << attXlNum(row.value(QStringLiteral("leave_days")), QStringLiteral("#,##0.#"));
        cells << attXlNum(row.value(QStringLiteral("work_hours")));
        cells << attXlNum(row.value(QStringLiteral("avg_work_hours")));
        cells << attXlNum(row.value(QStringLiteral("overtime_hours")));
        out.append(cells);
    }
    return out;
}

QString AttendanceExport::slug(const QString &text)
{
    // Applied after lower-casing, so capitals survive as letters. The underscore itself is outside
    // the kept set, so "HR & Admin" becomes "hr_admin" and existing underscores are folded into
    // the same run. A text with no a-z or 0-9 at all ends up empty.
    static const QRegularExpression nonWord(QStringLiteral("[^a-z0-9]+"));
    QString s = text.toLower();
    s.replace(nonWord, QStringLiteral("_"));
    while (s.startsWith(u'_'))
        s.remove(0, 1);
    while (s.endsWith(u'_'))
        s.chop(1);
    return s;
}

QString AttendanceExport::fileBase(const QString &prefix, const QString &periodLabel,
                                   const QString &scope)
{
    QStringList parts{prefix};
    // A blank scope is left out. With prefix "attendance", scope "HR & Admin" and period "July
    // 2025" the result is "attendance_hr_admin_july_2025".
    if (!scope.trimmed().isEmpty())
        parts << slug(scope);
    parts << slug(periodLabel);
    // A scope or period whose slug came out empty would otherwise leave a doubled or trailing "_".
    // The prefix is used as given, without passing through slug.
    parts.removeAll(QString());
    return parts.join(u'_');
}

// The texts and rows are taken by value because a coroutine outlives the call that started it:
// references to the caller's objects could dangle after the first co_await.
QCoro::Task<> AttendanceExport::dayWise(QWidget *context, QString scope, QString periodLabel,
                                        QList<QJsonObject> rows)
{
    // Laying out a month of day rows takes a while: done on the thread pool.
    std::function<QList<XlSheet>()> layOut = [rows = std::move(rows)] {
        // Runs first on the pool thread, before any layout work. The lambda owns the rows it was
        // given by move, so nothing is shared with the coroutine, whose own rows must not be read
        // after that.
        register_core::enterBackgroundThread();
        return dayWiseSheets(rows);
    };
    QFuture<QList<XlSheet>> laying =
        QtConcurrent::run(register_core::backgroundPool(), std::move(layOut));
    // Suspends the coroutine until the pool has finished, instead of blocking the calling thread
    // as waiting on the future directly would.
    QList<XlSheet> sheets = co_await laying;
    const QString base = fileBase(QStringLiteral("attendance"), periodLabel, scope);
    co_await ProExcelExport::exportSheets(context, base, sheets);
}

QCoro::Task<> AttendanceExport::summary(QWidget *context, QString scope, QString periodLabel,
                                        QList<QJsonObject> rows)
{
    const QString base = fileBase(QStringLiteral("attendance_summary"), periodLabel, scope);
    // Same hand-over as in dayWise: the rows move into the task, and only the finished cells come
    // back.
    std::function<QList<QList<XlCell>>()> layOut = [rows = std::move(rows)] {
        register_core::enterBackgroundThread();
        return summaryRows(rows);
    };
    QFuture<QList<QList<XlCell>>> laying =
        QtConcurrent::run(register_core::backgroundPool(), std::move(layOut));
    QList<QList<XlCell>> cells = co_await laying;
    // Must describe the same columns as the cells from summaryRows; both take the status codes
    // from the same list.
    const QStringList headers = summaryHeaders();
    const QString title = QStringLiteral("Attendance Summary");
    co_await ProExcelExport::exportTable(context, base, headers, std::move(cells), title);
}
