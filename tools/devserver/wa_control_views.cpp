/*
 * Answers the WhatsApp feature controls, usage report, insight, ads and welcome requests of the
 * development server, with the record store as the only lasting state. Handlers take a
 * ViewContext, read or update records through its store and build a JSON response. Feature records
 * hold bare person ids and role tokens; featureOf turns them into the shape clients see, and
 * access works out one person's standing on each feature. The writing handlers build their answer
 * after the update, so a client gets the stored state back. Texts marked with the engine "rules"
 * are fixed sentences picked by simple conditions.
 */
#include "wa_control_views.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <cmath>

namespace norvane::devserver::wa_control {

namespace {

// Collection names for the record store. Feature records refer to rows of the people collection by
// id, and to roles by the token kept in the roles collection.
const QString kFeatures = QStringLiteral("wa_ctl_features");
const QString kPeople = QStringLiteral("people");
const QString kRoles = QStringLiteral("wa_ctl_roles");
const QString kInsights = QStringLiteral("wa_ctl_insights");
const QString kAdReports = QStringLiteral("wa_ctl_ad_reports");
const QString kCodes = QStringLiteral("wa_ctl_ad_codes");
const QString kMetaAds = QStringLiteral("wa_ctl_meta_ads");
const QString kWelcome = QStringLiteral("wa_ctl_welcome");
// The modules admin starts from; a module found on a feature but not listed here is still added
// there. The report builds its own order instead.
const QStringList kModules{QStringLiteral("LMS"), QStringLiteral("CRM"), QStringLiteral("HRMS"),
                           QStringLiteral("CORE")};

// Every refusal in these handlers goes through here, so an error body has the single key "detail"
// whatever the status.
stub::Response detail(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

// A body that is empty, not valid JSON or not an object comes back as an empty object, so callers
// see missing keys rather than a parse error and refuse through their own checks, such as an
// unknown feature key.
QJsonObject body(const ViewContext &c)
{
    return QJsonDocument::fromJson(c.request.body).object();
}

// Reads a JSON array as ids. A missing value or one that isn't an array gives an empty list, and
// an element that isn't a whole number becomes 0. It needs the stored form of a feature: on the
// expanded person objects made by featureOf each entry would turn into 0.
QList<qint64> ids(const QJsonValue &v)
{
    QList<qint64> out;
    for (const QJsonValue &x : v.toArray())
        out.append(x.toInteger());
    return out;
}

// A person of the people table as the feature controls show them.
QJsonObject personOf(const RecordStore &store, qint64 id)
{
    const std::optional<QJsonObject> p = store.find(kPeople, id);
    // An id with no row still gives an object, holding just the id, so a feature's lists keep
    // their length after expansion. The report relies on that when it counts grants and blocks.
    if (!p)
        return QJsonObject{{QStringLiteral("id"), id}};
    // A field the row lacks is left out of the result, because QJsonObject doesn't keep undefined
    // values.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), p->value(QLatin1String("full_name"))},
                       {QStringLiteral("username"), p->value(QLatin1String("username"))},
                       {QStringLiteral("level"), p->value(QLatin1String("directory")).toObject().value(QLatin1String("level"))},
                       {QStringLiteral("portals"), p->value(QLatin1String("portals"))}};
}

// The feature roles a person of the people table holds, from their LMS role.
QStringList rolesOf(const QJsonObject &person)
{
    // A missing directory or lms_role reads as an empty string, which falls through to no roles at
    // all.
    const QString lms = person.value(QLatin1String("directory")).toObject().value(QLatin1String("lms_role")).toString();
    if (lms == u"ADMIN" || lms == u"TL")
        return {lms};
    // Two LMS roles share one feature role, so ticking EXECUTIVE on a feature covers both OFFICER
    // and USER, while ADMIN and TL keep their own names.
    if (lms == u"OFFICER" || lms == u"USER")
        return {QStringLiteral("EXECUTIVE")};
    return {};
}

// The people the controls list: the active ones of the people table.
QList<QJsonObject> activePeople(const RecordStore &store)
{
    QList<QJsonObject> out;
    // A row without is_active counts as active here, whereas a feature without is_active counts as
    // off in reachOf and access.
    for (const QJsonValue &v : store.all(kPeople))
        if (v.toObject().value(QLatin1String("is_active")).toBool(true))
            out.append(v.toObject());
    return out;
}

// True when the person's mapped role is among the feature's allowed_roles. The comparison uses the
// mapped name: an OFFICER passes with ["EXECUTIVE"] but not with ["OFFICER"]. A person with no
// mapped role never passes.
bool roleTicked(const QJsonObject &feature, const QJsonObject &person)
{
    const QJsonArray allowed = feature.value(QLatin1String("allowed_roles")).toArray();
    for (const QString &r : rolesOf(person))
        if (allowed.contains(r))
            return true;
    return false;
}

// Who can use a feature now: people granted it, or holding a ticked role, and not blocked.
int reachOf(const RecordStore &store, const QJsonObject &f)
{
    if (!f.value(QLatin1String("is_active")).toBool())
        return 0;
    const QList<qint64> allowed = ids(f.value(QLatin1String("allowed_users")));
    const QList<qint64> blocked = ids(f.value(QLatin1String("blocked_users")));
    int n = 0;
    // Walks the active people rather than the grant list, so a grant to an inactive or unknown
    // person adds nothing, and someone both granted and holding a ticked role counts once. With
    // people 1, 2 and 3 active, 1 granted, 2 and 3 holding a ticked role and 3 blocked, the reach
    // is 2.
    for (const QJsonObject &p : activePeople(store)) {
        const qint64 id = p.value(QLatin1String("id")).toInteger();
        // The block is tested first because it outranks both a grant and a role, the same order
        // access uses.
        if (blocked.contains(id))
            continue;
        if (allowed.contains(id) || roleTicked(f, p))
            ++n;
    }
    return n;
}

// Turns a stored feature into the one sent to clients: ids become person objects and the reach is
// added. The result is for output only; writing it back to the store would replace the id lists
// that ids() needs.
QJsonObject featureOf(const RecordStore &store, const QJsonObject &record)
{
    QJsonObject f = record;
    QJsonArray allowed, blocked;
    for (qint64 id : ids(record.value(QLatin1String("allowed_users"))))
        allowed.append(personOf(store, id));
    for (qint64 id : ids(record.value(QLatin1String("blocked_users"))))
        blocked.append(personOf(store, id));
    f.insert(QStringLiteral("allowed_users"), allowed);
    f.insert(QStringLiteral("blocked_users"), blocked);
    // Reach is computed from the untouched record, not from f, whose lists by now hold objects
    // instead of ids.
    f.insert(QStringLiteral("reach"), reachOf(store, record));
    return f;
}

// Scans the features and returns the first whose key matches exactly, case included. Callers turn
// an empty result into a 400.
std::optional<QJsonObject> featureByKey(const RecordStore &store, const QString &key)
{
    for (const QJsonValue &v : store.all(kFeatures))
        if (v.toObject().value(QLatin1String("key")).toString() == key)
            return v.toObject();
    return std::nullopt;
}

// Builds one person's view of every feature, with the reason they do or don't have it. An id
// without a row is treated as a person with no roles; the handlers that call this refuse such ids
// with a 404 beforehand.
QJsonObject access(const RecordStore &store, qint64 userId)
{
    const QJsonObject p = store.find(kPeople, userId).value_or(QJsonObject());
    QJsonArray features;
    for (const QJsonValue &v : store.all(kFeatures)) {
        const QJsonObject f = v.toObject();
        const bool granted = ids(f.value(QLatin1String("allowed_users"))).contains(userId);
        const bool blocked = ids(f.value(QLatin1String("blocked_users"))).contains(userId);
        const bool byRole = roleTicked(f, p);
        const bool on = f.value(QLatin1String("is_active")).toBool();
        // The first reason that applies wins: off, blocked, person, role, then none. Someone
        // granted a feature that is switched off gets "off", and someone who is blocked but holds
        // a ticked role gets "blocked".
        QString source = QStringLiteral("none");
        if (!on)
            source = QStringLiteral("off");
        else if (blocked)
            source = QStringLiteral("blocked");
        else if (granted)
            source = QStringLiteral("person");
        else if (byRole)
            source = QStringLiteral("role");
        QJsonObject out = featureOf(store, f);
        // Just two sources mean access, a personal grant or a role. The three flags that follow
        // are sent as they are, so a client can still see a grant or block that the source hides,
        // for example on a feature that is off.
        out.insert(QStringLiteral("allowed"), source == u"person" || source == u"role");
        out.insert(QStringLiteral("source"), source);
        out.insert(QStringLiteral("granted"), granted);
        out.insert(QStringLiteral("blocked"), blocked);
        out.insert(QStringLiteral("by_role"), byRole);
        features.append(out);
    }
    QJsonArray labels;
    // Labels come from the role records by token; a role without a record adds no label, though it
    // still counts for access.
    for (const QString &r : rolesOf(p))
        for (const QJsonValue &role : store.all(kRoles))
            if (role.toObject().value(QLatin1String("token")).toString() == r)
                labels.append(role.toObject().value(QLatin1String("label")));
    return {{QStringLiteral("person"), personOf(store, userId)},
            {QStringLiteral("role_labels"), labels},
            {QStringLiteral("features"), features}};
}

// Picks the record whose days equals the "days" query value. A missing or non-numeric value is
// read as 0, and when no record has that period the result is an empty object, which the callers
// still send with status 200.
QJsonObject forPeriod(const RecordStore &store, const QString &collection, const ViewContext &c)
{
    const int days = QUrlQuery(c.request.query).queryItemValue(QStringLiteral("days")).toInt();
    for (const QJsonValue &v : store.all(collection))
        if (v.toObject().value(QLatin1String("days")).toInt() == days) {
            QJsonObject o = v.toObject();
            // The id and the period are how the record is found, not part of the figures, so they
            // are taken off the copy before it is sent.
            o.remove(QStringLiteral("id"));
            o.remove(QStringLiteral("days"));
            return o;
        }
    return {};
}

} // namespace

// Refuses without looking at the request, as noRight does, so the choice of who receives this
// answer has to be made before the call.
stub::Response ownerOnly(const ViewContext &)
{
    return detail(403, QStringLiteral("Only the owner (root) account can change WhatsApp features."));
}

stub::Response noRight(const ViewContext &)
{
    return detail(403, QStringLiteral("You don't have access to this WhatsApp tool."));
}

// Groups the expanded features by module and counts them in the same pass, then splits the role
// records into current and legacy options.
stub::Response admin(const ViewContext &c)
{
    QHash<QString, QJsonArray> byModule;
    QStringList order = kModules;
    int total = 0, active = 0, live = 0, liveActive = 0, overrides = 0;
    for (const QJsonValue &v : c.store.all(kFeatures)) {
        const QJsonObject f = v.toObject();
        // A feature without a module is filed under CORE; the report uses the same default, so
        // both place it alike.
        const QString module = f.value(QLatin1String("module")).toString(QStringLiteral("CORE"));
        if (!order.contains(module))
            order.append(module);
        byModule[module].append(featureOf(c.store, f));
        ++total;
        const bool on = f.value(QLatin1String("is_active")).toBool();
        const bool built = f.value(QLatin1String("live")).toBool();
        // The flags add as 0 or 1. "active" and "live" are counted independently, and live_active
        // takes the features that are both: with one on and built, one on only and one built only,
        // the counts are 2, 2 and 1.
        active += on;
        live += built;
        liveActive += on && built;
        // Counts list entries, not distinct people: one person granted on three features adds 3.
        overrides += f.value(QLatin1String("allowed_users")).toArray().size() +
                     f.value(QLatin1String("blocked_users")).toArray().size();
    }
    QJsonObject modules;
    // A module with no features is left out of the answer, even when it is one of the fixed names.
    for (const QString &m : order)
        if (byModule.contains(m))
            modules.insert(m, byModule.value(m));
    QJsonArray roles, legacy;
    for (const QJsonValue &r : c.store.all(kRoles)) {
        const QJsonObject o{{QStringLiteral("token"), r.toObject().value(QLatin1String("token"))},
                            {QStringLiteral("label"), r.toObject().value(QLatin1String("label"))}};
        (r.toObject().value(QLatin1String("legacy")).toBool() ? legacy : roles).append(o);
    }
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("modules"), modules},
                         {QStringLiteral("role_options"), roles},
                         {QStringLiteral("legacy_role_options"), legacy},
                         {QStringLiteral("counts"),
                          QJsonObject{{QStringLiteral("total"), total},
                                      {QStringLiteral("active"), active},
                                      {QStringLiteral("live"), live},
                                      {QStringLiteral("live_active"), liveActive},
                                      {QStringLiteral("people_overrides"), overrides}}}});
}

// Changes a feature named by its key. A list sent here takes the place of the whole stored list,
// unlike personAction, which moves one person and keeps the others.
stub::Response patch(const ViewContext &c)
{
    const QJsonObject b = body(c);
    const std::optional<QJsonObject> f = featureByKey(c.store, b.value(QLatin1String("key")).toString());
    if (!f)
        return detail(400, QStringLiteral("Unknown feature"));
    QJsonObject changes;
    // Only these four fields are taken from the body; anything else in it, such as a name or an
    // id, is ignored. A field that is absent isn't put into the changes, while one sent as false
    // or an empty list is.
    for (const char *k : {"is_active", "allowed_roles", "allowed_users", "blocked_users"})
        if (b.contains(QLatin1String(k)))
            changes.insert(QLatin1String(k), b.value(QLatin1String(k)));
    const qint64 id = f->value(QLatin1String("id")).toInteger();
    const std::optional<QJsonObject> saved = c.store.update(kFeatures, id, changes);
    return stub::Response::json(200, featureOf(c.store, *saved));
}

stub::Response people(const ViewContext &c)
{
    // The query and both compared fields are lowercased, so the search ignores case and matches
    // any part of the full name or username. An empty query lists all active people.
    const QString q = QUrlQuery(c.request.query).queryItemValue(QStringLiteral("q")).toLower();
    QJsonArray out;
    for (const QJsonObject &p : activePeople(c.store)) {
        if (!q.isEmpty() && !p.value(QLatin1String("full_name")).toString().toLower().contains(q) &&
            !p.value(QLatin1String("username")).toString().toLower().contains(q))
            continue;
        out.append(personOf(c.store, p.value(QLatin1String("id")).toInteger()));
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("people"), out}});
}

stub::Response person(const ViewContext &c)
{
    // The emptiness test must come first, since first() may not be called on an empty list.
    if (c.ids.isEmpty() || !c.store.find(kPeople, c.ids.first()))
        return detail(404, QStringLiteral("Not found"));
    return stub::Response::json(200, access(c.store, c.ids.first()));
}

// Grants, blocks or clears one person on one feature, then returns their full access view. An
// unknown person gives a 404 before the body is read; an unknown feature or action gives a 400 and
// changes nothing.
stub::Response personAction(const ViewContext &c)
{
    if (c.ids.isEmpty() || !c.store.find(kPeople, c.ids.first()))
        return detail(404, QStringLiteral("Not found"));
    const qint64 user = c.ids.first();
    const QJsonObject b = body(c);
    const std::optional<QJsonObject> f = featureByKey(c.store, b.value(QLatin1String("key")).toString());
    const QString action = b.value(QLatin1String("action")).toString();
    if (!f || !QStringList{QStringLiteral("grant"), QStringLiteral("block"), QStringLiteral("clear")}.contains(action))
        return detail(400, QStringLiteral("Unknown feature or action"));
    QList<qint64> allowed = ids(f->value(QLatin1String("allowed_users")));
    QList<qint64> blocked = ids(f->value(QLatin1String("blocked_users")));
    // Taking the person out of both lists first keeps them in at most one and prevents duplicates
    // when an action is repeated. With allowed [4, 7] and blocked [9], blocking 7 gives [4] and
    // [9, 7]; "clear" stops after the removal, which leaves the person to their role.
    allowed.removeAll(user);
    blocked.removeAll(user);
    if (action == u"grant")
        allowed.append(user);
    if (action == u"block")
        blocked.append(user);
    QJsonArray a, bl;
    for (qint64 id : allowed)
        a.append(id);
    for (qint64 id : blocked)
        bl.append(id);
    // Both lists are written in one update, so a move from one to the other isn't stored half
    // done.
    c.store.update(kFeatures, f->value(QLatin1String("id")).toInteger(),
                   QJsonObject{{QStringLiteral("allowed_users"), a},
                               {QStringLiteral("blocked_users"), bl}});
    // access reads the features again, so the answer includes the change just stored. A grant on a
    // feature that is off still shows the source "off".
    return stub::Response::json(200, access(c.store, user));
}

stub::Response insights(const ViewContext &c)
{
    return stub::Response::json(200, forPeriod(c.store, kInsights, c));
}

// Only the report depends on the requested period; the codes and Meta ads are sent in full
// whatever the days value.
stub::Response ads(const ViewContext &c)
{
    QJsonObject report = forPeriod(c.store, kAdReports, c);
    // The codes and Meta ads are the records, so writes show at once.
    QJsonArray codes;
    for (const QJsonValue &v : c.store.all(kCodes)) {
        QJsonObject code = v.toObject();
        const QString ref = code.value(QLatin1String("code")).toString();
        // The text and link are derived on each request and added to a copy, so editing a code's
        // message is enough to change them. The message "Hello" with code "AB1" gives "Hello (Ref:
        // AB1)".
        code.insert(QStringLiteral("ready_text"),
                    code.value(QLatin1String("message")).toString() + QStringLiteral(" (Ref: ") + ref + QLatin1Char(')'));
        code.insert(QStringLiteral("link"), QStringLiteral("https://wa.brevanta.example/r/") + ref);
        codes.append(code);
    }
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("report"), report},
                         {QStringLiteral("codes"), codes},
                         {QStringLiteral("meta_ads"), c.store.all(kMetaAds)},
                         {QStringLiteral("channels"),
                          QJsonArray{QJsonObject{{QStringLiteral("value"), QStringLiteral("GOOGLE")},
                                                 {QStringLiteral("label"), QStringLiteral("Google Ads")}},
                                     QJsonObject{{QStringLiteral("value"), QStringLiteral("META")},
                                                 {QStringLiteral("label"), QStringLiteral("Meta Ads")}},
                                     QJsonObject{{QStringLiteral("value"), QStringLiteral("OTHER")},
                                                 {QStringLiteral("label"), QStringLiteral("Other")}}}}});
}

// Counts the stored ads with and without a campaign name and writes nothing. A missing name counts
// as unnamed, so the two figures add up to all ads.
stub::Response metaRefresh(const ViewContext &c)
{
    int named = 0, unnamed = 0;
    for (const QJsonValue &v : c.store.all(kMetaAds))
        (v.toObject().value(QLatin1String("campaign_name")).toString().isEmpty() ? unnamed : named)++;
    return stub::Response::json(200, QJsonObject{{QStringLiteral("ads_named"), named},
                                                 {QStringLiteral("unnamed"), unnamed}});
}

// The settings are the first record of their collection, sent without its id. An empty collection
// gives an empty object with status 200, whereas welcomeSave answers 404 because it has no record
// to update.
stub::Response welcome(const ViewContext &c)
{
    const QJsonArray all = c.store.all(kWelcome);
    QJsonObject s = all.isEmpty() ? QJsonObject() : all.first().toObject();
    s.remove(QStringLiteral("id"));
    return stub::Response::json(200, s);
}

stub::Response welcomeSave(const ViewContext &c)
{
    const QJsonArray all = c.store.all(kWelcome);
    if (all.isEmpty())
        return detail(404, QStringLiteral("Not found"));
    const QJsonObject b = body(c);
    const QJsonValue id = b.value(QLatin1String("template_id"));
    QJsonObject changes{{QStringLiteral("template_id"), id},
                        {QStringLiteral("body"), b.value(QLatin1String("body"))}};
    QJsonValue tpl = QJsonValue::Null;
    // The template is looked up among the record's own known_templates, so the stored copy matches
    // the chosen id. A null id chooses none; without the isNull test it would read as 0 and could
    // match an entry that has no id. An id that isn't known is saved with a null template.
    for (const QJsonValue &t : all.first().toObject().value(QLatin1String("known_templates")).toArray())
        if (!id.isNull() && t.toObject().value(QLatin1String("id")).toInteger() == id.toInteger())
            tpl = t;
    changes.insert(QStringLiteral("template"), tpl);
    c.store.update(kWelcome, all.first().toObject().value(QLatin1String("id")).toInteger(), changes);
    // Answers through welcome so that a save and a read return the same shape, taken from the
    // store after the update.
    return welcome(c);
}

// Builds the report in three steps: usage from the insight record, then one pass over the features
// for warnings, live features, module totals and people counts, and finally, for a POST, a short
// text on top. Without a 30-day record usage stays an empty object.
stub::Response report(const ViewContext &c)
{
    // Usage is the 30-day insight; every other figure comes from the feature records.
    QJsonObject usage;
    for (const QJsonValue &v : c.store.all(kInsights))
        if (v.toObject().value(QLatin1String("days")).toInt() == 30) {
            const QJsonObject i = v.toObject();
            const QJsonObject d = i.value(QLatin1String("delivery")).toObject();
            // The total includes failed messages, as both rates are shares of it. SENT 10,
            // DELIVERED 50, READ 30 and FAILED 7 give 97: the read rate is 3000 / 97, cut to 30,
            // and the failed rate is 7000 / 97, rounded to 72 and divided by 10 for 7.2. A total
            // of 0 gives 0 for both instead of a division by zero.
            const int sent = d.value(QLatin1String("SENT")).toInt() + d.value(QLatin1String("DELIVERED")).toInt() +
                             d.value(QLatin1String("READ")).toInt() + d.value(QLatin1String("FAILED")).toInt();
            const int failed = d.value(QLatin1String("FAILED")).toInt();
            QJsonArray trend;
            for (const QJsonValue &day : i.value(QLatin1String("series")).toArray())
                trend.append(QJsonObject{{QStringLiteral("date"), day.toObject().value(QLatin1String("date"))},
                                         {QStringLiteral("in"), day.toObject().value(QLatin1String("in"))},
                                         {QStringLiteral("out"), day.toObject().value(QLatin1String("team"))}});
            usage = {{QStringLiteral("days"), 30}, {QStringLiteral("sent"), sent},
                     {QStringLiteral("by_bot"), i.value(QLatin1String("bot")).toObject().value(QLatin1String("started"))},
                     {QStringLiteral("received"), i.value(QLatin1String("messages")).toObject().value(QLatin1String("in"))},
                     {QStringLiteral("contacts"), i.value(QLatin1String("chats")).toObject().value(QLatin1String("total"))},
                     {QStringLiteral("read_rate"), sent ? d.value(QLatin1String("READ")).toInt() * 100 / sent : 0},
                     {QStringLiteral("delivered"), d.value(QLatin1String("DELIVERED"))},
                     {QStringLiteral("failed"), failed},
                     {QStringLiteral("failed_rate"), sent ? std::round(failed * 1000.0 / sent) / 10 : 0.0},
                     {QStringLiteral("bot_started"), i.value(QLatin1String("bot")).toObject().value(QLatin1String("started"))},
                     {QStringLiteral("bot_qualified"), i.value(QLatin1String("bot")).toObject().value(QLatin1String("qualified"))},
                     {QStringLiteral("trend"), trend}};
        }
    QJsonArray attention, live;
    QHash<QString, QJsonObject> modules;
    // QHash has no fixed order, so this list remembers the modules as they first appear and
    // moduleList follows it.
    QStringList order;
    int granted = 0, blocked = 0, withPeople = 0;
    for (const QJsonValue &v : c.store.all(kFeatures)) {
        const QJsonObject f = featureOf(c.store, v.toObject());
        const bool on = f.value(QLatin1String("is_active")).toBool();
        const bool built = f.value(QLatin1String("live")).toBool();
        const bool system = f.value(QLatin1String("scope")).toString() == u"system";
        const int reach = f.value(QLatin1String("reach")).toInt();
        // At most one warning per feature, and none for one that is off. Not being built comes
        // first, so a feature that is on, unbuilt and without reach is reported just as not built.
        // System-scope features are exempt from the reach warning.
        if (on && !built)
            attention.append(QJsonObject{{QStringLiteral("level"), QStringLiteral("warn")}, {QStringLiteral("key"), f.value(QLatin1String("key"))},
                                         {QStringLiteral("title"), f.value(QLatin1String("name")).toString() + QStringLiteral(" is on but not built")},
                                         {QStringLiteral("detail"), QStringLiteral("Nothing in the app reads this switch yet.")}});
        else if (on && !system && reach == 0)
            attention.append(QJsonObject{{QStringLiteral("level"), QStringLiteral("danger")}, {QStringLiteral("key"), f.value(QLatin1String("key"))},
                                         {QStringLiteral("title"), f.value(QLatin1String("name")).toString() + QStringLiteral(" reaches nobody")},
                                         {QStringLiteral("detail"), QStringLiteral("Tick a role or grant a person.")}});
        if (built)
            live.append(QJsonObject{{QStringLiteral("key"), f.value(QLatin1String("key"))}, {QStringLiteral("name"), f.value(QLatin1String("name"))},
                                    {QStringLiteral("is_active"), on}, {QStringLiteral("scope"), f.value(QLatin1String("scope"))},
                                    {QStringLiteral("reach"), reach}});
        const QString m = f.value(QLatin1String("module")).toString(QStringLiteral("CORE"));
        if (!order.contains(m))
            order.append(m);
        // operator[] creates an empty object on a module's first feature, and a missing counter
        // reads as 0, so the totals need no setup. The reference lets the inserts change the
        // stored object directly.
        QJsonObject &mo = modules[m];
        mo.insert(QStringLiteral("module"), m);
        mo.insert(QStringLiteral("total"), mo.value(QLatin1String("total")).toInt() + 1);
        mo.insert(QStringLiteral("active"), mo.value(QLatin1String("active")).toInt() + (on ? 1 : 0));
        mo.insert(QStringLiteral("live"), mo.value(QLatin1String("live")).toInt() + (built ? 1 : 0));
        // These lists hold expanded persons, but their sizes equal those of the stored id lists,
        // as each id gives one object.
        const int g = f.value(QLatin1String("allowed_users")).toArray().size();
        const int b = f.value(QLatin1String("blocked_users")).toArray().size();
        granted += g;
        blocked += b;
        // Adds 1 for a feature with any grant or block, however many people it names.
        withPeople += (g + b) > 0;
    }
    QJsonArray moduleList;
    for (const QString &m : order)
        moduleList.append(modules.value(m));
    QJsonObject out{{QStringLiteral("usage"), usage},
                    {QStringLiteral("attention"), attention},
                    {QStringLiteral("config"), c.store.all(QStringLiteral("wa_ctl_config"))},
                    {QStringLiteral("live_features"), live},
                    {QStringLiteral("modules"), moduleList},
                    {QStringLiteral("people"), QJsonObject{{QStringLiteral("granted"), granted},
                                                           {QStringLiteral("blocked"), blocked},
                                                           {QStringLiteral("features_with_people"), withPeople}}},
                    {QStringLiteral("recent_changes"), c.store.all(QStringLiteral("wa_ctl_changes"))}};
    // A GET and a POST share all the figures above; a POST also gets the insight, in Hindi when
    // lang is "hi" and in English for any other value. Two warnings give "2 things need a look."
    if (c.request.method == "POST") {
        const bool hi = body(c).value(QLatin1String("lang")).toString() == u"hi";
        out.insert(QStringLiteral("insight"),
                   QJsonObject{{QStringLiteral("engine"), QStringLiteral("rules")},
                               {QStringLiteral("headline"),
                                QString::number(attention.size()) +
                                    (hi ? QStringLiteral(" cheezein dekhni hain.") : QStringLiteral(" things need a look."))},
                               {QStringLiteral("recommendations"),
                                QJsonArray{hi ? QStringLiteral("Jo switch banaya nahi gaya, use band karein.")
                                              : QStringLiteral("Switch off what is not built yet."),
                                           hi ? QStringLiteral("Har feature par ek role tick karein.")
                                              : QStringLiteral("Tick a role on every feature that is on.")}}});
    }
    return stub::Response::json(200, out);
}

// Answers with a fixed sentence and chooses just the feature keys. A question containing "bot" in
// any case selects features with "bot" in their name; every other question selects those with
// "inbox". If none match, the list is empty and the status is still 200.
stub::Response ask(const ViewContext &c)
{
    const QString q = body(c).value(QLatin1String("question")).toString().toLower();
    QJsonArray keys;
    for (const QJsonValue &v : c.store.all(kFeatures)) {
        const QJsonObject f = v.toObject();
        const QString name = f.value(QLatin1String("name")).toString().toLower();
        if (q.contains(QStringLiteral("bot")) ? name.contains(QStringLiteral("bot")) : name.contains(QStringLiteral("inbox")))
            keys.append(f.value(QLatin1String("key")));
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("engine"), QStringLiteral("rules")},
                                                 {QStringLiteral("answer"), QStringLiteral("Open the switch below, turn it on and tick the roles that should get it.")},
                                                 {QStringLiteral("features"), keys}});
}

// Describes one feature from its record plus fixed sentences. The lang value switches just the
// audience and cost texts; the name and description are sent as stored, and the status note
// depends on whether the feature is built, not on whether it is on.
stub::Response explain(const ViewContext &c)
{
    const QJsonObject b = body(c);
    const std::optional<QJsonObject> f = featureByKey(c.store, b.value(QLatin1String("key")).toString());
    if (!f)
        return detail(400, QStringLiteral("Unknown feature"));
    const bool hi = b.value(QLatin1String("lang")).toString() == u"hi";
    const bool built = f->value(QLatin1String("live")).toBool();
    return stub::Response::json(200, QJsonObject{
        {QStringLiteral("summary"), f->value(QLatin1String("name"))},
        {QStringLiteral("what_it_does"), f->value(QLatin1String("description"))},
        {QStringLiteral("who_should_get_it"), hi ? QStringLiteral("Jo log leads se baat karte hain.") : QStringLiteral("The people who talk to leads.")},
        {QStringLiteral("when_to_use"), QString()},
        {QStringLiteral("example"), QString()},
        {QStringLiteral("cost_and_risk"), hi ? QStringLiteral("Har message ka Meta charge lagta hai.") : QStringLiteral("Meta charges for each template message.")},
        {QStringLiteral("status_note"), built ? QStringLiteral("The app acts on this switch.") : QStringLiteral("Saved, but nothing uses it yet.")},
        {QStringLiteral("live"), built},
        {QStringLiteral("engine"), QStringLiteral("rules")}});
}

} // namespace norvane::devserver::wa_control
