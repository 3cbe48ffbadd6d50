/*
 * Answers the task and request-form calls of the development backend from rows kept in c.store;
 * nothing but constant tables is held here between calls. A view typically looks up c.creator
 * among the people rows, checks that person's flags or ownership, reads or changes rows and builds
 * a stub::Response. Task views go through taskOf() for access and shown() for the outgoing shape.
 * Form views tie submissions to templates by slug, and a submission leaves PENDING through
 * decide() or cancel(). The stored rows carry bookkeeping keys that the shaping helpers strip, so
 * permission checks and counts have to work on the stored row and not on the shaped one.
 */
#include "tasks_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrlQuery>

namespace norvane::devserver::tasks {

namespace {

// Tasks live in whatever collection the context names (c.collection), while these three are fixed,
// because views reach them alongside or instead of that one.
const QString kPeople = QStringLiteral("task_people");
const QString kTemplates = QStringLiteral("form_templates");
const QString kSubmissions = QStringLiteral("form_submissions");

// Errors that concern the whole request share this shape, an object with one "detail" string.
// Errors tied to an input are keyed by the input's name instead, as in formTemplateCreate() and
// decide().
stub::Response detailText(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

// A linear search by username. Nobody found gives an empty object and not an error: me() then
// reads 0 from it and flag() reads false.
QJsonObject personOf(const ViewContext &c, const QString &username)
{
    for (const QJsonValue &v : c.store.all(kPeople)) {
        if (v.toObject().value(QLatin1String("username")).toString() == username)
            return v.toObject();
    }
    return {};
}

// An unknown id gives an empty object, so callers test isEmpty() before they use the person.
QJsonObject personById(const ViewContext &c, qint64 id)
{
    return c.store.find(kPeople, id).value_or(QJsonObject{});
}

// Tasks refer to people by this numeric id, whereas submissions are matched by username
// (c.creator). Keep the two apart when adding an ownership check. The result is 0 when the user
// has no people row.
qint64 me(const ViewContext &c)
{
    return personOf(c, c.creator).value(QLatin1String("id")).toInteger();
}

// Permissions are booleans on the person's own row, read afresh at each call, so a changed row
// counts from the next check on. A missing key or a missing person reads as false, which denies.
bool flag(const ViewContext &c, const char *key)
{
    return personOf(c, c.creator).value(QLatin1String(key)).toBool();
}

// A malformed body, or JSON that is not an object, comes out as an empty object. Views therefore
// see absent fields and not a parse error: create() answers such a body with its 400 for a missing
// title.
QJsonObject body(const ViewContext &c)
{
    return QJsonDocument::fromJson(c.request.body).object();
}

// The offset is in seconds: 19800 = 5 * 3600 + 1800, so 10:00 UTC becomes 15:30+05:30. create()
// and update() build due times with the same offset, and submissionList() depends on timestamps
// written from here sharing one offset.
QDateTime now()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800));
}

// A missing or unknown status counts as closed, just as DONE and CANCELLED do.
bool isOpen(const QJsonObject &t)
{
    const QString s = t.value(QLatin1String("status")).toString();
    return s == u"PENDING" || s == u"IN_PROGRESS";
}

// A task as the signed-in user sees it.
QJsonObject shown(const ViewContext &c, QJsonObject t)
{
    // The task arrives by value, so the keys added and removed below affect the answer alone and
    // the stored row stays as it was.
    const qint64 self = me(c);
    const bool assignee = t.value(QLatin1String("assigned_to")).toInteger() == self;
    const bool assigner = t.value(QLatin1String("assigned_by")).toInteger() == self;
    t.insert(QStringLiteral("is_assignee"), assignee);
    t.insert(QStringLiteral("is_assigner"), assigner);
    // This is the one place the right to manage is worked out; update(), remove() and status()
    // read it back from the result. It rests on can_approve, while opening a task that is not
    // one's own rests on can_assign, see mayOpen().
    t.insert(QStringLiteral("can_manage"), assigner || flag(c, "can_approve"));
    // A null due_at gives an empty string here and so an invalid date, which keeps a task without
    // a deadline from being overdue.
    const QDateTime due = QDateTime::fromString(t.value(QLatin1String("due_at")).toString(), Qt::ISODate);
    // The dates compare as points in time, whatever offsets they carry. A closed task is not
    // overdue, however long ago it was due.
    t.insert(QStringLiteral("is_overdue"), due.isValid() && due < now() && isOpen(t));
    t.insert(QStringLiteral("review_count"), t.value(QLatin1String("reviews")).toArray().size());
    // Labels for the stored codes. A code that is not in the table gets an empty label, so a new
    // priority or status needs an entry here as well.
    static const QHash<QString, QString> priorities{{"LOW", "Low"}, {"MEDIUM", "Medium"}, {"HIGH", "High"}};
    static const QHash<QString, QString> statuses{{"PENDING", "Pending"}, {"IN_PROGRESS", "In progress"},
                                                  {"DONE", "Done"}, {"CANCELLED", "Cancelled"}};
    t.insert(QStringLiteral("priority_display"), priorities.value(t.value(QLatin1String("priority")).toString()));
    t.insert(QStringLiteral("status_display"), statuses.value(t.value(QLatin1String("status")).toString()));
    // These three are bookkeeping for summary(), which reads them from the stored rows. They are
    // dropped from the copy so that clients get the counts and not the marks behind them.
    t.remove(QStringLiteral("is_new"));
    t.remove(QStringLiteral("updated_for_assigner"));
    t.remove(QStringLiteral("reminder_due"));
    return t;
}

// Wider than the right to manage: somebody with can_assign may open any task, but changing one
// also takes being its assigner or having can_approve.
bool mayOpen(const ViewContext &c, const QJsonObject &t)
{
    const qint64 self = me(c);
    return t.value(QLatin1String("assigned_to")).toInteger() == self ||
           t.value(QLatin1String("assigned_by")).toInteger() == self || flag(c, "can_assign");
}

// No id, an unknown id and a task the user may not open all give nullopt. The views turn that into
// one and the same 404, so the answer does not tell whether the task exists.
std::optional<QJsonObject> taskOf(const ViewContext &c)
{
    if (c.ids.isEmpty())
        return std::nullopt;
    const auto t = c.store.find(c.collection, c.ids.first());
    if (!t || !mayOpen(c, *t))
        return std::nullopt;
    return t;
}

// WEEKLY with interval 2 and time 09:00 gives "Every 2 weeks at 09:00"; with interval 1 or none it
// gives "Every week at 09:00". NONE, or any kind without a unit, gives an empty text.
QString recurrenceSummary(const QJsonObject &b)
{
    const QString kind = b.value(QLatin1String("recurrence")).toString();
    const int every = b.value(QLatin1String("interval")).toInt(1);
    const QString time = b.value(QLatin1String("time")).toString();
    static const QHash<QString, QString> units{{"DAILY", "day"}, {"WEEKLY", "week"}, {"MONTHLY", "month"}, {"YEARLY", "year"}};
    if (!units.contains(kind))
        return {};
    const QString unit = units.value(kind);
    // The number goes in by its own arg() call first, which leaves %2 and %3 as the lowest places
    // for the unit and the time.
    return every > 1 ? QStringLiteral("Every %1 %2s at %3").arg(every).arg(unit, time)
                     : QStringLiteral("Every %1 at %2").arg(unit, time);
}

} // namespace

// The figures for the signed-in user, gathered in one pass over the tasks. Work received counts
// while it is open; news for the assigner counts whatever the task's status.
stub::Response summary(const ViewContext &c)
{
    const qint64 self = me(c);
    int pending = 0, fresh = 0, updates = 0;
    bool reminder = false;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject t = v.toObject();
        if (t.value(QLatin1String("assigned_to")).toInteger() == self && isOpen(t)) {
            ++pending;
            // A true flag adds 1. Since this sits inside the open check, received_new cannot
            // exceed received_pending.
            fresh += t.value(QLatin1String("is_new")).toBool();
            reminder = reminder || t.value(QLatin1String("reminder_due")).toBool();
        }
        // Not an else branch: a task someone gave to themselves can count on both sides. Status is
        // left out on purpose of the count, since finishing a task is one of the things that sets
        // the mark, and a DONE task would drop out otherwise.
        if (t.value(QLatin1String("assigned_by")).toInteger() == self &&
            t.value(QLatin1String("updated_for_assigner")).toBool())
            ++updates;
    }
    return stub::Response::json(c.status, QJsonObject{{"received_pending", pending}, {"received_new", fresh},
                                                      {"assigned_updates", updates}, {"can_assign", flag(c, "can_assign")},
                                                      {"received_reminder", reminder}});
}

// Filters by scope, then by search text, and shapes just the rows that pass both.
stub::Response list(const ViewContext &c)
{
    const QString scope = c.request.query.queryItemValue(QStringLiteral("scope"));
    // Fully decoded, so an escaped character in the query is compared as the character itself.
    // Both sides of the search are lowercased.
    const QString q = c.request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).toLower();
    const qint64 self = me(c);
    const bool canAssign = flag(c, "can_assign");
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(c.collection)) {
        const QJsonObject t = v.toObject();
        const bool received = t.value(QLatin1String("assigned_to")).toInteger() == self;
        const bool assigned = t.value(QLatin1String("assigned_by")).toInteger() == self;
        if (scope == u"received" && !received)
            continue;
        if (scope == u"assigned" && !assigned)
            continue;
        // The same rule as mayOpen(): without can_assign, the "all" scope comes down to the tasks
        // the user gave or received. Change the two together, or the list offers tasks that
        // detail() answers with 404.
        if (scope == u"all" && !canAssign && !received && !assigned)
            continue;
        if (!q.isEmpty()) {
            // The four texts are joined by spaces and searched as one, so a match may run across
            // them: title "Pay rent" and description "by Friday" are found by "rent by". A missing
            // field adds an empty text.
            const QString hay = QStringList{t.value(QLatin1String("title")).toString(), t.value(QLatin1String("description")).toString(),
                                            t.value(QLatin1String("assigned_to_name")).toString(),
                                            t.value(QLatin1String("assigned_by_name")).toString()}
                                    .join(u' ')
                                    .toLower();
            if (!hay.contains(q))
                continue;
        }
        rows.append(shown(c, t));
    }
    return stub::Response::json(c.status, QJsonObject{{"can_assign", canAssign}, {"results", rows}});
}

// Reading a task leaves is_new as it is; an accepted change in status() is what clears it.
stub::Response detail(const ViewContext &c)
{
    const auto t = taskOf(c);
    if (!t)
        return detailText(404, QStringLiteral("Task not found."));
    return stub::Response::json(c.status, shown(c, *t));
}

// Makes one separate task for each assignee, alike but for the person, and answers with the first
// of them.
stub::Response create(const ViewContext &c)
{
    if (!flag(c, "can_assign"))
        return detailText(403, QStringLiteral("You cannot assign tasks."));
    const QJsonObject b = body(c);
    const QString title = b.value(QLatin1String("title")).toString().trimmed();
    const QJsonArray assignees = b.value(QLatin1String("assignees")).toArray();
    if (title.isEmpty() || assignees.isEmpty())
        return detailText(400, QStringLiteral("A task needs a title and at least one person."));
    const QJsonObject by = personOf(c, c.creator);
    QString due;
    // A one-time task takes its date from due_date and a recurring one from start_date. A body
    // without a recurrence counts as one-time.
    const QString kind = b.value(QLatin1String("recurrence")).toString(QStringLiteral("NONE"));
    const QString date = kind == u"NONE" ? b.value(QLatin1String("due_date")).toString()
                                         : b.value(QLatin1String("start_date")).toString();
    // With time 14:30 the stored text ends in T14:30:00+05:30. A missing or unreadable time
    // becomes midnight. A date that does not parse makes the whole text empty, which is stored as
    // null below, like no date at all.
    if (!date.isEmpty())
        due = QDateTime(QDate::fromString(date, Qt::ISODate), QTime::fromString(b.value(QLatin1String("time")).toString(), QStringLiteral("HH:mm")),
                        QTimeZone(19800))
                  .toString(Qt::ISODate);
    QJsonObject first;
    for (const QJsonValue &a : assignees) {
        const QJsonObject to = personById(c, a.toInteger());
        if (to.isEmpty())
            return detailText(400, QStringLiteral("No such person (%1).").arg(a.toInteger()));
        // The names are copied into the task next to the ids, which is what lets list() search
        // them without looking people up. Whoever changes an id must change its name too, as
        // update() does.
        QJsonObject t{{"title", title},
                      {"description", b.value(QLatin1String("description")).toString()},
                      {"priority", b.value(QLatin1String("priority")).toString(QStringLiteral("MEDIUM"))},
                      {"status", "PENDING"},
                      {"due_at", due.isEmpty() ? QJsonValue() : QJsonValue(due)},
                      {"assigned_to", to.value(QLatin1String("id"))},
                      {"assigned_to_name", to.value(QLatin1String("name"))},
                      {"assigned_by", by.value(QLatin1String("id"))},
                      {"assigned_by_name", by.value(QLatin1String("name"))},
                      {"recurrence", kind},
                      {"recurrence_summary", recurrenceSummary(b)},
                      {"reviews", QJsonArray{}},
                      {"is_new", true}};
        // The assignee's id is appended so that the tasks made by one request get different keys:
        // header "abc" with assignees 7 and 12 gives "abc7" and "abc12".
        const QJsonObject made = c.store.create(c.collection, t, c.request.header("Idempotency-Key") + QByteArray::number(a.toInteger()));
        if (first.isEmpty())
            first = made;
    }
    return stub::Response::json(201, shown(c, first));
}

// A user who may open the task but not manage it gets the same 404 as for a task that is not
// there.
stub::Response update(const ViewContext &c)
{
    const auto t = taskOf(c);
    if (!t || !shown(c, *t).value(QLatin1String("can_manage")).toBool())
        return detailText(404, QStringLiteral("Task not found."));
    const QJsonObject b = body(c);
    // A QJsonObject drops a key whose value is undefined, so a field the body leaves out does not
    // appear in the changes.
    QJsonObject changes{{"title", b.value(QLatin1String("title"))},
                        {"description", b.value(QLatin1String("description"))},
                        {"priority", b.value(QLatin1String("priority"))}};
    const QString date = b.value(QLatin1String("due_date")).toString();
    // Unlike the fields above, a missing or empty due_date is itself a change: it writes null and
    // clears the deadline. A caller that wants to keep the date has to send it again. With a date
    // but no time, 09:00 is used.
    if (date.isEmpty())
        changes.insert(QStringLiteral("due_at"), QJsonValue());
    else
        changes.insert(QStringLiteral("due_at"), QDateTime(QDate::fromString(date, Qt::ISODate),
                                                           QTime::fromString(b.value(QLatin1String("time")).toString(QStringLiteral("09:00")), QStringLiteral("HH:mm")),
                                                           QTimeZone(19800))
                                                     .toString(Qt::ISODate));
    // Reassigning is optional, and the person is looked up before anything is written, so an
    // unknown id leaves the task untouched.
    if (b.contains(QLatin1String("assigned_to"))) {
        const QJsonObject to = personById(c, b.value(QLatin1String("assigned_to")).toInteger());
        if (to.isEmpty())
            return detailText(400, QStringLiteral("No such person."));
        changes.insert(QStringLiteral("assigned_to"), to.value(QLatin1String("id")));
        changes.insert(QStringLiteral("assigned_to_name"), to.value(QLatin1String("name")));
    }
    return stub::Response::json(c.status, shown(c, *c.store.update(c.collection, c.ids.first(), changes)));
}

// Who may make a change depends on the status asked for: the assignee moves the work on, the
// managing side cancels or reopens it.
stub::Response status(const ViewContext &c)
{
    const auto t = taskOf(c);
    if (!t)
        return detailText(404, QStringLiteral("Task not found."));
    const QString to = body(c).value(QLatin1String("status")).toString();
    const QJsonObject view = shown(c, *t);
    const bool assignee = view.value(QLatin1String("is_assignee")).toBool();
    const bool manager = view.value(QLatin1String("is_assigner")).toBool() || view.value(QLatin1String("can_manage")).toBool();
    // Somebody who is both assignee and manager may set all four. Any other value, including the
    // empty text from an unreadable body, matches neither side and ends in the 403.
    const bool allowed = ((to == u"IN_PROGRESS" || to == u"DONE") && assignee) ||
                         ((to == u"CANCELLED" || to == u"PENDING") && manager);
    if (!allowed)
        return detailText(403, QStringLiteral("You cannot make that change to this task."));
    // An accepted change also ends the task's time as new, so it leaves the received_new count in
    // summary().
    QJsonObject changes{{"status", to}, {"is_new", false}};
    // Marks the task for its assigner; summary() counts the mark under assigned_updates.
    if (to == u"DONE")
        changes.insert(QStringLiteral("updated_for_assigner"), true);
    return stub::Response::json(c.status, shown(c, *c.store.update(c.collection, c.ids.first(), changes)));
}

// Open to whoever may open the task, not just the two people on it.
stub::Response review(const ViewContext &c)
{
    const auto t = taskOf(c);
    if (!t)
        return detailText(404, QStringLiteral("Task not found."));
    const QJsonObject b = body(c);
    // The array is a copy, so the longer one has to be written back whole for the review to be
    // kept.
    QJsonArray reviews = t->value(QLatin1String("reviews")).toArray();
    // A review without a rating stores null, so the key is there in each review made here. The
    // author is kept by name.
    reviews.append(QJsonObject{{"author_name", personOf(c, c.creator).value(QLatin1String("name"))},
                               {"comment", b.value(QLatin1String("comment")).toString()},
                               {"rating", b.contains(QLatin1String("rating")) ? b.value(QLatin1String("rating")) : QJsonValue()},
                               {"created_at", now().toString(Qt::ISODate)}});
    QJsonObject changes{{"reviews", reviews}};
    // A review from the assignee is news to the assigner; one from anybody else leaves the mark as
    // it was.
    if (t->value(QLatin1String("assigned_to")).toInteger() == me(c))
        changes.insert(QStringLiteral("updated_for_assigner"), true);
    return stub::Response::json(c.status, shown(c, *c.store.update(c.collection, c.ids.first(), changes)));
}

// Needs the same right as update() and hides a refusal behind the same 404. Success has no body,
// hence 204.
stub::Response remove(const ViewContext &c)
{
    const auto t = taskOf(c);
    if (!t || !shown(c, *t).value(QLatin1String("can_manage")).toBool())
        return detailText(404, QStringLiteral("Task not found."));
    c.store.remove(c.collection, c.ids.first());
    return stub::Response::bytes(204, {}, "application/json");
}

stub::Response people(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kPeople)) {
        const QJsonObject p = v.toObject();
        // Copied key by key so that the username and the permission flags on the row do not go out
        // with it.
        rows.append(QJsonObject{{"id", p.value(QLatin1String("id"))}, {"name", p.value(QLatin1String("name"))},
                                {"role", p.value(QLatin1String("role"))}});
    }
    return stub::Response::json(c.status, QJsonObject{{"results", rows}});
}

// The text is put together from the task's own fields; no model is asked. Title "Pay rent",
// MEDIUM, IN_PROGRESS and two reviews give "Pay rent — medium priority, in progress. 2 review(s)
// so far."
stub::Response aiSummary(const ViewContext &c)
{
    const auto t = taskOf(c);
    if (!t)
        return detailText(404, QStringLiteral("Task not found."));
    const QString text = QStringLiteral("%1 — %2 priority, %3. %4 review(s) so far.")
                             .arg(t->value(QLatin1String("title")).toString(),
                                  t->value(QLatin1String("priority")).toString().toLower(),
                                  t->value(QLatin1String("status")).toString().toLower().replace(u'_', u' '))
                             .arg(t->value(QLatin1String("reviews")).toArray().size());
    return stub::Response::json(c.status, QJsonObject{{"summary", text}});
}

// ---- Request forms

namespace {

// Worked out for each answer and added to a copy, so the count is not stored and cannot go stale.
// Requests of any status count, withdrawn ones included, since cancel() keeps the row.
QJsonObject withCounts(const ViewContext &c, QJsonObject t)
{
    int mine = 0;
    for (const QJsonValue &v : c.store.all(kSubmissions)) {
        const QJsonObject s = v.toObject();
        mine += s.value(QLatin1String("template_slug")) == t.value(QLatin1String("slug")) &&
                s.value(QLatin1String("submitted_by_username")).toString() == c.creator;
    }
    t.insert(QStringLiteral("my_submission_count"), mine);
    return t;
}

// A path ending in templates/leave-request/ gives "leave-request". The final slash is required and
// the slug cannot contain one; a path that does not fit gives an empty text.
QString slugOfPath(const ViewContext &c)
{
    static const QRegularExpression re(QStringLiteral("^/api/forms/templates/([^/]+)/$"));
    return re.match(c.request.path).captured(1);
}

// Finds retired templates too. Callers that care have to check is_active themselves, as submit()
// does, and slugFor() relies on it to keep a retired form's slug taken.
std::optional<QJsonObject> templateBySlug(const ViewContext &c, const QString &slug)
{
    for (const QJsonValue &v : c.store.all(kTemplates)) {
        if (v.toObject().value(QLatin1String("slug")).toString() == slug)
            return v.toObject();
    }
    return std::nullopt;
}

// Replaces the username by is_mine, and drops template_slug because submit() also puts the slug in
// template_detail. Both keys stay in the stored row, where ownership checks and counts need them.
QJsonObject shownSubmission(const ViewContext &c, QJsonObject s)
{
    s.insert(QStringLiteral("is_mine"), s.value(QLatin1String("submitted_by_username")).toString() == c.creator);
    s.remove(QStringLiteral("submitted_by_username"));
    s.remove(QStringLiteral("template_slug"));
    return s;
}

// Shared by the three submission lists, which differ just in the rows they keep. The answer is a
// bare array, not an object with "results" as for tasks.
stub::Response submissionList(const ViewContext &c, const std::function<bool(const QJsonObject &)> &keep)
{
    QJsonArray rows;
    QList<QJsonObject> all;
    for (const QJsonValue &v : c.store.all(kSubmissions))
        all.append(v.toObject());
    // Newest first. Comparing the texts gives time order as long as they share the layout and
    // offset that now() writes: T14:30:00+05:30 sorts above T09:05:00+05:30 of the same day. Rows
    // from the same second may come in either order.
    std::sort(all.begin(), all.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QLatin1String("submitted_on")).toString() > b.value(QLatin1String("submitted_on")).toString();
    });
    // The filter has to see the stored row, because shownSubmission() removes the username that
    // the filters compare.
    for (const QJsonObject &s : all)
        if (keep(s))
            rows.append(shownSubmission(c, s));
    return stub::Response::json(c.status, rows);
}

// "Travel & Stay (Team)" is lowercased, each run of other characters becomes one hyphen, giving
// "travel-stay-team-", and trimming leaves "travel-stay-team".
QString slugFor(const ViewContext &c, const QString &name)
{
    QString base = name.toLower();
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    // Cut before the hyphens are trimmed, since the cut itself may leave one at the end.
    base = base.mid(0, 40);
    while (base.startsWith(u'-'))
        base.remove(0, 1);
    while (base.endsWith(u'-'))
        base.chop(1);
    // A name without a plain Latin letter or digit has nothing left by now and still needs a
    // usable slug.
    if (base.isEmpty())
        base = QStringLiteral("form");
    QString slug = base;
    // Numbering starts at 2: with "leave" taken the next is "leave-2", then "leave-3". Submissions
    // are tied to a form by slug alone, so a repeated slug would mix the requests of two forms.
    // The suffix comes after the cut and may take the slug past 40 characters.
    for (int n = 2; templateBySlug(c, slug); ++n)
        slug = base + QStringLiteral("-%1").arg(n);
    return slug;
}

// Picks the fields a client may set. An id or slug in the body is ignored.
QJsonObject templateFields(const QJsonObject &b)
{
    // The codes and labels here appear again in formsMeta(), which offers them to the client; a
    // new one has to go into both.
    static const QHash<QString, QString> categories{{"HR", "HR & Employee"}, {"FINANCE", "Finance"}, {"ASSETS", "Assets"},
                                                    {"ADMIN", "Admin"}, {"EXIT", "Exit"}, {"RECRUITMENT", "Recruitment"},
                                                    {"COMPLIANCE", "Compliance"}};
    static const QHash<QString, QString> audiences{{"ALL", "Everyone"}, {"MANAGERS", "Managers & HR"}, {"HR", "HR only"}};
    QJsonObject t;
    // Copies just the keys that were sent, so a partial PUT yields a partial change and does not
    // blank the rest.
    for (const char *key : {"name", "description", "category", "icon", "audience", "is_active", "fields_list"})
        if (b.contains(QLatin1String(key)))
            t.insert(QLatin1String(key), b.value(QLatin1String(key)));
    // The label is derived whenever its code is sent, so the two are written together. An unknown
    // code gives an empty label.
    if (t.contains(QLatin1String("category")))
        t.insert(QStringLiteral("category_display"), categories.value(t.value(QLatin1String("category")).toString()));
    if (t.contains(QLatin1String("audience")))
        t.insert(QStringLiteral("audience_display"), audiences.value(t.value(QLatin1String("audience")).toString()));
    return t;
}

} // namespace

stub::Response formsMeta(const ViewContext &c)
{
    int pending = 0;
    for (const QJsonValue &v : c.store.all(kSubmissions))
        pending += v.toObject().value(QLatin1String("status")) == QLatin1String("PENDING");
    // Builds arrays, which keep the order written below for the client's menus; a hash such as the
    // ones in templateFields() would not.
    auto choices = [](std::initializer_list<std::pair<const char *, const char *>> items) {
        QJsonArray out;
        for (const auto &[value, label] : items)
            out.append(QJsonObject{{"value", value}, {"label", label}});
        return out;
    };
    // max_file_mb states the limit that submit() checks by itself, so change both together. The
    // pending count is given as 0 to those who cannot approve.
    return stub::Response::json(
        c.status,
        QJsonObject{{"can_approve", flag(c, "can_approve")},
                    {"categories", choices({{"HR", "HR & Employee"}, {"FINANCE", "Finance"}, {"ASSETS", "Assets"},
                                            {"ADMIN", "Admin"}, {"EXIT", "Exit"}, {"RECRUITMENT", "Recruitment"},
                                            {"COMPLIANCE", "Compliance"}})},
                    {"field_types", choices({{"TEXT", "Short text"}, {"TEXTAREA", "Paragraph"}, {"NUMBER", "Number"},
                                             {"AMOUNT", "Amount"}, {"DATE", "Date"}, {"TIME", "Time"}, {"EMAIL", "Email"},
                                             {"PHONE", "Phone"}, {"SELECT", "Choose one"}, {"MULTISELECT", "Choose many"},
                                             {"CHECKBOX", "Yes / no"}, {"RATING", "Rating (1-5)"}, {"FILE", "File upload"},
                                             {"SECTION", "Section heading"}})},
                    {"audiences", choices({{"ALL", "Everyone"}, {"MANAGERS", "Managers & HR"}, {"HR", "HR only"}})},
                    {"pending_count", flag(c, "can_approve") ? pending : 0},
                    {"my_pending_count", 0},
                    {"max_files", 5},
                    {"max_file_mb", 10}});
}

stub::Response formTemplates(const ViewContext &c)
{
    const bool approver = flag(c, "can_approve");
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kTemplates)) {
        const QJsonObject t = v.toObject();
        // A template without the key counts as active, here and in submit(); retiring one writes
        // an explicit false.
        const bool active = t.value(QLatin1String("is_active")).toBool(true);
        if (!active && !approver)
            continue;
        // Forms meant for HR are listed for approvers alone; can_approve is the flag that decides,
        // not the person's role.
        if (!approver && t.value(QLatin1String("audience")).toString() == u"HR")
            continue;
        rows.append(withCounts(c, t));
    }
    return stub::Response::json(c.status, rows);
}

// Serves reading, changing and deleting one form. Whatever is neither GET nor PUT falls through to
// the delete branch, so the route must let no other method in.
stub::Response formTemplate(const ViewContext &c)
{
    // A change is refused for a non-approver before the form is looked up.
    if (c.request.method != "GET" && !flag(c, "can_approve"))
        return detailText(403, QStringLiteral("Only approvers manage forms."));
    const QString slug = slugOfPath(c);
    const auto t = templateBySlug(c, slug);
    if (!t)
        return detailText(404, QStringLiteral("No such form."));
    const qint64 id = t->value(QLatin1String("id")).toInteger();
    if (c.request.method == "GET")
        return stub::Response::json(c.status, withCounts(c, *t));
    if (c.request.method == "PUT") {
        // The slug is not among the fields templateFields() passes on, so a renamed form keeps it
        // and its earlier submissions still match.
        const auto saved = c.store.update(kTemplates, id, templateFields(body(c)));
        return stub::Response::json(200, withCounts(c, *saved));
    }
    // DELETE: a form with requests is retired, never removed.
    bool used = false;
    // A request of any status counts as use, also a rejected or withdrawn one.
    for (const QJsonValue &v : c.store.all(kSubmissions))
        used = used || v.toObject().value(QLatin1String("template_slug")).toString() == slug;
    if (used) {
        c.store.update(kTemplates, id, QJsonObject{{"is_active", false}});
        return stub::Response::json(200, QJsonObject{{"message", QStringLiteral("\"%1\" had requests, so it was retired.").arg(t->value(QLatin1String("name")).toString())}});
    }
    c.store.remove(kTemplates, id);
    return stub::Response::json(200, QJsonObject{{"message", QStringLiteral("Form removed")}});
}

stub::Response formTemplateCreate(const ViewContext &c)
{
    if (!flag(c, "can_approve"))
        return detailText(403, QStringLiteral("Only approvers manage forms."));
    const QJsonObject b = body(c);
    const QString name = b.value(QLatin1String("name")).toString().trimmed();
    // The error is keyed by the field and holds a list of messages, as the remarks error in
    // decide() does.
    if (name.isEmpty())
        return stub::Response::json(400, QJsonObject{{"name", QJsonArray{"This field may not be blank."}}});
    QJsonObject t = templateFields(b);
    // Set after the fields are picked, and made from the trimmed name, so the client has no say in
    // the slug.
    t.insert(QStringLiteral("slug"), slugFor(c, name));
    const QJsonObject made = c.store.create(kTemplates, t, c.request.header("Idempotency-Key"));
    return stub::Response::json(201, withCounts(c, made));
}

// The user's own requests in any status, withdrawn ones included.
stub::Response mySubmissions(const ViewContext &c)
{
    return submissionList(c, [&c](const QJsonObject &s) {
        return s.value(QLatin1String("submitted_by_username")).toString() == c.creator;
    });
}

stub::Response queue(const ViewContext &c)
{
    if (!flag(c, "can_approve"))
        return detailText(403, QStringLiteral("You do not decide requests."));
    // An approver's own pending requests are left out because decide() refuses them.
    return submissionList(c, [&c](const QJsonObject &s) {
        return s.value(QLatin1String("status")) == QLatin1String("PENDING") &&
               s.value(QLatin1String("submitted_by_username")).toString() != c.creator;
    });
}

stub::Response allSubmissions(const ViewContext &c)
{
    if (!flag(c, "can_approve"))
        return detailText(403, QStringLiteral("You do not decide requests."));
    // Keeps every row, decided and withdrawn ones and the approver's own among them.
    return submissionList(c, [](const QJsonObject &) { return true; });
}

stub::Response submission(const ViewContext &c)
{
    const auto s = c.ids.isEmpty() ? std::nullopt : c.store.find(kSubmissions, c.ids.first());
    // Somebody else's request looks to a non-approver just like one that does not exist.
    if (!s || (!flag(c, "can_approve") && s->value(QLatin1String("submitted_by_username")).toString() != c.creator))
        return detailText(404, QStringLiteral("No such request."));
    return stub::Response::json(c.status, shownSubmission(c, *s));
}

// Takes a multipart body: "template" holds the slug, "data" the answers as JSON, and each
// attachment is a part named "file__" plus the question's key. Problems are collected by question
// and answered together, and nothing is stored until there are none.
stub::Response submit(const ViewContext &c)
{
    const stub::Part *slugPart = c.request.part(QStringLiteral("template"));
    const stub::Part *dataPart = c.request.part(QStringLiteral("data"));
    const auto t = slugPart ? templateBySlug(c, QString::fromUtf8(slugPart->data)) : std::nullopt;
    // A retired form still exists in the store, so finding it is not enough.
    if (!t || !t->value(QLatin1String("is_active")).toBool(true))
        return detailText(400, QStringLiteral("This form cannot be raised."));
    const QJsonObject data = dataPart ? QJsonDocument::fromJson(dataPart->data).object() : QJsonObject{};
    QJsonObject fieldErrors;
    QJsonArray files;
    int fileId = 1;
    for (const stub::Part &p : c.request.parts) {
        if (!p.name.startsWith(QLatin1String("file__")))
            continue;
        // "file__" has six characters, so mid(6) turns "file__receipt" into "receipt". The limit
        // is 10 * 1024 * 1024 = 10485760 bytes, and a file of exactly that size passes.
        if (p.data.size() > 10 * 1024 * 1024)
            fieldErrors.insert(p.name.mid(6), QStringLiteral("%1 is larger than 10 MB.").arg(p.filename));
        // A file that is too large is listed as well. Otherwise the check for required files below
        // would find none and replace the size message with "Attach a file." The row records the
        // name and a URL, not the contents.
        files.append(QJsonObject{{"id", fileId++}, {"field_key", p.name.mid(6)},
                                 {"url", QStringLiteral("/media/forms/") + p.filename}, {"original_name", p.filename}});
    }
    for (const QJsonValue &v : t->value(QLatin1String("fields_list")).toArray()) {
        const QJsonObject q = v.toObject();
        const QString key = q.value(QLatin1String("key")).toString();
        // A section heading has no answer to give, so it is passed over even when marked required.
        if (!q.value(QLatin1String("required")).toBool() || q.value(QLatin1String("field_type")) == QLatin1String("SECTION"))
            continue;
        if (q.value(QLatin1String("field_type")) == QLatin1String("FILE")) {
            bool any = false;
            for (const QJsonValue &f : files)
                any = any || f.toObject().value(QLatin1String("field_key")).toString() == key;
            if (!any)
                fieldErrors.insert(key, QStringLiteral("Attach a file."));
        } else if (data.value(key).isUndefined() || data.value(key).toString(QStringLiteral("x")).trimmed().isEmpty()) {
            // Reached for a missing key or a blank text. The default "x" stands in for values that
            // are not strings, so 0 or false counts as answered, while "  " is trimmed to nothing
            // and refused.
            fieldErrors.insert(key, QStringLiteral("This question must be answered."));
        }
    }
    if (!fieldErrors.isEmpty())
        return stub::Response::json(400, QJsonObject{{"detail", "Some answers need another look."}, {"fields", fieldErrors}});
    const QJsonObject by = personOf(c, c.creator);
    // The form's questions and its name, icon and category are copied into the request, so later
    // edits to the template do not change what was asked. The empty approver fields and decided_on
    // are filled in by decide().
    QJsonObject s{{"template_slug", t->value(QLatin1String("slug"))},
                  {"template_detail", QJsonObject{{"slug", t->value(QLatin1String("slug"))}, {"name", t->value(QLatin1String("name"))},
                                                  {"icon", t->value(QLatin1String("icon"))}, {"category", t->value(QLatin1String("category"))},
                                                  {"category_display", t->value(QLatin1String("category_display"))}}},
                  {"data", data},
                  {"schema_snapshot", t->value(QLatin1String("fields_list"))},
                  {"status", "PENDING"},
                  {"status_display", "Pending"},
                  {"files", files},
                  {"submitted_by", by.value(QLatin1String("id"))},
                  {"submitted_by_username", c.creator},
                  {"submitted_by_name", by.value(QLatin1String("name"))},
                  {"employee_code", by.value(QLatin1String("employee_code"))},
                  {"department_name", by.value(QLatin1String("department_name"))},
                  {"approver_name", ""},
                  {"approver_remarks", ""},
                  {"submitted_on", now().toString(Qt::ISODate)},
                  {"decided_on", ""}};
    // Stored in two steps because the reference is made from the id, which is known once the row
    // exists. Id 7 gives FR-0007; four digits is a minimum, so 12345 gives FR-12345.
    QJsonObject made = c.store.create(kSubmissions, s);
    made = *c.store.update(kSubmissions, made.value(QLatin1String("id")).toInteger(),
                           QJsonObject{{"reference", QStringLiteral("FR-%1").arg(made.value(QLatin1String("id")).toInteger(), 4, 10, QLatin1Char('0'))}});
    return stub::Response::json(201, shownSubmission(c, made));
}

// The checks run from the person to the request to the body, so a user who may not decide learns
// nothing about the request.
stub::Response decide(const ViewContext &c)
{
    if (!flag(c, "can_approve"))
        return detailText(403, QStringLiteral("You do not decide requests."));
    const auto s = c.ids.isEmpty() ? std::nullopt : c.store.find(kSubmissions, c.ids.first());
    if (!s)
        return detailText(404, QStringLiteral("No such request."));
    if (s->value(QLatin1String("submitted_by_username")).toString() == c.creator)
        return detailText(403, QStringLiteral("You cannot decide a request you raised."));
    // A decision is final, and a withdrawn request cannot be decided either: both have left
    // PENDING.
    if (s->value(QLatin1String("status")) != QLatin1String("PENDING"))
        return detailText(400, QStringLiteral("This request has already been decided."));
    const QJsonObject b = body(c);
    const QString decision = b.value(QLatin1String("decision")).toString();
    if (decision != u"APPROVED" && decision != u"REJECTED")
        return detailText(400, QStringLiteral("Decide APPROVED or REJECTED."));
    // Remarks are optional for an approval but must hold more than spaces for a rejection.
    if (decision == u"REJECTED" && b.value(QLatin1String("remarks")).toString().trimmed().isEmpty())
        return stub::Response::json(400, QJsonObject{{"remarks", QJsonArray{"Give a reason for the rejection."}}});
    // The status and its label are separate keys in the row and have to be written together, here
    // and in cancel().
    c.store.update(kSubmissions, c.ids.first(),
                   QJsonObject{{"status", decision}, {"status_display", decision == u"APPROVED" ? "Approved" : "Rejected"},
                               {"approver_name", personOf(c, c.creator).value(QLatin1String("name"))},
                               {"approver_remarks", b.value(QLatin1String("remarks")).toString()},
                               {"decided_on", now().toString(Qt::ISODate)}});
    return stub::Response::bytes(204, {}, "application/json");
}

// For the person who raised the request alone: an approver gets the 404 for somebody else's.
stub::Response cancel(const ViewContext &c)
{
    const auto s = c.ids.isEmpty() ? std::nullopt : c.store.find(kSubmissions, c.ids.first());
    if (!s || s->value(QLatin1String("submitted_by_username")).toString() != c.creator)
        return detailText(404, QStringLiteral("No such request."));
    if (s->value(QLatin1String("status")) != QLatin1String("PENDING"))
        return detailText(400, QStringLiteral("Only a pending request can be withdrawn."));
    // The row is kept with a new status and not removed, so it still shows in the lists and still
    // counts as use of its form. The stored code is CANCELLED while the label reads "Withdrawn".
    const auto saved = c.store.update(kSubmissions, c.ids.first(), QJsonObject{{"status", "CANCELLED"}, {"status_display", "Withdrawn"}});
    return stub::Response::json(200, shownSubmission(c, *saved));
}

} // namespace norvane::devserver::tasks
