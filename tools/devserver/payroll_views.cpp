/*
 * Works out payslips, payroll previews, salary structures and unpaid days from stored JSON records
 * at each request; a slip's totals are computed, not kept on its record. Records pass through
 * employeeMonths, which joins an employee with their further months and fills in names and unpaid
 * days. figuresOf then turns one month into amounts, and payslipOf or preview lays these out as
 * JSON. Changes to an existing slip or its manual lines go back through updateMonth, which picks
 * the collection that holds the month. State lives in the store alone, so a handler that must show
 * its change reads the month again.
 */
#include "payroll_views.h"

#include "employees_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QLocale>
#include <QSet>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

namespace norvane::devserver::payroll {

namespace {

// Rounds to two decimals, halves away from zero: 1234.567 becomes 1234.57. Sums are rounded again
// after adding, since binary doubles can drift by a tiny fraction even when each part was already
// rounded.
double paisa(double v)
{
    return std::round(v * 100) / 100;
}

// Reads an amount that may be stored as a number or as a string, so "1500.50" and 1500.5 give the
// same figure. Text that does not parse, null and a missing key all give 0, so callers test for a
// value above 0 rather than for an error.
double num(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// One month's amounts before they are laid out as JSON. The full structure and the earned part are
// held side by side because the payslip pays the earned amounts, while the preview shows the full
// ones and takes the difference off as loss of pay.
struct Figures
{
    double basic = 0, hra = 0, other = 0;                      // the structure's month
    double earnedBasic = 0, earnedHra = 0, earnedOther = 0;    // for the paid days
    double manualEarnings = 0;
    double pf = 0, pt = 0, incomeTax = 0, manualDeductions = 0;
    double totalDays = 0, paidDays = 0;
    // The lines are kept next to their sums so that payslipOf and preview can list them without
    // reading the record again.
    QJsonArray manualDeductionLines, manualEarningLines;

    double structureGross() const { return basic + hra + other; }
    double earnedStructure() const { return earnedBasic + earnedHra + earnedOther; }
    // What the unpaid days cost. With a structure of 30000 and 27 of 30 days paid, 27000 is earned
    // and the loss of pay is 3000. Manual earnings are in neither sum, so they are not reduced by
    // absence.
    double lop() const { return paisa(structureGross() - earnedStructure()); }
};

// Calculates a month from the record's "structure", "days" and manual lines. It expects the unpaid
// days to be filled in already (withRegisterDays does that); a record with neither "paid_days" nor
// "unpaid_days" counts as fully paid.
Figures figuresOf(const QJsonObject &e)
{
    Figures f;
    const QJsonObject s = e.value(QLatin1String("structure")).toObject();
    const QJsonObject days = e.value(QLatin1String("days")).toObject();
    f.basic = num(s.value(QLatin1String("basic")));
    f.hra = num(s.value(QLatin1String("hra")));
    f.other = num(s.value(QLatin1String("other")));
    f.totalDays = num(days.value(QLatin1String("total_days")));
    // The paid days are the month's days less the unpaid ones, unless the record names them.
    double unpaid = 0;
    // Portions are added rather than days counted: one absence (1.0) and one half day (0.5) make
    // 1.5 unpaid days.
    for (const QJsonValue &u : days.value(QLatin1String("unpaid_days")).toArray())
        unpaid += num(u.toObject().value(QLatin1String("portion")));
    // A "paid_days" in the record wins even when unpaid days are listed beside it. The test is on
    // the key being there, so a recorded 0 means nothing was paid for and does not fall back to
    // the calculation.
    f.paidDays = days.contains(QLatin1String("paid_days")) ? num(days.value(QLatin1String("paid_days")))
                                                           : f.totalDays - unpaid;
    // Without a month length there is nothing to divide by, and the share is 0: nothing is earned,
    // though the structure's full amounts stay visible.
    const double share = f.totalDays > 0 ? f.paidDays / f.totalDays : 0;
    // Each component is rounded by itself, so the parts printed on a slip add up to the earned
    // total. For 27 of 30 days the share is 0.9, and a basic of 20000 earns 18000.
    f.earnedBasic = paisa(f.basic * share);
    f.earnedHra = paisa(f.hra * share);
    f.earnedOther = paisa(f.other * share);
    if (s.value(QLatin1String("pf")).toBool())
        f.pf = std::round(0.12 * std::min(f.earnedBasic, 15000.0));
    // Professional tax and income tax are taken as the structure gives them and do not shrink with
    // unpaid days; the provident fund does, as it follows the earned basic.
    f.pt = num(s.value(QLatin1String("professional_tax")));
    // The month's TDS as the structure in force sets it.
    f.incomeTax = num(s.value(QLatin1String("income_tax")));
    f.manualEarningLines = e.value(QLatin1String("manual_earnings")).toArray();
    for (const QJsonValue &l : f.manualEarningLines)
        f.manualEarnings += num(l.toObject().value(QLatin1String("amount")));
    f.manualDeductionLines = e.value(QLatin1String("manual_deductions")).toArray();
    for (const QJsonValue &l : f.manualDeductionLines)
        f.manualDeductions += num(l.toObject().value(QLatin1String("amount")));
    return f;
}

// Every month of every employee as the payslip reads it: the employee's own month, and each
// record of "<collection>_months" (another month's days, lines and slip) over the employee's
// identity and structure. A month record's id is kept under "month_record".
// The month's unpaid days from the attendance register ("register_days" of the employee in the
// month "covers_to" names): an absent day counts whole, a half day half, unless an approved leave
// of the employee covers it (or the half day is a half-day leave). Days a record names itself
// ("unpaid_days") stay as they are.
QJsonObject withRegisterDays(const RecordStore &store, QJsonObject e)
{
    // The rows are built in three steps: collect the employee's approved leave, pick the register
    // days that leave does not cover, then sort them by date. The record is passed by value, so
    // the result is a filled-in copy and nothing is written to the store.
    QJsonObject days = e.value(QLatin1String("days")).toObject();
    // The key alone decides, even with an empty list. A month made by generate carries an empty
    // "unpaid_days" and therefore stays fully paid whatever the register says.
    if (days.contains(QLatin1String("unpaid_days")))
        return e;
    // Takes the year and month from an ISO date: "2025-04-30" gives "2025-04". A missing or
    // shorter date gives fewer than 7 characters, which the loop below checks; otherwise an empty
    // prefix would match every date in the register.
    const QString month = days.value(QLatin1String("covers_to")).toString().left(7);
    const qint64 employee = e.value(QLatin1String("id")).toInteger();
    QList<QPair<QString, QString>> leave;
    for (const QJsonValue &v : store.all(QStringLiteral("leave_requests"))) {
        const QJsonObject l = v.toObject();
        // Requests in any other status are left out, so a day under a leave that is still
        // undecided counts as unpaid.
        if (l.value(QLatin1String("employee")).toInteger() == employee && l.value(QLatin1String("status")).toString() == u"APPROVED")
            leave.append({l.value(QLatin1String("from_date")).toString(), l.value(QLatin1String("to_date")).toString()});
    }
    QList<QJsonObject> rows;
    for (const QJsonValue &v : store.all(QStringLiteral("register_days"))) {
        const QJsonObject r = v.toObject();
        const QString date = r.value(QLatin1String("date")).toString().left(10);
        if (month.size() != 7 || r.value(QLatin1String("employee")).toInteger() != employee || !date.startsWith(month))
            continue;
        const QString status = r.value(QLatin1String("status")).toString();
        const bool absent = status == u"ABSENT";
        // Full absences go on, and so do half days not marked as half-day leave; other statuses
        // cost nothing.
        if (!absent && (status != u"HALF_DAY" || r.value(QLatin1String("on_half_day_leave")).toBool()))
            continue;
        // ISO dates compare as text in calendar order, and both ends of the leave are included: a
        // leave from 2025-04-10 to 2025-04-12 covers the 12th. This works because the register
        // date was cut to its first 10 characters; a time part would sort after the plain end
        // date.
        if (std::any_of(leave.begin(), leave.end(), [&](const auto &l) { return l.first <= date && date <= l.second; }))
            continue;
        rows.append(QJsonObject{{QStringLiteral("date"), date},
                                {QStringLiteral("reason"), absent ? QStringLiteral("Absent, no leave") : QStringLiteral("Half day, short hours")},
                                {QStringLiteral("portion"), absent ? 1.0 : 0.5}});
    }
    // The store's order need not be the calendar's, and the rows are shown to the user as a list
    // of days.
    std::sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("date")).toString() < b.value(QLatin1String("date")).toString();
    });
    QJsonArray unpaid;
    for (const QJsonObject &r : std::as_const(rows))
        unpaid.append(r);
    // Written even when no day was found, so readers can rely on the key, and a second pass over
    // the same month returns at the check above.
    days.insert(QStringLiteral("unpaid_days"), unpaid);
    e.insert(QStringLiteral("days"), days);
    return e;
}

// A payroll record named from its employee master record.
QJsonObject withPerson(const RecordStore &store, QJsonObject e)
{
    // Register days are filled in here, so whoever names a record through this function also gets
    // its unpaid days.
    e = withRegisterDays(store, e);
    QJsonObject identity = e.value(QLatin1String("identity")).toObject();
    const QJsonObject person = employees::personFields(store, e.value(QLatin1String("id")).toInteger());
    // The master record's fields replace those of the same name in the payroll record's identity;
    // identity keys the master does not supply are kept.
    for (auto it = person.begin(); it != person.end(); ++it)
        identity.insert(it.key(), it.value());
    e.insert(QStringLiteral("identity"), identity);
    return e;
}

// Returns a flat list with each employee's own month followed by their other months. Lookups by
// slip, month or user all go through it, so a slip is found in the same way whichever collection
// holds it.
QList<QJsonObject> employeeMonths(const RecordStore &store, const QString &collection)
{
    QList<QJsonObject> months;
    const QJsonArray employees = store.all(collection);
    const QJsonArray others = store.all(collection + QStringLiteral("_months"));
    for (const QJsonValue &v : employees) {
        const QJsonObject e = withPerson(store, v.toObject());
        months.append(e);
        for (const QJsonValue &m : others) {
            const QJsonObject month = m.toObject();
            // Month records point to their employee by "employee"; one whose employee is not in
            // the collection appears nowhere in the list.
            if (month.value(QLatin1String("employee")).toInteger() != e.value(QLatin1String("id")).toInteger())
                continue;
            QJsonObject merged = e;
            // These four belong to the month, and each is replaced as a whole. Where the month
            // record lacks one, inserting the undefined value removes the key, so the own month's
            // deductions or slip do not leak into another month.
            for (const char *key : {"days", "manual_earnings", "manual_deductions", "slip"})
                merged.insert(QLatin1String(key), month.value(QLatin1String(key)));
            // Marks where the data came from. The merged object keeps the employee's "id", so
            // without this key updateMonth would write the change to the employee's own month.
            merged.insert(QStringLiteral("month_record"), month.value(QLatin1String("id")));
            // The register has to be read again for this month: the days taken from the month
            // record replaced those worked out for the employee's own month.
            months.append(withRegisterDays(store, merged));
        }
    }
    return months;
}

// Finds the month behind a slip id by going through the joined list and taking the first match.
// Slip ids must therefore be unique across both collections, which generate keeps to when it
// numbers new slips.
std::optional<QJsonObject> employeeOfSlip(const ViewContext &c, qint64 slipId)
{
    for (const QJsonObject &e : employeeMonths(c.store, c.collection)) {
        if (e.value(QLatin1String("slip")).toObject().value(QLatin1String("id")).toInteger() == slipId)
            return e;
    }
    return std::nullopt;
}

// Writes changes on the record that holds this month.
void updateMonth(const ViewContext &c, const QJsonObject &e, const QJsonObject &changes)
{
    // Pass an object from employeeMonths here, as it carries the marker that tells the two
    // collections apart. The object serves just to locate the record; what gets written is the
    // changes, not the joined identity or the computed unpaid days.
    if (e.contains(QLatin1String("month_record")))
        c.store.update(c.collection + QStringLiteral("_months"),
                       e.value(QLatin1String("month_record")).toInteger(), changes);
    else
        c.store.update(c.collection, e.value(QLatin1String("id")).toInteger(), changes);
}

stub::Response notFound()
{
    return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

} // namespace

// Builds the payslip from three layers, each written over the one before: identity, the slip's own
// data, then the computed figures. Example: structure 20000 + 8000 + 2000, 27 of 30 days paid,
// provident fund on, professional tax 200. The earned gross is 27000, the fund 1800 (12% of the
// 15000 cap), deductions 2000 and net pay 25000.
QJsonObject payslipOf(const QJsonObject &e)
{
    const Figures f = figuresOf(e);
    QJsonObject slip = e.value(QLatin1String("identity")).toObject();
    const QJsonObject meta = e.value(QLatin1String("slip")).toObject();
    // Slip data goes over the identity, so "id" in the result is the slip's id; the employee's id
    // is given separately as "employee".
    for (auto it = meta.begin(); it != meta.end(); ++it)
        slip.insert(it.key(), it.value());
    slip.insert(QStringLiteral("employee"), e.value(QLatin1String("id")));
    slip.insert(QStringLiteral("basic"), f.basic);
    slip.insert(QStringLiteral("hra"), f.hra);
    slip.insert(QStringLiteral("other_earnings"), f.other);
    // A manual earning labelled "Arrear" is the slip's arrear; the rest its incentive.
    double arrear = 0;
    // The label decides by exact match, so "arrear" in small letters counts as incentive.
    // payslipAdjust writes the matching label itself.
    for (const QJsonValue &l : f.manualEarningLines) {
        if (l.toObject().value(QLatin1String("label")).toString() == QLatin1String("Arrear"))
            arrear += num(l.toObject().value(QLatin1String("amount")));
    }
    slip.insert(QStringLiteral("arrear"), paisa(arrear));
    slip.insert(QStringLiteral("incentive"), paisa(f.manualEarnings - arrear));
    // The gross of the full structure month, before unpaid days. Net pay below starts from
    // "earned_gross" instead, so the two differ whenever days were lost.
    slip.insert(QStringLiteral("gross_earnings"), paisa(f.structureGross() + f.manualEarnings));
    const double earnedGross = paisa(f.earnedStructure() + f.manualEarnings);
    slip.insert(QStringLiteral("earned_gross"), earnedGross);
    QJsonArray deductions;
    // Computed deductions are numbered from 1 in the order they appear, and zero ones take no
    // number. The ids of manual lines added by payslipDeduction start at 100, which keeps the two
    // ranges apart.
    int line = 1;
    if (f.pt > 0)
        deductions.append(QJsonObject{{QStringLiteral("id"), line++},
                                      {QStringLiteral("label"), QStringLiteral("Professional Tax")},
                                      {QStringLiteral("amount"), f.pt},
                                      {QStringLiteral("source"), QStringLiteral("STRUCTURE")}});
    if (f.pf > 0)
        deductions.append(QJsonObject{{QStringLiteral("id"), line++},
                                      {QStringLiteral("label"), QStringLiteral("Provident Fund")},
                                      {QStringLiteral("amount"), f.pf},
                                      {QStringLiteral("source"), QStringLiteral("STATUTORY")}});
    if (f.incomeTax > 0)
        deductions.append(QJsonObject{{QStringLiteral("id"), line++},
                                      {QStringLiteral("label"), QStringLiteral("Income Tax (TDS)")},
                                      {QStringLiteral("amount"), f.incomeTax},
                                      {QStringLiteral("source"), QStringLiteral("STRUCTURE")}});
    for (const QJsonValue &l : f.manualDeductionLines) {
        QJsonObject d = l.toObject();
        // Manual lines keep their stored id, which the client needs to edit or delete one through
        // payslipDeductionEdit.
        d.insert(QStringLiteral("source"), QStringLiteral("MANUAL"));
        deductions.append(d);
    }
    const double total = paisa(f.pt + f.pf + f.incomeTax + f.manualDeductions);
    slip.insert(QStringLiteral("deductions"), deductions);
    slip.insert(QStringLiteral("total_deductions"), total);
    // Loss of pay is not among the deductions here, because the earned gross is already reduced by
    // it; listing it too would take it off twice.
    slip.insert(QStringLiteral("net_pay"), paisa(earnedGross - total));
    slip.insert(QStringLiteral("pf_employer"), f.pf);
    slip.insert(QStringLiteral("esi_employer"), 0);
    slip.insert(QStringLiteral("payable_ctc"), paisa(earnedGross + f.pf));
    slip.insert(QStringLiteral("total_days"), f.totalDays);
    slip.insert(QStringLiteral("payable_days"), f.totalDays);
    slip.insert(QStringLiteral("paid_days"), f.paidDays);
    slip.insert(QStringLiteral("lop_days"), f.totalDays - f.paidDays);
    return slip;
}

// Lists the slips of one month. A month or year missing from the query reads as 0, which a slip
// with a real month does not match.
stub::Response payslipList(const ViewContext &c)
{
    const int month = c.request.query.queryItemValue(QStringLiteral("month")).toInt();
    const int year = c.request.query.queryItemValue(QStringLiteral("year")).toInt();
    QJsonArray rows;
    for (const QJsonObject &e : employeeMonths(c.store, c.collection)) {
        const QJsonObject meta = e.value(QLatin1String("slip")).toObject();
        // An employee's own month may have no slip yet; such a record is not a payslip and is
        // passed over.
        if (meta.isEmpty() || meta.value(QLatin1String("month")).toInt() != month ||
            meta.value(QLatin1String("year")).toInt() != year)
            continue;
        QJsonObject slip = payslipOf(e);
        // The list rows carry the totals without the single deduction lines; payslipDetail gives
        // those.
        slip.remove(QStringLiteral("deductions"));
        rows.append(slip);
    }
    return stub::Response::json(c.status, rows);
}

// Answers 404 both for a route without an id and for an id no slip has.
stub::Response payslipDetail(const ViewContext &c)
{
    const std::optional<QJsonObject> e = c.ids.isEmpty() ? std::nullopt : employeeOfSlip(c, c.ids.first());
    return e ? stub::Response::json(c.status, payslipOf(*e)) : notFound();
}

// Moves one slip from DRAFT to FINALIZED. A second call finds the status changed and gets 400, so
// the time of the first finalisation stays.
stub::Response payslipFinalize(const ViewContext &c)
{
    const std::optional<QJsonObject> e = c.ids.isEmpty() ? std::nullopt : employeeOfSlip(c, c.ids.first());
    if (!e)
        return notFound();
    QJsonObject meta = e->value(QLatin1String("slip")).toObject();
    // Compared as JSON values: a slip with no status is not equal to "DRAFT" either and is
    // refused.
    if (meta.value(QLatin1String("status")) != QJsonValue(QStringLiteral("DRAFT")))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("Only a draft payslip can be finalised.")}});
    meta.insert(QStringLiteral("status"), QStringLiteral("FINALIZED"));
    meta.insert(QStringLiteral("finalized_on"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    // The whole slip object is written back, changed from a full copy, so its number, month and
    // period stay beside the new status.
    updateMonth(c, *e, QJsonObject{{QStringLiteral("slip"), meta}});
    return stub::Response::json(c.status, QJsonObject{});
}

// Adds a manual deduction to the slip's month. Net pay needs no update here, since payslipOf adds
// up the lines at the next read.
stub::Response payslipDeduction(const ViewContext &c)
{
    const std::optional<QJsonObject> e = c.ids.isEmpty() ? std::nullopt : employeeOfSlip(c, c.ids.first());
    if (!e)
        return notFound();
    const QJsonObject body = c.request.json().toObject();
    const QString label = body.value(QLatin1String("label")).toString().trimmed();
    const double amount = num(body.value(QLatin1String("amount")));
    // Written as a negated comparison so that NaN is refused as well: it is not above 0, but a
    // test for "0 or less" would let it through.
    if (label.isEmpty() || !(amount > 0))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("A label and an amount above 0 are needed.")}});
    QJsonArray lines = e->value(QLatin1String("manual_deductions")).toArray();
    qint64 next = 100;
    for (const QJsonValue &l : lines)
        next = std::max(next, l.toObject().value(QLatin1String("id")).toInteger() + 1);
    lines.append(QJsonObject{{QStringLiteral("id"), next},
                             {QStringLiteral("label"), label},
                             {QStringLiteral("amount"), paisa(amount)}});
    updateMonth(c, *e, QJsonObject{{QStringLiteral("manual_deductions"), lines}});
    return stub::Response::json(c.status, QJsonObject{});
}

// GET payslips/me/: the signed-in person's slips ("user" of the employee record) that HR has
// released, newest first; a draft is never shown to its employee.
stub::Response myPayslips(const ViewContext &c)
{
    // Goes through all joined months; a further month inherits "user" from its employee's record,
    // so the person sees those slips too.
    QList<QJsonObject> mine;
    for (const QJsonObject &e : employeeMonths(c.store, c.collection)) {
        const QString status = e.value(QLatin1String("slip")).toObject().value(QLatin1String("status")).toString();
        if (e.value(QLatin1String("user")).toString() != c.creator ||
            (status != QLatin1String("FINALIZED") && status != QLatin1String("PAID")))
            continue;
        mine.append(payslipOf(e));
    }
    std::sort(mine.begin(), mine.end(), [](const QJsonObject &a, const QJsonObject &b) {
        // Year and month form one number that sorts by date: January 2025 is 202501 and comes
        // before December 2024, 202412, in this newest-first order.
        const int x = a.value(QLatin1String("year")).toInt() * 100 + a.value(QLatin1String("month")).toInt();
        const int y = b.value(QLatin1String("year")).toInt() * 100 + b.value(QLatin1String("month")).toInt();
        return x > y;
    });
    QJsonArray rows;
    for (const QJsonObject &slip : mine) {
        rows.append(QJsonObject{{QStringLiteral("id"), slip.value(QLatin1String("id"))},
                                {QStringLiteral("year"), slip.value(QLatin1String("year"))},
                                {QStringLiteral("month"), slip.value(QLatin1String("month"))},
                                {QStringLiteral("status"), slip.value(QLatin1String("status"))},
                                {QStringLiteral("net_pay"), slip.value(QLatin1String("net_pay"))},
                                // What the month earned: the net is this less the deductions.
                                {QStringLiteral("gross_earnings"), slip.value(QLatin1String("earned_gross"))},
                                {QStringLiteral("total_deductions"), slip.value(QLatin1String("total_deductions"))},
                                {QStringLiteral("arrear"), slip.value(QLatin1String("arrear"))},
                                {QStringLiteral("incentive"), slip.value(QLatin1String("incentive"))}});
    }
    return stub::Response::json(c.status, rows);
}

// GET payroll/preview/?employee=N: the month's calculation, by the payslip's figures.
namespace {

// Declared ahead because preview below hands over to it. Both unnamed namespaces are the same one
// within this source, so this declaration and the later definition name one function.
stub::Response runPreview(const ViewContext &c);

} // namespace

// Shows one employee's own month in full amounts with loss of pay as a deduction, where the
// payslip starts from earned amounts. Both reach the same net: with a structure of 30000, 27 of 30
// days paid and 2000 of other deductions, the preview gives 30000 - 5000 and the payslip 27000 -
// 2000, both 25000.
stub::Response preview(const ViewContext &c)
{
    // Whether the parameter is there chooses the answer, not its value: an "employee" that is not
    // a number becomes id 0 and is looked up like any other.
    if (!c.request.query.hasQueryItem(QStringLiteral("employee")))
        return runPreview(c);
    const qint64 id = c.request.query.queryItemValue(QStringLiteral("employee")).toLongLong();
    std::optional<QJsonObject> e = c.store.find(c.collection, id);
    if (!e)
        return notFound();
    // The record comes straight from the store, so names and unpaid days must be filled in before
    // the figures are worked out; without this step absences from the register would cost nothing.
    e = withPerson(c.store, *e);
    const Figures f = figuresOf(*e);
    const QJsonObject identity = e->value(QLatin1String("identity")).toObject();
    const QJsonObject meta = e->value(QLatin1String("slip")).toObject();
    const QJsonObject days = e->value(QLatin1String("days")).toObject();
    // The three structure lines are listed even when 0, with their full monthly amounts; the part
    // lost to unpaid days appears under the deductions.
    QJsonArray earnings{
        QJsonObject{{QStringLiteral("label"), QStringLiteral("Basic")}, {QStringLiteral("amount"), f.basic},
                    {QStringLiteral("source"), QStringLiteral("STRUCTURE")}},
        QJsonObject{{QStringLiteral("label"), QStringLiteral("HRA")}, {QStringLiteral("amount"), f.hra},
                    {QStringLiteral("source"), QStringLiteral("STRUCTURE")}},
        QJsonObject{{QStringLiteral("label"), QStringLiteral("Special allowance")},
                    {QStringLiteral("amount"), f.other}, {QStringLiteral("source"), QStringLiteral("STRUCTURE")}}};
    for (const QJsonValue &l : f.manualEarningLines)
        earnings.append(QJsonObject{{QStringLiteral("label"), l.toObject().value(QLatin1String("label"))},
                                    {QStringLiteral("amount"), l.toObject().value(QLatin1String("amount"))},
                                    {QStringLiteral("source"), QStringLiteral("MANUAL")}});
    QJsonArray deductions;
    if (f.pf > 0)
        deductions.append(QJsonObject{{QStringLiteral("label"), QStringLiteral("Provident Fund")},
                                      {QStringLiteral("amount"), f.pf}, {QStringLiteral("source"), QStringLiteral("STATUTORY")}});
    if (f.pt > 0)
        deductions.append(QJsonObject{{QStringLiteral("label"), QStringLiteral("Professional Tax")},
                                      {QStringLiteral("amount"), f.pt}, {QStringLiteral("source"), QStringLiteral("STRUCTURE")}});
    if (f.incomeTax > 0)
        deductions.append(QJsonObject{{QStringLiteral("label"), QStringLiteral("Income Tax (TDS)")},
                                      {QStringLiteral("amount"), f.incomeTax}, {QStringLiteral("source"), QStringLiteral("STRUCTURE")}});
    // Belongs to the preview alone. It balances the full amounts listed above and is counted in
    // the total below.
    if (f.lop() > 0)
        deductions.append(QJsonObject{{QStringLiteral("label"), QStringLiteral("Loss of pay")},
                                      {QStringLiteral("amount"), f.lop()}, {QStringLiteral("source"), QStringLiteral("ATTENDANCE")}});
    for (const QJsonValue &l : f.manualDeductionLines)
        deductions.append(QJsonObject{{QStringLiteral("label"), l.toObject().value(QLatin1String("label"))},
                                      {QStringLiteral("amount"), l.toObject().value(QLatin1String("amount"))},
                                      {QStringLiteral("source"), QStringLiteral("MANUAL")}});
    const double gross = paisa(f.structureGross() + f.manualEarnings);
    // Has to hold the same parts as the list of deductions, loss of pay included, or the lines
    // shown would not add up to the total.
    const double total = paisa(f.pf + f.pt + f.incomeTax + f.lop() + f.manualDeductions);
    const QString period = meta.value(QLatin1String("period")).toString();
    QJsonObject employee{{QStringLiteral("employee"), id},
                         {QStringLiteral("full_name"), identity.value(QLatin1String("full_name"))},
                         {QStringLiteral("username"), identity.value(QLatin1String("username"))},
                         {QStringLiteral("employee_code"), identity.value(QLatin1String("employee_code"))},
                         {QStringLiteral("designation_name"), identity.value(QLatin1String("designation_name"))},
                         {QStringLiteral("has_structure"), f.structureGross() > 0},
                         {QStringLiteral("net_pay"), paisa(gross - total)},
                         {QStringLiteral("gross_earnings"), gross},
                         {QStringLiteral("total_deductions"), total},
                         {QStringLiteral("total_days"), f.totalDays},
                         {QStringLiteral("lop_days"), f.totalDays - f.paidDays},
                         {QStringLiteral("earnings"), earnings},
                         {QStringLiteral("deductions"), deductions},
                         {QStringLiteral("unpaid_days"), days.value(QLatin1String("unpaid_days")).toArray()},
                         {QStringLiteral("months"),
                          QJsonArray{QJsonObject{{QStringLiteral("period"), period},
                                                 {QStringLiteral("paid_days"), f.paidDays},
                                                 {QStringLiteral("total_days"), f.totalDays},
                                                 {QStringLiteral("days_in_month"), f.totalDays},
                                                 {QStringLiteral("monthly_gross"), paisa(f.structureGross())},
                                                 {QStringLiteral("gross_earnings"), gross}}}},
                         {QStringLiteral("payslip_id"), meta.value(QLatin1String("id"))},
                         {QStringLiteral("payslip_status"), meta.value(QLatin1String("status"))}};
    return stub::Response::json(
        c.status, QJsonObject{{QStringLiteral("period"), period},
                              {QStringLiteral("prorated"), false},
                              {QStringLiteral("month_in_progress"), false},
                              {QStringLiteral("covers_to"), days.value(QLatin1String("covers_to"))},
                              {QStringLiteral("employee"), employee}});
}

namespace {

// GET payroll/preview/ (no employee): every employee's month by the payslip's figures.
stub::Response runPreview(const ViewContext &c)
{
    // Reads the employees' own months from the collection itself, so months kept in the "_months"
    // collection are not part of this run.
    QJsonArray rows;
    double net = 0;
    QString coversTo;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject e = withPerson(c.store, v.toObject());
        const QJsonObject identity = e.value(QLatin1String("identity")).toObject();
        // Net pay and totals come from payslipOf so that the run agrees with the slips; the
        // figures are worked out once more for the day counts and the structure check, which the
        // slip does not offer in the same form.
        const QJsonObject slip = payslipOf(e);
        const Figures f = figuresOf(e);
        net += slip.value(QLatin1String("net_pay")).toDouble();
        // Each employee overwrites it, so the answer carries the date of the last record; the run
        // has a single date on the understanding that the employees share a payroll month.
        coversTo = e.value(QLatin1String("days")).toObject().value(QLatin1String("covers_to")).toString();
        rows.append(QJsonObject{{QStringLiteral("employee"), e.value(QLatin1String("id"))},
                                {QStringLiteral("full_name"), identity.value(QLatin1String("full_name"))},
                                {QStringLiteral("username"), identity.value(QLatin1String("username"))},
                                {QStringLiteral("employee_code"), identity.value(QLatin1String("employee_code"))},
                                {QStringLiteral("designation_name"), identity.value(QLatin1String("designation_name"))},
                                {QStringLiteral("department_name"), identity.value(QLatin1String("department_name"))},
                                {QStringLiteral("organisation_name"), identity.value(QLatin1String("organisation_name"))},
                                {QStringLiteral("net_pay"), slip.value(QLatin1String("net_pay"))},
                                {QStringLiteral("gross_earnings"), slip.value(QLatin1String("gross_earnings"))},
                                {QStringLiteral("total_deductions"), slip.value(QLatin1String("total_deductions"))},
                                {QStringLiteral("has_structure"), f.structureGross() > 0},
                                {QStringLiteral("total_days"), f.totalDays},
                                {QStringLiteral("paid_days"), f.paidDays},
                                {QStringLiteral("lop_days"), f.totalDays - f.paidDays},
                                {QStringLiteral("payslip_status"), e.value(QLatin1String("slip")).toObject().value(QLatin1String("status"))}});
    }
    return stub::Response::json(c.status, QJsonObject{{QStringLiteral("employees"), rows},
                                                      {QStringLiteral("month_in_progress"), false},
                                                      {QStringLiteral("covers_to"), coversTo},
                                                      {QStringLiteral("prorated"), false},
                                                      {QStringLiteral("net_total"), paisa(net)}});
}

// The 400 answer for input or a state the handlers below turn down; the text goes into "detail",
// the same key notFound uses.
stub::Response refused(const QString &text)
{
    return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), text}});
}

// Common entry check for changing a slip. It returns the month when the slip exists and is a
// draft; otherwise it returns nothing and fills refusal with the 404 or 400 to send. On success
// refusal is left untouched, so callers must look at the result first.
std::optional<QJsonObject> draftOfSlip(const ViewContext &c, stub::Response *refusal)
{
    const std::optional<QJsonObject> e = c.ids.isEmpty() ? std::nullopt : employeeOfSlip(c, c.ids.first());
    if (!e) {
        *refusal = notFound();
        return std::nullopt;
    }
    if (e->value(QLatin1String("slip")).toObject().value(QLatin1String("status")) != QJsonValue(QStringLiteral("DRAFT"))) {
        *refusal = refused(QStringLiteral("Only a draft payslip can be changed."));
        return std::nullopt;
    }
    return e;
}

} // namespace

// Sets the slip's arrear and incentive. Both replace what was there: the manual earnings are
// rebuilt from this request, so an amount left out or sent as 0 removes its line.
stub::Response payslipAdjust(const ViewContext &c)
{
    stub::Response refusal;
    const std::optional<QJsonObject> e = draftOfSlip(c, &refusal);
    if (!e)
        return refusal;
    const QJsonObject body = c.request.json().toObject();
    const double arrear = num(body.value(QLatin1String("arrear")));
    const double incentive = num(body.value(QLatin1String("incentive")));
    // Both amounts are checked before anything is written, so a refused request leaves the month
    // as it was.
    if (arrear < 0 || incentive < 0)
        return refused(QStringLiteral("Amounts cannot be below 0."));
    QJsonArray lines;
    // The line's label is fixed, as payslipOf recognises the arrear by it. The wording the user
    // chose is kept in the slip as "arrear_label" instead.
    if (arrear > 0)
        lines.append(QJsonObject{{QStringLiteral("label"), QStringLiteral("Arrear")}, {QStringLiteral("amount"), paisa(arrear)}});
    const QString incentiveLabel = body.value(QLatin1String("incentive_label")).toString().trimmed();
    if (incentive > 0)
        lines.append(QJsonObject{{QStringLiteral("label"), incentiveLabel.isEmpty() ? QStringLiteral("Incentive") : incentiveLabel},
                                 {QStringLiteral("amount"), paisa(incentive)}});
    QJsonObject meta = e->value(QLatin1String("slip")).toObject();
    meta.insert(QStringLiteral("arrear_label"), body.value(QLatin1String("arrear_label")).toString());
    meta.insert(QStringLiteral("incentive_label"), incentiveLabel);
    // Lines and labels go out in one update, so a read cannot find the new amounts with the old
    // wording.
    updateMonth(c, *e, QJsonObject{{QStringLiteral("manual_earnings"), lines}, {QStringLiteral("slip"), meta}});
    // The object found earlier still holds the old lines. The slip is looked up again so that the
    // answer shows the new totals.
    return stub::Response::json(c.status, payslipOf(*employeeOfSlip(c, c.ids.first())));
}

// Changes or deletes one manual deduction of a draft, told apart by the request method. The first
// route id is the slip, the second the line; computed deductions are not stored as lines and so
// cannot be reached here.
stub::Response payslipDeductionEdit(const ViewContext &c)
{
    stub::Response refusal;
    const std::optional<QJsonObject> e = draftOfSlip(c, &refusal);
    if (!e)
        return refusal;
    // value() gives 0 when the route has no second id, where indexing would go out of range.
    const qint64 line = c.ids.value(1);
    QJsonArray lines = e->value(QLatin1String("manual_deductions")).toArray();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QJsonObject l = lines.at(i).toObject();
        if (l.value(QLatin1String("id")).toInteger() != line)
            continue;
        if (c.request.method == "DELETE") {
            // Removing while looping does no harm, as the function returns in this same pass and
            // does not use the shifted index again.
            lines.removeAt(i);
        } else {
            const QJsonObject body = c.request.json().toObject();
            const QString label = body.value(QLatin1String("label")).toString().trimmed();
            const double amount = num(body.value(QLatin1String("amount")));
            if (label.isEmpty() || !(amount > 0))
                return refused(QStringLiteral("A label and an amount above 0 are needed."));
            // The stored line is changed in place, so its id survives and the client can go on
            // addressing it.
            l.insert(QStringLiteral("label"), label);
            l.insert(QStringLiteral("amount"), paisa(amount));
            lines.replace(i, l);
        }
        updateMonth(c, *e, QJsonObject{{QStringLiteral("manual_deductions"), lines}});
        return c.request.method == "DELETE" ? stub::Response::bytes(204, {}, "application/json")
                                            : stub::Response::json(200, l);
    }
    return notFound();
}

// Finalises many slips at once, either the ids given or a whole month. Ids take precedence: when
// there are some, month and year are not looked at.
stub::Response bulkFinalize(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    // A set, so an id sent twice is still handled and counted once.
    QSet<qint64> ids;
    for (const QJsonValue &v : body.value(QLatin1String("ids")).toArray())
        ids.insert(v.toInteger());
    const int month = body.value(QLatin1String("month")).toInt();
    const int year = body.value(QLatin1String("year")).toInt();
    if (ids.isEmpty() && (month < 1 || year < 1))
        return refused(QStringLiteral("Pick the payslips or a month."));
    int finalized = 0, skipped = 0;
    for (const QJsonObject &e : employeeMonths(c.store, c.collection)) {
        QJsonObject meta = e.value(QLatin1String("slip")).toObject();
        const bool named = ids.isEmpty() ? (meta.value(QLatin1String("month")).toInt() == month &&
                                            meta.value(QLatin1String("year")).toInt() == year)
                                         : ids.contains(meta.value(QLatin1String("id")).toInteger());
        if (!named)
            continue;
        // Slips that are no longer drafts are counted as skipped and do not stop the rest. With
        // ids 5, 6 and 7, where 6 is final and 7 unknown, one is finalised and one skipped; 7
        // appears in neither count.
        if (meta.value(QLatin1String("status")) != QJsonValue(QStringLiteral("DRAFT"))) {
            ++skipped;
            continue;
        }
        meta.insert(QStringLiteral("status"), QStringLiteral("FINALIZED"));
        meta.insert(QStringLiteral("finalized_on"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        updateMonth(c, e, QJsonObject{{QStringLiteral("slip"), meta}});
        ++finalized;
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("finalized_count"), finalized},
                                                 {QStringLiteral("skipped_count"), skipped}});
}

// Creates draft slips for a month, one per employee who has a salary structure and no slip for it
// yet. Running it again creates no second slip: employees who have one are reported as skipped or
// regenerated.
stub::Response generate(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const int month = body.value(QLatin1String("month")).toInt();
    const int year = body.value(QLatin1String("year")).toInt();
    // Doubles as the input check: a missing month or year reads as 0, and QDate has neither a
    // month 0 nor a year 0.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return refused(QStringLiteral("Pick a month."));
    const bool again = body.value(QLatin1String("regenerate")).toBool();
    // Numbering starts above the highest slip id of both collections, since employeeOfSlip looks
    // for an id across all months together. Slips 3 and 8 make the next one 9.
    qint64 nextSlip = 1;
    for (const QJsonObject &e : employeeMonths(c.store, c.collection))
        nextSlip = std::max(nextSlip, e.value(QLatin1String("slip")).toObject().value(QLatin1String("id")).toInteger() + 1);
    QJsonArray created, skipped, regenerated;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject base = v.toObject();
        const qint64 id = base.value(QLatin1String("id")).toInteger();
        std::optional<QJsonObject> existing;
        for (const QJsonObject &e : employeeMonths(c.store, c.collection)) {
            const QJsonObject meta = e.value(QLatin1String("slip")).toObject();
            if (e.value(QLatin1String("id")).toInteger() == id && meta.value(QLatin1String("month")).toInt() == month &&
                meta.value(QLatin1String("year")).toInt() == year)
                existing = e;
        }
        // The structure is checked first, so an employee without one is skipped even when a slip
        // exists. The unprepared record will do here, because the structure's gross does not
        // depend on names or register days.
        if (figuresOf(base).structureGross() <= 0) {
            skipped.append(QJsonObject{{QStringLiteral("employee"), id}, {QStringLiteral("reason"), QStringLiteral("No salary structure")}});
        } else if (existing) {
            const QJsonObject meta = existing->value(QLatin1String("slip")).toObject();
            // Regenerating a draft writes nothing and reports its id: the amounts are worked out
            // from the current records whenever the slip is read. A finalised slip is reported as
            // skipped even when regeneration was asked for.
            if (again && meta.value(QLatin1String("status")) == QJsonValue(QStringLiteral("DRAFT")))
                regenerated.append(QJsonObject{{QStringLiteral("id"), meta.value(QLatin1String("id"))}});
            else
                skipped.append(QJsonObject{{QStringLiteral("employee"), id},
                                           {QStringLiteral("reason"), QStringLiteral("A payslip exists for this month")}});
        } else {
            // The new month starts fully paid. For April 2025 it holds 30 total and 30 paid days,
            // no unpaid days, and "covers_to" is 2025-04-30, the first day plus 29.
            const int days = first.daysInMonth();
            const QJsonObject slip{{QStringLiteral("id"), nextSlip},
                                   {QStringLiteral("status"), QStringLiteral("DRAFT")},
                                   {QStringLiteral("month"), month},
                                   {QStringLiteral("year"), year},
                                   {QStringLiteral("finalized_on"), QJsonValue::Null},
                                   {QStringLiteral("format"), base.value(QLatin1String("slip")).toObject().value(QLatin1String("format"))},
                                   {QStringLiteral("period"), QLocale(QLocale::English).toString(first, QStringLiteral("MMMM yyyy"))}};
            // Stored as a month record that refers to the employee, without copying identity or
            // structure; employeeMonths adds those when it reads.
            c.store.create(c.collection + QStringLiteral("_months"),
                           QJsonObject{{QStringLiteral("employee"), id},
                                       {QStringLiteral("days"), QJsonObject{{QStringLiteral("total_days"), days},
                                                                            {QStringLiteral("paid_days"), days},
                                                                            {QStringLiteral("unpaid_days"), QJsonArray()},
                                                                            {QStringLiteral("covers_to"), first.addDays(days - 1).toString(Qt::ISODate)}}},
                                       {QStringLiteral("manual_earnings"), QJsonArray()},
                                       {QStringLiteral("manual_deductions"), QJsonArray()},
                                       {QStringLiteral("slip"), slip}});
            // The number is raised after the slip has used it, so the reported id is the stored
            // one and the next employee gets a fresh one.
            created.append(QJsonObject{{QStringLiteral("id"), nextSlip++}});
        }
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("created"), created},
                                                 {QStringLiteral("skipped"), skipped},
                                                 {QStringLiteral("regenerated"), regenerated}});
}

namespace {

const QString kStructures = QStringLiteral("salary_structures");

// Adds the amounts without rounding; withFigures rounds once the whole sum is formed.
double sumOf(const QJsonArray &lines)
{
    double total = 0;
    for (const QJsonValue &l : lines)
        total += num(l.toObject().value(QLatin1String("amount")));
    return total;
}

// Adds the derived totals to a salary structure, replacing values the caller sent under the same
// names. Example: basic 20000, HRA 8000, provident fund on, professional tax 200. Gross is 28000,
// the fund 1800, deductions 2000, net pay 26000 and the yearly cost (28000 + 1800) * 12 = 357600.
QJsonObject withFigures(QJsonObject r)
{
    double allowances = 0;
    for (const char *key : {"hra", "dearness_allowance", "conveyance_allowance", "medical_allowance", "lta",
                            "special_allowance", "other_allowance"})
        allowances += num(r.value(QLatin1String(key)));
    const double basic = num(r.value(QLatin1String("basic")));
    const double gross = paisa(basic + allowances + sumOf(r.value(QLatin1String("extra_earnings")).toArray()));
    // The basic is capped at 15000 before the 12% is taken, so the fund does not go above 1800 a
    // month.
    const double pf = r.value(QLatin1String("pf_applicable")).toBool() ? paisa(std::min(basic, 15000.0) * 0.12) : 0;
    const double deductions = paisa(pf + num(r.value(QLatin1String("professional_tax"))) + num(r.value(QLatin1String("income_tax"))) +
                                    num(r.value(QLatin1String("esi"))) + sumOf(r.value(QLatin1String("extra_deductions")).toArray()));
    r.insert(QStringLiteral("gross"), gross);
    r.insert(QStringLiteral("pf"), pf);
    r.insert(QStringLiteral("total_deductions"), deductions);
    r.insert(QStringLiteral("net_pay"), paisa(gross - deductions));
    // The fund is added on top of the gross as the employer's equal share, besides being deducted
    // from the employee above.
    r.insert(QStringLiteral("annual_ctc"), paisa((gross + pf) * 12));
    return r;
}

} // namespace

// Gives an employee's salary structures, the latest effective date first.
stub::Response structures(const ViewContext &c)
{
    const qint64 employee = c.request.query.queryItemValue(QStringLiteral("employee")).toLongLong();
    QList<QJsonObject> rows;
    for (const QJsonValue &v : c.store.all(kStructures))
        if (v.toObject().value(QLatin1String("employee")).toInteger() == employee)
            rows.append(v.toObject());
    // Dates are ISO text, so comparing strings sorts them by date. The stable sort keeps the
    // store's order among structures with the same effective date.
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("effective_from")).toString() > b.value(QLatin1String("effective_from")).toString();
    });
    QJsonArray out;
    for (QJsonObject r : rows) {
        // The two keys serve storage and the filter above; the rows go out without them.
        r.remove(QStringLiteral("id"));
        r.remove(QStringLiteral("employee"));
        out.append(r);
    }
    return stub::Response::json(200, out);
}

// Stores a new salary structure for an employee and, when it is already in force for their payroll
// month, carries it over to the payroll record the slips are calculated from.
stub::Response structureCreate(const ViewContext &c)
{
    QJsonObject body = c.request.json().toObject();
    const qint64 employee = body.value(QLatin1String("employee")).toInteger();
    const std::optional<QJsonObject> e = c.store.find(c.collection, employee);
    if (!e)
        return refused(QStringLiteral("No such employee."));
    const QDate from = QDate::fromString(body.value(QLatin1String("effective_from")).toString(), Qt::ISODate);
    // Both are checked before the first write, so a refused request leaves neither a structure nor
    // a changed payroll record.
    if (!from.isValid() || !(num(body.value(QLatin1String("basic"))) > 0))
        return refused(QStringLiteral("A basic above 0 and an effective date are needed."));
    // Empty form fields arrive as null and are stored as 0. "standard_pct" is the exception and
    // keeps its null.
    for (auto it = body.begin(); it != body.end(); ++it)
        if (it.value().isNull() && it.key() != QLatin1String("standard_pct"))
            it.value() = 0;
    // Has to follow the loop above: a null list has become 0 there, and toArray turns it, like a
    // missing key, into an empty list.
    body.insert(QStringLiteral("extra_earnings"), body.value(QLatin1String("extra_earnings")).toArray());
    body.insert(QStringLiteral("extra_deductions"), body.value(QLatin1String("extra_deductions")).toArray());
    // The totals are worked out before storing, so the stored record already has them. The
    // request's Idempotency-Key is handed to the store along with it.
    const QJsonObject made = c.store.create(kStructures, withFigures(body), c.request.header("Idempotency-Key"));
    // In force for the payroll month: the month's slip follows it.
    const QDate monthEnd = QDate::fromString(e->value(QLatin1String("days")).toObject().value(QLatin1String("covers_to")).toString(), Qt::ISODate);
    // A start within the month counts for the whole of it: with "covers_to" 2025-04-30, a
    // structure from 2025-04-15 applies and one from 2025-05-01 does not. Without a valid
    // "covers_to" the payroll record is left alone.
    if (monthEnd.isValid() && from <= monthEnd) {
        double other = 0;
        // The payroll record knows three components, so the allowances other than HRA are added up
        // into "other"; 1500 conveyance and 500 medical become 2000.
        for (const char *key : {"dearness_allowance", "conveyance_allowance", "medical_allowance", "lta", "special_allowance", "other_allowance"})
            other += num(made.value(QLatin1String(key)));
        // Starts from the present structure, so keys not set here are kept when the object is
        // written back whole.
        QJsonObject structure = e->value(QLatin1String("structure")).toObject();
        structure.insert(QStringLiteral("basic"), num(made.value(QLatin1String("basic"))));
        structure.insert(QStringLiteral("hra"), num(made.value(QLatin1String("hra"))));
        structure.insert(QStringLiteral("other"), paisa(other));
        structure.insert(QStringLiteral("pf"), made.value(QLatin1String("pf_applicable")).toBool());
        structure.insert(QStringLiteral("professional_tax"), num(made.value(QLatin1String("professional_tax"))));
        structure.insert(QStringLiteral("income_tax"), num(made.value(QLatin1String("income_tax"))));
        c.store.update(c.collection, employee, QJsonObject{{QStringLiteral("structure"), structure}});
    }
    return stub::Response::json(201, made);
}

// Lists the unpaid days of one month by employee, with a total. The days are the ones
// employeeMonths filled in, so this list and the loss of pay on the slips rest on the same rows.
stub::Response lopDays(const ViewContext &c)
{
    const QList<QJsonObject> months = employeeMonths(c.store, c.collection);
    int month = c.request.query.queryItemValue(QStringLiteral("month")).toInt();
    int year = c.request.query.queryItemValue(QStringLiteral("year")).toInt();
    if (month < 1 || year < 1) { // the newest payroll month
        for (const QJsonObject &e : months) {
            const QJsonObject slip = e.value(QLatin1String("slip")).toObject();
            const int y = slip.value(QLatin1String("year")).toInt(), m = slip.value(QLatin1String("month")).toInt();
            // Year and month are compared as one number, which keeps December 2024 (202412) below
            // January 2025 (202501). Records without a slip count as 0 and do not win.
            if (y * 100 + m > year * 100 + month)
                year = y, month = m;
        }
    }
    // Kept as text so that a missing parameter, meaning all employees, stays distinct from an id.
    const QString only = c.request.query.queryItemValue(QStringLiteral("employee"));
    QJsonArray employees;
    double total = 0;
    for (const QJsonObject &e : months) {
        const QJsonObject slip = e.value(QLatin1String("slip")).toObject();
        if (slip.value(QLatin1String("month")).toInt() != month || slip.value(QLatin1String("year")).toInt() != year ||
            (!only.isEmpty() && QString::number(e.value(QLatin1String("id")).toInteger()) != only))
            continue;
        QJsonArray days;
        double lop = 0;
        for (const QJsonValue &v : e.value(QLatin1String("days")).toObject().value(QLatin1String("unpaid_days")).toArray()) {
            const QJsonObject d = v.toObject();
            const QString reason = d.value(QLatin1String("reason")).toString();
            lop += num(d.value(QLatin1String("portion")));
            // A day whose reason begins with "Unpaid leave" is marked as not adjustable; the
            // absences and short half days taken from the register carry other reasons and are.
            days.append(QJsonObject{{QStringLiteral("date"), d.value(QLatin1String("date"))},
                                    {QStringLiteral("adjustable"), !reason.startsWith(QLatin1String("Unpaid leave"))},
                                    {QStringLiteral("portion"), d.value(QLatin1String("portion"))},
                                    {QStringLiteral("reason"), reason}});
        }
        // Employees without unpaid days are left out of the list altogether.
        if (days.isEmpty())
            continue;
        const QJsonObject identity = e.value(QLatin1String("identity")).toObject();
        employees.append(QJsonObject{{QStringLiteral("employee"), e.value(QLatin1String("id"))},
                                     {QStringLiteral("full_name"), identity.value(QLatin1String("full_name"))},
                                     {QStringLiteral("username"), identity.value(QLatin1String("username"))},
                                     {QStringLiteral("lop_days"), lop},
                                     {QStringLiteral("payslip_status"), slip.value(QLatin1String("status"))},
                                     {QStringLiteral("days"), days}});
        // Added after the filters, so with an employee in the query the total is that person's
        // alone.
        total += lop;
    }
    const QDate first(year, month, 1);
    const QDate today = c.store.today();
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("period"), QLocale(QLocale::English).toString(first, QStringLiteral("MMMM yyyy"))},
                         {QStringLiteral("total_lop_days"), total},
                         {QStringLiteral("month_in_progress"), first.year() == today.year() && first.month() == today.month()},
                         {QStringLiteral("employees"), employees}});
}

} // namespace norvane::devserver::payroll
