/*
 * Works out JSON answers from the store's tables for three audiences: the sales pickers, the HR
 * day figures, and sign-in with its menus. Nothing here writes to the store; each call reads the
 * tables again, so an edited record shows in the next answer. The HR summary and its breakdown
 * share staffDays, which keeps a figure and the list of people behind it in step. Sign-in, the
 * signed-in person's details and the menu share signInUser, so roles are worked out in one place.
 * The signed-in person is whoever's username equals c.creator.
 */
#include "people_views.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <QSet>
#include <functional>

namespace norvane::devserver::people {

namespace {

// One of three marks is enough: the super user flag, the role name or the level. Both texts match
// whatever their case, and a person without a "directory" object reads as empty texts, which
// leaves just the flag to decide.
bool isAdmin(const QJsonObject &p)
{
    const QJsonObject dir = p.value(QLatin1String("directory")).toObject();
    return p.value(QLatin1String("is_superuser")).toBool() ||
           dir.value(QLatin1String("crm_role_name")).toString().compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0 ||
           dir.value(QLatin1String("level")).toString().compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0;
}

// Gives 0 when the account or its "reports_to" is missing or not a number. The caller takes that
// as having no manager.
qint64 managerOf(const QJsonObject &p)
{
    return p.value(QLatin1String("account")).toObject().value(QLatin1String("reports_to")).toInteger();
}

} // namespace

stub::Response meetingEmployeeOptions(const ViewContext &c)
{
    QList<QJsonObject> crm;
    // The ids are gathered in a pass of their own, because the next loop must know whether a
    // manager is among these people even when the manager comes later in the table.
    QSet<qint64> ids;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("is_active")).toBool() &&
            p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM"))) {
            crm << p;
            ids.insert(p.value(QLatin1String("id")).toInteger());
        }
    }
    QHash<qint64, QList<QJsonObject>> under;
    QList<QJsonObject> roots;
    std::optional<QJsonObject> me;
    for (const QJsonObject &p : std::as_const(crm)) {
        const qint64 boss = managerOf(p);
        // A manager who is inactive or has no CRM portal is not in ids, so their reports move up
        // to the roots. If 7 reports to 3 and 3 is inactive, 7 is a root at depth 0.
        if (boss > 0 && ids.contains(boss))
            under[boss] << p;
        else
            roots << p;
        if (p.value(QLatin1String("username")).toString() == c.creator)
            me = p;
    }
    // When the signed-in person is not among the active CRM people, me stays empty: wholeOrg is
    // false, neither branch below adds a row, and the answer is still 200 with an empty list.
    const bool wholeOrg = me && isAdmin(*me);
    QJsonArray rows;
    // Walks depth first, writing a person before their reports, so the flat list can be drawn as a
    // tree from "depth" alone. If A has B and C, and B has D, the rows are A 0, B 1, D 2, C 1. The
    // std::function is needed because a lambda cannot call itself by its own auto name.
    std::function<void(const QJsonObject &, int)> add = [&](const QJsonObject &p, int depth) {
        const qint64 id = p.value(QLatin1String("id")).toInteger();
        rows.append(QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                                {QStringLiteral("level"), p.value(QLatin1String("directory")).toObject().value(QLatin1String("level"))},
                                {QStringLiteral("depth"), depth},
                                {QStringLiteral("is_me"), p.value(QLatin1String("username")).toString() == c.creator},
                                {QStringLiteral("team_size"), int(under.value(id).size())}});
        // value() gives an empty list for someone without reports, which ends the recursion, and
        // unlike operator[] it adds no key to the hash while the walk is under way.
        for (const QJsonObject &q : under.value(id))
            add(q, depth + 1);
    };
    if (wholeOrg) {
        for (const QJsonObject &root : std::as_const(roots))
            add(root, 0);
    } else if (me) {
        // Depth counts from the signed-in person, not from the top of the organisation, so their
        // own row is 0 wherever they stand.
        add(*me, 0);
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("can_filter"), rows.size() > 1},
                                                 {QStringLiteral("whole_org"), wholeOrg},
                                                 {QStringLiteral("employees"), rows}});
}

stub::Response myCrmRoles(const ViewContext &c)
{
    // Starts empty, so an unknown login or one without the CRM portal gets 200 with no roles
    // rather than an error. Should two records share the username, the later one in the table
    // wins.
    QJsonArray roles;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() == c.creator &&
            p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM")))
            roles = p.value(QLatin1String("crm_roles")).toArray();
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("multiple_roles"), roles.size() > 1},
                                                 {QStringLiteral("available_roles"), roles}});
}

namespace {

// The active CRM people of the table; with their logins where the reader matches on them.
QJsonArray crmPeople(const ViewContext &c, bool withLogin)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (!p.value(QLatin1String("is_active")).toBool() ||
            !p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM")))
            continue;
        // A key the record lacks is left out of the row, since putting an undefined value into a
        // QJsonObject removes the key. "name" and "value" carry the same text.
        QJsonObject row{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                        {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                        {QStringLiteral("value"), p.value(QLatin1String("full_name"))},
                        {QStringLiteral("role"), p.value(QLatin1String("directory")).toObject().value(QLatin1String("level"))}};
        if (withLogin)
            row.insert(QStringLiteral("username"), p.value(QLatin1String("username")));
        rows.append(row);
    }
    return rows;
}

} // namespace

stub::Response crmUsers(const ViewContext &c)
{
    return stub::Response::json(200, crmPeople(c, true));
}

// The reports' sales person choices: each labelled by the person's name, never the login.
stub::Response crmUserChoices(const ViewContext &c)
{
    return stub::Response::json(200, crmPeople(c, false));
}

namespace {

// One employee's day: what the breakdown shows and which figures it counts towards. Besides
// "total_staff" a person has either "clocked_in" with one of "clocked_out" and "on_work", or just
// "on_leave", or just "not_marked".
struct StaffDay
{
    QJsonObject item; // the breakdown row
    // These names are also the values hrBreakdown accepts as its "metric", so renaming one changes
    // what a request must ask for.
    QStringList metrics;
};

// Joins three tables by employee id: it indexes the day's register rows and the approved leave
// first, then walks the employee records, whose order the result keeps.
QList<StaffDay> staffDays(const RecordStore &store, QDate day)
{
    // Dates are compared as yyyy-MM-dd text, where alphabetical order is also calendar order:
    // "2024-03-09" sorts before "2024-03-10".
    const QString date = day.toString(Qt::ISODate);
    QHash<qint64, QJsonObject> rows;
    for (const QJsonValue &v : store.all(QStringLiteral("register_days"))) {
        const QJsonObject r = v.toObject();
        // left(10) cuts off a time after the date. With two rows for the same employee and day,
        // the later one in the table replaces the earlier.
        if (r.value(QLatin1String("date")).toString().left(10) == date)
            rows.insert(r.value(QLatin1String("employee")).toInteger(), r);
    }
    QHash<qint64, QJsonObject> leave;
    for (const QJsonValue &v : store.all(QStringLiteral("leave_requests"))) {
        const QJsonObject l = v.toObject();
        // Both ends count: leave from 2024-03-04 to 2024-03-06 covers the 4th, 5th and 6th. The
        // isDouble test keeps out requests without a numeric employee, which would otherwise all
        // be filed under id 0.
        if (l.value(QLatin1String("status")).toString() == u"APPROVED" && l.value(QLatin1String("employee")).isDouble() &&
            l.value(QLatin1String("from_date")).toString() <= date && date <= l.value(QLatin1String("to_date")).toString())
            leave.insert(l.value(QLatin1String("employee")).toInteger(), l);
    }
    QList<StaffDay> out;
    for (const QJsonValue &v : store.all(QStringLiteral("hr_employee_records"))) {
        const QJsonObject e = v.toObject();
        const QString status = e.value(QLatin1String("status")).toString();
        // Anyone with another status is dropped before counting, so they are missing from
        // "total_staff" as well as from the other figures.
        if (status != u"ACTIVE" && status != u"ON_LEAVE")
            continue;
        const qint64 id = e.value(QLatin1String("id")).toInteger();
        // Without a register row this is an empty object, and its empty "check_in" leads to the
        // leave and not-marked branches.
        const QJsonObject r = rows.value(id);
        StaffDay s;
        s.item = QJsonObject{{QStringLiteral("id"), id},
                             {QStringLiteral("full_name"), e.value(QLatin1String("full_name"))},
                             {QStringLiteral("username"), e.value(QLatin1String("username"))},
                             {QStringLiteral("employee_code"), e.value(QLatin1String("employee_code"))},
                             {QStringLiteral("designation"), e.value(QLatin1String("designation_name"))},
                             {QStringLiteral("department"), e.value(QLatin1String("department_name"))}};
        s.metrics << QStringLiteral("total_staff");
        const bool in = !r.value(QLatin1String("check_in")).toString().isEmpty();
        // A check-out counts only beside a check-in; a row holding just a check-out leaves the
        // person not clocked in.
        const bool left = in && !r.value(QLatin1String("check_out")).toString().isEmpty();
        // Clocking in comes before leave: someone with approved leave who came in anyway is
        // counted as in, and not as on leave.
        if (in) {
            for (const char *key : {"check_in", "check_out", "work_hours", "is_late", "late_by_minutes", "check_in_source"})
                s.item.insert(QLatin1String(key), r.value(QLatin1String(key)));
            s.item.insert(QStringLiteral("attendance_status"), r.value(QLatin1String("status")));
            // Everyone who came in is in "clocked_in" and in one of the other two. If 6 came in
            // and 2 of them left, the figures are clocked_in 6, clocked_out 2 and on_work 4.
            s.metrics << QStringLiteral("clocked_in") << (left ? QStringLiteral("clocked_out") : QStringLiteral("on_work"));
        } else if (leave.contains(id) || status == u"ON_LEAVE") {
            // When only the record's status says ON_LEAVE there is no request to read. l is then
            // empty, and the four keys below stay out of the item.
            const QJsonObject l = leave.value(id);
            s.item.insert(QStringLiteral("leave_type"), l.value(QLatin1String("leave_type_name")));
            s.item.insert(QStringLiteral("from_date"), l.value(QLatin1String("from_date")));
            s.item.insert(QStringLiteral("to_date"), l.value(QLatin1String("to_date")));
            s.item.insert(QStringLiteral("reason"), l.value(QLatin1String("reason")));
            s.metrics << QStringLiteral("on_leave");
        } else {
            s.item.insert(QStringLiteral("reason"), QStringLiteral("No clock-in, no leave"));
            s.metrics << QStringLiteral("not_marked");
        }
        out.append(s);
    }
    return out;
}

} // namespace

// Tallies the metrics of each StaffDay; a person adds to several figures, so the figures are not
// meant to add up to the total.
QJsonObject attendanceSummary(const RecordStore &store, QDate day)
{
    QHash<QString, int> counts;
    for (const StaffDay &s : staffDays(store, day))
        for (const QString &m : s.metrics)
            ++counts[m];
    // value() gives 0 for a metric nobody had, so the answer has its six keys even on an empty
    // day. The total is named "total_employees" here, while the breakdown's metric for it is
    // "total_staff".
    return QJsonObject{{QStringLiteral("on_leave"), counts.value(QStringLiteral("on_leave"))},
                       {QStringLiteral("on_work"), counts.value(QStringLiteral("on_work"))},
                       {QStringLiteral("clocked_in"), counts.value(QStringLiteral("clocked_in"))},
                       {QStringLiteral("clocked_out"), counts.value(QStringLiteral("clocked_out"))},
                       {QStringLiteral("not_marked"), counts.value(QStringLiteral("not_marked"))},
                       {QStringLiteral("total_employees"), counts.value(QStringLiteral("total_staff"))}};
}

// Filters the same list attendanceSummary counts. A metric that no StaffDay carries, such as a
// misspelt one, answers 200 with a count of 0.
stub::Response hrBreakdown(const ViewContext &c)
{
    const QString metric = c.request.query.queryItemValue(QStringLiteral("metric"));
    const QDate asked = QDate::fromString(c.request.query.queryItemValue(QStringLiteral("date")), Qt::ISODate);
    // A missing or unreadable date falls back to today in India; the "date" sent back is the day
    // really used.
    const QDate day = asked.isValid() ? asked : RecordStore::indiaToday();
    QJsonArray items;
    for (const StaffDay &s : staffDays(c.store, day))
        if (s.metrics.contains(metric))
            items.append(s.item);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("metric"), metric},
                                                 {QStringLiteral("date"), day.toString(Qt::ISODate)},
                                                 {QStringLiteral("count"), int(items.size())},
                                                 {QStringLiteral("items"), items}});
}

} // namespace norvane::devserver::people

namespace norvane::devserver::people {

namespace {

std::optional<QJsonObject> personNamed(const RecordStore &store, const QString &username)
{
    // A record without a username reads as empty text too, so without this test a request with no
    // login name could match it.
    if (username.isEmpty())
        return std::nullopt;
    for (const QJsonValue &v : store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == username)
            return v.toObject();
    return std::nullopt;
}

// Turns missing, empty and non-text values into an explicit null. The key then stays in the
// answer, whereas an undefined value would drop it.
QJsonValue textOrNull(const QJsonValue &v)
{
    return v.isString() && !v.toString().isEmpty() ? v : QJsonValue(QJsonValue::Null);
}

bool emailLinked(const QJsonObject &p)
{
    // A stored true or false wins over the address: false hides an address that is there. Without
    // the flag, having an address counts as linked.
    const QJsonValue linked = p.value(QLatin1String("email_linked"));
    return linked.isBool() ? linked.toBool() : !p.value(QLatin1String("email")).toString().isEmpty();
}

// "Sales Manager" -> "SALES_MANAGER"; a code stays as it is.
QJsonValue roleCode(const QJsonValue &v)
{
    // Anything that is not text reads as empty and gives null. Spaces at the ends go before the
    // inner ones turn into underscores, so " Team Lead " gives "TEAM_LEAD".
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return QJsonValue::Null;
    return text.toUpper().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QJsonArray offeredRoles(const QJsonObject &p)
{
    return p.value(QLatin1String("portals")).toArray().contains(QStringLiteral("CRM"))
               ? p.value(QLatin1String("crm_roles")).toArray()
               : QJsonArray();
}

stub::Response notSignedIn()
{
    return stub::Response::json(401, QJsonObject{{QStringLiteral("detail"),
                                                  QStringLiteral("Authentication credentials were not provided.")}});
}

} // namespace

QJsonObject signInUser(const QJsonObject &p)
{
    const QJsonObject dir = p.value(QLatin1String("directory")).toObject();
    const QJsonObject imp = p.value(QLatin1String("impersonation")).toObject();
    const QJsonArray portals = p.value(QLatin1String("portals")).toArray();
    QJsonValue crmRole = QJsonValue::Null;
    // The fallback to "impersonation" depends on the key being present, not on its value. A
    // directory whose "crm_role_name" is null gives a null role, even when "impersonation" names
    // one.
    if (portals.contains(QStringLiteral("CRM")))
        crmRole = dir.contains(QLatin1String("crm_role_name")) ? roleCode(dir.value(QLatin1String("crm_role_name")))
                                                               : roleCode(imp.value(QLatin1String("crm_role")));
    // Follows the same rule as the CRM role: a "lms_role" key in the directory decides, even when
    // it is empty.
    const QJsonValue lmsRole = portals.contains(QStringLiteral("LMS"))
                                   ? roleCode(dir.contains(QLatin1String("lms_role")) ? dir.value(QLatin1String("lms_role"))
                                                                                       : imp.value(QLatin1String("lms_role")))
                                   : QJsonValue(QJsonValue::Null);
    // The HRMS role has one source, "impersonation"; the directory is not asked.
    const QJsonValue hrmsRole = portals.contains(QStringLiteral("HRMS")) ? roleCode(imp.value(QLatin1String("hrms_role")))
                                                                         : QJsonValue(QJsonValue::Null);
    const bool linked = emailLinked(p);
    return QJsonObject{
        {QStringLiteral("id"), p.value(QLatin1String("id"))},
        {QStringLiteral("username"), p.value(QLatin1String("username"))},
        {QStringLiteral("display_name"), p.value(QLatin1String("full_name"))},
        {QStringLiteral("full_name"), p.value(QLatin1String("full_name"))},
        {QStringLiteral("email"), linked ? textOrNull(p.value(QLatin1String("email"))) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("email_linked"), linked},
        {QStringLiteral("level"), textOrNull(dir.value(QLatin1String("level")))},
        {QStringLiteral("designation"), textOrNull(p.value(QLatin1String("designation")))},
        {QStringLiteral("managed_product"), p.value(QLatin1String("account")).toObject().value(QLatin1String("managed_product")).toString().isEmpty()
                                                ? QJsonValue(QJsonValue::Null)
                                                : p.value(QLatin1String("account")).toObject().value(QLatin1String("managed_product"))},
        {QStringLiteral("profile_photo"), textOrNull(p.value(QLatin1String("profile_photo")))},
        {QStringLiteral("allowed_portals"), portals},
        {QStringLiteral("crm_role"), crmRole},
        {QStringLiteral("lms_role"), lmsRole},
        {QStringLiteral("hrms_role"), hrmsRole},
        {QStringLiteral("is_superuser"), p.value(QLatin1String("is_superuser")).toBool()}};
}

stub::Response signIn(const ViewContext &c)
{
    const QString username = c.request.json().toObject().value(QLatin1String("username")).toString().trimmed();
    const std::optional<QJsonObject> person = personNamed(c.store, username);
    // An unknown username and an inactive person get the same answer, so the reply does not tell
    // which it was.
    if (!person || !person->value(QLatin1String("is_active")).toBool())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Invalid username or password.")}});
    // Without a data file the session still carries "user" and the roles, just no tokens or
    // permissions.
    return stub::Response::json(c.status, sessionOf(*person, c.data ? c.data->value(QStringLiteral("tokens")).toObject()
                                                                   : QJsonObject()));
}

// Lays the table's facts over a prepared answer. The answer is passed by value, so the caller's
// object stays as it was.
QJsonObject sessionOf(const QJsonObject &person, QJsonObject answer)
{
    QJsonObject user = answer.value(QLatin1String("user")).toObject(); // permissions and the like
    const QJsonObject fromTable = signInUser(person);
    // Keys from the table replace those of the prepared user, and keys the table does not produce
    // stay. The two skipped names are left as the prepared answer has them, or absent.
    for (auto it = fromTable.begin(); it != fromTable.end(); ++it)
        if (it.key() != u"full_name" && it.key() != u"managed_product")
            user.insert(it.key(), it.value());
    answer.insert(QStringLiteral("user"), user);
    const QJsonArray roles = offeredRoles(person);
    answer.insert(QStringLiteral("available_roles"), roles);
    answer.insert(QStringLiteral("multiple_roles"), roles.size() > 1);
    return answer;
}

stub::Response me(const ViewContext &c)
{
    const std::optional<QJsonObject> person = personNamed(c.store, c.creator);
    if (!person)
        return notSignedIn();
    QJsonObject out = signInUser(*person);
    // Reuses signInUser and takes away the keys this answer does not carry. A key added to
    // signInUser therefore appears here too unless it is listed.
    for (const char *key : {"allowed_portals", "crm_role", "lms_role", "hrms_role", "is_superuser", "email_linked"})
        out.remove(QLatin1String(key));
    return stub::Response::json(200, out);
}

stub::Response menu(const ViewContext &c)
{
    // Portal codes are stored in capitals, so "crm" in the address must become "CRM" before it is
    // looked up.
    const QString portal = c.request.query.queryItemValue(QStringLiteral("portal")).toUpper();
    const std::optional<QJsonObject> person = personNamed(c.store, c.creator);
    // Without a data file this gives null, which is not an array and so ends in the 403 below.
    const auto file = [&](const char *name) {
        return c.data ? c.data->value(QLatin1String(name)) : QJsonValue();
    };
    const auto refused = [&] { return stub::Response::json(403, file("none").toObject()); };
    if (!person || !person->value(QLatin1String("is_active")).toBool() ||
        !person->value(QLatin1String("portals")).toArray().contains(portal))
        return refused();
    const QJsonObject user = signInUser(*person);
    const bool super = user.value(QLatin1String("is_superuser")).toBool();
    // Stays null for a portal other than CRM and HRMS, so such a request is refused even when the
    // person holds that portal.
    QJsonValue tree;
    if (portal == u"CRM")
        tree = file(super || user.value(QLatin1String("crm_role")).toString() == u"ADMIN" ? "crm_admin" : "crm_member");
    else if (portal == u"HRMS")
        tree = file(super ? "hrms_root" : user.value(QLatin1String("hrms_role")).toString() == u"ADMIN" ? "hrms_admin" : "hrms_employee");
    if (!tree.isArray())
        return refused();
    QJsonArray entries = tree.toArray();
    // An employee who holds an HR right has its desks in the menu too.
    if (portal == u"HRMS" && !super && user.value(QLatin1String("hrms_role")).toString() != u"ADMIN") {
        // The person's own data file, named by their username, lists their permissions. The bytes
        // of toUtf8() live until the end of this statement, long enough for file() to read them.
        const QJsonArray granted =
            file(c.creator.toUtf8().constData()).toObject().value(QLatin1String("user")).toObject().value(QLatin1String("permissions")).toArray();
        // One row of the rights table naming the person is enough.
        bool hr = false;
        for (const QJsonValue &v : c.store.all(QStringLiteral("perf_rights")))
            hr = hr || v.toObject().value(QLatin1String("hr")).toArray().contains(c.creator);
        const auto leaf = [](const char *name, const char *route) {
            return QJsonObject{{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("route"), QLatin1String(route)},
                               {QStringLiteral("children"), QJsonArray()}};
        };
        if (hr)
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                // This is a copy of the entry, so the changed group must be written back through
                // the iterator or the new children would be lost.
                QJsonObject group = it->toObject();
                if (group.value(QLatin1String("name")).toString() != u"Performance")
                    continue;
                QJsonArray children = group.value(QLatin1String("children")).toArray();
                children.append(leaf("KRA Templates", "/kra-templates"));
                children.append(leaf("Manage PIP", "/manage-pip"));
                group.insert(QStringLiteral("children"), children);
                *it = group;
            }
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            QJsonObject group = it->toObject();
            if (group.value(QLatin1String("name")).toString() != u"Leave")
                continue;
            QJsonArray children = group.value(QLatin1String("children")).toArray();
            // Goes second in the group, so the "Leave" group must already have at least one child:
            // an insert position may not lie past the end.
            if (granted.contains(QStringLiteral("hrms_leave_approve")))
                children.insert(1, leaf("Leave Approvals", "/leave-approvals"));
            // Goes just before the last child, which stays last. From A, B, C with both
            // permissions the group becomes A, Leave Approvals, B, Leave Records, C.
            if (granted.contains(QStringLiteral("hrms_leave_edit")))
                children.insert(children.size() - 1, leaf("Leave Records", "/leave-records"));
            group.insert(QStringLiteral("children"), children);
            *it = group;
        }
        // Unlike the two cases above this adds a whole new group at the end of the menu; its own
        // route is empty and only its children lead somewhere.
        if (granted.contains(QStringLiteral("hrms_assets_edit")))
            entries.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("Assets")},
                                       {QStringLiteral("route"), QString()},
                                       {QStringLiteral("children"),
                                        QJsonArray{leaf("Assets", "/assets"), leaf("Asset Requests", "/asset-requests"),
                                                   leaf("Asset Policies", "/asset-policies")}}});
    }
    return stub::Response::json(200, entries);
}

} // namespace norvane::devserver::people
