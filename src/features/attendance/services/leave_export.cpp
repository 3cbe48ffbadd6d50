/*
 * Builds the leave register and leave balance workbooks from a JSON answer. registerWorkbook goes
 * through sheets to make one sheet of requests and one of short leaves, while balances goes
 * through balanceSheets to make one sheet per employee. Both pick their lists with listOf, name
 * the file through fileBase and await ProExcelExport. The helpers in leave_export_cells turn
 * fields into cells and keep unknown apart from zero by leaving a cell blank. Each row builder
 * must follow the order of its header list, since the two are tied by position only.
 */
#include "features/attendance/services/leave_export.h"

#include "core/export/pro_excel_export.h"
#include "core/json.h"
#include "core/utils/date_utils.h"
#include "features/attendance/models/attendance_export.h"
#include "features/hrms_client/models/person_name.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace leave_export_cells {

using person_name::text;

// A spreadsheet format code, in which "mm" is the month; Qt's own date patterns, as in istDay,
// write the month as "MM".
const QString kDateFormat = QStringLiteral("dd-mm-yyyy");

// Entries that are not objects are dropped, and an absent key or a value of another type gives an
// empty list, so callers need no checks of their own.
QList<QJsonObject> listOf(const QJsonObject &answer, const QString &key)
{
    QList<QJsonObject> out;
    const QJsonValue v = answer.value(key);
    if (!v.isArray())
        return out;
    for (const QJsonValue &item : v.toArray())
        if (item.isObject())
            out << item.toObject();
    return out;
}

// An empty result means "not known" and ends up as a blank cell, while a real 0 is kept as 0.
// Numbers sent as text are trimmed and parsed as well.
std::optional<double> numberOf(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (v.isDouble())
        return v.toDouble();
    return json::parsePlainNumber(text(v).trimmed());
}

XlCell textCell(const QString &value)
{
    return XlCell::fromText(value);
}

// The optional is stored as it is, so an empty one leaves the cell without a number instead of
// writing 0.
XlCell numberCell(const std::optional<double> &value, const QString &format = {})
{
    XlCell cell;
    cell.number = value;
    cell.numberFormat = format;
    return cell;
}

XlCell dateCell(const QJsonValue &value)
{
    XlCell cell;
    const QDate day = LeaveExport::istDay(value);
    if (day.isValid())
        cell.date = date_utils::istDayStart(day);
    // The format is set even when no day could be read; the cell then simply has no date.
    cell.numberFormat = kDateFormat;
    return cell;
}

// Only a real JSON boolean gets an answer. Null, absent or text values stay blank, so missing data
// is not shown as "No".
XlCell yesNo(const QJsonValue &v)
{
    if (!v.isBool())
        return textCell({});
    return textCell(v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// Codes are looked up in the table in upper case, so "approved" and "APPROVED" both give
// "Approved". Codes the table lacks are split at underscores and spaces and each word is
// capitalised: "ON_HOLD" becomes "On Hold".
QString label(const QJsonValue &code, const QHash<QString, QString> &table)
{
    const QString trimmed = text(code).trimmed();
    if (trimmed.isEmpty())
        return {};
    const auto found = table.constFind(trimmed.toUpper());
    if (found != table.cend())
        return *found;
    static const QRegularExpression runs(QStringLiteral("[_\\s]+"));
    QStringList words;
    for (const QString &piece : trimmed.split(runs, Qt::SkipEmptyParts))
        words << piece.left(1).toUpper() + piece.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

const QHash<QString, QString> &statusTable()
{
    // Keys must be in upper case, because label upper-cases the code before it looks here.
    static const QHash<QString, QString> table{{"PENDING", "Pending"},
                                               {"APPROVED", "Approved"},
                                               {"REJECTED", "Rejected"},
                                               {"CANCELLED", "Cancelled"}};
    return table;
}

const QHash<QString, QString> &kindTable()
{
    static const QHash<QString, QString> table{{"LATE_ARRIVAL", "Late arrival"},
                                               {"EARLY_DEPARTURE", "Early departure"}};
    return table;
}

// Decides whether a request's days also go into the "Approved Days" column; the case of the status
// does not matter.
bool isApproved(const QJsonObject &r)
{
    return text(r.value(QStringLiteral("status"))).toUpper() == QLatin1String("APPROVED");
}

QString field(const QJsonObject &r, const char *key)
{
    return text(r.value(QLatin1String(key)));
}

// Falls back to the username when the approver has no name; with neither, the cell is blank.
QString decidedBy(const QJsonObject &r)
{
    const QString name = field(r, "approver_name");
    return name.isEmpty() ? field(r, "approver_username") : name;
}

// The four employee columns every sheet starts with.
QList<XlCell> personCells(const QJsonObject &r)
{
    // These fill the first four headers of all three header lists, so a change here shifts every
    // sheet.
    return {textCell(person_name::personName(r)), textCell(field(r, "employee_code")),
            textCell(field(r, "employee_department")), textCell(field(r, "employee_designation"))};
}

// Nineteen names: the four from personCells, then the fifteen cells added in registerRows. "Days",
// "Approved Days", "Approver Remarks" and "Reason" are repeated by name in sheets and must be
// spelled the same there.
const QStringList &registerHeaders()
{
    static const QStringList headers{"Employee",         "Employee Code",    "Department",
                                     "Designation",      "Leave Type",       "Paid",
                                     "From Date",        "To Date",          "Days",
                                     "Approved Days",    "Day Portion",      "Status",
                                     "Backdated",        "Applied On",       "Decided On",
                                     "Decided By",       "Approver Remarks", "Reason",
                                     "Unpaid Beyond Cap"};
    return headers;
}

const QStringList &shortLeaveHeaders()
{
    static const QStringList headers{
        "Employee",   "Employee Code", "Department",       "Designation", "Date",
        "Day",        "Kind",          "Minutes",          "Status",      "Applied On",
        "Decided On", "Decided By",    "Approver Remarks", "Reason"};
    return headers;
}

// Fifteen names: the four from personCells, then the eleven cells added in balanceRow.
const QStringList &balanceHeaders()
{
    static const QStringList headers{"Employee",
                                     "Employee Code",
                                     "Department",
                                     "Designation",
                                     "Year",
                                     "Leave Type",
                                     "Paid",
                                     "Funded By",
                                     "Allocated",
                                     "Carried Forward",
                                     "Used",
                                     "Balance",
                                     "Carry Forward Next Year",
                                     "Expiring at Year End",
                                     "Still To Take"};
    return headers;
}

QList<XlCell> balanceRow(const QJsonObject &b)
{
    // Only a boolean true counts as having a quota; a text "true" or the number 1 does not.
    const bool quota = b.value(QStringLiteral("has_quota")).toBool(false) &&
                       b.value(QStringLiteral("has_quota")).isBool();
    // Leaves the balance, carry-forward and expiry cells blank for a leave type without a quota,
    // even if the answer holds numbers for them.
    const auto quotaNumber = [&](const char *key) {
        return numberCell(quota ? numberOf(b.value(QLatin1String(key))) : std::nullopt);
    };
    // The shortfall is shown only where a yearly minimum is given. A minimum of 0 still counts as
    // given, since only null or absent rules it out.
    const QJsonValue minimum = b.value(QStringLiteral("min_annual_leaves"));
    const bool hasMinimum = !minimum.isUndefined() && !minimum.isNull();
    QList<XlCell> row = personCells(b);
    row << numberCell(numberOf(b.value(QStringLiteral("year"))), QStringLiteral("0"))
        << textCell(field(b, "leave_type_name")) << yesNo(b.value(QStringLiteral("is_paid")))
        << textCell(field(b, "funded_by_name"))
        << numberCell(numberOf(b.value(QStringLiteral("allocated"))))
        << numberCell(numberOf(b.value(QStringLiteral("carried_forward"))))
        << numberCell(numberOf(b.value(QStringLiteral("used")))) << quotaNumber("balance")
        << quotaNumber("carry_forward_days") << quotaNumber("expiring_at_year_end")
        << numberCell(hasMinimum ? numberOf(b.value(QStringLiteral("mandatory_shortfall")))
                                 : std::nullopt);
    return row;
}

} // namespace leave_export_cells

// Gives the calendar day for a JSON value, or an invalid date for empty input, which callers show
// as a blank cell.
QDate LeaveExport::istDay(const QJsonValue &value)
{
    using namespace leave_export_cells;
    const QString raw = text(value).trimmed();
    if (raw.isEmpty())
        return {};
    // A plain "2024-03-05" is ten characters long and is taken as that very day, with no time zone
    // step that could move it. Ten characters that do not form a date fall through to the general
    // parser below.
    if (raw.size() == 10) {
        const QDate plain = QDate::fromString(raw, QStringLiteral("yyyy-MM-dd"));
        if (plain.isValid())
            return plain;
    }
    return date_utils::istDate(date_utils::reportDateValue(raw));
}

QString LeaveExport::fileBase(const QString &prefix, const std::optional<QString> &scope,
                              const QString &label)
{
    using namespace leave_export_cells;
    // The label goes before the scope in this call, the reverse of this method's own parameters.
    // No scope is passed on as an empty string.
    return AttendanceExport::fileBase(prefix, label, scope.value_or(QString()));
}

QList<QList<XlCell>> LeaveExport::registerRows(const QList<QJsonObject> &requests)
{
    using namespace leave_export_cells;
    QList<QList<XlCell>> rows;
    for (const QJsonObject &r : requests) {
        // Read once for two columns. An approved request of 2 days and a pending one of 3 give 2
        // and 3 under "Days" but 2 and a blank under "Approved Days", so the second column adds up
        // to approved leave alone.
        const std::optional<double> days = numberOf(r.value(QStringLiteral("days")));
        QList<XlCell> row = personCells(r);
        // Fifteen cells in the order of registerHeaders. "Backdated" says "Yes" or nothing, so
        // that the exceptions stand out, whereas "Paid" uses yesNo and can also say "No".
        row << textCell(field(r, "leave_type_name"))
            << yesNo(r.value(QStringLiteral("leave_type_is_paid")))
            << dateCell(r.value(QStringLiteral("from_date")))
            << dateCell(r.value(QStringLiteral("to_date"))) << numberCell(days)
            << numberCell(isApproved(r) ? days : std::nullopt)
            << textCell(field(r, "day_portion_display"))
            << textCell(label(r.value(QStringLiteral("status")), statusTable()))
            << textCell(r.value(QStringLiteral("is_backdated")).toBool(false) &&
                                r.value(QStringLiteral("is_backdated")).isBool()
                            ? QStringLiteral("Yes")
                            : QString())
            << dateCell(r.value(QStringLiteral("applied_on")))
            << dateCell(r.value(QStringLiteral("decided_on"))) << textCell(decidedBy(r))
            << textCell(field(r, "approver_remarks")) << textCell(field(r, "reason"))
            << textCell(field(r, "unpaid_overflow_of_name"));
        rows << row;
    }
    return rows;
}

QList<QList<XlCell>> LeaveExport::shortLeaveRows(const QList<QJsonObject> &shortLeaves)
{
    using namespace leave_export_cells;
    QList<QList<XlCell>> rows;
    for (const QJsonObject &s : shortLeaves) {
        // Parsed with the same istDay that dateCell uses, so the weekday always belongs to the
        // date shown next to it.
        const QDate day = istDay(s.value(QStringLiteral("date")));
        // The display text from the answer is preferred; only when it is empty is the code
        // translated, as in "LATE_ARRIVAL" to "Late arrival".
        const QString kindShown = field(s, "kind_display");
        QList<XlCell> row = personCells(s);
        row << dateCell(s.value(QStringLiteral("date")))
            << textCell(day.isValid()
                            ? QLocale(QLocale::English).toString(day, QStringLiteral("ddd"))
                            : QString())
            << textCell(kindShown.isEmpty() ? label(s.value(QStringLiteral("kind")), kindTable())
                                            : kindShown)
            << numberCell(numberOf(s.value(QStringLiteral("minutes"))), QStringLiteral("0"))
            << textCell(label(s.value(QStringLiteral("status")), statusTable()))
            << dateCell(s.value(QStringLiteral("applied_on")))
            << dateCell(s.value(QStringLiteral("decided_on"))) << textCell(decidedBy(s))
            << textCell(field(s, "approver_remarks")) << textCell(field(s, "reason"));
        rows << row;
    }
    return rows;
}

QList<XlSheet> LeaveExport::sheets(const QJsonObject &answer)
{
    using namespace leave_export_cells;
    // Header names, not positions. Both sheets have these two columns, so they share the set.
    const QSet<QString> wrap{QStringLiteral("Approver Remarks"), QStringLiteral("Reason")};
    XlSheet requests;
    requests.title = QStringLiteral("Leave Register");
    requests.headers = registerHeaders();
    // An answer without this list still gives the sheet, with headers and no rows.
    requests.rows = registerRows(listOf(answer, QStringLiteral("requests")));
    requests.totalColumns = {QStringLiteral("Days"), QStringLiteral("Approved Days")};
    requests.wrapColumns = wrap;
    XlSheet shorts;
    shorts.title = QStringLiteral("Short Leaves");
    shorts.headers = shortLeaveHeaders();
    shorts.rows = shortLeaveRows(listOf(answer, QStringLiteral("short_leaves")));
    shorts.totalColumns = {QStringLiteral("Minutes")};
    shorts.wrapColumns = wrap;
    return {requests, shorts};
}

// Groups the balance rows by employee, one sheet each, with the sheets ordered by title. Rows
// inside a sheet keep the order in which they came.
QList<XlSheet> LeaveExport::balanceSheets(const QList<QJsonObject> &balances)
{
    using namespace leave_export_cells;
    // Without balances the workbook still gets one sheet with headers, because the grouping below
    // would return no sheets at all.
    if (balances.isEmpty()) {
        XlSheet empty;
        empty.title = QStringLiteral("Leave Balances");
        empty.headers = balanceHeaders();
        return {empty};
    }
    struct Group
    {
        QString title;
        QList<QList<XlCell>> rows;
    };
    QList<Group> groups;
    // Maps an employee key to a position in groups, so rows of one employee need not be next to
    // each other in the input.
    QHash<QString, int> indexOf;
    for (const QJsonObject &b : balances) {
        QString name = person_name::str(b.value(QStringLiteral("full_name")));
        if (name.isEmpty())
            name = person_name::str(b.value(QStringLiteral("username")));
        const QString code = person_name::str(b.value(QStringLiteral("employee_code")));
        const std::optional<qint64> id = b.value(QStringLiteral("employee")).isDouble()
                                             ? json::optInteger(b.value(QStringLiteral("employee")))
                                             : std::nullopt;
        // The id decides when there is one, so two people with the same name get separate groups.
        // The "#" keeps an id apart from a name: id 42 gives "#42", which differs from a name
        // "42". Without an id, rows are grouped by name.
        const QString key = id ? QStringLiteral("#") + QString::number(*id) : name;
        int at = indexOf.value(key, -1);
        if (at < 0) {
            at = int(groups.size());
            indexOf.insert(key, at);
            groups.append(Group{});
        }
        // Taken only after the append above, since growing the list may move its elements and
        // leave an earlier reference dangling.
        Group &group = groups[at];
        // Name first, then code, then a number taken from the groups so far: if the very first row
        // has neither, the title is "Employee 1".
        group.title = !name.isEmpty() ? name
                      : !code.isEmpty()
                          ? code
                          : QStringLiteral("Employee ") + QString::number(groups.size());
        group.rows << balanceRow(b);
    }
    // Must wait until all rows are grouped, because sorting moves the groups and the positions in
    // indexOf no longer hold. Case is ignored, and equal titles stay in order of first appearance.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        return a.title.toLower() < b.title.toLower();
    });
    QList<XlSheet> sheets;
    for (const Group &g : groups) {
        XlSheet sheet;
        sheet.title = g.title;
        sheet.headers = balanceHeaders();
        sheet.rows = g.rows;
        sheets << sheet;
    }
    return sheets;
}

// The arguments are copies owned by the coroutine, and the name and sheets are locals, so they
// last until the awaited export is done.
QCoro::Task<> LeaveExport::registerWorkbook(QWidget *context, QJsonObject answer,
                                            std::optional<QString> scope, QString periodLabel)
{
    using namespace leave_export_cells;
    const QString base = fileBase(QStringLiteral("leave_register"), scope, periodLabel);
    const QList<XlSheet> list = sheets(answer);
    co_await ProExcelExport::exportSheets(context, base, list);
}

QCoro::Task<> LeaveExport::balances(QWidget *context, QJsonObject answer,
                                    std::optional<QString> scope, QString yearLabel)
{
    using namespace leave_export_cells;
    const QString base = fileBase(QStringLiteral("leave_balances"), scope, yearLabel);
    // An absent "balances" list arrives here as an empty one and leads to the sheet with headers
    // only.
    const QList<XlSheet> list = balanceSheets(listOf(answer, QStringLiteral("balances")));
    co_await ProExcelExport::exportSheets(context, base, list);
}
