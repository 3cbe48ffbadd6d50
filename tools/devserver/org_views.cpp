/*
 * Serves the organisation's levels and reporting lines from two collections, positions and people,
 * where a person's level and manager are ids inside their "directory" object. Reads of people
 * build a fresh Org snapshot per request, with lookups by id and a map from manager to direct
 * reports, and shape their rows from it. Writes first check that the caller is an administrator,
 * then validate, then store. Refusing a manager from among a person's own reports keeps the lines
 * free of loops, and managerOptions() offers its choices by the same rule.
 */
#include "org_views.h"

#include <QJsonArray>
#include <QSet>
#include <QUrlQuery>
#include <algorithm>
#include <functional>

namespace norvane::devserver::org {

namespace {

const QString kPositions = QStringLiteral("org_positions");
const QString kPeople = QStringLiteral("people");

stub::Response orgRefusal(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

QJsonObject directoryOf(const QJsonObject &p)
{
    return p.value(QLatin1String("directory")).toObject();
}

// Null, a missing key and a value that isn't a number all give 0, which stands for "none"; callers
// test for > 0 or look the id up.
qint64 idIn(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toInteger() : 0;
}

QString nameOf(const QJsonObject &p)
{
    const QString name = p.value(QLatin1String("full_name")).toString();
    return name.isEmpty() ? p.value(QLatin1String("username")).toString() : name;
}

QHash<qint64, QJsonObject> positionsById(const ViewContext &c)
{
    QHash<qint64, QJsonObject> out;
    for (const QJsonValue &v : c.store.all(kPositions))
        out.insert(idIn(v.toObject(), "id"), v.toObject());
    return out;
}

QString labelOf(const QJsonObject &position)
{
    // The title is shown first and the name stands in when it is empty; createPosition() and
    // updatePosition() set both to the same text.
    const QString title = position.value(QLatin1String("title")).toString();
    return title.isEmpty() ? position.value(QLatin1String("name")).toString() : title;
}

QList<QJsonObject> activePeople(const ViewContext &c)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : c.store.all(kPeople)) {
        const QJsonObject p = v.toObject();
        // A person without an is_active field counts as active.
        if (p.value(QLatin1String("is_active")).toBool(true))
            out << p;
    }
    return out;
}

bool isAdmin(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(kPeople)) {
        const QJsonObject p = v.toObject();
        // An empty creator matches nobody, so a request without a user is never an
        // administrator's, even if some record has an empty username.
        if (p.value(QLatin1String("username")).toString() != c.creator || c.creator.isEmpty())
            continue;
        // The first record with the username decides: a super user, or the ADMIN role in the
        // directory.
        return p.value(QLatin1String("is_superuser")).toBool() ||
               directoryOf(p).value(QLatin1String("crm_role_name")).toString() == QLatin1String("ADMIN");
    }
    return false;
}

// The ids under personId by the reporting lines.
QSet<qint64> under(const QList<QJsonObject> &people, qint64 personId)
{
    // Maps each manager id to the people who name it; people without a manager land under 0.
    QHash<qint64, QList<qint64>> below;
    for (const QJsonObject &p : people)
        below[idIn(directoryOf(p), "reports_to_id")] << idIn(p, "id");
    QSet<qint64> out;
    // Walks the lines level by level from personId. If 2 reports to 1 and 3 to 2, the result for 1
    // is {2, 3}.
    QList<qint64> queue{personId};
    while (!queue.isEmpty()) {
        for (qint64 id : below.value(queue.takeFirst())) {
            // Skipping ids already found, and the start itself, lets the walk end even if the
            // stored lines contain a loop.
            if (id != personId && !out.contains(id)) {
                out.insert(id);
                queue << id;
            }
        }
    }
    return out;
}

QJsonObject personJson(const QJsonObject &p, const QHash<qint64, QJsonObject> &positions,
                       const QHash<qint64, QJsonObject> &byId, int directReports)
{
    const QJsonObject dir = directoryOf(p);
    const qint64 level = idIn(dir, "position_id");
    const qint64 boss = idIn(dir, "reports_to_id");
    // An id counts only if it resolves. byId holds active people, so a manager who is inactive or
    // gone is shown as no manager, and chart() then treats the person as having none.
    const bool hasLevel = level > 0 && positions.contains(level);
    const bool hasBoss = boss > 0 && byId.contains(boss);
    const QJsonValue label = hasLevel ? QJsonValue(labelOf(positions.value(level))) : QJsonValue::Null;
    return QJsonObject{
        {QStringLiteral("id"), idIn(p, "id")},
        {QStringLiteral("name"), p.value(QLatin1String("full_name")).toString().isEmpty()
                                     ? QJsonValue::Null
                                     : QJsonValue(p.value(QLatin1String("full_name")))},
        {QStringLiteral("username"), p.value(QLatin1String("username"))},
        {QStringLiteral("level"), label},
        {QStringLiteral("level_name"), label},
        {QStringLiteral("level_id"), hasLevel ? QJsonValue(level) : QJsonValue::Null},
        {QStringLiteral("is_admin_tier"),
         hasLevel && positions.value(level).value(QLatin1String("is_admin_tier")).toBool()},
        {QStringLiteral("reports_to_id"), hasBoss ? QJsonValue(boss) : QJsonValue::Null},
        {QStringLiteral("reports_to_name"), hasBoss ? QJsonValue(nameOf(byId.value(boss))) : QJsonValue::Null},
        {QStringLiteral("direct_reports"), directReports},
    };
}

// One request's view of the organisation, read from the store once. It holds copies, so a write
// doesn't show in it and setPerson() builds a second one afterwards.
struct Org
{
    QHash<qint64, QJsonObject> positions;
    QList<QJsonObject> people;
    QHash<qint64, QJsonObject> byId;
    // Manager id to the ids of direct reports, for active people whose manager is active too.
    QHash<qint64, QList<qint64>> below;
};

Org orgOf(const ViewContext &c)
{
    Org o;
    o.positions = positionsById(c);
    o.people = activePeople(c);
    // byId has to be complete before the second loop, since a person may be stored ahead of their
    // manager and the link would otherwise be dropped.
    for (const QJsonObject &p : std::as_const(o.people))
        o.byId.insert(idIn(p, "id"), p);
    for (const QJsonObject &p : std::as_const(o.people)) {
        const qint64 boss = idIn(directoryOf(p), "reports_to_id");
        if (boss > 0 && o.byId.contains(boss))
            o.below[boss] << idIn(p, "id");
    }
    return o;
}

} // namespace

stub::Response ladder(const ViewContext &c)
{
    QList<QJsonObject> levels;
    for (const QJsonValue &v : c.store.all(kPositions))
        levels << v.toObject();
    // Levels with the same parent get the same rank from createPosition(), so the id settles ties
    // and keeps the order steady between requests.
    std::sort(levels.begin(), levels.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const int ra = a.value(QLatin1String("rank")).toInt(), rb = b.value(QLatin1String("rank")).toInt();
        return ra != rb ? ra < rb : idIn(a, "id") < idIn(b, "id");
    });
    QJsonArray out;
    for (const QJsonObject &l : levels)
        out << l;
    return stub::Response::json(200, QJsonObject{{QStringLiteral("levels"), out}});
}

stub::Response people(const ViewContext &c)
{
    const Org o = orgOf(c);
    const QString term = c.request.query.queryItemValue(QStringLiteral("q")).trimmed().toLower();
    QJsonArray out;
    for (const QJsonObject &p : o.people) {
        // The count of direct reports comes from the whole snapshot, so a search narrows the rows
        // without changing the figures in them.
        const QJsonObject row = personJson(p, o.positions, o.byId, o.below.value(idIn(p, "id")).size());
        // An empty term keeps everyone; otherwise it may occur anywhere in the shown name or the
        // username, in either case.
        if (!term.isEmpty() && !nameOf(p).toLower().contains(term) &&
            !p.value(QLatin1String("username")).toString().toLower().contains(term))
            continue;
        out << row;
    }
    return stub::Response::json(200, out);
}

stub::Response chart(const ViewContext &c)
{
    const Org o = orgOf(c);
    // A std::function held by reference, so that the lambda can call itself for the children.
    std::function<QJsonObject(qint64)> node = [&](qint64 id) {
        const QJsonObject p = o.byId.value(id);
        const QJsonObject row = personJson(p, o.positions, o.byId, o.below.value(id).size());
        QJsonObject n{{QStringLiteral("id"), id},
                      {QStringLiteral("name"), row.value(QLatin1String("name"))},
                      {QStringLiteral("username"), row.value(QLatin1String("username"))},
                      {QStringLiteral("level"), row.value(QLatin1String("level"))},
                      {QStringLiteral("direct_reports"), o.below.value(id).size()}};
        QJsonArray kids;
        // Each person has one manager, and the walk starts from people without one, so it can't
        // enter a loop and the recursion ends.
        for (qint64 k : o.below.value(id))
            kids << node(k);
        n.insert(QStringLiteral("children"), kids);
        return n;
    };
    QJsonArray roots, unassigned;
    for (const QJsonObject &p : o.people) {
        const qint64 id = idIn(p, "id");
        const QJsonObject row = personJson(p, o.positions, o.byId, o.below.value(id).size());
        // personJson() writes null for a level or manager that didn't resolve, so a number here
        // means that it exists.
        const bool hasLevel = row.value(QLatin1String("level_id")).isDouble();
        const bool hasBoss = row.value(QLatin1String("reports_to_id")).isDouble();
        // Unassigned needs all three to be missing: someone without a level or manager who has
        // reports is still a root, or their team would vanish from the chart. People with a
        // manager are skipped here, as they appear under that manager's node.
        if (!hasLevel && !hasBoss && o.below.value(id).isEmpty())
            unassigned << row;
        else if (!hasBoss)
            roots << node(id);
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("chart"), roots},
                                                 {QStringLiteral("unassigned"), unassigned}});
}

stub::Response managerOptions(const ViewContext &c)
{
    const qint64 personId = c.ids.value(0);
    const Org o = orgOf(c);
    if (!o.byId.contains(personId))
        return orgRefusal(404, QStringLiteral("Not found"));
    // The person and everyone below them are left out, directly or through others, since
    // setPerson() would refuse them as a loop.
    const QSet<qint64> below = under(o.people, personId);
    QJsonArray out;
    for (const QJsonObject &p : o.people) {
        const qint64 id = idIn(p, "id");
        if (id == personId || below.contains(id))
            continue;
        const qint64 level = idIn(directoryOf(p), "position_id");
        // Without a level both level and rank are null, but the person can still be picked as a
        // manager.
        const bool hasLevel = o.positions.contains(level);
        out << QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("name"), nameOf(p)},
                           {QStringLiteral("username"), p.value(QLatin1String("username"))},
                           {QStringLiteral("level"), hasLevel ? QJsonValue(labelOf(o.positions.value(level))) : QJsonValue::Null},
                           {QStringLiteral("rank"), hasLevel ? o.positions.value(level).value(QLatin1String("rank")) : QJsonValue::Null}};
    }
    return stub::Response::json(200, out);
}

stub::Response setPerson(const ViewContext &c)
{
    if (!isAdmin(c))
        return orgRefusal(403, QStringLiteral("Only an administrator can change levels and reporting lines."));
    const qint64 personId = c.ids.value(0);
    const auto found = c.store.find(kPeople, personId);
    if (!found)
        return orgRefusal(404, QStringLiteral("Not found"));
    // Holds for administrators as well, and comes after the lookup because the path has an id and
    // the creator is a username.
    if (found->value(QLatin1String("username")).toString() == c.creator)
        return orgRefusal(403, QStringLiteral("You can't change your own level or manager."));
    const QJsonObject body = c.request.json().toObject();
    // Starts from the stored directory because the update writes the object back whole; keys not
    // touched here, such as crm_role_name, have to be carried over.
    QJsonObject dir = directoryOf(*found);
    const Org o = orgOf(c);
    // A key left out of the body leaves the field alone, while null clears it.
    if (body.contains(QLatin1String("position_id"))) {
        const QJsonValue v = body.value(QLatin1String("position_id"));
        // A value that isn't a number reads as 0 and is looked up like any other id.
        if (!v.isNull() && !o.positions.contains(v.toInteger()))
            return orgRefusal(400, QStringLiteral("Unknown level."));
        dir.insert(QStringLiteral("position_id"), v.isNull() ? QJsonValue::Null : QJsonValue(v.toInteger()));
    }
    if (body.contains(QLatin1String("reports_to_id"))) {
        const QJsonValue v = body.value(QLatin1String("reports_to_id"));
        if (!v.isNull()) {
            const qint64 boss = v.toInteger();
            if (!o.byId.contains(boss))
                return orgRefusal(400, QStringLiteral("Unknown manager."));
            // If 3 reports to 2 and 2 to 1, making 3 the manager of 1 would close a circle, so it
            // is refused; making 1 the direct manager of 3 is fine.
            if (boss == personId || under(o.people, personId).contains(boss))
                return stub::Response::json(400, QJsonObject{{QStringLiteral("error"),
                    nameOf(o.byId.value(boss)) + QStringLiteral(" reports to ") + nameOf(*found) +
                        QStringLiteral(", so they can't be their manager: that would make a loop.")}});
        }
        dir.insert(QStringLiteral("reports_to_id"), v.isNull() ? QJsonValue::Null : QJsonValue(v.toInteger()));
    }
    // Both fields are validated before this single write, so a refused manager also leaves a level
    // sent with it unsaved.
    const auto updated = c.store.update(kPeople, personId, {{QStringLiteral("directory"), dir}});
    // Read again so that the answer is built from the stored state after the change.
    const Org after = orgOf(c);
    return stub::Response::json(200, personJson(*updated, after.positions, after.byId,
                                                after.below.value(personId).size()));
}

stub::Response createPosition(const ViewContext &c)
{
    if (!isAdmin(c))
        return orgRefusal(403, QStringLiteral("Only an administrator can change levels."));
    const QJsonObject body = c.request.json().toObject();
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("A level needs a name.")}});
    // A new level always goes under an existing one; a parent_id left out reads as 0.
    const auto parent = c.store.find(kPositions, body.value(QLatin1String("parent_id")).toInteger());
    if (!parent)
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Unknown parent level.")}});
    // The rank follows from the parent, one below it: under a level of rank 2 the new one gets 3.
    // is_system is false, so the level can later be deleted and have its full access changed.
    QJsonObject record{{QStringLiteral("name"), name},
                       {QStringLiteral("title"), name},
                       {QStringLiteral("designation"), body.value(QLatin1String("designation")).toString()},
                       {QStringLiteral("portal"), body.value(QLatin1String("portal"))},
                       {QStringLiteral("rank"), parent->value(QLatin1String("rank")).toInt() + 1},
                       {QStringLiteral("parent_id"), idIn(*parent, "id")},
                       {QStringLiteral("is_system"), false},
                       {QStringLiteral("is_admin_tier"), body.value(QLatin1String("is_admin_tier")).toBool()},
                       {QStringLiteral("role_id"), QJsonValue::Null}};
    return stub::Response::json(201, c.store.create(kPositions, record, c.request.header("Idempotency-Key")));
}

stub::Response updatePosition(const ViewContext &c)
{
    if (!isAdmin(c))
        return orgRefusal(403, QStringLiteral("Only an administrator can change levels."));
    const qint64 id = c.ids.value(0);
    const auto found = c.store.find(kPositions, id);
    if (!found)
        return orgRefusal(404, QStringLiteral("Not found"));
    const QJsonObject body = c.request.json().toObject();
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("A level needs a name.")}});
    // The name is needed in each update, and a designation left out is stored as empty. Rank and
    // parent stay as they are.
    QJsonObject changes{{QStringLiteral("name"), name},
                        {QStringLiteral("title"), name},
                        {QStringLiteral("designation"), body.value(QLatin1String("designation")).toString()}};
    if (body.contains(QLatin1String("is_admin_tier"))) {
        // On a built-in level the mere presence of the key is refused, even with the value it
        // already has, so a client has to leave it out to rename one.
        if (found->value(QLatin1String("is_system")).toBool())
            return stub::Response::json(400, QJsonObject{{QStringLiteral("error"),
                QStringLiteral("Full access is locked on a built-in level.")}});
        changes.insert(QStringLiteral("is_admin_tier"), body.value(QLatin1String("is_admin_tier")).toBool());
    }
    return stub::Response::json(200, *c.store.update(kPositions, id, changes));
}

stub::Response deletePosition(const ViewContext &c)
{
    if (!isAdmin(c))
        return orgRefusal(403, QStringLiteral("Only an administrator can change levels."));
    const qint64 id = c.ids.value(0);
    const auto found = c.store.find(kPositions, id);
    if (!found)
        return orgRefusal(404, QStringLiteral("Not found"));
    if (found->value(QLatin1String("is_system")).toBool())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("A built-in level can't be deleted.")}});
    // Sub-levels hold this id as parent_id and would point to nothing once it is gone.
    for (const QJsonValue &v : c.store.all(kPositions)) {
        if (idIn(v.toObject(), "parent_id") == id)
            return stub::Response::json(400, QJsonObject{{QStringLiteral("error"),
                QStringLiteral("This level has sub-levels; move them first.")}});
    }
    // Reads the whole people collection rather than activePeople(), so an inactive person on the
    // level also blocks the deletion.
    for (const QJsonValue &v : c.store.all(kPeople)) {
        if (idIn(directoryOf(v.toObject()), "position_id") == id)
            return stub::Response::json(400, QJsonObject{{QStringLiteral("error"),
                QStringLiteral("People are on this level; move them first.")}});
    }
    c.store.remove(kPositions, id);
    // 204 means success without content, so the response is built without a JSON body.
    stub::Response gone;
    gone.status = 204;
    return gone;
}

} // namespace norvane::devserver::org
