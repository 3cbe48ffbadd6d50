/*
 * Answers the account, company and owner-transfer requests of the development backend from the
 * record store. Handlers read the records they need, refuse with a status and a JSON text while
 * nothing has been written yet, and only then change the store. A person's record nests most of
 * its fields under "directory" (level, LMS role) and "account" (manager, department, company), so
 * a change reads the nested object, edits the copy and writes it back whole. Transfers leave a
 * record of each field they moved, and the undo works from that record alone. Creating calls and
 * transfers also look at the Idempotency-Key header, so that a repeated request is not treated as
 * a new one.
 */
#include "user_account_views.h"

#include <QJsonArray>
#include <QSet>

namespace norvane::devserver::users {

namespace {

const QString kPeople = QStringLiteral("people");

// The text goes out under "detail". The refusals in create use "error" instead, so a client of
// that call has to read the other key.
stub::Response refuse(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

// Scans the whole table and compares exactly, so case matters and the first match wins. It serves
// two purposes: finding the caller's own record from c.creator, and finding out whether a new
// username is taken.
std::optional<QJsonObject> personNamed(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(kPeople))
        if (v.toObject().value(QLatin1String("username")).toString() == username)
            return v.toObject();
    return std::nullopt;
}

// Takes the optional as it comes from a lookup, so a caller with no record in the people table
// simply counts as not super. A record without the flag reads as false too.
bool isSuper(const std::optional<QJsonObject> &p)
{
    return p && p->value(QLatin1String("is_superuser")).toBool();
}

// Gives an empty string when "directory" or its level is missing or is not a string. The filters
// below rely on that: an empty level means the person manages nobody and is not offered as a
// manager.
QString levelOf(const QJsonObject &p)
{
    return p.value(QLatin1String("directory")).toObject().value(QLatin1String("level")).toString();
}

} // namespace

// Builds the edit form's data in three parts: the person's own fields flattened into "user", the
// choices in "dropdowns", and the permission switches beside them. Nothing is written; the objects
// edited here are copies.
stub::Response detail(const ViewContext &c)
{
    const std::optional<QJsonObject> p = c.store.find(kPeople, c.ids.value(0));
    if (!p)
        return refuse(404, QStringLiteral("Not found."));
    QJsonObject account = p->value(QLatin1String("account")).toObject();
    // take() removes the key from the local copy while reading it, as the switches are answered at
    // the top level of the response and not as part of the user.
    const QJsonValue canEdit = account.take(QStringLiteral("can_edit_permissions"));
    QJsonObject user{{QStringLiteral("username"), p->value(QLatin1String("username"))},
                     {QStringLiteral("full_name"), p->value(QLatin1String("full_name"))},
                     {QStringLiteral("allowed_portals"), p->value(QLatin1String("portals"))},
                     {QStringLiteral("is_active"), p->value(QLatin1String("is_active"))},
                     {QStringLiteral("level"), levelOf(*p).isEmpty() ? QJsonValue() : QJsonValue(levelOf(*p))}};
    // A missing field has to be turned into null by hand: inserting an undefined value into a
    // QJsonObject drops the key, and the form would then get no "department" at all instead of an
    // empty one.
    for (const char *key : {"organisation", "managed_product", "reports_to", "department", "designation", "sub_role"})
        user.insert(QLatin1String(key), account.value(QLatin1String(key)).isUndefined() ? QJsonValue() : account.value(QLatin1String(key)));
    // toArray() gives an empty array for a missing or null field, so these four keys are present
    // as lists whatever the account holds.
    for (const char *key : {"additional_departments", "data_scopes", "extra_permissions", "revoked_permissions"})
        user.insert(QLatin1String(key), account.value(QLatin1String(key)).toArray());
    // Unlike the fields above, this key is left out when the account has none, so absent and null
    // stay distinguishable to the client.
    if (account.contains(QLatin1String("crm_role")))
        user.insert(QStringLiteral("crm_role"), account.value(QLatin1String("crm_role")));
    // The fixed choices are kept as one record, of which the first is used; with none stored the
    // form still gets its managers and organisations. The record's id is store bookkeeping and is
    // taken out before the two computed lists are added.
    const QJsonArray lists = c.store.all(QStringLiteral("user_dropdowns"));
    QJsonObject dropdowns = lists.isEmpty() ? QJsonObject() : lists.first().toObject();
    dropdowns.remove(QStringLiteral("id"));
    // Managers: the people who manage (everyone but executives and people without a level).
    QJsonArray managers;
    for (const QJsonValue &v : c.store.all(kPeople)) {
        const QJsonObject m = v.toObject();
        const QString level = levelOf(m);
        // A record without "is_active" counts as active. The last test leaves out the person being
        // edited, so nobody is offered as their own manager.
        if (level.isEmpty() || level == QLatin1String("Executive") || level == QLatin1String("USER") ||
            !m.value(QLatin1String("is_active")).toBool(true) || m.value(QLatin1String("id")) == p->value(QLatin1String("id")))
            continue;
        QJsonObject row{{QStringLiteral("id"), m.value(QLatin1String("id"))},
                        {QStringLiteral("name"), m.value(QLatin1String("full_name"))},
                        {QStringLiteral("username"), m.value(QLatin1String("username"))},
                        {QStringLiteral("level"), level}};
        // The key is added only for a numeric manager id. The people list of createForm differs
        // here: it sends the key with null.
        const QJsonValue up = m.value(QLatin1String("account")).toObject().value(QLatin1String("reports_to"));
        if (up.isDouble())
            row.insert(QStringLiteral("reports_to_id"), up);
        managers.append(row);
    }
    dropdowns.insert(QStringLiteral("managers"), managers);
    QJsonArray orgs;
    for (const QJsonValue &v : c.store.all(QStringLiteral("organisations")))
        orgs.append(v);
    dropdowns.insert(QStringLiteral("organisations"), orgs);
    // A stored object of permission switches is passed on as it is. When the account has none, or
    // something other than an object, all three portals are answered as editable.
    return stub::Response::json(200, QJsonObject{{QStringLiteral("user"), user},
                                                 {QStringLiteral("dropdowns"), dropdowns},
                                                 {QStringLiteral("can_edit_permissions"),
                                                  canEdit.isObject() ? canEdit
                                                                     : QJsonObject{{QStringLiteral("CRM"), true},
                                                                                   {QStringLiteral("HRMS"), true},
                                                                                   {QStringLiteral("LMS"), true}}}});
}

// Changes only what the request names: a key that is absent leaves the stored value alone, while a
// key sent as null is written as null and so clears it. The answer is a message, not the changed
// record.
stub::Response update(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    // The person is named in the body, not in the path. A missing or non-numeric "user_id" reads
    // as 0 and is looked up like any other id.
    const std::optional<QJsonObject> p = c.store.find(kPeople, body.value(QLatin1String("user_id")).toInteger());
    if (!p)
        return refuse(404, QStringLiteral("Not found."));
    // The caller is found by username. If the table has no such person, isSuper gives false and a
    // super user's account stays closed to them.
    if (isSuper(p) && !isSuper(personNamed(c.store, c.creator)))
        return refuse(403, QStringLiteral("A super user can only be changed by another super user."));
    // The request and the record use different names here: "allowed_portals" is stored as
    // "portals", which detail maps back the other way.
    QJsonObject changes;
    if (body.contains(QLatin1String("allowed_portals")))
        changes.insert(QStringLiteral("portals"), body.value(QLatin1String("allowed_portals")));
    if (body.contains(QLatin1String("is_active")))
        changes.insert(QStringLiteral("is_active"), body.value(QLatin1String("is_active")));
    // Starting from the stored object keeps the directory keys the request doesn't mention.
    // Building a fresh one from the body would lose the LMS role whenever only the level is sent.
    QJsonObject directory = p->value(QLatin1String("directory")).toObject();
    if (body.contains(QLatin1String("level")))
        directory.insert(QStringLiteral("level"), body.value(QLatin1String("level")));
    if (body.contains(QLatin1String("lms_role")))
        directory.insert(QStringLiteral("lms_role"), body.value(QLatin1String("lms_role")));
    changes.insert(QStringLiteral("directory"), directory);
    QJsonObject account = p->value(QLatin1String("account")).toObject();
    // Only these keys are copied into the account; anything else in the body is ignored. The
    // company is not among them, as personOrganisation changes it after checking that the company
    // exists.
    for (const char *key : {"reports_to", "department", "designation", "additional_departments", "sub_role",
                            "data_scopes", "managed_product", "crm_role", "assigned_tl_id"})
        if (body.contains(QLatin1String(key)))
            account.insert(QLatin1String(key), body.value(QLatin1String(key)));
    changes.insert(QStringLiteral("account"), account);
    c.store.update(kPeople, p->value(QLatin1String("id")).toInteger(), changes);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("message"), QStringLiteral("User updated")}});
}

// Refusals come in a fixed order: unknown person 404, super user touched by someone who is not one
// 403, own account 400. The record is removed only after all three have passed.
stub::Response remove(const ViewContext &c)
{
    const std::optional<QJsonObject> p = c.store.find(kPeople, c.ids.value(0));
    if (!p)
        return refuse(404, QStringLiteral("Not found."));
    if (isSuper(p) && !isSuper(personNamed(c.store, c.creator)))
        return refuse(403, QStringLiteral("A super user can only be changed by another super user."));
    // This is also what stops a super user from deleting themselves, since the check above lets
    // super users through.
    if (p->value(QLatin1String("username")).toString() == c.creator)
        return refuse(400, QStringLiteral("You cannot delete your own account."));
    c.store.remove(kPeople, p->value(QLatin1String("id")).toInteger());
    return stub::Response::bytes(204, {}, "application/json");
}

namespace {

// The rule for who can be reported to or take over clients: active, with a level, and neither
// "Executive" nor "USER". A missing "is_active" counts as active. The manager list in detail
// spells out the same conditions itself, so a new level has to be considered in both places.
bool manages(const QJsonObject &p)
{
    const QString level = levelOf(p);
    return p.value(QLatin1String("is_active")).toBool(true) && !level.isEmpty() &&
           level != QLatin1String("Executive") && level != QLatin1String("USER");
}

// Turns anything that is not a number into null, so the key is present on each row of the create
// form and its reader needs only one check.
QJsonValue reportsTo(const QJsonObject &p)
{
    const QJsonValue up = p.value(QLatin1String("account")).toObject().value(QLatin1String("reports_to"));
    return up.isDouble() ? up : QJsonValue(QJsonValue::Null);
}

} // namespace

// Gives the form the possible managers and the caller's own id, so that the client can tell which
// of them is the caller. "me" is null when the caller's username has no person record.
stub::Response createForm(const ViewContext &c)
{
    QJsonArray people;
    for (const QJsonValue &v : c.store.all(kPeople)) {
        const QJsonObject p = v.toObject();
        if (!manages(p))
            continue;
        people.append(QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                                  {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                                  {QStringLiteral("level"), levelOf(p)},
                                  {QStringLiteral("reports_to_id"), reportsTo(p)}});
    }
    const std::optional<QJsonObject> me = personNamed(c.store, c.creator);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("me"), me ? me->value(QLatin1String("id")) : QJsonValue()},
                                                 {QStringLiteral("people"), people}});
}

// Adds a person in the nested shape the other handlers read. Username and password must both be
// given, but the password is only tested for being present; it is not put into the record.
stub::Response create(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString username = body.value(QLatin1String("username")).toString().trimmed();
    if (username.isEmpty() || body.value(QLatin1String("password")).toString().isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Username and password are required")}});
    // A taken username is refused unless this request's key was used before. On a retry the name
    // exists because the first attempt created it: the first POST for "asha" creates her, and the
    // same POST again finds her, sees the used key and goes on to the store instead of answering
    // 400.
    if (personNamed(c.store, username) && c.store.keyUsed(QStringLiteral("create-user"), c.request.header("Idempotency-Key")) == false)
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("Username already exists")}});
    const QString lmsRole = body.value(QLatin1String("lms_role")).toString();
    // The team leader comes in as a person id but is stored by username. If the id is missing, not
    // a number or matches nobody, the name stays empty and the record gets no "lms_team_leader"
    // key.
    QString leader;
    if (const QJsonValue tl = body.value(QLatin1String("assigned_tl_id")); tl.isDouble())
        if (const std::optional<QJsonObject> p = c.store.find(kPeople, tl.toInteger()))
            leader = p->value(QLatin1String("username")).toString();
    QJsonObject account;
    for (const char *key : {"organisation", "reports_to", "department", "designation", "additional_departments",
                            "sub_role", "managed_product", "crm_role"})
        if (body.contains(QLatin1String(key)))
            account.insert(QLatin1String(key), body.value(QLatin1String(key)));
    // "is_active" and "is_superuser" are fixed here, so the body can't set either of them. A blank
    // LMS role is stored as null in both places that hold it. "crm_role" and "hrms_role" are
    // copied from the body unchecked, and when one is missing its value is undefined and Qt leaves
    // the key out.
    QJsonObject person{{QStringLiteral("username"), username},
                       {QStringLiteral("full_name"), body.value(QLatin1String("full_name")).toString()},
                       {QStringLiteral("email"), body.value(QLatin1String("email")).toString()},
                       {QStringLiteral("portals"), body.value(QLatin1String("allowed_portals")).toArray()},
                       {QStringLiteral("is_active"), true},
                       {QStringLiteral("is_superuser"), false},
                       {QStringLiteral("directory"),
                        QJsonObject{{QStringLiteral("level"), body.value(QLatin1String("level")).toString()},
                                    {QStringLiteral("lms_role"), lmsRole.isEmpty() ? QJsonValue() : QJsonValue(lmsRole)}}},
                       {QStringLiteral("impersonation"),
                        QJsonObject{{QStringLiteral("organisation"), QStringLiteral("Head Office")},
                                    {QStringLiteral("crm_role"), body.value(QLatin1String("crm_role"))},
                                    {QStringLiteral("hrms_role"), body.value(QLatin1String("hrms_role"))},
                                    {QStringLiteral("lms_role"), lmsRole.isEmpty() ? QJsonValue() : QJsonValue(lmsRole)},
                                    {QStringLiteral("last_login"), QJsonValue::Null},
                                    {QStringLiteral("can_impersonate"), true},
                                    {QStringLiteral("blocked_reason"), QJsonValue::Null}}},
                       {QStringLiteral("account"), account}};
    if (!leader.isEmpty())
        person.insert(QStringLiteral("lms_team_leader"), leader);
    // The key is marked as used only after the checks, so a refused request can be corrected and
    // sent again under the same key. Marking it before the username check would make that check
    // pass for each request.
    c.store.useKey(QStringLiteral("create-user"), c.request.header("Idempotency-Key"));
    const QJsonObject made = c.store.create(kPeople, person, c.request.header("Idempotency-Key"));
    return stub::Response::json(201, QJsonObject{{QStringLiteral("id"), made.value(QLatin1String("id"))},
                                                 {QStringLiteral("username"), username},
                                                 {QStringLiteral("message"), QStringLiteral("User created")}});
}

namespace {

const QString kOwners = QStringLiteral("client_owners");
const QString kTransfers = QStringLiteral("owner_transfers");
// Each pair is the field of a "client_owners" record that holds a person's id, and the label shown
// for it. The order here is the order of the roles in the preview.
const QList<QPair<QString, QString>> kOwnerRoles{{QStringLiteral("rm"), QStringLiteral("RM")},
                                                 {QStringLiteral("service_manager"), QStringLiteral("Service Manager")}};

} // namespace

namespace {

const QString kOrgs = QStringLiteral("organisations");

// People without a numeric company belong to company 1. Listing, moving and deleting all go
// through this, so such people show up under company 1 and have to be moved before it can be
// deleted.
qint64 orgOfPerson(const QJsonObject &p)
{
    const QJsonValue v = p.value(QLatin1String("account")).toObject().value(QLatin1String("organisation"));
    return v.isDouble() ? v.toInteger() : 1;
}

} // namespace

// An unknown person also gives 1, so the result can't be used to tell whether the person exists.
qint64 organisationOf(const RecordStore &store, qint64 personId)
{
    const std::optional<QJsonObject> p = store.find(kPeople, personId);
    return p ? orgOfPerson(*p) : 1;
}

// Gives an empty string for an unknown company, so callers can put the result straight into an
// answer.
QString organisationName(const RecordStore &store, qint64 organisation)
{
    const std::optional<QJsonObject> o = store.find(kOrgs, organisation);
    return o ? o->value(QLatin1String("name")).toString() : QString();
}

stub::Response organisations(const ViewContext &c)
{
    return stub::Response::json(200, c.store.all(kOrgs));
}

stub::Response organisationCreate(const ViewContext &c)
{
    const QString name = c.request.json().toObject().value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty())
        return refuse(400, QStringLiteral("Enter a name."));
    // Names are compared without regard to case, so "Blue River" and "blue river" clash. As with
    // usernames, a repeated request with a used key is let through, because the match it finds is
    // the company it created itself.
    for (const QJsonValue &v : c.store.all(kOrgs))
        if (v.toObject().value(QLatin1String("name")).toString().compare(name, Qt::CaseInsensitive) == 0 &&
            !c.store.keyUsed(QStringLiteral("org-create"), c.request.header("Idempotency-Key")))
            return refuse(400, QStringLiteral("A company of this name exists."));
    // The code is made of the words' first letters: "blue river trading" gives "BRT".
    // SkipEmptyParts is needed, as a double space would otherwise yield an empty word and at(0)
    // would read past its end.
    QString code;
    for (const QString &word : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        code += word.at(0).toUpper();
    c.store.useKey(QStringLiteral("org-create"), c.request.header("Idempotency-Key"));
    const QJsonObject made = c.store.create(kOrgs, QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("code"), code}},
                                            c.request.header("Idempotency-Key"));
    return stub::Response::json(201, made);
}

// Only the name is passed to the store, so a renamed company keeps the code made from its first
// name. The store's empty result for an unknown id becomes the 404.
stub::Response organisationUpdate(const ViewContext &c)
{
    const QString name = c.request.json().toObject().value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty())
        return refuse(400, QStringLiteral("Enter a name."));
    const std::optional<QJsonObject> saved = c.store.update(kOrgs, c.ids.value(0), QJsonObject{{QStringLiteral("name"), name}});
    return saved ? stub::Response::json(200, *saved) : refuse(404, QStringLiteral("Not found."));
}

// Deletes a company after moving its people to the one named in "reassign_to". That field matters
// only when there are people to move; an empty company is deleted without it.
stub::Response organisationDelete(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    if (!c.store.find(kOrgs, id))
        return refuse(404, QStringLiteral("Not found."));
    const QJsonValue to = c.request.json().toObject().value(QLatin1String("reassign_to"));
    QList<qint64> members;
    for (const QJsonValue &v : c.store.all(kPeople))
        if (orgOfPerson(v.toObject()) == id)
            members.append(v.toObject().value(QLatin1String("id")).toInteger());
    // The target must be a number, another company and an existing one. All of this is settled
    // before the first person is moved, so a refusal leaves everybody where they were.
    if (!members.isEmpty() && (!to.isDouble() || to.toInteger() == id || !c.store.find(kOrgs, to.toInteger())))
        return refuse(400, QStringLiteral("Move its people to another company first."));
    // The ids were read from the same table just above, which is why the lookup is used without a
    // check. People with no company set get one written here: deleting company 1 with reassign_to
    // 3 stores 3 in their accounts.
    for (const qint64 person : members) {
        QJsonObject account = c.store.find(kPeople, person)->value(QLatin1String("account")).toObject();
        account.insert(QStringLiteral("organisation"), to.toInteger());
        c.store.update(kPeople, person, QJsonObject{{QStringLiteral("account"), account}});
    }
    // Removed last, so that no person points at a company that is already gone.
    c.store.remove(kOrgs, id);
    return stub::Response::bytes(204, {}, "application/json");
}

stub::Response organisationPeople(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    const std::optional<QJsonObject> org = c.store.find(kOrgs, id);
    if (!org)
        return refuse(404, QStringLiteral("Not found."));
    QJsonArray users;
    for (const QJsonValue &v : c.store.all(kPeople)) {
        const QJsonObject p = v.toObject();
        // Inactive people are left out of this list but still count as members in
        // organisationDelete, so a company shown without people can still refuse to be deleted.
        if (orgOfPerson(p) == id && p.value(QLatin1String("is_active")).toBool(true))
            users.append(QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                                     {QStringLiteral("full_name"), p.value(QLatin1String("full_name"))},
                                     {QStringLiteral("username"), p.value(QLatin1String("username"))}});
    }
    QJsonObject answer = *org;
    answer.insert(QStringLiteral("users"), users);
    return stub::Response::json(200, answer);
}

// Moves one person by rewriting the account with the new company and the rest of its fields as
// they were. The unknown person is reported before the unknown company.
stub::Response personOrganisation(const ViewContext &c)
{
    const std::optional<QJsonObject> p = c.store.find(kPeople, c.ids.value(0));
    const QJsonValue to = c.request.json().toObject().value(QLatin1String("organisation"));
    if (!p)
        return refuse(404, QStringLiteral("Not found."));
    if (!to.isDouble() || !c.store.find(kOrgs, to.toInteger()))
        return refuse(400, QStringLiteral("Pick a company."));
    QJsonObject account = p->value(QLatin1String("account")).toObject();
    account.insert(QStringLiteral("organisation"), to.toInteger());
    c.store.update(kPeople, c.ids.value(0), QJsonObject{{QStringLiteral("account"), account}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("organisation"), to},
                                                 {QStringLiteral("organisation_name"), organisationName(c.store, to.toInteger())}});
}

// Shows what a transfer from this person would touch, per role and in total, and who could take
// over. It changes nothing.
stub::Response transferPreview(const ViewContext &c)
{
    const qint64 from = c.request.query.queryItemValue(QStringLiteral("from_user")).toLongLong();
    QJsonArray roles;
    // Sets of ids, because one party can name the same person in both roles. If party 5 has person
    // 7 as RM and as service manager, each role counts one client but the total is 1, not 2.
    QSet<qint64> clients, associates;
    for (const auto &[field, label] : kOwnerRoles) {
        int roleClients = 0, roleAssociates = 0;
        QJsonArray sample;
        for (const QJsonValue &v : c.store.all(kOwners)) {
            const QJsonObject o = v.toObject();
            if (o.value(field).toInteger() != from)
                continue;
            // Any kind other than "associate" counts as a client, a missing kind included.
            // transfer splits the parties the same way, so its counts match the preview's.
            const bool associate = o.value(QLatin1String("kind")).toString() == QLatin1String("associate");
            (associate ? roleAssociates : roleClients) += 1;
            (associate ? associates : clients).insert(o.value(QLatin1String("id")).toInteger());
            // Up to three names per role, taken in stored order, as examples for the reader.
            if (sample.size() < 3)
                sample.append(o.value(QLatin1String("name")));
        }
        // Roles in which the person holds nobody are left out, so an empty list means there is
        // nothing to hand over.
        if (roleClients + roleAssociates > 0)
            roles.append(QJsonObject{{QStringLiteral("field"), field}, {QStringLiteral("label"), label},
                                     {QStringLiteral("clients"), roleClients}, {QStringLiteral("associates"), roleAssociates},
                                     {QStringLiteral("sample"), sample}});
    }
    QJsonArray candidates;
    for (const QJsonValue &v : c.store.all(kPeople)) {
        const QJsonObject p = v.toObject();
        // On top of the usual rule for managers, the person handing over and anyone at level
        // "ADMIN" are not offered.
        if (!manages(p) || p.value(QLatin1String("id")).toInteger() == from || levelOf(p) == QLatin1String("ADMIN"))
            continue;
        candidates.append(QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                                      {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                                      {QStringLiteral("login_id"), p.value(QLatin1String("username"))},
                                      {QStringLiteral("role_name"), levelOf(p)}});
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("total_clients"), clients.size()},
                                                 {QStringLiteral("total_associates"), associates.size()},
                                                 {QStringLiteral("roles"), roles},
                                                 {QStringLiteral("candidates"), candidates}});
}

// Gives each role's parties to the person chosen for that role and records the moves for
// undoTransfer. "assignments" maps a field of the owner record to the new person's id, for example
// {"rm": 9}.
stub::Response transfer(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const qint64 from = body.value(QLatin1String("from_user")).toInteger();
    const QJsonObject assignments = body.value(QLatin1String("assignments")).toObject();
    if (assignments.isEmpty())
        return refuse(400, QStringLiteral("Pick who takes each role."));
    // Every assignment is checked before any record is touched, so one bad choice refuses the
    // whole transfer and no role is moved halfway.
    for (auto it = assignments.begin(); it != assignments.end(); ++it) {
        const std::optional<QJsonObject> to = c.store.find(kPeople, it.value().toInteger());
        if (!to || !manages(*to) || it.value().toInteger() == from)
            return refuse(400, QStringLiteral("Pick an active person for %1.").arg(it.key()));
    }
    const QString scope = QStringLiteral("owner-transfer");
    const QByteArray key = c.request.header("Idempotency-Key");
    // A request whose key is on an earlier transfer gets that transfer's stored answer. Running it
    // again would find nobody left under "from_user" and answer zero counts. Requests without a
    // key skip this and run as new.
    for (const QJsonValue &v : c.store.all(kTransfers))
        if (!key.isEmpty() && v.toObject().value(QLatin1String("key")).toString() == QString::fromLatin1(key))
            return stub::Response::json(200, v.toObject().value(QLatin1String("answer")));
    QSet<qint64> clients, associates;
    QJsonArray moves;
    for (const QJsonValue &v : c.store.all(kOwners)) {
        const QJsonObject o = v.toObject();
        QJsonObject changes;
        // Collects all matching roles of one party into a single update, with one move noted per
        // field. With assignments {"rm": 9, "service_manager": 11} and a party that has 7 in both,
        // handing over from 7 gives two moves but counts one client.
        for (auto it = assignments.begin(); it != assignments.end(); ++it)
            if (o.value(it.key()).toInteger() == from) {
                changes.insert(it.key(), it.value());
                moves.append(QJsonObject{{QStringLiteral("owner"), o.value(QLatin1String("id"))}, {QStringLiteral("field"), it.key()}});
            }
        if (changes.isEmpty())
            continue;
        (o.value(QLatin1String("kind")).toString() == QLatin1String("associate") ? associates : clients)
            .insert(o.value(QLatin1String("id")).toInteger());
        c.store.update(kOwners, o.value(QLatin1String("id")).toInteger(), changes);
    }
    // Stored in two steps because the answer contains the id that the store gives this record. The
    // update below then adds the answer and the key, which the check for repeated requests reads.
    const QJsonObject made = c.store.create(kTransfers, QJsonObject{{QStringLiteral("from_user"), from},
                                                                    {QStringLiteral("moves"), moves},
                                                                    {QStringLiteral("undone"), false}});
    const QJsonObject answer{{QStringLiteral("clients"), clients.size()},
                             {QStringLiteral("associates"), associates.size()},
                             {QStringLiteral("transfer_id"), made.value(QLatin1String("id"))}};
    c.store.update(kTransfers, made.value(QLatin1String("id")).toInteger(),
                   QJsonObject{{QStringLiteral("answer"), answer}, {QStringLiteral("key"), QString::fromLatin1(key)}});
    Q_UNUSED(scope);
    return stub::Response::json(200, answer);
}

// Puts the original person back into the fields listed in the transfer's moves. Fields the
// transfer did not change are not in that list and stay as they are.
stub::Response undoTransfer(const ViewContext &c)
{
    const std::optional<QJsonObject> t = c.store.find(kTransfers, c.ids.value(0));
    if (!t)
        return refuse(404, QStringLiteral("Not found."));
    // A second undo would write the old person back again, over whatever has been assigned since
    // the first one.
    if (t->value(QLatin1String("undone")).toBool())
        return refuse(400, QStringLiteral("This transfer is already undone."));
    const qint64 from = t->value(QLatin1String("from_user")).toInteger();
    // A move of {owner 5, field "rm"} from person 7 sets party 5's "rm" to 7 again. A party moved
    // in both roles has two entries and is updated twice.
    for (const QJsonValue &m : t->value(QLatin1String("moves")).toArray())
        c.store.update(kOwners, m.toObject().value(QLatin1String("owner")).toInteger(),
                       QJsonObject{{m.toObject().value(QLatin1String("field")).toString(), from}});
    c.store.update(kTransfers, c.ids.value(0), QJsonObject{{QStringLiteral("undone"), true}});
    // The counts are those stored with the transfer, not recounted, so the undo reports the same
    // numbers as the transfer did.
    const QJsonObject answer = t->value(QLatin1String("answer")).toObject();
    return stub::Response::json(200, QJsonObject{{QStringLiteral("clients"), answer.value(QLatin1String("clients"))},
                                                 {QStringLiteral("associates"), answer.value(QLatin1String("associates"))}});
}

} // namespace norvane::devserver::users
