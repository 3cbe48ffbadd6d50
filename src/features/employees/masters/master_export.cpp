/*
 * Turns employee records into the rows of a workbook. masterRows() builds one row for a record,
 * and its cells follow the order of the headings in headers(); master() passes both to
 * ProExcelExport. The day to measure against comes in as a parameter, and master() reads it once
 * in IST, so tenure and the in-service answer agree within one export. Dates and tenure that are
 * missing become blank cells, not zeros.
 */
#include "features/employees/masters/master_export.h"

#include "core/export/pro_excel_export.h"
#include "core/utils/date_utils.h"
#include "features/employees/models/employee_rules.h"
#include "features/hrms_client/models/person_name.h"

#include <QHash>
#include <QRegularExpression>

using person_name::text;

namespace master_export {

namespace {

XlCell textCell(const QString &t)
{
    return XlCell::fromText(t);
}

XlCell dateCell(const std::optional<QDate> &d)
{
    if (!d)
        return XlCell{};
    return XlCell::fromDate(date_utils::istDayStart(*d), QStringLiteral("dd-mm-yyyy"));
}

} // namespace

QStringList headers()
{
    // Headings and cells are tied by position alone: a column added, moved or dropped here needs
    // the same change in the cell list of masterRows(), or later values land under the wrong
    // heading.
    return {QStringLiteral("Employee Code"), QStringLiteral("Employee"), QStringLiteral("Email"),
            QStringLiteral("Phone"), QStringLiteral("Department"), QStringLiteral("Designation"),
            QStringLiteral("Reporting Manager"), QStringLiteral("Organisation"), QStringLiteral("Employment Type"),
            QStringLiteral("Date of Joining"), QStringLiteral("Tenure (Years)"), QStringLiteral("Status"),
            QStringLiteral("In Service"), QStringLiteral("Last Working Day"), QStringLiteral("Profile Status")};
}

QString label(const QString &column, const QJsonValue &value)
{
    static const QHash<QString, QHash<QString, QString>> tables{
        {QStringLiteral("employment_type"),
         {{"FULL_TIME", "Full-time"}, {"PROBATION", "Probation"}, {"PART_TIME", "Part-time"},
          {"CONTRACT", "Contract"}, {"INTERN", "Intern"}}},
        {QStringLiteral("status"),
         {{"ACTIVE", "Active"}, {"ON_LEAVE", "On Leave"}, {"RESIGNED", "Resigned"}, {"TERMINATED", "Terminated"}}},
        {QStringLiteral("onboarding_status"),
         {{"NOT_STARTED", "Not started"}, {"PENDING_REVIEW", "Pending review"}, {"APPROVED", "Approved"}}}};
    // Trimmed here and upper-cased for the lookup, so " full_time " finds FULL_TIME and gives
    // "Full-time".
    const QString v = text(value).trimmed();
    if (v.isEmpty())
        return {};
    // A column with no table yields an empty one here, so its codes drop through to the wording
    // below.
    const auto table = tables.value(column);
    if (const auto it = table.constFind(v.toUpper()); it != table.constEnd())
        return *it;
    // A run of underscores or spaces counts as one break, so "notice__period" becomes "Notice
    // Period".
    static const QRegularExpression split(QStringLiteral("[_\\s]+"));
    QStringList words;
    for (const QString &w : v.split(split, Qt::SkipEmptyParts))
        words << w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

// Service runs to the last working day if that falls before the given day, else to the given day:
// joined 2020-01-01 and measured on 2024-01-01 is 1461 days, or 4.0 years. No joining date, or one
// after the end, gives no value; joining on the end day gives 0.
std::optional<double> tenureYears(const QJsonObject &row, const QDate &on)
{
    const std::optional<QDate> start = EmployeeExport::dateOf(row, QStringLiteral("date_of_joining"));
    if (!start)
        return std::nullopt;
    QDate end = on;
    if (const auto last = EmployeeExport::dateOf(row, QStringLiteral("last_working_day")); last && *last < end)
        end = *last;
    if (end < *start)
        return std::nullopt;
    return double(start->daysTo(end)) / 365.25;
}

// Uses the same test as the "In Service" column, so for the same rows and day the count equals the
// number of "Yes" cells.
int inServiceCount(const QList<QJsonObject> &rows, const QDate &on)
{
    int n = 0;
    for (const QJsonObject &r : rows)
        n += EmployeeExport::inService(r, on) ? 1 : 0;
    return n;
}

QList<QList<XlCell>> masterRows(const QList<QJsonObject> &rows, const QDate &on)
{
    QList<QList<XlCell>> out;
    out.reserve(rows.size());
    for (const QJsonObject &r : rows) {
        QString email = text(r.value(QStringLiteral("email"))).trimmed();
        if (email.isEmpty()) {
            // A login name stands in for a missing email if it contains an @; any other login
            // leaves the cell's text empty.
            const QString login = text(r.value(QStringLiteral("username"))).trimmed();
            if (login.contains(QLatin1Char('@')))
                email = login;
        }
        const std::optional<double> tenure = tenureYears(r, on);
        out << QList<XlCell>{textCell(text(r.value(QStringLiteral("employee_code")))),
                             textCell(EmployeeExport::nameOf(r)),
                             textCell(email),
                             textCell(text(r.value(QStringLiteral("phone")))),
                             textCell(text(r.value(QStringLiteral("department_name")))),
                             textCell(text(r.value(QStringLiteral("designation_name")))),
                             textCell(text(r.value(QStringLiteral("reporting_manager_name")))),
                             textCell(text(r.value(QStringLiteral("organisation_name")))),
                             textCell(label(QStringLiteral("employment_type"), r.value(QStringLiteral("employment_type")))),
                             dateCell(EmployeeExport::dateOf(r, QStringLiteral("date_of_joining"))),
                             tenure ? XlCell::fromNumber(*tenure, QStringLiteral("#,##0.0")) : XlCell{},
                             textCell(label(QStringLiteral("status"), r.value(QStringLiteral("status")))),
                             textCell(EmployeeExport::inService(r, on) ? QStringLiteral("Yes") : QStringLiteral("No")),
                             dateCell(EmployeeExport::dateOf(r, QStringLiteral("last_working_day"))),
                             textCell(label(QStringLiteral("onboarding_status"), r.value(QStringLiteral("onboarding_status"))))};
    }
    return out;
}

// For 12 rows, query "ops" and 10 in service: Exported 12 employee(s) matching "ops" — 10 in
// service, 2 no longer on the roll. The query is joined on with +, so a %1 typed into it is not
// taken for a placeholder.
QString summary(int count, const QString &query, int inService)
{
    QString s = QStringLiteral("Exported %1 employee(s)").arg(count);
    if (!query.trimmed().isEmpty())
        s += QStringLiteral(" matching \"") + query.trimmed() + QLatin1Char('"');
    s += QStringLiteral(" — %1 in service").arg(inService);
    if (count - inService > 0)
        s += QStringLiteral(", %1 no longer on the roll").arg(count - inService);
    return s + QLatin1Char('.');
}

// Takes the rows by value, so the coroutine keeps its own list while it is suspended. An exception
// from the export passes through the co_await to the caller.
QCoro::Task<> master(QWidget *context, QList<QJsonObject> rows)
{
    const QDate today = date_utils::todayIst();
    auto writing = ProExcelExport::exportTable(context, QStringLiteral("employee_master"), headers(),
                                               masterRows(rows, today), QStringLiteral("Employee Master"));
    co_await std::move(writing);
}

} // namespace master_export
