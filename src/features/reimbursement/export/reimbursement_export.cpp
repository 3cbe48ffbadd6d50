/*
 * Turns reimbursement claims, held as JSON objects, into spreadsheets: a workbook of details and
 * summaries, a sheet of journal vouchers and a bank transfer sheet. The sheet builders only read
 * the claims and return XlSheet values; the coroutines name the file and hand the sheets to
 * ProExcelExport. The workbook's sheets are built on a background pool, the other two exports
 * where they are called. In each sheet the cells of a row follow the order of the headers, and
 * total and wrap columns are chosen by header text, so a renamed or moved header must be changed
 * in all these places.
 */
#include "features/reimbursement/export/reimbursement_export.h"

#include "core/export/pro_excel_export.h"
#include "core/register/parallel.h"
#include "core/utils/date_utils.h"
#include "features/reimbursement/models/claim_rules.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using reimb::str;

const QString kDate = QStringLiteral("dd-mm-yyyy");
const QString kAmount = QStringLiteral("0.00");

// For example 0.125 becomes 0.13 and -0.125 becomes -0.13.
double round2(double x)
{
    return std::round(x * 100.0) / 100.0; // std::round rounds halves away from zero
}

XlCell text(const QString &t)
{
    return XlCell::fromText(t);
}

// The default format shows whole units, which suits counts; pass a format with decimals, such as
// kAmount, where the fraction must show.
XlCell number(double v, const QString &format = QStringLiteral("0"))
{
    return XlCell::fromNumber(v, format);
}

// A missing value gives an empty cell, so a claim with no approved amount can be told from one
// approved at 0.
XlCell optNumber(std::optional<double> v, const QString &format = QStringLiteral("0"))
{
    return v ? number(*v, format) : text(QString());
}

// An invalid date gives an empty cell, so callers can pass on a failed parse unchecked.
XlCell dateCell(const QDate &d)
{
    if (!d.isValid())
        return text(QString());
    return XlCell::fromDate(date_utils::istDayStart(d), kDate);
}

QString name(const QJsonObject &c)
{
    return reimb::claimant(c);
}

// The display text sent with the claim wins; the label worked out from the code is the fallback.
// groupsBy also uses this text as its key, so claims that read the same fall in one group.
QString categoryText(const QJsonObject &c)
{
    const QString display = str(c.value("category_display"));
    return display.isEmpty() ? reimb::categoryLabel(c.value("category")) : display;
}

QString statusText(const QJsonObject &c)
{
    const QString display = str(c.value("status_display"));
    if (!display.isEmpty())
        return display;
    static const QHash<QString, QString> labels{
        {"PENDING", "Pending"}, {"RETURNED", "Sent Back"}, {"APPROVED", "Approved"},
        {"PAID", "Paid"},       {"REJECTED", "Rejected"},  {"CANCELLED", "Cancelled"}};
    const QString code = str(c.value("status")).toUpper();
    // A code missing from the table is shown as it is, in upper case.
    return labels.value(code, code);
}

QDate expenseDate(const QJsonValue &v)
{
    const QString t = str(v);
    // Only the first ten characters are parsed, so a time after the date does no harm. Text that
    // is no ISO date gives an invalid date, which dateCell leaves blank.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    return d;
}

QDate istDate(const QJsonObject &c, const char *key)
{
    const QDateTime at = date_utils::timestampOf(c, {QLatin1String(key)});
    return at.isValid() ? date_utils::istDate(at) : QDate();
}

// ISO dates sort correctly as plain text. A claim without a date gets a key beyond real ones, so
// it sorts last, and its month key becomes "9999-12".
QString dateKey(const QJsonObject &c)
{
    const QString t = str(c.value("expense_date"));
    return t.isEmpty() ? QStringLiteral("9999-12-31") : t;
}

QString monthKeyOf(const QJsonObject &c)
{
    return dateKey(c).left(7);
}

// "2024-02" gives 1 February 2024. A key without a hyphen, with parts that are not numbers or with
// a month outside 1 to 12 gives an invalid date.
QDate monthStart(const QString &key)
{
    const QStringList parts = key.split(u'-');
    if (parts.size() < 2)
        return {};
    bool y = false, m = false;
    const int year = parts[0].toInt(&y);
    const int month = parts[1].toInt(&m);
    if (!y || !m || month < 1 || month > 12)
        return {};
    return QDate(year, month, 1);
}

// "2024-03" becomes "Mar 2024", and a key without a hyphen comes back unchanged. The clamp keeps
// the index inside the list of names whatever the month part holds.
QString summaryMonthLabel(const QString &key)
{
    static const QStringList names{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QStringList parts = key.split(u'-');
    if (parts.size() < 2)
        return key;
    bool ok = false;
    int m = parts[1].toInt(&ok);
    if (!ok)
        m = 1;
    m = std::clamp(m, 1, 12);
    return names[m - 1] + u' ' + parts[0];
}

// An empty set of statuses means no filter. Claim statuses are put in upper case before the
// comparison, so the codes passed in must be upper case too. The sum is not rounded.
double sumOf(const QList<QJsonObject> &claims, const char *key, const QSet<QString> &statuses = {})
{
    double total = 0;
    for (const QJsonObject &c : claims) {
        if (!statuses.isEmpty() && !statuses.contains(str(c.value("status")).toUpper()))
            continue;
        total += reimb::amount(c.value(QLatin1String(key)));
    }
    return total;
}

QStringList summaryHeaders(const QStringList &first)
{
    return first + QStringList{"Claims", "Claimed", "Paid", "Rejected", "Cancelled", "Open"};
}

// Appends the six figures in the order of summaryHeaders to the cells that name the group. Paid
// adds up approved amounts and the other sums use claimed ones: a claim of 100 paid at 80 adds 100
// to Claimed and 80 to Paid. A RETURNED claim counts only in Claims and Claimed, so the last four
// columns need not add up to Claimed.
QList<XlCell> summaryRow(QList<XlCell> first, const QList<QJsonObject> &group)
{
    first << number(group.size()) << number(sumOf(group, "amount"))
          << number(sumOf(group, "approved_amount", {"PAID"}))
          << number(sumOf(group, "amount", {"REJECTED"}))
          << number(sumOf(group, "amount", {"CANCELLED"}))
          << number(sumOf(group, "amount", {"PENDING", "APPROVED"}));
    return first;
}

// These must match the texts in summaryHeaders; the group's own columns, such as Month or Code,
// are left out because they have no sum.
QSet<QString> summaryTotals()
{
    return {"Claims", "Claimed", "Paid", "Rejected", "Cancelled", "Open"};
}

XlSheet consolidatedSheet(QList<QJsonObject> claims, const QStringList &months)
{
    // The list was passed by value, so sorting leaves the caller's order alone. Organisations
    // compare without regard to case, then employee codes as text, so "E10" comes before "E9",
    // then dates; full ties keep their incoming order.
    std::stable_sort(claims.begin(), claims.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const QString oa = str(a.value("organisation_name")).toLower();
        const QString ob = str(b.value("organisation_name")).toLower();
        if (oa != ob)
            return oa < ob;
        const QString ca = str(a.value("employee_code"));
        const QString cb = str(b.value("employee_code"));
        if (ca != cb)
            return ca < cb;
        return dateKey(a) < dateKey(b);
    });
    // Every row carries the same period, from the first day of the first month to the last day of
    // the last, so months must be in ascending order. "2024-01" and "2024-02" give 1 January to 29
    // February 2024: one month on from 1 February, less a day. Without months both cells stay
    // blank.
    QDate from, to;
    if (!months.isEmpty()) {
        from = monthStart(months.first());
        const QDate last = monthStart(months.last());
        if (last.isValid())
            to = last.addMonths(1).addDays(-1);
    }
    XlSheet s;
    s.title = QStringLiteral("Consolidated");
    s.headers = {"Organisation", "Period From", "Period To", "Employee Code", "Emp Name",
                 "Category", "Title", "Submitted amount", "Approved amount"};
    for (const QJsonObject &c : claims)
        s.rows.append({text(str(c.value("organisation_name"))), dateCell(from), dateCell(to),
                       text(str(c.value("employee_code"))), text(name(c)), text(categoryText(c)),
                       text(str(c.value("title"))),
                       number(reimb::amount(c.value("amount")), "0.00####"),
                       optNumber(reimb::approvedOf(c), "0.00####")});
    s.totalColumns = {"Submitted amount", "Approved amount"};
    s.wrapColumns = {"Title"};
    return s;
}

XlSheet claimsSheet(QList<QJsonObject> claims)
{
    std::stable_sort(claims.begin(), claims.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return dateKey(a) < dateKey(b);
    });
    // Takes the person's name and falls back to the username when the name is empty.
    const auto firstOf = [](const QJsonObject &c, const char *a, const char *b) {
        const QString x = str(c.value(QLatin1String(a)));
        return x.isEmpty() ? str(c.value(QLatin1String(b))) : x;
    };
    XlSheet s;
    s.title = QStringLiteral("Claims");
    s.headers = {"Claim No",   "Employee",    "Code",         "Department", "Designation",
                 "Category",   "Title",       "Expense Date", "Submitted",  "Amount",
                 "Approved",   "Status",      "Payment Mode", "Decided By", "Decided On",
                 "Paid By",    "Paid On",     "Payment Ref",  "Remarks",    "Receipts"};
    for (const QJsonObject &c : claims) {
        const QJsonValue rc = c.value("receipt_count");
        // The count may arrive as a number or as text; text that is not a number counts as 0.
        const int receipts = rc.isDouble() ? int(rc.toDouble()) : str(rc).toInt();
        s.rows.append({text(str(c.value("claim_number"))), text(name(c)),
                       text(str(c.value("employee_code"))), text(str(c.value("employee_department"))),
                       text(str(c.value("employee_designation"))), text(categoryText(c)),
                       text(str(c.value("title"))), dateCell(expenseDate(c.value("expense_date"))),
                       dateCell(istDate(c, "applied_on")), number(reimb::amount(c.value("amount"))),
                       optNumber(reimb::approvedOf(c)), text(statusText(c)),
                       text(str(c.value("payment_mode_display"))),
                       text(firstOf(c, "approver_name", "approver_username")),
                       dateCell(istDate(c, "decided_on")),
                       text(firstOf(c, "paid_by_name", "paid_by_username")),
                       dateCell(istDate(c, "paid_on")), text(str(c.value("payment_reference"))),
                       text(str(c.value("approver_remarks"))), number(receipts)});
    }
    s.totalColumns = {"Amount", "Approved"};
    s.wrapColumns = {"Title", "Remarks"};
    return s;
}

// Groups in first-seen order, then by claimed total, largest first.
template <typename KeyOf>
QList<QList<QJsonObject>> groupsBy(const QList<QJsonObject> &claims, KeyOf keyOf)
{
    // Maps each key to its group's index. An index stays right while groups grows, where a pointer
    // into the list might not; the sort below breaks the link, so the map must not be used after
    // it.
    QHash<QString, int> at;
    QList<QList<QJsonObject>> groups;
    for (const QJsonObject &c : claims) {
        const QString key = keyOf(c);
        auto it = at.find(key);
        if (it == at.end()) {
            at.insert(key, int(groups.size()));
            groups.append({c});
        } else {
            groups[*it].append(c);
        }
    }
    // Groups with equal totals keep the order in which they were first seen.
    std::stable_sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) {
        return sumOf(a, "amount") > sumOf(b, "amount");
    });
    return groups;
}

// The prefixes keep ids and names apart: an employee with id 7 gets "e:7", and a claim without an
// id from someone named "7" gets "n:7". Claims without an id are therefore grouped by claimant
// name.
QString employeeKey(const QJsonObject &c)
{
    const QJsonValue e = c.value("employee");
    if (e.isNull() || e.isUndefined())
        return QStringLiteral("n:") + name(c);
    return QStringLiteral("e:") + e.toVariant().toString();
}

// Counts distinct employee ids, and workbookSheets adds the employee summary only above one.
// Claims without an id share one empty entry and count together as one person.
int people(const QList<QJsonObject> &claims)
{
    QSet<QString> seen;
    for (const QJsonObject &c : claims) {
        const QJsonValue e = c.value("employee");
        seen.insert(e.isNull() || e.isUndefined() ? QString() : e.toVariant().toString());
    }
    return int(seen.size());
}

} // namespace

// Consolidated always comes first. For a single month the claims follow it and then the summaries;
// otherwise the summaries come before the claims. The month summary needs more than one key in
// monthKeys, while the category summary is always there, even with no rows.
QList<XlSheet> ReimbursementExport::workbookSheets(const QList<QJsonObject> &claims,
                                                   const QStringList &monthKeys, bool singleMonth)
{
    QList<XlSheet> summaries;
    if (monthKeys.size() > 1) {
        XlSheet s;
        s.title = QStringLiteral("Summary by Month");
        s.headers = summaryHeaders({"Month"});
        // Rows follow the order of monthKeys, and a month without claims still gets a row of
        // zeros. A claim whose month is not listed is in no row here, though the other sheets
        // count it.
        for (const QString &key : monthKeys) {
            QList<QJsonObject> group;
            for (const QJsonObject &c : claims)
                if (monthKeyOf(c) == key)
                    group.append(c);
            s.rows.append(summaryRow({text(summaryMonthLabel(key))}, group));
        }
        s.totalColumns = summaryTotals();
        summaries.append(s);
    }
    {
        XlSheet s;
        s.title = QStringLiteral("Summary by Category");
        s.headers = summaryHeaders({"Category"});
        // groupsBy makes a group only together with its first claim, so first() is never called on
        // an empty list.
        for (const auto &group : groupsBy(claims, categoryText))
            s.rows.append(summaryRow({text(categoryText(group.first()))}, group));
        s.totalColumns = summaryTotals();
        summaries.append(s);
    }
    if (people(claims) > 1) {
        XlSheet s;
        s.title = QStringLiteral("Summary by Employee");
        s.headers = summaryHeaders({"Employee", "Code", "Department"});
        for (const auto &group : groupsBy(claims, employeeKey)) {
            // Name, code and department come from the employee's first claim in the incoming
            // order, even if later claims carry other values.
            const QJsonObject &first = group.first();
            s.rows.append(summaryRow({text(name(first)), text(str(first.value("employee_code"))),
                                      text(str(first.value("employee_department")))},
                                     group));
        }
        s.totalColumns = summaryTotals();
        summaries.append(s);
    }
    QList<XlSheet> out{consolidatedSheet(claims, monthKeys)};
    if (singleMonth) {
        out.append(claimsSheet(claims));
        out.append(summaries);
    } else {
        out.append(summaries);
        out.append(claimsSheet(claims));
    }
    return out;
}

QCoro::Task<> ReimbursementExport::workbook(QList<QJsonObject> claims, QWidget *context,
                                            QString fileBase, QStringList monthKeys,
                                            bool singleMonth)
{
    // The sheets are worked out on the background pool: a large record would hold the UI.
    std::function<QList<XlSheet>()> build = [claims, monthKeys, singleMonth] {
        // This runs on a pool thread, so the lambda holds its own copies of the arguments and
        // touches no widget.
        register_core::enterBackgroundThread();
        return workbookSheets(claims, monthKeys, singleMonth);
    };
    QFuture<QList<XlSheet>> building = QtConcurrent::run(register_core::backgroundPool(), std::move(build));
    // Awaiting the future leaves the event loop running; the coroutine then goes on in the thread
    // that called it, where the export can use context.
    const QList<XlSheet> sheets = co_await building;
    co_await ProExcelExport::exportSheets(context, fileBase, sheets);
}

XlSheet ReimbursementExport::voucherSheet(const QList<QJsonObject> &claims)
{
    XlSheet s;
    s.title = QStringLiteral("Vouchers");
    s.headers = {"Date",         "Voucher Type",  "Voucher No", "Debit Ledger",
                 "Debit Amount", "Input GST",     "Credit Ledger", "Credit Amount",
                 "Vendor",       "Invoice No",    "Vendor GSTIN",  "Narration"};
    for (const QJsonObject &c : claims) {
        QList<QJsonObject> lines = reimb::itemsOf(c);
        // A claim without items is booked as one line made from its own fields, so every claim
        // gives at least one row. That line has no GST, vendor or invoice.
        if (lines.isEmpty())
            lines.append(QJsonObject{{"category", c.value("category")},
                                     {"category_display", c.value("category_display")},
                                     {"expense_date", c.value("expense_date")},
                                     {"amount", c.value("amount")},
                                     {"description", c.value("title")}});
        const double claimed = reimb::amount(c.value("amount"));
        // Without an approved amount the claim is booked in full. Otherwise each line is scaled by
        // the same share: 800 approved of 1000 claimed gives a ratio of 0.8. A claimed amount of 0
        // uses 1, which avoids dividing by zero.
        const double approved = reimb::approvedOf(c).value_or(claimed);
        const double ratio = claimed > 0 ? approved / claimed : 1.0;
        // The rounded credits add up to the rounded approved figure: the last line takes what
        // the others leave.
        const double target = round2(approved);
        double booked = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject &line = lines[i];
            const double amt = reimb::amount(line.value("amount"));
            const double gst = std::max(0.0, reimb::amount(line.value("gst_amount")));
            double credit = round2(amt * ratio);
            // Three lines of 100 with 100 approved of 300 round to 33.33 each, a cent short; the
            // last takes 100 - 66.66 = 33.34. A lone line keeps its own scaled amount, and so do
            // the lines of a claim whose claimed amount is 0.
            if (claimed > 0 && i == lines.size() - 1 && lines.size() > 1)
                credit = round2(target - booked);
            booked += credit;
            // Tax is cut by the same ratio and taken out of the credit: a line of 118 with 18 GST
            // at a ratio of 0.5 gives credit 59, GST 9 and debit 50. Debit and GST thus add up to
            // the credit in each row, and the cap at credit keeps rounding or an oversized GST
            // from pushing the debit below zero.
            const double gstBooked = gst > 0 ? std::min(round2(gst * ratio), credit) : 0.0;
            const double debit = round2(credit - gstBooked);
            // The ledger is the line's display text, else the label found for its code in
            // claimCategories, else the code itself; the row then adds " Expenses" to it.
            QString ledger = str(line.value("category_display"));
            if (ledger.isEmpty()) {
                const QString code = str(line.value("category"));
                ledger = code;
                for (const reimb::Category &cat : reimb::claimCategories())
                    if (cat.code == code)
                        ledger = cat.label;
            }
            QStringList narration;
            // Empty parts are left out, so the separator stands only between two texts.
            for (const QString &part : {str(c.value("title")), str(line.value("description"))})
                if (!part.isEmpty())
                    narration << part;
            // One row holds both sides of the entry: the expense ledger is debited and the
            // claimant, written as "name (code)", is credited. Input GST stays blank, not 0.00, on
            // a line without tax.
            s.rows.append({dateCell(expenseDate(line.value("expense_date"))), text("Journal"),
                           text(str(c.value("claim_number"))),
                           text(ledger + QStringLiteral(" Expenses")), number(debit, kAmount),
                           gst > 0 ? number(gstBooked, kAmount) : text(QString()),
                           text(name(c) + QStringLiteral(" (") + str(c.value("employee_code")) +
                                u')'),
                           number(credit, kAmount), text(str(line.value("vendor_name"))),
                           text(str(line.value("invoice_number"))), text(str(line.value("gstin"))),
                           text(narration.join(QStringLiteral(" -- ")))});
        }
    }
    s.totalColumns = {"Debit Amount", "Input GST", "Credit Amount"};
    s.wrapColumns = {"Narration"};
    return s;
}

QString ReimbursementExport::voucherFileBase(const QDate &today)
{
    return QStringLiteral("Reimbursement-Journal-Vouchers-") + today.toString(Qt::ISODate);
}

QString ReimbursementExport::bankFileBase(const QDate &today)
{
    return QStringLiteral("Reimbursement-Bank-File-") + today.toString(Qt::ISODate);
}

QCoro::Task<> ReimbursementExport::journalVouchers(QList<QJsonObject> claims, QWidget *context)
{
    // sheets and base are locals of the coroutine, so they stay alive for as long as the export is
    // awaited.
    const QList<XlSheet> sheets{voucherSheet(claims)};
    const QString base = voucherFileBase(date_utils::todayIst());
    co_await ProExcelExport::exportSheets(context, base, sheets);
}

// Each claim ends up in exactly one place: as a row of the sheet, or as a name in skipped when it
// is not a bank transfer or lacks an account number or IFSC. The payment mode must match exactly,
// case included.
ReimbursementExport::BankSheet ReimbursementExport::bankSheet(const QList<QJsonObject> &claims)
{
    BankSheet out;
    XlSheet &s = out.sheet;
    s.title = QStringLiteral("NEFT");
    s.headers = {"Beneficiary Name", "Account Number", "IFSC",      "Bank",
                 "Amount",           "Narration",      "Employee Code", "Claim No"};
    for (const QJsonObject &c : claims) {
        const QJsonObject bank = c.value("bank").toObject();
        const QString account = str(bank.value("account_number"));
        const QString ifsc = str(bank.value("ifsc"));
        // The trailing underscore keeps this local from hiding the number() helper that the row
        // below calls.
        const QString number_ = str(c.value("claim_number"));
        if (str(c.value("payment_mode")) != u"BANK_TRANSFER" || account.isEmpty() ||
            ifsc.isEmpty()) {
            // Skipped claims read "name (claim number)", or just the name when the claim has no
            // number.
            const QString who = name(c).isEmpty() ? QStringLiteral("A claimant") : name(c);
            out.skipped << (number_.isEmpty() ? who : who + QStringLiteral(" (") + number_ + u')');
            continue;
        }
        // The account number is written as text, because a numeric cell would drop leading zeros
        // and lose digits beyond the fifteenth.
        s.rows.append({text(name(c)), text(account), text(ifsc), text(str(bank.value("bank_name"))),
                       number(reimb::payable(c), kAmount),
                       text(QStringLiteral("Reimbursement ") + number_),
                       text(str(c.value("employee_code"))), text(number_)});
    }
    s.totalColumns = {"Amount"};
    return out;
}

QCoro::Task<QStringList> ReimbursementExport::bankFile(QList<QJsonObject> claims, QWidget *context)
{
    const BankSheet built = bankSheet(claims);
    // With no payable rows no file is exported, but the skipped names are still returned so that
    // the caller can report them.
    if (!built.sheet.rows.isEmpty()) {
        const QList<XlSheet> sheets{built.sheet};
        const QString base = bankFileBase(date_utils::todayIst());
        co_await ProExcelExport::exportSheets(context, base, sheets);
    }
    co_return built.skipped;
}
