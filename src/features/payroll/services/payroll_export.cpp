/*
 * Turns payslip and payroll preview JSON into typed spreadsheet cells and exports the resulting
 * sheets through coroutines. An export packs its data into a closure, buildAndSave picks a target
 * file, offUiThread runs the closure on the thread pool to write the workbook there, and the
 * awaiting coroutine then saves or discards that file. Cells are tied to columns by position and
 * totals by header text, so head lists, row builders and total columns have to change together.
 * Missing numbers travel as empty optionals, which keeps a blank cell distinct from a zero.
 */
#include "features/payroll/services/payroll_export.h"

#include "core/export/export_files.h"
#include "core/export/pro_excel_export.h"
#include "core/json.h"
#include "core/utils/date_utils.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/payroll/models/payroll_run_rules.h"
#include "features/payroll/models/payslip_record.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <numeric>

namespace {

// kWhole goes with amounts already rounded by wholeRupees in the register; kPaise goes with the
// unrounded amounts of the bank and projection sheets.
const QString kWhole = QStringLiteral("#,##,##0");
const QString kPaise = QStringLiteral("#,##,##0.00");
const QString kDayFormat = QStringLiteral("dd-mm-yyyy");

XlCell payrollText(const QString &text)
{
    return XlCell::fromText(text);
}

// An empty value leaves the cell without a number instead of writing 0, so an amount that was not
// recorded does not look like a recorded zero.
XlCell payrollNumber(std::optional<double> value, const QString &format = {})
{
    XlCell cell;
    cell.number = value;
    cell.numberFormat = format;
    return cell;
}

// An invalid day leaves the cell's date unset and sets the format alone, so callers can pass the
// result of a failed parse straight in.
XlCell payrollDate(const QDate &day)
{
    XlCell cell;
    if (day.isValid())
        cell.date = date_utils::istDayStart(day);
    cell.numberFormat = kDayFormat;
    return cell;
}

QString textOf(const QJsonObject &o, const char *key)
{
    return person_name::text(o.value(QLatin1String(key)));
}

// The label matching and the bank detail tests read through this one, so that both sides of a
// comparison are normalised alike; textOf fills cells that are just shown.
QString trimmedOf(const QJsonObject &o, const char *key)
{
    return person_name::str(o.value(QLatin1String(key)));
}

std::optional<double> wholeRupees(const QJsonObject &o, const char *key)
{
    return PayrollExport::rounded(PayrollExport::num(o.value(QLatin1String(key))));
}

// A total_days that is missing, zero or negative means no days were counted and gives none.
// dayCount uses this as its gate, so with total_days 0 a stored paid_days of 0 is left blank too.
std::optional<double> counted(const QJsonObject &o)
{
    const std::optional<double> days = PayrollExport::num(o.value(QStringLiteral("total_days")));
    if (days && *days > 0)
        return days;
    return std::nullopt;
}

std::optional<double> dayCount(const QJsonObject &o, const char *key)
{
    if (!counted(o))
        return std::nullopt;
    return PayrollExport::num(o.value(QLatin1String(key)));
}

QString statusText(const QJsonObject &o)
{
    return payroll_common::payrollTitleCase(payslip_record::status(o));
}

// The India calendar day of a time stamp; a plain date is that day.
QDate indiaDay(const QJsonValue &value)
{
    const QString raw = person_name::str(value);
    if (raw.isEmpty())
        return {};
    // Ten characters are taken as a plain date and read without any time zone step, which could
    // move it to a neighbouring day. Text of that length in another layout gives an invalid date,
    // which payrollDate turns into a blank cell.
    if (raw.size() == 10)
        return QDate::fromString(raw, QStringLiteral("yyyy-MM-dd"));
    return date_utils::istDate(date_utils::reportDateValue(raw));
}

// The records ordered by lower-cased display name; equal names keep their order.
QList<QJsonObject> byName(const QList<QJsonObject> &records)
{
    // The keys are worked out once per record, so the comparison does not rebuild and lower-case
    // names each time it is called.
    QList<QString> keys;
    keys.reserve(records.size());
    for (const QJsonObject &r : records)
        keys << person_name::personName(r).toLower();
    // Positions are sorted rather than the JSON objects. For the names "Ravi", "Asha", "asha" the
    // keys are ravi, asha, asha and the order becomes 1, 2, 0.
    QList<qsizetype> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys.at(a) < keys.at(b); });
    QList<QJsonObject> out;
    out.reserve(records.size());
    for (qsizetype i : order)
        out << records.at(i);
    return out;
}

// These heads stand before the deduction columns, and registerRow pushes its first cells in
// exactly this order. A head added here needs a cell at the same place there, and an entry in
// registerTotals if it is to be summed.
const QStringList &registerLead()
{
    static const QStringList heads{QStringLiteral("Employee"),
                                   QStringLiteral("Employee Code"),
                                   QStringLiteral("Department"),
                                   QStringLiteral("Designation"),
                                   QStringLiteral("Date of Joining"),
                                   QStringLiteral("PAN"),
                                   QStringLiteral("UAN"),
                                   QStringLiteral("ESIC"),
                                   QStringLiteral("Bank Account Number"),
                                   QStringLiteral("IFSC"),
                                   QStringLiteral("Days in Month"),
                                   QStringLiteral("Days Counted"),
                                   QStringLiteral("Paid Days"),
                                   QStringLiteral("LOP Days"),
                                   QStringLiteral("Basic"),
                                   QStringLiteral("HRA"),
                                   QStringLiteral("Other Earnings"),
                                   QStringLiteral("Gross Earnings"),
                                   QStringLiteral("Earned Gross")};
    return heads;
}

// These heads follow the deduction columns and pair, in order, with the cells registerRow pushes
// after its label loop.
const QStringList &registerTail()
{
    static const QStringList heads{
        QStringLiteral("Total Deductions"), QStringLiteral("Arrear"),
        QStringLiteral("Arrear Label"),     QStringLiteral("Incentive / Bonus"),
        QStringLiteral("Incentive Label"),  QStringLiteral("Net Pay"),
        QStringLiteral("Employer PF"),      QStringLiteral("Employer ESI"),
        QStringLiteral("Payable CTC"),      QStringLiteral("Status"),
        QStringLiteral("Finalized On")};
    return heads;
}

// One register row of a payslip, with a cell under each of labels.
QList<XlCell> registerRow(const QJsonObject &p, const QStringList &labels)
{
    QList<XlCell> row;
    row.reserve(registerLead().size() + labels.size() + registerTail().size());
    // The month length comes from the payslip's own month and year, so it is blank when either
    // cannot be read.
    const std::optional<int> days = PayrollExport::daysInMonth(p.value(QStringLiteral("month")),
                                                               p.value(QStringLiteral("year")));
    row << payrollText(person_name::personName(p)) << payrollText(textOf(p, "employee_code"))
        << payrollText(textOf(p, "department_name")) << payrollText(textOf(p, "designation_name"))
        << payrollDate(json::date(p.value(QStringLiteral("date_of_joining"))))
        << payrollText(textOf(p, "pan_number")) << payrollText(textOf(p, "uan_number"))
        << payrollText(textOf(p, "esic_number")) << payrollText(textOf(p, "bank_account_number"))
        << payrollText(textOf(p, "bank_ifsc"))
        << payrollNumber(days ? std::optional<double>(*days) : std::nullopt, QStringLiteral("0"))
        << payrollNumber(counted(p)) << payrollNumber(dayCount(p, "paid_days"))
        << payrollNumber(dayCount(p, "lop_days")) << payrollNumber(wholeRupees(p, "basic"), kWhole)
        << payrollNumber(wholeRupees(p, "hra"), kWhole)
        << payrollNumber(wholeRupees(p, "other_earnings"), kWhole)
        << payrollNumber(wholeRupees(p, "gross_earnings"), kWhole)
        << payrollNumber(wholeRupees(p, "earned_gross"), kWhole);
    // The loop runs over the labels of the whole register, not over this payslip's own deductions,
    // so each row has the same width. With labels PF and TDS and a payslip holding just TDS 500.4,
    // the cells are a blank and 500; leaving out the blank would shift the later cells one column
    // left.
    const QList<QPair<QString, double>> own = PayrollExport::deductionsOf(p);
    for (const QString &label : labels) {
        auto it = std::find_if(own.begin(), own.end(),
                               [&label](const auto &entry) { return entry.first == label; });
        row << payrollNumber(it == own.end() ? std::nullopt : PayrollExport::rounded(it->second),
                             kWhole);
    }
    row << payrollNumber(wholeRupees(p, "total_deductions"), kWhole)
        << payrollNumber(wholeRupees(p, "arrear"), kWhole)
        << payrollText(trimmedOf(p, "arrear_label"))
        << payrollNumber(wholeRupees(p, "incentive"), kWhole)
        << payrollText(trimmedOf(p, "incentive_label"))
        << payrollNumber(wholeRupees(p, "net_pay"), kWhole)
        << payrollNumber(wholeRupees(p, "pf_employer"), kWhole)
        << payrollNumber(wholeRupees(p, "esi_employer"), kWhole)
        << payrollNumber(wholeRupees(p, "payable_ctc"), kWhole) << payrollText(statusText(p))
        << payrollDate(indiaDay(p.value(QStringLiteral("finalized_on"))));
    return row;
}

} // namespace

// None and 0 mean different things to the callers: a cell stays blank for none, while deductionsOf
// deliberately counts an unreadable amount as 0.
std::optional<double> PayrollExport::num(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isDouble())
        return value.toDouble();
    return json::parsePlainNumber(person_name::str(value));
}

std::optional<double> PayrollExport::rounded(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return std::round(*value);
}

std::optional<int> PayrollExport::daysInMonth(const QJsonValue &month, const QJsonValue &year)
{
    const std::optional<double> m = num(month);
    const std::optional<double> y = num(year);
    if (!m || !y)
        return std::nullopt;
    // Fractions are cut off, not rounded, so a month of 2.9 is February. The year matters for that
    // month: 2024 gives 29 days and 2023 gives 28.
    const int mm = int(std::trunc(*m));
    const int yy = int(std::trunc(*y));
    if (mm < 1 || mm > 12)
        return std::nullopt;
    return QDate(yy, mm, 1).daysInMonth();
}

// Entries with the same label are added together and keep the place of the first: PF 100, TDS 50,
// PF 20 gives PF 120, TDS 50. A labelled entry without a readable amount still appears with 0, so
// its register cell shows 0 and not a blank. A payslip whose deductions value is not an array
// yields an empty list.
QList<QPair<QString, double>> PayrollExport::deductionsOf(const QJsonObject &payslip)
{
    QList<QPair<QString, double>> out;
    for (const QJsonValue &v : payslip.value(QStringLiteral("deductions")).toArray()) {
        const QJsonObject d = v.toObject();
        const QString label = trimmedOf(d, "label");
        if (label.isEmpty())
            continue;
        const double amount = num(d.value(QStringLiteral("amount"))).value_or(0.0);
        auto it = std::find_if(out.begin(), out.end(),
                               [&label](const auto &entry) { return entry.first == label; });
        if (it == out.end())
            out.append({label, amount});
        else
            it->second += amount;
    }
    return out;
}

// Labels are trimmed and blank ones skipped just as in deductionsOf. The two have to stay alike,
// because registerRow finds amounts by exact label and a label normalised differently would leave
// its column blank.
QStringList PayrollExport::deductionLabels(const QList<QJsonObject> &payslips)
{
    QStringList labels;
    // The set answers whether a label was met before; the list alone carries the column order.
    QSet<QString> seen;
    for (const QJsonObject &p : payslips) {
        for (const QJsonValue &v : p.value(QStringLiteral("deductions")).toArray()) {
            const QString label = trimmedOf(v.toObject(), "label");
            if (!label.isEmpty() && !seen.contains(label)) {
                seen.insert(label);
                labels << label;
            }
        }
    }
    return labels;
}

int PayrollExport::draftCount(const QList<QJsonObject> &payslips)
{
    return payroll_run::draftCount(payslips);
}

// A payslip lacking both details counts once. Status plays no part here, unlike the count in
// bankNote, which covers released payslips alone.
int PayrollExport::missingBankDetails(const QList<QJsonObject> &payslips)
{
    return int(std::count_if(payslips.begin(), payslips.end(), [](const QJsonObject &p) {
        return trimmedOf(p, "bank_account_number").isEmpty() || trimmedOf(p, "bank_ifsc").isEmpty();
    }));
}

// This single test picks the rows in bankRows, the payment count in bankNote and the early exit in
// exportPayslips, so the sheet and its note agree on who is paid.
bool PayrollExport::isPayable(const QJsonObject &payslip)
{
    return payroll_run::isReleased(payslip) &&
           !trimmedOf(payslip, "bank_account_number").isEmpty() &&
           !trimmedOf(payslip, "bank_ifsc").isEmpty();
}

// The labels must be the same list, in the same order, that the rows are built with, or amounts
// end up under the wrong deduction.
QStringList PayrollExport::registerHeaders(const QStringList &deductionLabels)
{
    return registerLead() + deductionLabels + registerTail();
}

// Columns are named by header text, so a head renamed in registerLead or registerTail has to be
// renamed here as well. Days in Month, Days Counted and Paid Days are left out, while each
// deduction label is included.
QSet<QString> PayrollExport::registerTotals(const QStringList &deductionLabels)
{
    QSet<QString> totals{QStringLiteral("LOP Days"),
                         QStringLiteral("Basic"),
                         QStringLiteral("HRA"),
                         QStringLiteral("Other Earnings"),
                         QStringLiteral("Gross Earnings"),
                         QStringLiteral("Earned Gross"),
                         QStringLiteral("Total Deductions"),
                         QStringLiteral("Arrear"),
                         QStringLiteral("Incentive / Bonus"),
                         QStringLiteral("Net Pay"),
                         QStringLiteral("Employer PF"),
                         QStringLiteral("Employer ESI"),
                         QStringLiteral("Payable CTC")};
    for (const QString &label : deductionLabels)
        totals.insert(label);
    return totals;
}

QList<QList<XlCell>> PayrollExport::registerRows(const QList<QJsonObject> &payslips)
{
    // The labels are gathered from all payslips before the first row is built, since a deduction
    // found on the last payslip needs a cell in the first row too.
    const QStringList labels = deductionLabels(payslips);
    QList<QList<XlCell>> rows;
    rows.reserve(payslips.size());
    for (const QJsonObject &p : byName(payslips))
        rows << registerRow(p, labels);
    return rows;
}

XlSheet PayrollExport::registerSheet(const QList<QJsonObject> &payslips)
{
    const QStringList labels = deductionLabels(payslips);
    XlSheet sheet;
    sheet.title = QStringLiteral("Salary Register");
    sheet.headers = registerHeaders(labels);
    // The rows are laid out by the writer, off the UI thread.
    const QList<QJsonObject> ordered = byName(payslips);
    sheet.source.count = ordered.size();
    // The function owns its copies of the ordered list and the labels, so it can be called after
    // the payslips argument is gone. Sorting beforehand keeps index i on the same payslip for each
    // call; Qt's lists share their data, so the captures do not duplicate the payslips.
    sheet.source.row = [ordered, labels](qsizetype i) {
        return registerRow(ordered.at(i), labels);
    };
    sheet.totalColumns = registerTotals(labels);
    return sheet;
}

QStringList PayrollExport::bankHeaders()
{
    return {QStringLiteral("Employee"),
            QStringLiteral("Employee Code"),
            QStringLiteral("Bank Account Number"),
            QStringLiteral("IFSC"),
            QStringLiteral("Amount"),
            QStringLiteral("Narration"),
            QStringLiteral("Status")};
}

// Payslips are filtered before sorting, so names are worked out for the payable ones alone. Net
// pay keeps its paise here: 25000.75 stays as it is, while the register shows 25001.
QList<QList<XlCell>> PayrollExport::bankRows(const QList<QJsonObject> &payslips,
                                             const QString &periodLabel)
{
    QList<QJsonObject> payable;
    std::copy_if(payslips.begin(), payslips.end(), std::back_inserter(payable), isPayable);
    QList<QList<XlCell>> rows;
    rows.reserve(payable.size());
    for (const QJsonObject &p : byName(payable)) {
        const QString code = trimmedOf(p, "employee_code");
        // For the label "April 2025" and the code E012 this gives "Salary April 2025 - E012"; a
        // blank code leaves off the dash as well.
        QString narration = QStringLiteral("Salary ") + periodLabel;
        if (!code.isEmpty())
            narration += QStringLiteral(" - ") + code;
        rows << QList<XlCell>{payrollText(person_name::personName(p)),
                              payrollText(code),
                              payrollText(textOf(p, "bank_account_number")),
                              payrollText(textOf(p, "bank_ifsc")),
                              payrollNumber(num(p.value(QStringLiteral("net_pay"))), kPaise),
                              payrollText(narration),
                              payrollText(statusText(p))};
    }
    return rows;
}

XlSheet PayrollExport::bankSheet(const QList<QJsonObject> &payslips, const QString &periodLabel)
{
    XlSheet sheet;
    sheet.title = QStringLiteral("Bank Transfer");
    sheet.headers = bankHeaders();
    sheet.rows = bankRows(payslips, periodLabel);
    sheet.totalColumns = {QStringLiteral("Amount")};
    return sheet;
}

// The thirteen heads pair by position with the thirteen cells built in projectionRows.
QStringList PayrollExport::projectionHeaders()
{
    return {QStringLiteral("Employee"),       QStringLiteral("Employee Code"),
            QStringLiteral("Department"),     QStringLiteral("Designation"),
            QStringLiteral("Days in Month"),  QStringLiteral("Days Counted"),
            QStringLiteral("Paid Days"),      QStringLiteral("LOP Days"),
            QStringLiteral("Gross Earnings"), QStringLiteral("Total Deductions"),
            QStringLiteral("Net Pay"),        QStringLiteral("Salary Structure"),
            QStringLiteral("Payslip")};
}

// The days in the month are one value for the whole sheet, passed in rather than read from each
// record. A salary structure counts as Recorded only when has_structure is the JSON value true; a
// missing key, a number or the text "true" gives Missing.
QList<QList<XlCell>> PayrollExport::projectionRows(const QList<QJsonObject> &rows,
                                                   std::optional<int> daysInMonth)
{
    QList<QList<XlCell>> out;
    out.reserve(rows.size());
    for (const QJsonObject &r : byName(rows)) {
        const QString slip = textOf(r, "payslip_status");
        out << QList<XlCell>{
            payrollText(person_name::personName(r)),
            payrollText(textOf(r, "employee_code")),
            payrollText(textOf(r, "department_name")),
            payrollText(textOf(r, "designation_name")),
            payrollNumber(daysInMonth ? std::optional<double>(*daysInMonth) : std::nullopt,
                          QStringLiteral("0")),
            payrollNumber(counted(r)),
            payrollNumber(dayCount(r, "paid_days")),
            payrollNumber(dayCount(r, "lop_days")),
            payrollNumber(num(r.value(QStringLiteral("gross_earnings"))), kPaise),
            payrollNumber(num(r.value(QStringLiteral("total_deductions"))), kPaise),
            payrollNumber(num(r.value(QStringLiteral("net_pay"))), kPaise),
            payrollText(r.value(QStringLiteral("has_structure")) == QJsonValue(true)
                            ? QStringLiteral("Recorded")
                            : QStringLiteral("Missing")),
            payrollText(slip.isEmpty() ? QStringLiteral("Not generated")
                                       : payroll_common::payrollTitleCase(slip))};
    }
    return out;
}

XlSheet PayrollExport::projectionSheet(const QList<QJsonObject> &rows,
                                       std::optional<int> daysInMonth, const QString &title)
{
    XlSheet sheet;
    sheet.title = title;
    sheet.headers = projectionHeaders();
    sheet.rows = projectionRows(rows, daysInMonth);
    // These names must match entries of projectionHeaders, as totals are chosen by header text.
    sheet.totalColumns = {QStringLiteral("LOP Days"), QStringLiteral("Gross Earnings"),
                          QStringLiteral("Total Deductions"), QStringLiteral("Net Pay")};
    return sheet;
}

PayrollExport::Note PayrollExport::registerNote(const QList<QJsonObject> &payslips,
                                                const QString &periodLabel)
{
    // Drafts are exported along with the other payslips, so their number is added as a caution and
    // the note is not marked as an error.
    const int drafts = draftCount(payslips);
    QString text =
        QStringLiteral("Exported %1 payslip(s) for %2").arg(payslips.size()).arg(periodLabel);
    if (drafts > 0)
        text += QStringLiteral(" — %1 still draft, so those figures can still change.").arg(drafts);
    else
        text += u'.';
    return {text, false};
}

PayrollExport::Note PayrollExport::bankNote(const QList<QJsonObject> &payslips,
                                            const QString &periodLabel)
{
    const qsizetype payable = std::count_if(payslips.begin(), payslips.end(), isPayable);
    const qsizetype unreleased =
        std::count_if(payslips.begin(), payslips.end(),
                      [](const QJsonObject &p) { return !payroll_run::isReleased(p); });
    // What is neither payable nor unreleased must be released without full bank details. With 10
    // payslips, 7 payable and 2 unreleased, this leaves 1. An unreleased payslip that also lacks
    // an account is counted as unreleased alone, so the two reasons add up to the number left out.
    const qsizetype noBank = payslips.size() - payable - unreleased;
    const QString head =
        payable > 0 ? QStringLiteral("Exported %1 payment(s) for %2").arg(payable).arg(periodLabel)
                    : QStringLiteral("No payments for ") + periodLabel;
    // An empty list also ends here, as 0 equals 0, and gives the plain "No payments for" text
    // without the error mark.
    if (payable == payslips.size())
        return {head + u'.', false};
    QStringList notes;
    if (noBank > 0)
        notes << QStringLiteral("%1 with no account or IFSC").arg(noBank);
    if (unreleased > 0)
        notes << QStringLiteral("%1 not released").arg(unreleased);
    return {head + QStringLiteral(" — %1 left out: ").arg(payslips.size() - payable) +
                notes.join(QStringLiteral(", ")) +
                QStringLiteral(". Check those payslips before paying them."),
            true};
}

PayrollExport::Note PayrollExport::projectionNote(int rows, bool inProgress, const QString &upTo,
                                                  const QString &periodLabel)
{
    // The arg call with two strings fills both places in one pass, so a percent sign followed by a
    // digit inside upTo is not mistaken for a place marker.
    if (inProgress)
        return {QStringLiteral("Exported %1 employee(s) — the figures run to %2, not the whole "
                               "of %3.")
                    .arg(rows)
                    .arg(upTo, periodLabel),
                false};
    return {QStringLiteral("Exported %1 employee(s) for %2.").arg(rows).arg(periodLabel), false};
}

QString PayrollExport::fileBase(const QString &prefix, const QString &periodLabel)
{
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    // Lower-casing has to come first, because the pattern would otherwise replace capitals as
    // well. "(Apr) 2025" becomes "_apr_2025", and the loops below strip the outer underscores, so
    // the prefix salary_register gives "salary_register_apr_2025".
    QString slug = periodLabel.toLower().replace(others, QStringLiteral("_"));
    while (slug.startsWith(u'_'))
        slug.remove(0, 1);
    while (slug.endsWith(u'_'))
        slug.chop(1);
    return prefix + u'_' + slug;
}

namespace {

// A workbook written off the UI thread straight to its file, with what to tell the user.
struct Built
{
    PayrollExport::Note note;
    bool written = false; // false: nothing to save
    qsizetype rows = 0;
    // Carries a failure out of the pool thread as plain data, to be thrown again by offUiThread in
    // the awaiting coroutine.
    std::exception_ptr error;
};

// Writes the sheets' workbook to target, with the rows it reports.
Built workbookOf(const QList<XlSheet> &sheets, const QString &base, const QString &target)
{
    Built built;
    for (const XlSheet &sheet : sheets)
        built.rows += sheet.rowCount();
    ProExcelExport::writeSheetsFile(sheets, base, target);
    // Reached only once the write has returned. If it throws, this result is lost and
    // offUiThread's own Built, with written still false, causes the target to be removed. The note
    // is left empty for the caller to fill.
    built.written = true;
    return built;
}

using Work = std::function<Built(const QString &target)>;

// work(target) on the thread pool, which also lets go of what work holds; resumes here. An
// error thrown there is thrown again here, its file removed.
QCoro::Task<Built> offUiThread(Work work, QString target)
{
    // The closure owns work and its own copy of target, so it depends on nothing in the coroutine
    // frame while it runs. It is mutable so that work can be cleared inside it.
    QFuture<Built> running = QtConcurrent::run([work = std::move(work), target]() mutable {
        Built built;
        try {
            built = work(target);
        } catch (...) {
            built.error = std::current_exception();
        }
        // Clearing work before returning destroys its captured payslips on the pool thread; the
        // future finishes afterwards, so the coroutine resumes with that already done.
        work = nullptr;
        // Covers both a failure that left a partial file and work that had nothing to save.
        // Removing a file that was never created simply returns false.
        if (!built.written)
            QFile::remove(target);
        return built;
    });
    Built built = co_await running;
    if (built.error)
        std::rethrow_exception(built.error);
    co_return built;
}

// Moves what work wrote into Downloads, unless the calling screen went away meanwhile.
QCoro::Task<PayrollExport::Note> buildAndSave(QWidget *context, QString base, Work work)
{
    // The raw context pointer may dangle after a suspension, so later steps look at this QPointer,
    // which turns null when the widget is destroyed.
    const QPointer<QWidget> screen(context);
    // Tells a screen that was closed from a call made without one: with a null context the
    // workbook is still saved.
    const bool hadScreen = context != nullptr;
    const QString target = export_files::finishedFilePath(QStringLiteral("xlsx"));
    auto building = offUiThread(std::move(work), target);
    const Built built = co_await std::move(building);
    // There is no file at this point, as offUiThread has removed the target, so the note is
    // returned without a save step.
    if (!built.written)
        co_return built.note;
    if (hadScreen && !screen) {
        QFile::remove(target);
        co_return built.note;
    }
    // The file's contents are complete by now, so this step just has to put it in place. An error
    // here leaves through the co_await and no note is returned.
    auto saving = ProExcelExport::saveFinishedWorkbook(screen, base, target, built.rows);
    co_await std::move(saving);
    co_return built.note;
}

} // namespace

QCoro::Task<PayrollExport::Note> PayrollExport::exportPayslips(QWidget *context, Download kind,
                                                               QString periodLabel,
                                                               QJsonArray answer)
{
    const bool bank = kind == Download::Bank;
    // The same base name is given to the workbook writer and to the final save.
    const QString base = fileBase(
        bank ? QStringLiteral("bank_transfer") : QStringLiteral("salary_register"), periodLabel);
    // The captures are held by value because this runs on a pool thread. Reading the JSON answer
    // inside it, rather than before it, keeps that work off the calling thread too.
    Work work = [answer = std::move(answer), bank, periodLabel, base](const QString &target) {
        const QList<QJsonObject> payslips = payroll_run::objects(answer);
        if (payslips.isEmpty()) {
            Built none;
            none.note = {QStringLiteral("No payslips for ") + periodLabel +
                             QStringLiteral(" — run payroll for it first, or download the "
                                            "Employees view to see what it would pay."),
                         false};
            return none;
        }
        if (!bank) {
            Built built = workbookOf({registerSheet(payslips)}, base, target);
            built.note = registerNote(payslips, periodLabel);
            return built;
        }
        // Without this check a transfer sheet with no payments would be written. The list is not
        // empty here, so bankNote gives the reasons for leaving everyone out and sets its error
        // mark.
        if (std::none_of(payslips.begin(), payslips.end(), isPayable)) {
            Built none;
            none.note = bankNote(payslips, periodLabel);
            return none;
        }
        Built built = workbookOf({bankSheet(payslips, periodLabel)}, base, target);
        built.note = bankNote(payslips, periodLabel);
        return built;
    };
    auto exporting = buildAndSave(context, base, std::move(work));
    const Note note = co_await std::move(exporting);
    co_return note;
}

// The note from buildAndSave is dropped, as workbookOf leaves it empty; callers can get the text
// from registerNote. There is no check for an empty list, unlike in exportPayslips.
QCoro::Task<> PayrollExport::exportRegister(QWidget *context, QString periodLabel,
                                            QList<QJsonObject> payslips)
{
    const QString base = fileBase(QStringLiteral("salary_register"), periodLabel);
    Work work = [payslips = std::move(payslips), base](const QString &target) {
        return workbookOf({registerSheet(payslips)}, base, target);
    };
    auto exporting = buildAndSave(context, base, std::move(work));
    co_await std::move(exporting);
}

QCoro::Task<> PayrollExport::exportBankTransfer(QWidget *context, QString periodLabel,
                                                QList<QJsonObject> payslips)
{
    const QString base = fileBase(QStringLiteral("bank_transfer"), periodLabel);
    // The period label is captured beside the file name because each row's narration contains it.
    // No test for a payable payslip is made here, so the workbook is written even when none
    // qualifies.
    Work work = [payslips = std::move(payslips), periodLabel, base](const QString &target) {
        return workbookOf({bankSheet(payslips, periodLabel)}, base, target);
    };
    auto exporting = buildAndSave(context, base, std::move(work));
    co_await std::move(exporting);
}

QCoro::Task<> PayrollExport::exportProjection(QWidget *context, std::optional<int> daysInMonth,
                                              QString periodLabel, QList<QJsonObject> rows,
                                              QString title)
{
    const QString base = fileBase(QStringLiteral("payroll_projection"), periodLabel);
    // The title names the sheet, while the file name comes from the period label, so the two can
    // differ.
    Work work = [rows = std::move(rows), daysInMonth, title, base](const QString &target) {
        return workbookOf({projectionSheet(rows, daysInMonth, title)}, base, target);
    };
    auto exporting = buildAndSave(context, base, std::move(work));
    co_await std::move(exporting);
}
