/*
 * Answers the dev server's leave routes from the JSON record store: an employee's leave record,
 * the register across employees, the approval queues, and the writes that allocate, apply, decide,
 * correct or cancel. Balances are worked out on each read by yearBalances from allocations, stored
 * yearly balances and approved requests, and both the employee record and the register use it. The
 * views that act on an existing leave request check the record and the caller first, then pass the
 * untouched context to the generic "update" view. What a caller may do comes from standingOf,
 * isOwn and manages, which the queues share with the writes, so a queue lists only rows its reader
 * may act on. The record store is the state the views share.
 */
#include "leave_record_views.h"

#include "attendance_views.h"
#include "store_views.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrlQuery>
#include <algorithm>

namespace norvane::devserver::leave_record {

namespace {

// Day counts may be stored as numbers or as text, so 4.5 and "4.5" both give 4.5. A missing, null
// or unreadable value counts as 0.
double days(const QJsonValue &v)
{
    return v.isString() ? v.toString().toDouble() : v.toDouble();
}

// Whole minutes only: a fraction such as 7.5, as a number or as text, reads as 0.
int minutes(const QJsonValue &v)
{
    return v.isString() ? v.toString().toInt() : v.toInt();
}

// Puts the message under "error"; the permission refusals below use "detail" instead.
stub::Response refused(int status, const QString &message)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("error"), message}});
}

// Matches the row's numeric "employee" field, not the requester's login. The year is compared as
// the leading text of the date, so "2025" keeps "2025-03-10"; an empty year keeps the rows of
// every year.
QJsonArray ofEmployee(const RecordStore &store, const QString &collection, qint64 employee,
                      const QString &dateField, const QString &year)
{
    QJsonArray out;
    for (const QJsonValue &v : store.all(collection)) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("employee")).toInteger() != employee)
            continue;
        if (!year.isEmpty() && !r.value(dateField).toString().startsWith(year))
            continue;
        out.append(r);
    }
    return out;
}

// The employee's leave: the stored record, else (an employee of the master without one yet)
// the leave types' yearly quotas, none used; nullopt for an id that is no employee.
std::optional<QJsonObject> leaveOf(const RecordStore &store, const QString &collection, qint64 id)
{
    // A stored record wins as a whole: leave types missing from its allocations are not filled in
    // from the quotas here.
    if (std::optional<QJsonObject> stored = store.find(collection, id))
        return stored;
    const std::optional<QJsonObject> person = store.find(QStringLiteral("hr_employee_records"), id);
    if (!person)
        return std::nullopt;
    QJsonArray allocations;
    for (const QJsonValue &v : store.all(QStringLiteral("leave_types"))) {
        const QJsonObject type = v.toObject();
        // A type with no yearly days gets has_quota and allocation_editable false, which is what
        // makes allocate refuse it.
        const double quota = days(type.value(QLatin1String("days_per_year")));
        allocations.append(QJsonObject{{QStringLiteral("leave_type"), type.value(QLatin1String("id"))},
                                       {QStringLiteral("leave_type_name"), type.value(QLatin1String("name"))},
                                       {QStringLiteral("has_quota"), quota > 0},
                                       {QStringLiteral("allocated"), quota},
                                       {QStringLiteral("allocation_editable"), quota > 0},
                                       {QStringLiteral("adjustments"), QJsonArray()}});
    }
    // Has the shape of a stored record, id included, so allocate can change this made-up record
    // and put it into the store as the employee's first one.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("employee"),
                        QJsonObject{{QStringLiteral("full_name"), person->value(QLatin1String("full_name"))},
                                    {QStringLiteral("username"), person->value(QLatin1String("username"))},
                                    {QStringLiteral("employee_code"), person->value(QLatin1String("employee_code"))},
                                    {QStringLiteral("designation"), person->value(QLatin1String("designation_name"))},
                                    {QStringLiteral("department"), person->value(QLatin1String("department_name"))},
                                    {QStringLiteral("date_of_joining"), person->value(QLatin1String("date_of_joining"))}}},
                       {QStringLiteral("allocations"), allocations}};
}

// Reads from the route's own collection, whereas yearBalances names "employee_leave" itself.
std::optional<QJsonObject> leaveOf(const ViewContext &c, qint64 id)
{
    return leaveOf(c.store, c.collection, id);
}

// The signed-in person's standing on leave: the rights of their sign-in file and their
// employee record.
struct Standing
{
    bool approve = false; // decides anyone's leave, paid days included
    bool edit = false;    // HR's corrections: override, revise, allocation
    // Zero or less means no employee record. isOwn and manages test for more than zero before
    // comparing, because missing ids also read as 0.
    qint64 employee = 0;
};

// Starts from no rights at all and returns that for a caller who is not signed in, not in the
// people table, or inactive. Super users get both rights without holding the codes.
Standing standingOf(const ViewContext &c)
{
    Standing s;
    if (c.creator.isEmpty())
        return s;
    bool super = false, active = false;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator) {
            super = v.toObject().value(QLatin1String("is_superuser")).toBool();
            // A person without an is_active field counts as active; a login that matches no person
            // leaves active false.
            active = v.toObject().value(QLatin1String("is_active")).toBool(true);
        }
    // Leaving before the employee id is set also stops an inactive manager from deciding for their
    // reports, since manages needs that id.
    if (!active)
        return s;
    const QJsonArray granted = signInCodes(c);
    s.approve = super || granted.contains(QStringLiteral("hrms_leave_approve"));
    s.edit = super || granted.contains(QStringLiteral("hrms_leave_edit"));
    s.employee = attendance::employeeOf(c.store, c.creator);
    return s;
}

// The employee a request is of: its requester's employee record, else the one it names.
qint64 employeeOfRequest(const RecordStore &store, const QJsonObject &r)
{
    // The login comes first, so a request that carries both a known login and a different employee
    // id belongs to the login's employee.
    const qint64 byLogin = attendance::employeeOf(store, r.value(QLatin1String("requester")).toString());
    return byLogin > 0 ? byLogin : r.value(QLatin1String("employee")).toInteger();
}

// Any one match is enough. The login tests cover people without an employee record; the employee
// test catches a request that was entered under another login or by id alone.
bool isOwn(const ViewContext &c, const Standing &s, const QJsonObject &r)
{
    return r.value(QLatin1String("requester")).toString() == c.creator ||
           r.value(QLatin1String("username")).toString() == c.creator ||
           (s.employee > 0 && employeeOfRequest(c.store, r) == s.employee);
}

// Looks one level up only: the caller must be the reporting_manager on the employee's own record,
// so a manager's manager does not qualify.
bool manages(const ViewContext &c, const Standing &s, const QJsonObject &r)
{
    // Without this test a caller with id 0 would match every employee whose record has no
    // reporting_manager, as that also reads as 0.
    if (s.employee <= 0)
        return false;
    const std::optional<QJsonObject> of =
        c.store.find(QStringLiteral("hr_employee_records"), employeeOfRequest(c.store, r));
    return of && of->value(QLatin1String("reporting_manager")).toInteger() == s.employee;
}

// Ownership is tested ahead of any right, so even a super user cannot decide their own leave.
bool mayDecide(const ViewContext &c, const Standing &s, const QJsonObject &r)
{
    return !isOwn(c, s, r) && (s.approve || manages(c, s, r));
}

stub::Response noPermission()
{
    return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                  QStringLiteral("You do not have permission to perform this action.")}});
}

// Separate from noPermission so that a caller who holds the right learns that it is the ownership
// that stops them.
stub::Response notOwnLeave()
{
    return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                  QStringLiteral("You cannot decide or correct your own leave.")}});
}

// Relies on the store views having an entry named "update". The callers must finish their checks
// first, as nothing is checked here.
stub::Response asRouted(const ViewContext &c)
{
    return (*storeView(QStringLiteral("update")))(c);
}

} // namespace

// Builds one row per leave type for the year: the allocations give the first rows, the person's
// stored or default types add the rest, and approved requests are then subtracted. An id that is
// no employee gives an empty array. Leave types are joined by name throughout, so the names in
// allocations, balances, requests and types must agree.
QJsonArray yearBalances(const RecordStore &store, qint64 employee, int year)
{
    const std::optional<QJsonObject> leave = leaveOf(store, QStringLiteral("employee_leave"), employee);
    if (!leave)
        return {};
    // Stored balances are keyed by login, not by employee id, so the login is needed to find them.
    const QString login =
        leave->value(QLatin1String("employee")).toObject().value(QLatin1String("username")).toString();
    QHash<QString, QJsonObject> typeOf;
    for (const QJsonValue &v : store.all(QStringLiteral("leave_types")))
        typeOf.insert(v.toObject().value(QLatin1String("name")).toString(), v.toObject());
    // The year's rows: HR's allocations first, then the kinds the person's own year adds (their
    // stored balances of the year, else the leave types granted yearly or never).
    QStringList order;
    // "rows" becomes the answer, while "own" holds the person's figures for the year. The two stay
    // apart because carried days and the yearly minimum are read from "own" even when the row
    // itself came from the allocations.
    QHash<QString, QJsonObject> rows, own;
    for (const QJsonValue &v : leave->value(QLatin1String("allocations")).toArray()) {
        const QString name = v.toObject().value(QLatin1String("leave_type_name")).toString();
        order.append(name);
        rows.insert(name, v.toObject());
    }
    for (const QJsonValue &v : store.all(QStringLiteral("leave_balances"))) {
        const QJsonObject b = v.toObject();
        // The empty-login test keeps an employee without a login from picking up balances that
        // name no user.
        if (!login.isEmpty() && b.value(QLatin1String("user")).toString() == login &&
            b.value(QLatin1String("year")).toInt() == year)
            own.insert(b.value(QLatin1String("leave_type_name")).toString(), b);
    }
    // The defaults are used only when the year has no stored balance at all; one stored balance is
    // enough to keep the others out. PER_EVENT types are left out, and only ANNUAL ones get a
    // quota.
    if (own.isEmpty())
        for (auto it = typeOf.cbegin(); it != typeOf.cend(); ++it)
            if (it->value(QLatin1String("accrual")).toString() != QLatin1String("PER_EVENT"))
                own.insert(it.key(), QJsonObject{{QStringLiteral("leave_type"), it->value(QLatin1String("id"))},
                                                 {QStringLiteral("leave_type_name"), it.key()},
                                                 {QStringLiteral("has_quota"), it->value(QLatin1String("accrual")).toString() == QLatin1String("ANNUAL")},
                                                 {QStringLiteral("allocated"), it->value(QLatin1String("days_per_year"))}});
    // Without a record of HR's, the person's stored allocation of the year stands.
    if (!store.find(QStringLiteral("employee_leave"), employee))
        for (auto it = rows.begin(); it != rows.end(); ++it)
            if (own.contains(it.key())) {
                // If the type's quota is 12 but the person's stored balance for the year says 15,
                // the row shows 15. Where HR has a record, its allocation is kept for whichever
                // year is asked.
                it->insert(QStringLiteral("allocated"), own.value(it.key()).value(QLatin1String("allocated")));
                it->insert(QStringLiteral("has_quota"), own.value(it.key()).value(QLatin1String("has_quota")));
            }
    // A hash has no fixed key order, so the names are sorted by leave type id to keep the added
    // rows in the same order on each call.
    QStringList ownNames = own.keys();
    std::sort(ownNames.begin(), ownNames.end(), [&](const QString &a, const QString &b) {
        return own.value(a).value(QLatin1String("leave_type")).toInt() < own.value(b).value(QLatin1String("leave_type")).toInt();
    });
    // A type that already has an allocation row keeps it, which also prevents the same type from
    // appearing twice.
    for (const QString &name : ownNames)
        if (!rows.contains(name)) {
            order.append(name);
            rows.insert(name, own.value(name));
        }

    // Only approved days count, and a request belongs wholly to the year it starts in: leave from
    // 2025-12-30 to 2026-01-02 uses days of 2025 and none of 2026.
    QHash<QString, double> used;
    for (const QJsonValue &v : store.all(QStringLiteral("leave_requests"))) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("status")).toString() == QLatin1String("APPROVED") &&
            r.value(QLatin1String("from_date")).toString().startsWith(QString::number(year)) &&
            employeeOfRequest(store, r) == employee)
            used[r.value(QLatin1String("leave_type_name")).toString()] += days(r.value(QLatin1String("days")));
    }

    QJsonArray out;
    for (const QString &name : order) {
        QJsonObject b = rows.value(name);
        const QJsonObject mine = own.value(name);
        const QJsonObject type = typeOf.value(name);
        const bool quota = b.value(QLatin1String("has_quota")).toBool();
        const double allocated = days(b.value(QLatin1String("allocated")));
        // carried_forward is what came in from before and adds to this balance;
        // carry_forward_days, used further down, is what may leave this year unexpired.
        const double carried = days(mine.value(QLatin1String("carried_forward")));
        double balance = 0;
        if (quota) {
            // With 12 allocated, 3 carried and 5 used, the balance is 10. It is not held at zero,
            // so using more than was granted shows as a negative number.
            balance = allocated + carried - used.value(name);
            // Types that name this one as their funder draw on it too: 1 day used of such a type
            // turns the balance of 10 into 9, while "used" on this row stays 5.
            for (auto it = typeOf.cbegin(); it != typeOf.cend(); ++it)
                if (it->value(QLatin1String("funded_by_name")).toString() == name)
                    balance -= used.value(it.key());
        }
        // Stays undefined when no minimum is stored. The row then says null and gets no
        // mandatory_shortfall, which is different from a minimum of 0.
        const QJsonValue floor = mine.value(QLatin1String("min_annual_leaves"));
        // The id in the leave types table is preferred; the row's own id remains for a type that
        // is no longer in that table.
        b.insert(QStringLiteral("leave_type"), type.value(QLatin1String("id")).isUndefined() ? b.value(QLatin1String("leave_type")) : type.value(QLatin1String("id")));
        b.insert(QStringLiteral("leave_type_name"), name);
        b.insert(QStringLiteral("year"), year);
        b.insert(QStringLiteral("is_paid"), type.value(QLatin1String("is_paid")).toBool(true));
        b.insert(QStringLiteral("funded_by_name"), type.value(QLatin1String("funded_by_name")).toString());
        b.insert(QStringLiteral("allocated"), allocated);
        b.insert(QStringLiteral("carried_forward"), carried);
        b.insert(QStringLiteral("carry_forward_days"), days(mine.value(QLatin1String("carry_forward_days"))));
        b.insert(QStringLiteral("min_annual_leaves"), floor.isDouble() ? floor : QJsonValue(QJsonValue::Null));
        b.insert(QStringLiteral("used"), used.value(name));
        b.insert(QStringLiteral("balance"), balance);
        // With a balance of 9 and 5 days that may be carried on, 4 expire. When all of it may be
        // carried, or the balance is negative, the answer is 0.
        if (quota)
            b.insert(QStringLiteral("expiring_at_year_end"),
                     std::max(0.0, balance - days(mine.value(QLatin1String("carry_forward_days")))));
        // The days still to be taken to reach the minimum: a minimum of 10 with 4 used leaves 6,
        // and 0 once it is met.
        if (floor.isDouble())
            b.insert(QStringLiteral("mandatory_shortfall"), std::max(0.0, floor.toDouble() - used.value(name)));
        // Rows that came from "own" may lack these two fields, so they are filled in to give both
        // kinds of row the same shape.
        if (!b.contains(QLatin1String("allocation_editable")))
            b.insert(QStringLiteral("allocation_editable"), quota);
        if (!b.contains(QLatin1String("adjustments")))
            b.insert(QStringLiteral("adjustments"), QJsonArray());
        // A row taken from a stored balance brings that record's id and login along, which do not
        // belong in the answer.
        b.remove(QStringLiteral("id"));
        b.remove(QStringLiteral("user"));
        out.append(b);
    }
    return out;
}

// Without a year in the query the requests, short leaves and summary cover all years, while the
// balances are those of the current year.
stub::Response record(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return refused(404, QStringLiteral("Not found."));
    const std::optional<QJsonObject> employee = leaveOf(c, c.ids.first());
    if (!employee)
        return refused(404, QStringLiteral("Not found."));
    const qint64 id = c.ids.first();
    const QString year = c.request.query.queryItemValue(QStringLiteral("year"));

    // Collected from all the employee's requests, not just those of the year asked, so the list
    // stays complete after a year is picked. The current year is in it even without requests.
    QSet<int> years{c.store.today().year()};
    for (const QJsonValue &v : ofEmployee(c.store, QStringLiteral("leave_requests"), id,
                                          QStringLiteral("from_date"), {}))
        years.insert(v.toObject().value(QLatin1String("from_date")).toString().left(4).toInt());
    QList<int> sortedYears = years.values();
    std::sort(sortedYears.begin(), sortedYears.end());
    QJsonArray yearList;
    for (int y : sortedYears)
        yearList.append(y);

    const QJsonArray requests =
        ofEmployee(c.store, QStringLiteral("leave_requests"), id, QStringLiteral("from_date"), year);
    const QJsonArray shortLeaves =
        ofEmployee(c.store, QStringLiteral("short_leaves"), id, QStringLiteral("date"), year);

    // Other statuses add to the request count but to neither sum: 2 approved, 1 pending and 3
    // rejected days in three requests give approved_days 2, pending_days 1 and requests 3.
    double approved = 0, pending = 0;
    QHash<QString, double> pendingByType;
    for (const QJsonValue &v : requests) {
        const QJsonObject r = v.toObject();
        const QString status = r.value(QLatin1String("status")).toString();
        const QString type = r.value(QLatin1String("leave_type_name")).toString();
        const double d = days(r.value(QLatin1String("days")));
        if (status == QLatin1String("APPROVED")) {
            approved += d;
        } else if (status == QLatin1String("PENDING")) {
            pending += d;
            pendingByType[type] += d;
        }
    }
    // Only approved short leaves add minutes, though the summary's short_leaves counts them
    // whatever their status.
    int shortMinutes = 0;
    for (const QJsonValue &v : shortLeaves)
        if (v.toObject().value(QLatin1String("status")).toString() == QLatin1String("APPROVED"))
            shortMinutes += minutes(v.toObject().value(QLatin1String("minutes")));

    // The balances of the year asked, this year when none is: the employee's own page's.
    const QJsonArray balances =
        yearBalances(c.store, id, year.isEmpty() ? c.store.today().year() : year.toInt());
    // Lists only the types with pending requests, in the hash's order, which is not fixed.
    QJsonArray byType;
    for (auto it = pendingByType.cbegin(); it != pendingByType.cend(); ++it)
        byType.append(QJsonObject{{QStringLiteral("leave_type_name"), it.key()},
                                  {QStringLiteral("pending_days"), it.value()}});

    const QJsonObject summary{{QStringLiteral("approved_days"), approved},
                              {QStringLiteral("pending_days"), pending},
                              {QStringLiteral("requests"), requests.size()},
                              {QStringLiteral("short_leaves"), shortLeaves.size()},
                              {QStringLiteral("short_leave_minutes"), shortMinutes}};
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("employee"), employee->value(QLatin1String("employee"))},
                         {QStringLiteral("years"), yearList},
                         {QStringLiteral("summary"), summary},
                         {QStringLiteral("year_summary"), QJsonObject{{QStringLiteral("by_type"), byType}}},
                         {QStringLiteral("balances"), balances},
                         {QStringLiteral("requests"), requests},
                         {QStringLiteral("short_leaves"), shortLeaves}});
}

// Refuses in this order: no edit right (403), unknown employee (404), the caller's own record
// (403), then a bad value or type (400). Nothing is stored until all have passed.
stub::Response allocate(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return refused(404, QStringLiteral("Not found."));
    const Standing standing = standingOf(c);
    if (!standing.edit)
        return noPermission();
    const std::optional<QJsonObject> employee = leaveOf(c, c.ids.first());
    if (!employee)
        return refused(404, QStringLiteral("Not found."));
    if (c.ids.first() == standing.employee)
        return notOwnLeave();
    const QJsonObject body = QJsonDocument::fromJson(c.request.body).object();
    const qint64 type = body.value(QLatin1String("leave_type")).toInteger();
    // The flag tells a real 0 from a value that could not be read. The number 12.5 and the text
    // "12.5" pass; "", "12 days", null and a missing field leave it false and are refused.
    bool number = false;
    const QJsonValue sent = body.value(QLatin1String("allocated"));
    const double allocated = sent.isString() ? sent.toString().toDouble(&number) : sent.toDouble();
    if (sent.isDouble())
        number = true;
    if (!number || allocated < 0)
        return refused(400, QStringLiteral("Enter the days allocated as a number of zero or more."));
    QJsonArray allocations = employee->value(QLatin1String("allocations")).toArray();
    for (qsizetype i = 0; i < allocations.size(); ++i) {
        QJsonObject b = allocations.at(i).toObject();
        if (b.value(QLatin1String("leave_type")).toInteger() != type)
            continue;
        if (!b.value(QLatin1String("has_quota")).toBool() ||
            !b.value(QLatin1String("allocation_editable")).toBool())
            return refused(400, QStringLiteral("This leave type has no allocation to change."));
        // The history is only added to. The entry must be built before the new figure goes into b,
        // since before_allocated is read from b.
        QJsonArray adjustments = b.value(QLatin1String("adjustments")).toArray();
        adjustments.append(QJsonObject{
            {QStringLiteral("before_allocated"), b.value(QLatin1String("allocated"))},
            {QStringLiteral("after_allocated"), allocated},
            // Who made it, by name, as a correction is shown.
            {QStringLiteral("actor_username"), signedInName(c.store, c.creator)},
            {QStringLiteral("created_at"),
             RecordStore::resolveDays(QStringLiteral("@now"), c.store.today())},
            {QStringLiteral("remarks"), body.value(QLatin1String("remarks")).toString()}});
        b.insert(QStringLiteral("allocated"), allocated);
        b.insert(QStringLiteral("adjustments"), adjustments);
        // The Qt JSON getters return copies, so the changed row has to be put back into the array,
        // the array into the record and the record into the store.
        allocations[i] = b;
        QJsonObject changed = *employee;
        changed.insert(QStringLiteral("allocations"), allocations);
        c.store.put(c.collection, changed);
        return stub::Response::json(200, QJsonObject{{QStringLiteral("message"), QStringLiteral("Allocation updated")},
                                                     {QStringLiteral("balance"), b}});
    }
    // Reached when no allocation has this type, even if the type exists in the leave types table
    // but not in the employee's stored record.
    return refused(400, QStringLiteral("Unknown leave type."));
}

// The filters narrow the requests and short leaves; of them only the employee and the year of
// from_date affect the balances, so a status or an end date leaves those unchanged.
stub::Response leaveRegister(const ViewContext &c)
{
    const QUrlQuery &q = c.request.query;
    // The text decides whether there is a filter at all. Text that is no number becomes id 0 and
    // is still applied, rather than showing everyone.
    const QString employeeText = q.queryItemValue(QStringLiteral("employee"));
    const qint64 employee = employeeText.toLongLong();
    const QString from = q.queryItemValue(QStringLiteral("from_date"));
    const QString to = q.queryItemValue(QStringLiteral("to_date"));
    const QString status = q.queryItemValue(QStringLiteral("status"));
    // Balances belong to a single year, so a period that runs from 2025 into 2026 shows those of
    // 2025.
    const int year = from.isEmpty() ? c.store.today().year() : from.left(4).toInt();
    // Dates are compared as text, which gives calendar order for year-month-day dates. With
    // from_date 2025-04-01, leave from 2025-03-30 to 2025-04-02 is kept because its end reaches
    // into the period.
    const auto keep = [&](const QJsonObject &r, const QString &start, const QString &end) {
        if (!employeeText.isEmpty() && r.value(QLatin1String("employee")).toInteger() != employee)
            return false;
        if (!status.isEmpty() && r.value(QLatin1String("status")).toString() != status)
            return false;
        // Inside the period: it ends on or after its start and begins on or before its end.
        if (!from.isEmpty() && r.value(end).toString() < from)
            return false;
        if (!to.isEmpty() && r.value(start).toString() > to)
            return false;
        return true;
    };
    QJsonArray requests, shortLeaves;
    for (const QJsonValue &v : c.store.all(QStringLiteral("leave_requests"))) {
        const QJsonObject r = v.toObject();
        // Requests that do not carry a numeric employee id are left out, even where the
        // requester's login would lead to an employee.
        if (!r.value(QLatin1String("employee")).isDouble())
            continue;
        if (keep(r, QStringLiteral("from_date"), QStringLiteral("to_date")))
            requests.append(r);
    }
    for (const QJsonValue &v : c.store.all(QStringLiteral("short_leaves")))
        if (keep(v.toObject(), QStringLiteral("date"), QStringLiteral("date")))
            shortLeaves.append(v);
    QJsonArray balances;
    for (const QJsonValue &person : c.store.all(QStringLiteral("hr_employee_records"))) {
        const qint64 id = person.toObject().value(QLatin1String("id")).toInteger();
        if (!employeeText.isEmpty() && id != employee)
            continue;
        const std::optional<QJsonObject> leave = leaveOf(c, id);
        if (!leave)
            continue;
        const QJsonObject who = leave->value(QLatin1String("employee")).toObject();
        for (const QJsonValue &a : yearBalances(c.store, id, year)) {
            const QJsonObject b = a.toObject();
            // Types without a quota have a balance of 0 by construction, which would read as used
            // up, so they are not listed.
            if (!b.value(QLatin1String("has_quota")).toBool())
                continue;
            balances.append(QJsonObject{{QStringLiteral("employee"), id},
                                        {QStringLiteral("username"), who.value(QLatin1String("username"))},
                                        {QStringLiteral("full_name"), who.value(QLatin1String("full_name"))},
                                        {QStringLiteral("leave_type"), b.value(QLatin1String("leave_type_name"))},
                                        {QStringLiteral("allocated"), b.value(QLatin1String("allocated"))},
                                        {QStringLiteral("used"), b.value(QLatin1String("used"))},
                                        {QStringLiteral("balance"), b.value(QLatin1String("balance"))}});
        }
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("year"), year},
                                                 {QStringLiteral("requests"), requests},
                                                 {QStringLiteral("short_leaves"), shortLeaves},
                                                 {QStringLiteral("balances"), balances}});
}

// Gives the employee fields a leave row carries, so that searches by employee id such as
// ofEmployee find it. A login without an employee record gives an empty object.
QJsonObject employeeFields(const RecordStore &store, const QString &username)
{
    const qint64 id = attendance::employeeOf(store, username);
    const std::optional<QJsonObject> r = store.find(QStringLiteral("hr_employee_records"), id);
    if (!r)
        return {};
    return {{QStringLiteral("employee"), id},
            {QStringLiteral("full_name"), r->value(QLatin1String("full_name"))},
            {QStringLiteral("username"), r->value(QLatin1String("username"))},
            {QStringLiteral("employee_code"), r->value(QLatin1String("employee_code"))},
            {QStringLiteral("employee_phone"), r->value(QLatin1String("phone"))}};
}

// Later steps overwrite earlier ones: the route's defaults, then the four fields taken from the
// body, then the person's own fields and login.
stub::Response applyShortLeave(const ViewContext &c)
{
    QJsonObject record = RecordStore::resolveDays(c.defaults, c.store.today()).toObject();
    const QJsonObject body = c.request.json().toObject();
    // Only these keys are copied, so a status, employee or requester sent in the body has no
    // effect.
    for (const char *key : {"date", "kind", "minutes", "reason"})
        if (body.contains(QLatin1String(key)))
            record.insert(QLatin1String(key), body.value(QLatin1String(key)));
    const QJsonObject person = employeeFields(c.store, c.creator);
    for (auto it = person.begin(); it != person.end(); ++it)
        record.insert(it.key(), it.value());
    // Set even when the person has no employee record, so isOwn and cancel can still match the row
    // by login.
    record.insert(QStringLiteral("requester"), c.creator);
    return stub::Response::json(c.status, c.store.create(c.collection, record, c.request.header("Idempotency-Key")));
}

// A holder of the approve right gets everyone's rows but their own, and a manager those of their
// direct reports. Anyone else gets an empty list, not a refusal.
stub::Response queue(const ViewContext &c)
{
    const Standing standing = standingOf(c);
    QList<QJsonObject> rows;
    for (const QJsonValue &v : filteredRecords(c))
        if (mayDecide(c, standing, v.toObject()))
            rows.append(v.toObject());
    // A leading "-" means descending. Values are compared as text, so a numeric field reads as
    // empty and leaves the order as it was.
    if (!c.orderBy.isEmpty()) {
        const bool descending = c.orderBy.startsWith(QLatin1Char('-'));
        const QString field = descending ? c.orderBy.mid(1) : c.orderBy;
        std::stable_sort(rows.begin(), rows.end(), [&](const QJsonObject &a, const QJsonObject &b) {
            const QString x = a.value(field).toString(), y = b.value(field).toString();
            // Descending swaps the operands instead of negating the result: equal values must
            // compare false both ways for the sort to be valid, and they then keep their stored
            // order.
            return descending ? y < x : x < y;
        });
    }
    QJsonArray out;
    for (const QJsonObject &r : rows)
        out.append(r);
    return stub::Response::json(c.status, enveloped(out, c.envelope));
}

// Needs the approve right, as makePaid does. Managers without it get an empty list, even for their
// own reports.
stub::Response unpaidQueue(const ViewContext &c)
{
    const Standing standing = standingOf(c);
    QJsonArray out;
    if (standing.approve)
        for (const QJsonValue &v : filteredRecords(c))
            if (!isOwn(c, standing, v.toObject()))
                out.append(v);
    return stub::Response::json(c.status, enveloped(out, c.envelope));
}

// The right is checked before the record is looked up, so a caller without it gets 403 for an
// unknown id too.
stub::Response makePaid(const ViewContext &c)
{
    const Standing standing = standingOf(c);
    if (!standing.approve)
        return noPermission();
    const std::optional<QJsonObject> r =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!r)
        return refused(404, QStringLiteral("Not found."));
    if (isOwn(c, standing, *r))
        return notOwnLeave();
    return asRouted(c);
}

// Here the record is looked up first, since a manager's say depends on whose request it is.
stub::Response decide(const ViewContext &c)
{
    const std::optional<QJsonObject> r =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!r)
        return refused(404, QStringLiteral("Not found."));
    const Standing standing = standingOf(c);
    if (isOwn(c, standing, *r))
        return notOwnLeave();
    const QJsonObject body = c.request.json().toObject();
    // A manager without the approve right may approve or reject but not set paid days. The mere
    // presence of paid_days refuses them, so {"decision": "APPROVED", "paid_days": 0} gets 403,
    // whereas "pay": false passes.
    if (!mayDecide(c, standing, *r) ||
        (!standing.approve && (body.value(QLatin1String("pay")).toBool() || body.contains(QLatin1String("paid_days")))))
        return noPermission();
    const QString decision = body.value(QLatin1String("decision")).toString();
    // The decision text is checked only while the request has the status the route acts on; in any
    // other status the request goes on to the update view, which gives the answer.
    if (r->value(QLatin1String("status")) == c.where.value(QLatin1String("status")) &&
        decision != u"APPROVED" && decision != u"REJECTED")
        return refused(400, QStringLiteral("Choose APPROVED or REJECTED."));
    return asRouted(c);
}

// Needs the edit right; the approve right alone is not enough, and being the employee's manager
// does not count.
stub::Response correct(const ViewContext &c)
{
    const std::optional<QJsonObject> r =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!r)
        return refused(404, QStringLiteral("Not found."));
    const Standing standing = standingOf(c);
    if (!standing.edit)
        return noPermission();
    if (isOwn(c, standing, *r))
        return notOwnLeave();
    return asRouted(c);
}

// Only the requester's login counts, so neither HR rights nor super user status lets anyone cancel
// for another. Someone else's request gets the same 404 as a missing one.
stub::Response cancel(const ViewContext &c)
{
    const std::optional<QJsonObject> r =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!r || r->value(QLatin1String("requester")).toString() != c.creator)
        return refused(404, QStringLiteral("Not found."));
    return asRouted(c);
}

} // namespace norvane::devserver::leave_record
