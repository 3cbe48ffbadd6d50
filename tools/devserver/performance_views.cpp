/*
 * Answers requests on goals, reviews, KRA assignments, KRA templates and improvement plans,
 * reading and writing the record store. The usual path is to find the record, check who is asking,
 * check the record's state, then write and answer with the result. Rights rest on two tests of
 * c.creator: inTeam compares it with the manager's username from the employee directory, and isHr
 * looks for it in the rights table. A plan goes from DRAFT to ACTIVE to CLOSED, and activePlan
 * guards the steps open only in the middle state. Employee ids and user account ids are different
 * numbers; userOf leads from the first to the second.
 */
#include "performance_views.h"

#include <QJsonArray>
#include <QHash>
#include <QJsonDocument>

#include <algorithm>
#include <variant>

namespace norvane::devserver::performance {

namespace {

const QString kGoals = QStringLiteral("perf_goals");
const QString kReviews = QStringLiteral("perf_reviews");
const QString kAssignments = QStringLiteral("perf_kra_assignments");
const QString kPlans = QStringLiteral("perf_pips");
const QString kTemplates = QStringLiteral("perf_kra_templates");
const QString kCycles = QStringLiteral("perf_cycles");
// Each row holds an "hr" array of usernames, not ids; isHr reads all the rows.
const QString kRights = QStringLiteral("perf_rights");
// Keyed by employee id. The "employee" of goals, reviews, assignments and plans refers to this
// table, while a plan's "reviewer" refers to the people table.
const QString kDirectory = QStringLiteral("hr_employee_records");

stub::Response refuse(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

// A body that is not a JSON object becomes an empty object, so a broken request fails at the
// views' own tests for missing fields rather than at parsing.
QJsonObject body(const ViewContext &c)
{
    return QJsonDocument::fromJson(c.request.body).object();
}

// Ids arrive as numbers or as text, and both must compare equal: 15 and "15" give 15. Null,
// missing or unreadable values give 0, which the callers that test for it treat as nothing chosen.
qint64 idOf(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toInteger();
    return v.toString().toLongLong();
}

// The user account of an employee record: its own, else the directory's under the same username.
qint64 userOf(const ViewContext &c, const QJsonObject &person)
{
    // Only a number counts as the record's own account; a null goes on to the search by username.
    if (const QJsonValue own = person.value(QLatin1String("user_id")); own.isDouble())
        return own.toInteger();
    const QString username = person.value(QLatin1String("username")).toString();
    // Without this, an employee who has no username would match the first directory record that
    // has none either.
    if (username.isEmpty())
        return 0;
    for (const QJsonValue &v : c.store.all(kDirectory))
        if (v.toObject().value(QLatin1String("username")).toString() == username)
            return idOf(v.toObject().value(QLatin1String("user_id")));
    // 0 stands for no known account. The callers compare it only with a reviewer above 0, so it
    // cannot pass for a match.
    return 0;
}

// An employee of the employee master as performance reads them, with their manager's username.
QJsonObject shaped(const RecordStore &store, const QJsonObject &r)
{
    QJsonObject p;
    // Only the listed fields get through. One the record lacks stays absent, because inserting an
    // undefined value into a QJsonObject removes the key.
    for (const char *key : {"id", "user_id", "full_name", "username", "employee_code", "designation",
                            "designation_name", "department", "department_name"})
        p.insert(QLatin1String(key), r.value(QLatin1String(key)));
    // The record stores its manager as an employee id, while the signed-in person is known by
    // username, so the name is looked up here for the comparison in inTeam. A manager who is not
    // found gives null.
    const auto manager = store.find(kDirectory, idOf(r.value(QLatin1String("reporting_manager"))));
    p.insert(QStringLiteral("manager_username"), manager ? manager->value(QLatin1String("username")) : QJsonValue());
    return p;
}

std::optional<QJsonObject> personOf(const RecordStore &store, qint64 employee)
{
    const auto r = store.find(kDirectory, employee);
    return r ? std::optional(shaped(store, *r)) : std::nullopt;
}

// Looks up a manager for each record, so the work grows with the directory; employees are not
// filtered by status.
QJsonArray everyone(const RecordStore &store)
{
    QJsonArray out;
    for (const QJsonValue &v : store.all(kDirectory))
        out.append(shaped(store, v.toObject()));
    return out;
}

// The names may be spread over several rows, and a place in one of them is enough. A request
// without a signed-in name is never HR.
bool isHr(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(kRights))
        for (const QJsonValue &u : v.toObject().value(QLatin1String("hr")).toArray())
            if (!c.creator.isEmpty() && u.toString() == c.creator)
                return true;
    return false;
}

// Covers direct reports only: the manager of someone's manager does not pass. An unknown employee
// gives false, so views that test only this answer 403 rather than 404. The test for an empty
// creator matters because an employee without a manager has a null username there, which reads as
// empty text.
bool inTeam(const ViewContext &c, qint64 employee)
{
    const auto person = personOf(c.store, employee);
    return person && !c.creator.isEmpty() &&
           person->value(QLatin1String("manager_username")).toString() == c.creator;
}

QString nameOf(const ViewContext &c, qint64 employee)
{
    const auto person = personOf(c.store, employee);
    return person ? person->value(QLatin1String("full_name")).toString() : QString();
}

const QString kNotTeam = QStringLiteral("That employee does not report to you.");

// Employee and cycle together identify an assignment. saveKraAssignment updates the one found here
// instead of adding a second, which keeps the pair unique.
std::optional<QJsonObject> assignmentOf(const ViewContext &c, qint64 employee, qint64 cycle)
{
    for (const QJsonValue &v : c.store.all(kAssignments)) {
        const QJsonObject o = v.toObject();
        if (idOf(o.value(QLatin1String("employee"))) == employee && idOf(o.value(QLatin1String("cycle"))) == cycle)
            return o;
    }
    return std::nullopt;
}

// A template's KRAs as a fresh draft: no ids, nothing reported.
QJsonArray draftFrom(const QJsonObject &tmpl)
{
    QJsonArray out;
    for (const QJsonValue &k : tmpl.value(QLatin1String("kras")).toArray()) {
        QJsonObject kra = k.toObject();
        QJsonArray kpis;
        for (const QJsonValue &p : kra.value(QLatin1String("kpis")).toArray()) {
            QJsonObject kpi = p.toObject();
            // A null id tells saveKraAssignment that this row is new and needs a number of its
            // own, so two people given the same template do not share KPI ids.
            kpi.insert(QStringLiteral("id"), QJsonValue::Null);
            kpi.insert(QStringLiteral("actual"), QJsonValue::Null);
            // Saving demands a numeric target, so a template KPI without one gets "0" and an
            // untouched draft can still be saved.
            if (!kpi.contains(QLatin1String("target")))
                kpi.insert(QStringLiteral("target"), QStringLiteral("0"));
            kpis.append(kpi);
        }
        kra.insert(QStringLiteral("id"), QJsonValue::Null);
        // Keeps a trace of which template the KRA came from; the KRA itself is a copy, so later
        // changes to the template do not reach it.
        kra.insert(QStringLiteral("source_template"), tmpl.value(QLatin1String("id")));
        kra.insert(QStringLiteral("kpis"), kpis);
        out.append(kra);
    }
    return out;
}

// The template that reaches a person: their designation's, else their department's.
std::optional<QJsonObject> templateFor(const ViewContext &c, const QJsonObject &person)
{
    // Holds the first matching department template until the whole table has been read. A
    // designation template is returned at once, so it wins even when it comes later in the table.
    std::optional<QJsonObject> department;
    for (const QJsonValue &v : c.store.all(kTemplates)) {
        const QJsonObject t = v.toObject();
        // Designations are matched by name, and departments below by id.
        if (t.value(QLatin1String("scope")).toString() == u"DESIGNATION" &&
            t.value(QLatin1String("designation_name")) == person.value(QLatin1String("designation_name")))
            return t;
        if (t.value(QLatin1String("scope")).toString() == u"DEPARTMENT" && !department &&
            idOf(t.value(QLatin1String("department"))) == idOf(person.value(QLatin1String("department"))))
            department = t;
    }
    return department;
}

// HR, or the person's manager, while the cycle is not closed.
bool mayAssign(const ViewContext &c, qint64 employee, qint64 cycle)
{
    // An unknown cycle is refused just like a closed one, and this comes before the question of
    // rights: HR cannot change a closed cycle either.
    const auto cy = c.store.find(kCycles, cycle);
    if (!cy || cy->value(QLatin1String("status")).toString() == u"CLOSED")
        return false;
    return isHr(c) || inTeam(c, employee);
}

bool anyReported(const QJsonArray &kras)
{
    for (const QJsonValue &k : kras)
        for (const QJsonValue &p : k.toObject().value(QLatin1String("kpis")).toArray()) {
            const QJsonValue a = p.toObject().value(QLatin1String("actual"));
            // A reported 0 is a figure and counts; only null or a missing value means nothing was
            // reported.
            if (!a.isNull() && !a.isUndefined())
                return true;
        }
    return false;
}

// KRAs and KPIs share one numbering over all assignments, so both levels are searched for the
// highest id. If that is 96014 the next is 96015; with none above the starting value the first is
// 96001.
qint64 nextRowId(const ViewContext &c)
{
    qint64 top = 96000;
    for (const QJsonValue &v : c.store.all(kAssignments))
        for (const QJsonValue &k : v.toObject().value(QLatin1String("kras")).toArray()) {
            top = std::max(top, idOf(k.toObject().value(QLatin1String("id"))));
            for (const QJsonValue &p : k.toObject().value(QLatin1String("kpis")).toArray())
                top = std::max(top, idOf(p.toObject().value(QLatin1String("id"))));
        }
    return top + 1;
}

// A plan as every plan view answers it: an active plan carries its whole days to the end date,
// and each item the label of its status.
QJsonObject shownPlan(const RecordStore &store, QJsonObject plan)
{
    // The plan comes in by value, so what is added here is for the answer and is not stored.
    // left(10) drops a time after the date.
    const QDate end = QDate::fromString(plan.value(QLatin1String("end_date")).toString().left(10), Qt::ISODate);
    // The count is negative once the end has passed: on 10 March an end on the 15th gives 5, on
    // the 10th gives 0 and on the 8th gives -2. pipList counts the negative ones as overdue.
    if (plan.value(QLatin1String("status")).toString() == u"ACTIVE" && end.isValid())
        plan.insert(QStringLiteral("days_left"), store.today().daysTo(end));
    static const QHash<QString, QString> labels{{QStringLiteral("OPEN"), QStringLiteral("In progress")},
                                                {QStringLiteral("MET"), QStringLiteral("Met")},
                                                {QStringLiteral("NOT_MET"), QStringLiteral("Not met")}};
    QJsonArray items = plan.value(QLatin1String("items")).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject item = items[i].toObject();
        const QString status = item.value(QLatin1String("status")).toString();
        // A status without a label passes through as it is, with no "status_display" added.
        if (labels.contains(status))
            item.insert(QStringLiteral("status_display"), labels.value(status));
        // toObject() gave a copy, so the item has to be put back for its label to show.
        items[i] = item;
    }
    // A plan that has no "items" key does not gain an empty list.
    if (plan.contains(QLatin1String("items")))
        plan.insert(QStringLiteral("items"), items);
    return plan;
}

std::optional<QJsonObject> planOf(const ViewContext &c)
{
    // The first id of the path is the plan's. A path without one is treated as a plan that was not
    // found, which the callers turn into 404.
    return c.ids.isEmpty() ? std::nullopt : c.store.find(kPlans, c.ids.first());
}

// The reviewer is a user account; the people table names it.
QJsonObject reviewerFields(const ViewContext &c, qint64 reviewer)
{
    // Starts with all three keys present and null. Laid over a plan, they also clear the names of
    // an earlier reviewer.
    QJsonObject out{{QStringLiteral("reviewer"), reviewer > 0 ? QJsonValue(reviewer) : QJsonValue()},
                    {QStringLiteral("reviewer_name"), QJsonValue()},
                    {QStringLiteral("reviewer_username"), QJsonValue()}};
    if (reviewer <= 0)
        return out;
    // A reviewer the people table does not know keeps the id, with both names null.
    if (const auto p = c.store.find(QStringLiteral("people"), reviewer)) {
        out.insert(QStringLiteral("reviewer_name"), p->value(QLatin1String("full_name")));
        out.insert(QStringLiteral("reviewer_username"), p->value(QLatin1String("username")));
    }
    return out;
}

const QString kOwnReviewer = QStringLiteral("The reviewer cannot be the plan's own employee.");

// A plan's items as stored: each with an id and, new, in progress.
QJsonArray planItems(const QJsonArray &sent, qint64 planId)
{
    QJsonArray out;
    qint64 n = 0;
    for (const QJsonValue &v : sent) {
        QJsonObject item = v.toObject();
        // Ids follow from the plan and the position: plan 12 with three items gets 1201, 1202 and
        // 1203. An id that was sent is overwritten, so changing the order renumbers the items. Ids
        // stay apart between plans for up to 100 items each.
        item.insert(QStringLiteral("id"), planId * 100 + (++n));
        // A status that was sent is kept, so saving the list again does not reset progress.
        if (!item.contains(QLatin1String("status")))
            item.insert(QStringLiteral("status"), QStringLiteral("OPEN"));
        out.append(item);
    }
    return out;
}

// A template's fields from a save: who it is for (named from the departments and designations)
// and its KRAs with their total weight. An empty text when it is sound, else why not.
QString templateFields(const ViewContext &c, const QJsonObject &b, QJsonObject *out, bool resent = false)
{
    const QString scope = b.value(QLatin1String("scope")).toString();
    if (scope != u"DEPARTMENT" && scope != u"DESIGNATION")
        return QStringLiteral("A template is for a department or a designation.");
    const bool byDepartment = scope == u"DEPARTMENT";
    // The scope decides which key holds the target, so a body with both a department and a
    // designation has the other one ignored.
    const qint64 target = idOf(b.value(QLatin1String(byDepartment ? "department" : "designation")));
    const auto found = target > 0 ? c.store.find(QLatin1String(byDepartment ? "hr_departments" : "hr_designations"), target)
                                  : std::nullopt;
    if (!found)
        return byDepartment ? QStringLiteral("Pick the department this template is for.")
                            : QStringLiteral("Pick the designation this template is for.");
    const QJsonArray kras = b.value(QLatin1String("kras")).toArray();
    if (kras.isEmpty())
        return QStringLiteral("Add at least one KRA.");
    int total = 0;
    for (const QJsonValue &k : kras) {
        const QJsonObject kra = k.toObject();
        // toInt falls back to -1 when the weight is missing, text or not whole, so 33.5 is refused
        // by the range test below instead of being rounded.
        const int w = kra.value(QLatin1String("weight")).toInt(-1);
        if (kra.value(QLatin1String("title")).toString().trimmed().isEmpty())
            return QStringLiteral("Every KRA needs a title.");
        if (w < 0 || w > 100)
            return QStringLiteral("A KRA weight is a whole number from 0 to 100.");
        total += w;
    }
    // 40, 35 and 25 pass; three times 33 makes 99 and is refused.
    if (total != 100)
        return QStringLiteral("The weights must total exactly 100%.");
    // One template per department or designation. For a resent save the test is skipped, as it
    // would find the template the first save made and refuse the repeat. For an update, the
    // template named by the path is left out of the comparison, so it does not clash with itself.
    for (const QJsonValue &v : resent ? QJsonArray() : c.store.all(kTemplates)) {
        const QJsonObject t = v.toObject();
        if (t.value(QLatin1String("scope")).toString() == scope &&
            idOf(t.value(QLatin1String(byDepartment ? "department" : "designation"))) == target &&
            (c.ids.isEmpty() || t.value(QLatin1String("id")).toInteger() != c.ids.first()))
            return QStringLiteral("%1 already has a template.").arg(found->value(QLatin1String("name")).toString());
    }
    // From here nothing can fail: out is filled only when the template is sound, and after a
    // refusal it is as the caller gave it. The names come from the store's own record, not from
    // what was sent.
    const QString name = found->value(QLatin1String("name")).toString();
    *out = {{QStringLiteral("scope"), scope},
            {QStringLiteral("department"), byDepartment ? QJsonValue(target) : QJsonValue()},
            {QStringLiteral("department_name"), byDepartment ? QJsonValue(name) : QJsonValue()},
            {QStringLiteral("designation"), byDepartment ? QJsonValue() : QJsonValue(target)},
            {QStringLiteral("designation_name"), byDepartment ? QJsonValue() : QJsonValue(name)},
            {QStringLiteral("name"), b.value(QLatin1String("name")).toString().trimmed()},
            {QStringLiteral("kras"), kras},
            {QStringLiteral("target_name"), name},
            {QStringLiteral("total_weight"), total}};
    return {};
}

const QString kTemplatesHr = QStringLiteral("Only HR writes KRA templates.");

} // namespace

// Gives an empty list, not an error, when nobody reports to the signed-in person.
stub::Response teamMembers(const ViewContext &c)
{
    QJsonArray out;
    for (const QJsonValue &v : everyone(c.store))
        if (v.toObject().value(QLatin1String("manager_username")).toString() == c.creator &&
            !c.creator.isEmpty())
            out.append(v);
    return stub::Response::json(200, out);
}

stub::Response teamGoals(const ViewContext &c)
{
    // A missing or unreadable employee becomes 0, which then has to pass the same team test as a
    // real id.
    const qint64 employee = c.request.query.queryItemValue(QStringLiteral("employee")).toLongLong();
    if (!inTeam(c, employee))
        return refuse(403, kNotTeam);
    const QString cycle = c.request.query.queryItemValue(QStringLiteral("cycle"));
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kGoals)) {
        const QJsonObject g = v.toObject();
        if (idOf(g.value(QLatin1String("employee"))) != employee)
            continue;
        // The cycle is optional: without one the goals of all cycles are listed.
        if (!cycle.isEmpty() && idOf(g.value(QLatin1String("cycle"))) != cycle.toLongLong())
            continue;
        out.append(g);
    }
    return stub::Response::json(200, out);
}

stub::Response createTeamGoal(const ViewContext &c)
{
    QJsonObject b = body(c);
    if (!inTeam(c, idOf(b.value(QLatin1String("employee")))))
        return refuse(403, kNotTeam);
    // Missing, text and fractional weights become -1 and fail with 0 and the negatives. Unlike KRA
    // weights, a goal's weight has no upper limit here and the goals need not total 100.
    const int weight = b.value(QLatin1String("weight")).toInt(-1);
    if (b.value(QLatin1String("title")).toString().trimmed().isEmpty() || weight <= 0)
        return refuse(400, QStringLiteral("A goal needs a title and a positive weight."));
    // Set after the body was read, so a sent status or rating is overwritten and a goal starts
    // unrated. The other sent fields are stored as they came.
    b.insert(QStringLiteral("status"), QStringLiteral("NOT_STARTED"));
    b.insert(QStringLiteral("self_rating"), QJsonValue::Null);
    b.insert(QStringLiteral("manager_rating"), QJsonValue::Null);
    return stub::Response::json(201, c.store.create(kGoals, b, c.request.header("Idempotency-Key")));
}

stub::Response rateGoal(const ViewContext &c)
{
    const auto goal = c.ids.isEmpty() ? std::nullopt : c.store.find(kGoals, c.ids.first());
    if (!goal)
        return refuse(404, QStringLiteral("Not found."));
    // The employee comes from the stored goal, so naming someone else in the body does not change
    // who may rate it.
    if (!inTeam(c, idOf(goal->value(QLatin1String("employee")))))
        return refuse(403, kNotTeam);
    // A rating of 3.5 is not whole, falls back to 0 and is refused by the range test.
    const int rating = body(c).value(QLatin1String("manager_rating")).toInt(0);
    if (rating < 1 || rating > 5)
        return refuse(400, QStringLiteral("A rating is a whole number from 1 to 5."));
    // The result is dereferenced without a test; that relies on the goal having been found above
    // in this same request.
    return stub::Response::json(
        200, *c.store.update(kGoals, goal->value(QLatin1String("id")).toInteger(),
                             QJsonObject{{QStringLiteral("manager_rating"), rating}}));
}

stub::Response reviewsFor(const ViewContext &c)
{
    // Lists the reviews of all cycles for one report. They are told apart by their "cycle" field.
    const qint64 employee = c.request.query.queryItemValue(QStringLiteral("employee")).toLongLong();
    if (!inTeam(c, employee))
        return refuse(403, kNotTeam);
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kReviews))
        if (idOf(v.toObject().value(QLatin1String("employee"))) == employee)
            out.append(v);
    return stub::Response::json(200, out);
}

stub::Response createReview(const ViewContext &c)
{
    const QJsonObject b = body(c);
    const qint64 employee = idOf(b.value(QLatin1String("employee")));
    const qint64 cycle = idOf(b.value(QLatin1String("cycle")));
    if (!inTeam(c, employee))
        return refuse(403, kNotTeam);
    // One review per person and cycle, whatever its status: a submitted one blocks a new draft
    // too.
    for (const QJsonValue &v : c.store.all(kReviews)) {
        const QJsonObject r = v.toObject();
        if (idOf(r.value(QLatin1String("employee"))) == employee &&
            idOf(r.value(QLatin1String("cycle"))) == cycle)
            return refuse(400, QStringLiteral("This person already has a review for the cycle."));
    }
    const auto person = personOf(c.store, employee);
    // Built field by field, so ratings or texts in the body are not taken over; they come later
    // through updateReview. The stored "employee_username" is what acknowledgeReview checks, and
    // the reviewer is the manager who made the request.
    QJsonObject record{{QStringLiteral("employee"), employee},
                       {QStringLiteral("employee_username"),
                        person ? person->value(QLatin1String("username")) : QJsonValue()},
                       {QStringLiteral("cycle"), cycle},
                       {QStringLiteral("status"), QStringLiteral("DRAFT")},
                       {QStringLiteral("reviewer_name"), signedInName(c.store, c.creator)},
                       {QStringLiteral("reviewer_username"), c.creator},
                       {QStringLiteral("overall_rating"), QJsonValue::Null},
                       {QStringLiteral("strengths"), QString()},
                       {QStringLiteral("improvement_areas"), QString()}};
    return stub::Response::json(201, c.store.create(kReviews, record, c.request.header("Idempotency-Key")));
}

stub::Response updateReview(const ViewContext &c)
{
    const auto review = c.ids.isEmpty() ? std::nullopt : c.store.find(kReviews, c.ids.first());
    if (!review)
        return refuse(404, QStringLiteral("Not found."));
    if (!inTeam(c, idOf(review->value(QLatin1String("employee")))))
        return refuse(403, kNotTeam);
    // Editing ends as soon as the status is no longer DRAFT.
    if (review->value(QLatin1String("status")).toString() != u"DRAFT")
        return refuse(400, QStringLiteral("A submitted review can no longer be edited."));
    const QJsonObject b = body(c);
    QJsonObject changes;
    // Only these three fields can change, so a status sent along is ignored. A field that is not
    // sent is left out of the changes, while one sent as null is passed on as null.
    for (const char *key : {"overall_rating", "strengths", "improvement_areas"})
        if (b.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), b.value(QLatin1String(key)));
    return stub::Response::json(
        200, *c.store.update(kReviews, review->value(QLatin1String("id")).toInteger(), changes));
}

stub::Response submitReview(const ViewContext &c)
{
    const auto review = c.ids.isEmpty() ? std::nullopt : c.store.find(kReviews, c.ids.first());
    if (!review)
        return refuse(404, QStringLiteral("Not found."));
    if (!inTeam(c, idOf(review->value(QLatin1String("employee")))))
        return refuse(403, kNotTeam);
    // Only the checks are done here; the change itself is left to the store's general "update"
    // view, which gets the same request. That view must be registered under this name, since the
    // lookup is dereferenced directly.
    return (*storeView(QStringLiteral("update")))(c);
}

stub::Response acknowledgeReview(const ViewContext &c)
{
    const auto review = c.ids.isEmpty() ? std::nullopt : c.store.find(kReviews, c.ids.first());
    if (!review)
        return refuse(404, QStringLiteral("Not found."));
    // Compares with the username written into the review when it was created, not with the
    // directory as it stands now.
    if (c.creator.isEmpty() || review->value(QLatin1String("employee_username")).toString() != c.creator)
        return refuse(403, QStringLiteral("Only the reviewed employee acknowledges a review."));
    return (*storeView(QStringLiteral("update")))(c);
}

stub::Response assignStatus(const ViewContext &c)
{
    const qint64 cycle = c.request.query.queryItemValue(QStringLiteral("cycle")).toLongLong();
    const QString department = c.request.query.queryItemValue(QStringLiteral("department"));
    QJsonArray rows;
    int assigned = 0;
    for (const QJsonValue &v : everyone(c.store)) {
        const QJsonObject p = v.toObject();
        // The department is optional, and a person outside it is skipped before counting, so
        // "assigned_count" agrees with the rows sent.
        if (!department.isEmpty() && idOf(p.value(QLatin1String("department"))) != department.toLongLong())
            continue;
        bool has = false;
        // The assignments are read again for each person, so the work is the number of employees
        // times the number of assignments.
        for (const QJsonValue &a : c.store.all(kAssignments)) {
            const QJsonObject o = a.toObject();
            has = has || (idOf(o.value(QLatin1String("employee"))) == p.value(QLatin1String("id")).toInteger() &&
                          idOf(o.value(QLatin1String("cycle"))) == cycle);
        }
        assigned += has ? 1 : 0;
        rows.append(QJsonObject{{QStringLiteral("employee"), p.value(QLatin1String("id"))},
                                {QStringLiteral("full_name"), p.value(QLatin1String("full_name"))},
                                {QStringLiteral("employee_code"), p.value(QLatin1String("employee_code"))},
                                {QStringLiteral("department_name"), p.value(QLatin1String("department_name"))},
                                {QStringLiteral("assigned"), has}});
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("rows"), rows},
                                                 {QStringLiteral("assigned_count"), assigned}});
}

// Gives the KRAs to show for one person and cycle, without storing anything. A template named in
// the request comes first, then the saved assignment, then the template that fits the person, and
// "source" tells which was used.
stub::Response kraAssignment(const ViewContext &c)
{
    const qint64 employee = c.request.query.queryItemValue(QStringLiteral("employee")).toLongLong();
    const qint64 cycle = c.request.query.queryItemValue(QStringLiteral("cycle")).toLongLong();
    const auto person = personOf(c.store, employee);
    if (!person)
        return refuse(404, QStringLiteral("No such employee."));
    if (!isHr(c) && !inTeam(c, employee))
        return refuse(403, kNotTeam);
    const auto saved = assignmentOf(c, employee, cycle);
    // These fields go with all three sources. "can_edit" turns false when the cycle is closed,
    // though the KRAs can still be read.
    QJsonObject out{{QStringLiteral("employee"),
                     QJsonObject{{QStringLiteral("employee_code"), person->value(QLatin1String("employee_code"))},
                                 {QStringLiteral("designation"), person->value(QLatin1String("designation_name"))},
                                 {QStringLiteral("department"), person->value(QLatin1String("department_name"))}}},
                    {QStringLiteral("assigned"), saved.has_value()},
                    {QStringLiteral("can_edit"), mayAssign(c, employee, cycle)}};
    const QString chosen = c.request.query.queryItemValue(QStringLiteral("template"));
    std::optional<QJsonObject> tmpl;
    // A chosen template is shown even over a saved assignment, as a preview of what replacing it
    // would give; "assigned" still says that something is saved.
    if (!chosen.isEmpty()) {
        tmpl = c.store.find(kTemplates, chosen.toLongLong());
        if (!tmpl)
            return refuse(404, QStringLiteral("That template no longer exists."));
    } else if (saved) {
        out.insert(QStringLiteral("source"), QStringLiteral("assigned"));
        out.insert(QStringLiteral("kras"), saved->value(QLatin1String("kras")).toArray());
        return stub::Response::json(200, out);
    } else {
        tmpl = templateFor(c, *person);
    }
    // Reached only when no template was named, nothing is saved and none fits the person; a named
    // template that is missing was refused above.
    if (!tmpl) {
        out.insert(QStringLiteral("source"), QStringLiteral("none"));
        out.insert(QStringLiteral("kras"), QJsonArray{});
        return stub::Response::json(200, out);
    }
    out.insert(QStringLiteral("source"), QStringLiteral("template"));
    out.insert(QStringLiteral("template"), QJsonObject{{QStringLiteral("id"), tmpl->value(QLatin1String("id"))},
                                                       {QStringLiteral("target_name"), tmpl->value(QLatin1String("target_name"))}});
    // Sent as a draft without ids; it becomes an assignment only when it is sent to
    // saveKraAssignment.
    out.insert(QStringLiteral("kras"), draftFrom(*tmpl));
    return stub::Response::json(200, out);
}

// Checks the whole request before it writes: a refusal, even for the last KPI target, leaves the
// stored assignment as it was.
stub::Response saveKraAssignment(const ViewContext &c)
{
    const QJsonObject b = body(c);
    const qint64 employee = idOf(b.value(QLatin1String("employee")));
    const qint64 cycle = idOf(b.value(QLatin1String("cycle")));
    if (!personOf(c.store, employee))
        return refuse(404, QStringLiteral("No such employee."));
    if (!mayAssign(c, employee, cycle))
        return refuse(403, QStringLiteral("You may not assign KRAs to this employee for this cycle."));
    const QJsonArray sent = b.value(QLatin1String("kras")).toArray();
    int total = 0;
    for (const QJsonValue &k : sent) {
        const QJsonObject kra = k.toObject();
        // A missing, fractional or text weight becomes -1 and is refused; 0 is allowed.
        const int w = kra.value(QLatin1String("weight")).toInt(-1);
        if (w < 0 || w > 100)
            return refuse(400, QStringLiteral("A KRA weight is a whole number from 0 to 100."));
        if (kra.value(QLatin1String("kpis")).toArray().isEmpty())
            return refuse(400, QStringLiteral("Every KRA needs at least one KPI."));
        total += w;
    }
    if (sent.isEmpty() || total != 100)
        return refuse(400, QStringLiteral("The weights must total exactly 100%."));
    // Reported figures are the employee's: the stored ones win over whatever is sent.
    const auto saved = assignmentOf(c, employee, cycle);
    // Maps each stored KPI id to its reported figure. If KPI 96003 has 80 stored and the request
    // says 95, 80 is saved.
    QHash<qint64, QJsonValue> actuals;
    if (saved)
        for (const QJsonValue &k : saved->value(QLatin1String("kras")).toArray())
            for (const QJsonValue &p : k.toObject().value(QLatin1String("kpis")).toArray())
                actuals.insert(idOf(p.toObject().value(QLatin1String("id"))), p.toObject().value(QLatin1String("actual")));
    // Read from the store once and then counted up here, because the new rows are not stored until
    // the end; asking again for each row would give the same number.
    qint64 next = nextRowId(c);
    QJsonArray kras;
    for (const QJsonValue &k : sent) {
        QJsonObject kra = k.toObject();
        // A null or missing id marks a new KRA, as in a draft made from a template. A numeric one
        // is kept, so the row stays the same row.
        if (!kra.value(QLatin1String("id")).isDouble())
            kra.insert(QStringLiteral("id"), next++);
        QJsonArray kpis;
        for (const QJsonValue &p : kra.value(QLatin1String("kpis")).toArray()) {
            QJsonObject kpi = p.toObject();
            const QJsonValue t = kpi.value(QLatin1String("target"));
            // Targets are stored as text whichever way they were sent: 12.5 becomes "12.5" and
            // 1500 becomes "1500". Fifteen digits keep a value like 0.1 from showing its binary
            // tail.
            const QString target = t.isDouble() ? QString::number(t.toDouble(), 'g', 15) : t.toString();
            bool ok = false;
            target.toDouble(&ok);
            kpi.insert(QStringLiteral("target"), target);
            if (!ok)
                return refuse(400, QStringLiteral("A KPI target must be a number."));
            if (kpi.value(QLatin1String("id")).isDouble()) {
                // A numeric id that the saved assignment does not have gets null, so a figure
                // cannot be brought in by making up an id.
                kpi.insert(QStringLiteral("actual"), actuals.value(idOf(kpi.value(QLatin1String("id"))), QJsonValue::Null));
            } else {
                kpi.insert(QStringLiteral("id"), next++);
                kpi.insert(QStringLiteral("actual"), QJsonValue::Null);
            }
            kpis.append(kpi);
        }
        kra.insert(QStringLiteral("kpis"), kpis);
        kras.append(kra);
    }
    // Updating the found record keeps its id and leaves one assignment for each person and cycle.
    if (saved)
        c.store.update(kAssignments, saved->value(QLatin1String("id")).toInteger(), QJsonObject{{QStringLiteral("kras"), kras}});
    else
        c.store.create(kAssignments, QJsonObject{{QStringLiteral("employee"), employee},
                                                 {QStringLiteral("cycle"), cycle},
                                                 {QStringLiteral("kras"), kras}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("message"),
                                                  QStringLiteral("KRAs saved for %1").arg(nameOf(c, employee))}});
}

// Checks the right first, then that something is assigned, then that nothing was reported, so
// someone without the right does not learn whether an assignment exists.
stub::Response deleteKraAssignment(const ViewContext &c)
{
    const qint64 employee = c.request.query.queryItemValue(QStringLiteral("employee")).toLongLong();
    const qint64 cycle = c.request.query.queryItemValue(QStringLiteral("cycle")).toLongLong();
    if (!mayAssign(c, employee, cycle))
        return refuse(403, QStringLiteral("You may not assign KRAs to this employee for this cycle."));
    const auto saved = assignmentOf(c, employee, cycle);
    if (!saved)
        return refuse(404, QStringLiteral("Nothing is assigned for this cycle."));
    // Even one reported KPI, a 0 included, blocks the removal, since the employee's figures would
    // go with the assignment.
    if (anyReported(saved->value(QLatin1String("kras")).toArray()))
        return refuse(400, QStringLiteral("Figures have been reported against these KRAs; they can no longer be removed."));
    c.store.remove(kAssignments, saved->value(QLatin1String("id")).toInteger());
    return stub::Response::bytes(204, {}, "application/json");
}

stub::Response pipList(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR sees every improvement plan."));
    QJsonArray results;
    int active = 0, drafts = 0, closed = 0, overdue = 0;
    for (const QJsonValue &v : c.store.all(kPlans)) {
        // The plan is shaped before counting because "days_left", which the overdue count needs,
        // is worked out there.
        const QJsonObject p = shownPlan(c.store, v.toObject());
        const QString status = p.value(QLatin1String("status")).toString();
        // Overdue plans are counted as active too. With three active plans, one of them past its
        // end, the counts are ACTIVE 3 and overdue 1. A plan that ends today has 0 days left and
        // is not overdue.
        if (p.contains(QLatin1String("days_left")))
            overdue += p.value(QLatin1String("days_left")).toInteger() < 0 ? 1 : 0;
        active += status == u"ACTIVE";
        drafts += status == u"DRAFT";
        closed += status == u"CLOSED";
        results.append(p);
    }
    // "can_edit" is simply true, since anyone but HR was refused at the top.
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("results"), results},
                         {QStringLiteral("counts"), QJsonObject{{QStringLiteral("ACTIVE"), active},
                                                                {QStringLiteral("DRAFT"), drafts},
                                                                {QStringLiteral("CLOSED"), closed},
                                                                {QStringLiteral("overdue"), overdue}}},
                         {QStringLiteral("can_edit"), true}});
}

stub::Response pipMine(const ViewContext &c)
{
    QJsonArray mine, reviewing;
    for (const QJsonValue &v : c.store.all(kPlans)) {
        // Drafts stay hidden from employee and reviewer until HR issues them; closed plans are
        // still listed.
        if (v.toObject().value(QLatin1String("status")).toString() == u"DRAFT")
            continue;
        const QJsonObject p = shownPlan(c.store, v.toObject());
        // The employee's side is tested first, so a plan lands in one list at most.
        if (!c.creator.isEmpty() && p.value(QLatin1String("employee_username")).toString() == c.creator)
            mine.append(p);
        else if (!c.creator.isEmpty() && p.value(QLatin1String("reviewer_username")).toString() == c.creator)
            reviewing.append(p);
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("mine"), mine},
                                                 {QStringLiteral("reviewing"), reviewing}});
}

stub::Response pipCreate(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR starts improvement plans."));
    // The sent body itself becomes the record, so fields not touched below are stored as they
    // came.
    QJsonObject b = body(c);
    const qint64 employee = idOf(b.value(QLatin1String("employee")));
    const qint64 reviewer = idOf(b.value(QLatin1String("reviewer")));
    // The editor picks from the employee directory.
    const auto person = employee > 0 ? personOf(c.store, employee) : std::nullopt;
    if (!person)
        return refuse(400, QStringLiteral("Pick the employee this plan is for."));
    // The reviewer is a user account: never the employee's own.
    if (reviewer > 0 && reviewer == userOf(c, *person))
        return refuse(400, kOwnReviewer);
    // "issue" is an instruction, not a property of the plan, so it is taken out before storing.
    // Without it the plan starts as a draft.
    const bool issue = b.value(QLatin1String("issue")).toBool();
    b.remove(QStringLiteral("issue"));
    b.insert(QStringLiteral("status"), issue ? QStringLiteral("ACTIVE") : QStringLiteral("DRAFT"));
    // These are copies from the directory, written over anything sent. pipMine and pipDetail match
    // the username kept in the plan, so a later change in the directory does not reach plans
    // already made.
    b.insert(QStringLiteral("employee_name"), person->value(QLatin1String("full_name")));
    b.insert(QStringLiteral("employee_code"), person->value(QLatin1String("employee_code")));
    b.insert(QStringLiteral("employee_username"), person->value(QLatin1String("username")));
    b.insert(QStringLiteral("department_name"), person->value(QLatin1String("department_name")));
    b.insert(QStringLiteral("designation_name"), person->value(QLatin1String("designation_name")));
    // Laid over the body last, so reviewer names sent by the client give way to those of the
    // people table.
    const QJsonObject named = reviewerFields(c, reviewer);
    for (auto it = named.begin(); it != named.end(); ++it)
        b.insert(it.key(), it.value());
    if (issue)
        b.insert(QStringLiteral("issued_on"), c.store.today().toString(Qt::ISODate));
    // Item ids are built from the plan's id, which exists only after create. The plan is therefore
    // stored with the items as sent and then updated with the numbered ones.
    const QJsonArray items = b.value(QLatin1String("items")).toArray();
    QJsonObject made = c.store.create(kPlans, b, c.request.header("Idempotency-Key"));
    const qint64 id = made.value(QLatin1String("id")).toInteger();
    if (!items.isEmpty())
        made = *c.store.update(kPlans, id, {{QStringLiteral("items"), planItems(items, id)}});
    return stub::Response::json(201, shownPlan(c.store, made));
}

stub::Response pipDetail(const ViewContext &c)
{
    const auto plan = planOf(c);
    if (!plan)
        return refuse(404, QStringLiteral("Not found."));
    // HR sees every plan; the employee and the reviewer see it once it is issued.
    const bool issued = plan->value(QLatin1String("status")).toString() != u"DRAFT";
    // Both names are those stored in the plan. The test for an empty creator keeps a plan without
    // a reviewer from matching a request without a name.
    const bool party = !c.creator.isEmpty() &&
                       (plan->value(QLatin1String("employee_username")).toString() == c.creator ||
                        plan->value(QLatin1String("reviewer_username")).toString() == c.creator);
    // For anyone but HR a draft answers 404, exactly like a plan that does not exist, so its
    // existence is not given away. An issued plan admits to existing and answers 403.
    if (!isHr(c) && !(issued && party))
        return issued ? refuse(403, QStringLiteral("You are not a party to this plan."))
                      : refuse(404, QStringLiteral("Not found."));
    return stub::Response::json(200, shownPlan(c.store, *plan));
}

stub::Response pipUpdate(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR edits improvement plans."));
    const auto plan = planOf(c);
    if (!plan)
        return refuse(404, QStringLiteral("Not found."));
    if (plan->value(QLatin1String("status")).toString() != u"DRAFT")
        return refuse(400, QStringLiteral("An issued plan can no longer be edited; extend or close it instead."));
    const QJsonObject b = body(c);
    const auto person = personOf(c.store, idOf(plan->value(QLatin1String("employee"))));
    // Read from the request, not from the plan: when it is left out this is 0, and reviewerFields
    // then sets the plan's reviewer and both names to null.
    const qint64 reviewer = idOf(b.value(QLatin1String("reviewer")));
    if (reviewer > 0 && person && reviewer == userOf(c, *person))
        return refuse(400, kOwnReviewer);
    // The employee is fixed once the plan exists; issuing is its own request.
    QJsonObject changes = reviewerFields(c, reviewer);
    // Only these fields are taken over, and one that is not sent is left out of the changes.
    for (const char *key : {"reason", "support", "start_date", "end_date", "check_in_every_days"})
        if (b.contains(QLatin1String(key)))
            changes.insert(QLatin1String(key), b.value(QLatin1String(key)));
    const qint64 id = plan->value(QLatin1String("id")).toInteger();
    // The sent list replaces the whole old one and is numbered again from its first item.
    if (b.contains(QLatin1String("items")))
        changes.insert(QStringLiteral("items"), planItems(b.value(QLatin1String("items")).toArray(), id));
    return stub::Response::json(200, shownPlan(c.store, *c.store.update(kPlans, id, changes)));
}

stub::Response pipIssue(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR issues improvement plans."));
    const auto plan = planOf(c);
    if (!plan)
        return refuse(404, QStringLiteral("Not found."));
    if (plan->value(QLatin1String("status")).toString() != u"DRAFT")
        return refuse(400, QStringLiteral("This plan has already been issued."));
    // Checked again here because the directory may have changed since the draft was saved, and
    // with it the account behind the employee.
    const auto person = personOf(c.store, idOf(plan->value(QLatin1String("employee"))));
    const qint64 reviewer = idOf(plan->value(QLatin1String("reviewer")));
    if (reviewer > 0 && person && reviewer == userOf(c, *person))
        return refuse(400, kOwnReviewer);
    const QDate start = QDate::fromString(plan->value(QLatin1String("start_date")).toString().left(10), Qt::ISODate);
    const QDate end = QDate::fromString(plan->value(QLatin1String("end_date")).toString().left(10), Qt::ISODate);
    // The end must be later than the start: a plan from 1 June to 1 June is refused. An empty or
    // unreadable date is invalid and gets the same message.
    if (!start.isValid() || !end.isValid() || end <= start)
        return refuse(400, QStringLiteral("Set the plan's start and end dates before issuing it."));
    if (plan->value(QLatin1String("items")).toArray().isEmpty())
        return refuse(400, QStringLiteral("Add at least one thing the plan asks to improve."));
    // Status and issue date change in one update, so an issued plan is not left without its date.
    const auto issued = c.store.update(kPlans, plan->value(QLatin1String("id")).toInteger(),
                                       {{QStringLiteral("status"), QStringLiteral("ACTIVE")},
                                        {QStringLiteral("issued_on"), c.store.today().toString(Qt::ISODate)}});
    return stub::Response::json(200, shownPlan(c.store, *issued));
}

namespace {

// An active plan of the path, or the refusal: 404 when there is none, 400 once it is closed.
std::variant<QJsonObject, stub::Response> activePlan(const ViewContext &c)
{
    // The steps of a running plan begin with this. They test for the response first and return it
    // as it is, and only then take the plan out of the variant.
    const auto plan = planOf(c);
    if (!plan)
        return refuse(404, QStringLiteral("Not found."));
    // A draft is refused here as well as a closed plan.
    if (plan->value(QLatin1String("status")).toString() != u"ACTIVE")
        return refuse(400, QStringLiteral("Only an active plan can take this step."));
    return *plan;
}

// A plan's items as a step sends them ({title, status}), over the plan's own by title.
QJsonArray itemsWith(const QJsonObject &plan, const QJsonArray &sent)
{
    // Works on a copy of the stored items, so the order, the ids and the other fields stay; only
    // "status" can change.
    QJsonArray items = plan.value(QLatin1String("items")).toArray();
    for (const QJsonValue &s : sent)
        for (qsizetype i = 0; i < items.size(); ++i) {
            QJsonObject item = items.at(i).toObject();
            // Items are matched by title, not by id. A sent title the plan does not have is
            // ignored, two items with the same title both change, and an entry without a status
            // changes nothing.
            if (item.value(QLatin1String("title")) != s.toObject().value(QLatin1String("title")) ||
                !s.toObject().contains(QLatin1String("status")))
                continue;
            item.insert(QStringLiteral("status"), s.toObject().value(QLatin1String("status")));
            items.replace(i, item);
        }
    return items;
}

bool reviews(const ViewContext &c, const QJsonObject &plan)
{
    return !c.creator.isEmpty() && plan.value(QLatin1String("reviewer_username")).toString() == c.creator;
}

} // namespace

// The plan's state is checked before the rights, because the reviewer's right can only be read
// from the plan itself.
stub::Response pipCheckIn(const ViewContext &c)
{
    const auto found = activePlan(c);
    if (const auto *refused = std::get_if<stub::Response>(&found))
        return *refused;
    const QJsonObject plan = std::get<QJsonObject>(found);
    if (!isHr(c) && !reviews(c, plan))
        return refuse(403, QStringLiteral("Only HR and the plan's reviewer record a check-in."));
    const QJsonObject b = body(c);
    if (b.value(QLatin1String("note")).toString().trimmed().isEmpty())
        return refuse(400, QStringLiteral("Write what was discussed."));
    // The history only grows: the new entry goes after the stored ones and the whole list is
    // written back.
    QJsonArray checkIns = plan.value(QLatin1String("check_ins")).toArray();
    checkIns.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("CHECK_IN")},
                                {QStringLiteral("note"), b.value(QLatin1String("note"))},
                                {QStringLiteral("progress"), b.value(QLatin1String("progress"))},
                                {QStringLiteral("by_name"), signedInName(c.store, c.creator)},
                                {QStringLiteral("on"), c.store.today().toString(Qt::ISODate)}});
    // The note and the item statuses go into the same update, so a check-in and the progress it
    // reports are stored together.
    const auto updated = c.store.update(kPlans, plan.value(QLatin1String("id")).toInteger(),
                                        {{QStringLiteral("check_ins"), checkIns},
                                         {QStringLiteral("items"), itemsWith(plan, b.value(QLatin1String("items")).toArray())}});
    return stub::Response::json(200, shownPlan(c.store, *updated));
}

stub::Response pipAcknowledge(const ViewContext &c)
{
    const auto found = activePlan(c);
    if (const auto *refused = std::get_if<stub::Response>(&found))
        return *refused;
    const QJsonObject plan = std::get<QJsonObject>(found);
    // HR and the reviewer cannot do this in the employee's place.
    if (c.creator.isEmpty() || plan.value(QLatin1String("employee_username")).toString() != c.creator)
        return refuse(403, QStringLiteral("Only the plan's employee acknowledges it."));
    // The plan stays ACTIVE. Acknowledging again replaces both the date and the comment.
    const auto updated = c.store.update(kPlans, plan.value(QLatin1String("id")).toInteger(),
                                        {{QStringLiteral("acknowledged_on"), c.store.today().toString(Qt::ISODate)},
                                         {QStringLiteral("employee_comment"), body(c).value(QLatin1String("comment"))}});
    return stub::Response::json(200, shownPlan(c.store, *updated));
}

stub::Response pipExtend(const ViewContext &c)
{
    // Unlike a check-in, this needs nothing from the plan to decide the right, so others get 403
    // whether or not the plan exists.
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR extends improvement plans."));
    const auto found = activePlan(c);
    if (const auto *refused = std::get_if<stub::Response>(&found))
        return *refused;
    const QJsonObject plan = std::get<QJsonObject>(found);
    const QJsonObject b = body(c);
    const QString end = b.value(QLatin1String("end_date")).toString();
    // The new date is first proved to be a date, then compared as text, which works because
    // yyyy-MM-dd sorts by time. With an end of 2024-06-30 the same day is refused and 2024-07-01
    // is accepted.
    if (!QDate::fromString(end, Qt::ISODate).isValid() || end <= plan.value(QLatin1String("end_date")).toString().left(10))
        return refuse(400, QStringLiteral("Pick an end date after the plan's current one."));
    if (b.value(QLatin1String("reason")).toString().trimmed().isEmpty())
        return refuse(400, QStringLiteral("Give a reason for the extension."));
    // Only the latest reason is kept, and the end date replaces the old one. shownPlan then counts
    // "days_left" to the new end.
    const auto updated = c.store.update(kPlans, plan.value(QLatin1String("id")).toInteger(),
                                        {{QStringLiteral("end_date"), end},
                                         {QStringLiteral("extension_reason"), b.value(QLatin1String("reason"))}});
    return stub::Response::json(200, shownPlan(c.store, *updated));
}

stub::Response pipClose(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, QStringLiteral("Only HR closes improvement plans."));
    const auto found = activePlan(c);
    if (const auto *refused = std::get_if<stub::Response>(&found))
        return *refused;
    const QJsonObject plan = std::get<QJsonObject>(found);
    const QJsonObject b = body(c);
    // Some text is required, but it is not held against a list of outcomes.
    if (b.value(QLatin1String("outcome")).toString().trimmed().isEmpty())
        return refuse(400, QStringLiteral("Choose the plan's outcome."));
    // CLOSED is final here: activePlan refuses each later step, and shownPlan stops adding
    // "days_left". The last item statuses are stored in the same update.
    const auto updated = c.store.update(kPlans, plan.value(QLatin1String("id")).toInteger(),
                                        {{QStringLiteral("status"), QStringLiteral("CLOSED")},
                                         {QStringLiteral("outcome"), b.value(QLatin1String("outcome"))},
                                         {QStringLiteral("closing_remarks"), b.value(QLatin1String("remarks"))},
                                         {QStringLiteral("closed_on"), c.store.today().toString(Qt::ISODate)},
                                         {QStringLiteral("items"), itemsWith(plan, b.value(QLatin1String("items")).toArray())}});
    return stub::Response::json(200, shownPlan(c.store, *updated));
}

stub::Response kraTemplateCreate(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, kTemplatesHr);
    // A save sent again under its key answers the template the first one made.
    const QByteArray key = c.request.header("Idempotency-Key");
    QJsonObject fields;
    // Whether the key was used must be asked before create; the answer tells templateFields to
    // accept a target that already has a template.
    if (const QString why = templateFields(c, body(c), &fields, c.store.keyUsed(kTemplates, key)); !why.isEmpty())
        return refuse(400, why);
    const QJsonObject made = c.store.create(kTemplates, fields, key);
    // Marked only after the template is stored, so a refused save does not use up its key and can
    // be corrected and sent again with it.
    c.store.useKey(kTemplates, key);
    return stub::Response::json(201, made);
}

stub::Response kraTemplateUpdate(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, kTemplatesHr);
    const auto tmpl = c.ids.isEmpty() ? std::nullopt : c.store.find(kTemplates, c.ids.first());
    if (!tmpl)
        return refuse(404, QStringLiteral("Not found."));
    QJsonObject fields;
    // An update passes the same checks as a new template, so the request must carry the scope, the
    // target and the full list of KRAs, not just what changed.
    if (const QString why = templateFields(c, body(c), &fields); !why.isEmpty())
        return refuse(400, why);
    return stub::Response::json(200, *c.store.update(kTemplates, c.ids.first(), fields));
}

stub::Response kraTemplateDelete(const ViewContext &c)
{
    if (!isHr(c))
        return refuse(403, kTemplatesHr);
    // The empty test comes first because first() needs an element. Assignments made from the
    // template are not touched, as they hold their own copies of its KRAs.
    if (c.ids.isEmpty() || !c.store.remove(kTemplates, c.ids.first()))
        return refuse(404, QStringLiteral("Not found."));
    return stub::Response::bytes(204, {}, "application/json");
}

} // namespace norvane::devserver::performance
