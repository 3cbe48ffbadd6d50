/*
 * Answers the lead routes of the development backend out of the record store, which holds all the
 * state the views share. A write such as update or lost first passes writeRefusal, which checks
 * the right and then whether the caller sees the lead; after that it changes the "leads" record
 * and, for the status steps, notes and calls, adds an entry to "leads_events". guarded and
 * leadGuarded put such checks in front of another view that the route names under "then". Lists
 * are narrowed by lead_scope on the stored usernames before shownLead changes the names for
 * display. lmsTeam supplies the people pickers and the default holder in create.
 */
#include "lead_views.h"

#include "lead_scope.h"
#include "payment_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace norvane::devserver::leads {

namespace {

const QString kLeads = QStringLiteral("leads");
const QString kEvents = QStringLiteral("leads_events");

// The text goes under "error", while the 403 and 404 answers carry theirs under "detail", so a
// client has to read both keys.
stub::Response error(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("error"), text}});
}

stub::Response notFound()
{
    return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
}

// The lead a path names: leads/{id}/... or lead-notes/{id}/.
qint64 leadOf(const ViewContext &c)
{
    // A path without an id gives 0, which then goes to the store lookup like any other id. In
    // handOver the same first id names a person, not a lead.
    return c.ids.isEmpty() ? 0 : c.ids.first();
}

// Looks the signed-in username up in the people table. With no match the username doubles as the
// full name and there is no "id" key, so code that reads the id gets an undefined value.
QJsonObject caller(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() == c.creator)
            return QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                               {QStringLiteral("username"), c.creator},
                               {QStringLiteral("full_name"), p.value(QLatin1String("full_name"))}};
    }
    return QJsonObject{{QStringLiteral("username"), c.creator}, {QStringLiteral("full_name"), c.creator}};
}

QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// The author is stored as a small copy of id, username and full name, so the entry holds its
// author without a link to the people table. The time is the moment of the call, in UTC.
void addEvent(const ViewContext &c, qint64 lead, const QString &type, const QString &title,
              const QString &description)
{
    c.store.create(kEvents, QJsonObject{{QStringLiteral("lead"), lead},
                                        {QStringLiteral("event_type"), type},
                                        {QStringLiteral("title"), title},
                                        {QStringLiteral("description"), description},
                                        {QStringLiteral("reference_id"), QJsonValue::Null},
                                        {QStringLiteral("created_by"), caller(c)},
                                        {QStringLiteral("created_at"), now()}});
}

// The write-only ids of a lead's body name people: the lead keeps them as {id, username}
// ("assigned_to", "assigned_tl"; null for a null id). False when an id names nobody.
bool namePeople(const RecordStore &store, QJsonObject *body)
{
    // Both write keys go through the same steps. The body is changed in place and may be half
    // converted when the result is false, so a caller must drop it then and not save it.
    for (const auto &[write, field] : {std::pair{"assigned_user_id_write", "assigned_to"},
                                       std::pair{"assigned_tl_id_write", "assigned_tl"}}) {
        // An absent key leaves the field out of the body, so an update does not touch the stored
        // person; a key that is present with null puts null there and clears the person.
        if (!body->contains(QLatin1String(write)))
            continue;
        // take removes the write-only key as it reads it, which keeps it out of the record when
        // update saves this body.
        const QJsonValue who = body->take(QLatin1String(write));
        QJsonValue person = QJsonValue::Null;
        for (const QJsonValue &v : store.all(QStringLiteral("people")))
            if (who.isDouble() && v.toObject().value(QLatin1String("id")).toInteger() == who.toInteger())
                person = QJsonObject{{QStringLiteral("id"), who.toInteger()},
                                     {QStringLiteral("username"), v.toObject().value(QLatin1String("username"))}};
        // Only a number can name somebody, so only a number can fail: 12 with no person 12 in the
        // table ends here, while null passes on as null.
        if (who.isDouble() && person.isNull())
            return false;
        body->insert(QLatin1String(field), person);
    }
    return true;
}


// A status step's product and detail, both required.
std::optional<QPair<QString, QString>> stepOf(const QJsonObject &body)
{
    // Both values are trimmed before the test, so a product or detail of blanks alone counts as
    // missing, and the saved text has no outer blanks.
    const QString product = body.value(QLatin1String("product")).toString().trimmed();
    const QString detail = body.value(QLatin1String("detail")).toString().trimmed();
    if (product.isEmpty() || detail.isEmpty())
        return std::nullopt;
    return QPair<QString, QString>{product, detail};
}

} // namespace

// Whether the signed-in person holds one of the LMS codes: a super user does; an LMS person
// holds the LMS codes of their sign-in file (the route's "data"), or, when it names none, the
// defaults of their LMS role, every one of which includes the leads edit right and the WhatsApp
// inbox; anyone else does not.
bool holdsLmsRight(const ViewContext &c, const QStringList &codes)
{
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        // The test for an empty creator keeps a request without a signed-in person from matching a
        // table row that has no username.
        if (c.creator.isEmpty() || p.value(QLatin1String("username")).toString() != c.creator)
            continue;
        if (p.value(QLatin1String("is_superuser")).toBool())
            return true;
        // Both the portal and a role are needed; a person who has only one of them is refused
        // before the sign-in codes are read.
        if (!p.value(QLatin1String("portals")).toArray().contains(QJsonValue(QStringLiteral("LMS"))) ||
            p.value(QLatin1String("directory")).toObject().value(QLatin1String("lms_role")).toString().isEmpty())
            return false;
        const QJsonArray granted = signInCodes(c);
        // One code starting with "lms_" is enough to make the sign-in list count instead of the
        // role defaults. With only "lms_meetings_edit" granted, a request for "lms_leads_edit"
        // fails; with an empty list, or one holding codes of other portals alone, it succeeds.
        bool anyLms = false;
        for (const QJsonValue &code : granted)
            anyLms = anyLms || code.toString().startsWith(QLatin1String("lms_"));
        if (!anyLms)
            return true;
        // The codes are alternatives: holding one of them is enough.
        for (const QString &code : codes)
            if (granted.contains(QJsonValue(code)))
                return true;
        return false;
    }
    return false;
}

bool editsLeads(const ViewContext &c)
{
    return holdsLmsRight(c, {QStringLiteral("lms_leads_edit")});
}

stub::Response guarded(const ViewContext &c)
{
    // The route's own data sets the check: "lms_right" lists the codes and "then" names the view
    // to run.
    QStringList codes;
    for (const QJsonValue &v : c.extra.value(QLatin1String("lms_right")).toArray())
        codes << v.toString();
    const StoreView *then = storeView(c.extra.value(QLatin1String("then")).toString());
    // A badly set up route answers 500 before the caller's rights are looked at, so the mistake
    // shows for everybody and a route without codes never runs its view.
    if (codes.isEmpty() || !then)
        return error(500, QStringLiteral("A guarded route names its right and its view."));
    if (!holdsLmsRight(c, codes))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("You do not have permission to perform this action.")}});
    // The view gets the same context, so it reads the same ids, request and route data as if it
    // had been called directly.
    return (*then)(c);
}

// An empty result means the write may go on. Callers return the response as it is when there is
// one, and do so before they change anything.
std::optional<stub::Response> writeRefusal(const ViewContext &c, qint64 lead, bool needsRight)
{
    // The right is tested before the lead is looked up, so a person without it gets 403 whether or
    // not the lead exists.
    if (needsRight && !editsLeads(c))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("You do not have permission to perform this action.")}});
    const std::optional<QJsonObject> record = c.store.find(kLeads, lead);
    // A lead outside the caller's scope gets the same 404 as an id that does not exist. Once this
    // passes, the record is known to be in the store, which update relies on.
    if (!record || !lead_scope::sees(lead_scope::holdersSeenBy(c.store, c.creator), *record))
        return notFound();
    return std::nullopt;
}

stub::Response leadGuarded(const ViewContext &c)
{
    const StoreView *then = storeView(c.extra.value(QLatin1String("then")).toString());
    if (!then)
        return error(500, QStringLiteral("A guarded route names its view."));
    // The onboarding hub sends its master onboarding's documents to the same paths, under the
    // CRM rights that open the hub.
    if (!c.store.find(kLeads, leadOf(c)) &&
        c.store.find(QStringLiteral("master_onboarding"), leadOf(c))) {
        // Reached only for an id that is no lead but is a master onboarding. An id found in both
        // collections is treated as a lead and goes through writeRefusal below.
        QStringList rights;
        for (const QJsonValue &v : c.extra.value(QLatin1String("crm_right")).toArray())
            rights << v.toString();
        // A route that lists no "crm_right" refuses every onboarding request here, so the codes
        // must be set for the hub's documents to work.
        if (rights.isEmpty() || !payments::holdsCrmRight(c, rights))
            return stub::Response::json(
                403, QJsonObject{
                         {QStringLiteral("detail"),
                          QStringLiteral("You do not have permission to perform this action.")}});
        return (*then)(c);
    }
    if (const auto refused = writeRefusal(c, leadOf(c)))
        return *refused;
    return (*then)(c);
}

namespace {

// The refusal of a write on the lead the path names (writeRefusal).
std::optional<stub::Response> refusal(const ViewContext &c, bool needsRight = true)
{
    return writeRefusal(c, leadOf(c), needsRight);
}

} // namespace

stub::Response update(const ViewContext &c)
{
    if (const auto refused = refusal(c))
        return *refused;
    const qint64 id = leadOf(c);
    // The old record has to be read before the save, because the status event below compares and
    // prints the earlier status.
    const std::optional<QJsonObject> before = c.store.find(kLeads, id);
    QJsonObject body = c.request.json().toObject();
    // Names are resolved before the store is touched, so an unknown person leaves the whole lead
    // unchanged, the other fields of the body included.
    if (!namePeople(c.store, &body))
        return error(400, QStringLiteral("No such person"));
    const std::optional<QJsonObject> saved = c.store.update(kLeads, id, body);
    const QString status = body.value(QLatin1String("status")).toString();
    // Only a non-empty status that differs from the old one makes an event: NEW to FOLLOW_UP is
    // logged as "NEW → FOLLOW_UP", while sending FOLLOW_UP again, or a body without a status, adds
    // nothing.
    if (!status.isEmpty() && status != before->value(QLatin1String("status")).toString())
        addEvent(c, id, QStringLiteral("STATUS"), QStringLiteral("Status changed"),
                 before->value(QLatin1String("status")).toString() + QStringLiteral(" → ") + status);
    return stub::Response::json(200, shownLead(c.store, *saved));
}

stub::Response seen(const ViewContext &c)
{
    // No edit right is asked for, only sight of the lead, so a person who may just read leads can
    // still clear the new mark.
    if (const auto refused = refusal(c, false))
        return *refused;
    if (!c.store.update(kLeads, leadOf(c), QJsonObject{{QStringLiteral("is_new"), false}}))
        return notFound();
    return stub::Response::json(200, QJsonObject{});
}

stub::Response lost(const ViewContext &c)
{
    if (const auto refused = refusal(c))
        return *refused;
    const qint64 id = leadOf(c);
    if (!c.store.find(kLeads, id))
        return notFound();
    const QJsonObject body = c.request.json().toObject();
    const auto step = stepOf(body);
    if (!step)
        return error(400, QStringLiteral("Pick a product and a reason"));
    const QString note = body.value(QLatin1String("note")).toString();
    // The step is kept twice: as plain product, detail and note, and as objects keyed by product.
    // Product "A" with detail "B" gives lost_product "A", lost_detail "B" and lost_items {"A":
    // "B"}. restore has to reset each field written here, so a field added here belongs there too.
    const QJsonObject saved = *c.store.update(
        kLeads, id,
        QJsonObject{{QStringLiteral("status"), QStringLiteral("LOST")},
                    {QStringLiteral("lost_product"), step->first},
                    {QStringLiteral("lost_detail"), step->second},
                    {QStringLiteral("lost_note"), note},
                    {QStringLiteral("lost_items"), QJsonObject{{step->first, step->second}}},
                    {QStringLiteral("lost_notes"), QJsonObject{{step->first, note}}},
                    {QStringLiteral("closed_by_name"), caller(c).value(QLatin1String("full_name"))}});
    // The description reads "A: B", with the note on a second line only when there is one.
    addEvent(c, id, QStringLiteral("STATUS"), QStringLiteral("Marked lost"),
             step->first + QStringLiteral(": ") + step->second + (note.isEmpty() ? QString() : QStringLiteral("\n") + note));
    return stub::Response::json(201, saved);
}

stub::Response prospect(const ViewContext &c)
{
    if (const auto refused = refusal(c))
        return *refused;
    const qint64 id = leadOf(c);
    if (!c.store.find(kLeads, id))
        return notFound();
    const auto step = stepOf(c.request.json().toObject());
    if (!step)
        return error(400, QStringLiteral("Pick a product and a stage"));
    // The lead moves to FOLLOW_UP whatever its status was. The detail is the stage picked, and
    // prospect_items keys it by product, in the same shape as lost_items.
    const QJsonObject saved = *c.store.update(
        kLeads, id,
        QJsonObject{{QStringLiteral("status"), QStringLiteral("FOLLOW_UP")},
                    {QStringLiteral("prospect_product"), step->first},
                    {QStringLiteral("prospect_detail"), step->second},
                    {QStringLiteral("prospect_items"), QJsonObject{{step->first, step->second}}}});
    addEvent(c, id, QStringLiteral("STATUS"), QStringLiteral("Prospect"), step->first + QStringLiteral(": ") + step->second);
    return stub::Response::json(201, saved);
}

stub::Response restore(const ViewContext &c)
{
    if (const auto refused = refusal(c))
        return *refused;
    const qint64 id = leadOf(c);
    const std::optional<QJsonObject> lead = c.store.find(kLeads, id);
    if (!lead)
        return notFound();
    // Without this check a won or running lead would be thrown back to NEW and lose its closing
    // name.
    if (lead->value(QLatin1String("status")).toString() != QLatin1String("LOST"))
        return error(400, QStringLiteral("Only a lost lead can be restored"));
    // Clears the seven fields that lost sets. The status becomes NEW and not the one held before
    // the loss, because lost does not store the earlier status in the lead.
    c.store.update(kLeads, id,
                   QJsonObject{{QStringLiteral("status"), QStringLiteral("NEW")},
                               {QStringLiteral("lost_product"), QString()},
                               {QStringLiteral("lost_detail"), QString()},
                               {QStringLiteral("lost_note"), QString()},
                               {QStringLiteral("lost_items"), QJsonObject{}},
                               {QStringLiteral("lost_notes"), QJsonObject{}},
                               {QStringLiteral("closed_by_name"), QJsonValue::Null}});
    addEvent(c, id, QStringLiteral("STATUS"), QStringLiteral("Restored"), QStringLiteral("LOST → NEW"));
    return stub::Response::json(200, QJsonObject{});
}

stub::Response addNote(const ViewContext &c)
{
    if (const auto refused = refusal(c))
        return *refused;
    const qint64 id = leadOf(c);
    if (!c.store.find(kLeads, id))
        return notFound();
    const QString note = c.request.json().toObject().value(QLatin1String("note")).toString().trimmed();
    if (note.isEmpty())
        return error(400, QStringLiteral("Write a note"));
    // The lead id is part of the scope, so one key used on two leads counts separately for each of
    // them.
    const QString scope = QStringLiteral("lead-note:%1").arg(id);
    const QByteArray key = c.request.header("Idempotency-Key");
    // A resend with a used key skips the event but still answers 201 with the note, so a client
    // that repeats a request sees success and the timeline shows the note once.
    if (!c.store.keyUsed(scope, key)) {
        // The key is marked as used only after the lead and the text have passed their checks, so
        // a refused empty note does not spend it.
        c.store.useKey(scope, key);
        addEvent(c, id, QStringLiteral("NOTE"), QStringLiteral("Note added"), note);
    }
    return stub::Response::json(201, QJsonObject{{QStringLiteral("note"), note}});
}

stub::Response claim(const ViewContext &c)
{
    // The right is checked directly and not through refusal, because a lead that nobody holds is
    // out of sight for those with a limited scope. The usual check would answer 404 for the very
    // leads that are there to be claimed.
    if (!editsLeads(c))
        return stub::Response::json(
            403,
            QJsonObject{{QStringLiteral("detail"),
                         QStringLiteral("You do not have permission to perform this action.")}});
    const qint64 id = leadOf(c);
    const std::optional<QJsonObject> lead = c.store.find(kLeads, id);
    if (!lead)
        return notFound();
    const QJsonObject me = caller(c);
    const QJsonObject owner = lead->value(QLatin1String("assigned_to")).toObject();
    // Only another holder blocks the claim with 409; claiming one's own lead again goes through
    // and writes the same holder.
    if (!owner.isEmpty() && owner.value(QLatin1String("username")).toString() != c.creator)
        return stub::Response::json(409, QJsonObject{{QStringLiteral("detail"),
            QStringLiteral("This lead is already assigned to %1.")
                .arg(signedInName(c.store, owner.value(QLatin1String("username")).toString()))}});
    QJsonObject changes{{QStringLiteral("assigned_to"),
                         QJsonObject{{QStringLiteral("id"), me.value(QLatin1String("id"))},
                                     {QStringLiteral("username"), c.creator}}}};
    const QJsonValue campaign = c.request.json().toObject().value(QLatin1String("campaign"));
    // The campaign is taken over only when it is a number; otherwise the lead keeps the one it
    // has.
    if (campaign.isDouble())
        changes.insert(QStringLiteral("campaign"), campaign);
    c.store.update(kLeads, id, changes);
    return stub::Response::json(200, QJsonObject{});
}

stub::Response primaryPhone(const ViewContext &c)
{
    if (const auto refused = refusal(c))
        return *refused;
    const qint64 id = leadOf(c);
    const std::optional<QJsonObject> lead = c.store.find(kLeads, id);
    if (!lead)
        return notFound();
    const QString alternate = lead->value(QLatin1String("alternate_phone")).toString();
    if (alternate.isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("phone"), QStringLiteral("There is no alternate number")}});
    // Swaps the two numbers and flips the flag, so a second call undoes the first. Phone 111 with
    // alternate 222 and the flag false becomes 222, 111 and true, then 111, 222 and false again.
    const QJsonObject changes{{QStringLiteral("phone"), alternate},
                              {QStringLiteral("alternate_phone"), lead->value(QLatin1String("phone"))},
                              {QStringLiteral("alternate_is_primary"), !lead->value(QLatin1String("alternate_is_primary")).toBool()}};
    c.store.update(kLeads, id, changes);
    return stub::Response::json(200, changes);
}

stub::Response contactOutcome(const ViewContext &c)
{
    if (const auto refused = refusal(c))
        return *refused;
    const qint64 id = leadOf(c);
    const std::optional<QJsonObject> lead = c.store.find(kLeads, id);
    if (!lead)
        return notFound();
    const QString outcome = c.request.json().toObject().value(QLatin1String("outcome")).toString();
    if (outcome.isEmpty())
        return error(400, QStringLiteral("Pick what happened on the call"));
    // A lead without a count starts from 0, so its first call is attempt 1.
    const int attempts = lead->value(QLatin1String("contact_attempts")).toInt() + 1;
    QString status = lead->value(QLatin1String("status")).toString();
    // Only a lead with no status or NEW moves to NOT_CONNECTED; one that is further along, such as
    // FOLLOW_UP, keeps its status.
    if (status.isEmpty() || status == QLatin1String("NEW"))
        status = QStringLiteral("NOT_CONNECTED");
    QString result = QStringLiteral("RETRY");
    bool nurture = false, check = false;
    QJsonValue next = QJsonValue::Null;
    // The branch order matters. What the call says about the number itself comes before the
    // attempt limit, so an INVALID_NUMBER on the sixth attempt still gives VERIFY and not NURTURE.
    if (outcome == QLatin1String("NOT_IN_SERVICE")) {
        result = status = QStringLiteral("LOST");
    } else if (outcome == QLatin1String("INVALID_NUMBER")) {
        result = QStringLiteral("VERIFY");
        // Sets the flag that numberCheck later clears with its VALID or INVALID decision.
        check = true;
    } else if (attempts >= 6) {
        // The count already includes this call: 5 stored attempts make 6 and end in NURTURE
        // without a next time, while 4 stored make 5 and give another retry.
        result = QStringLiteral("NURTURE");
        nurture = true;
    } else {
        // The only branch that plans another call, two hours from now in UTC: an attempt at 10:00
        // gives 12:00.
        next = QDateTime::currentDateTimeUtc().addSecs(2 * 3600).toString(Qt::ISODate);
    }
    // All six fields are written on every attempt, so a nurture mark, a pending check or a next
    // time left by an earlier call is replaced even when this outcome does not set it.
    const QJsonObject changes{{QStringLiteral("status"), status},
                              {QStringLiteral("contact_outcome"), outcome},
                              {QStringLiteral("contact_attempts"), attempts},
                              {QStringLiteral("is_nurture"), nurture},
                              {QStringLiteral("number_check_pending"), check},
                              {QStringLiteral("next_attempt_at"), next}};
    c.store.update(kLeads, id, changes);
    addEvent(c, id, QStringLiteral("CALL"), QStringLiteral("Contact attempt"),
             QStringLiteral("%1 (attempt %2)").arg(outcome).arg(attempts));
    QJsonObject answer = changes;
    // The result is added to the answer alone, after the save, so it is not stored in the lead.
    answer.insert(QStringLiteral("result"), result);
    return stub::Response::json(201, answer);
}

stub::Response bulkLabel(const ViewContext &c)
{
    if (!editsLeads(c))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("You do not have permission to perform this action.")}});
    const QJsonObject body = c.request.json().toObject();
    const QJsonArray ids = body.value(QLatin1String("lead_ids")).toArray();
    if (ids.isEmpty())
        return error(400, QStringLiteral("Pick the leads to label"));
    int updated = 0;
    // The scope is worked out once before the loop, since it reads the whole people table.
    const std::optional<QSet<QString>> seen = lead_scope::holdersSeenBy(c.store, c.creator);
    for (const QJsonValue &id : ids) {
        const std::optional<QJsonObject> lead = c.store.find(kLeads, id.toInteger());
        // An id that is unknown or out of scope is passed over without an error, and the count
        // tells the client: three ids with one unknown give "updated" 2.
        if (!lead || !lead_scope::sees(seen, *lead))
            continue;
        // has_value adds 1 for a saved lead and 0 for a failed save. An id sent twice is counted
        // twice.
        updated += c.store.update(kLeads, id.toInteger(),
                                  QJsonObject{{QStringLiteral("label_color"), body.value(QLatin1String("label_color"))}})
                       .has_value();
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("updated"), updated}});
}

stub::Response numberCheck(const ViewContext &c)
{
    // The number check bar answers for a team leader or an administrator alone.
    bool answers = false;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (c.creator.isEmpty() || p.value(QLatin1String("username")).toString() != c.creator)
            continue;
        const QString role = p.value(QLatin1String("directory"))
                                 .toObject()
                                 .value(QLatin1String("lms_role"))
                                 .toString();
        // A super user passes without the LMS portal; the TL and ADMIN roles count only together
        // with it.
        answers = p.value(QLatin1String("is_superuser")).toBool() ||
                  (p.value(QLatin1String("portals"))
                       .toArray()
                       .contains(QJsonValue(QStringLiteral("LMS"))) &&
                   (role == QLatin1String("TL") || role == QLatin1String("ADMIN")));
    }
    if (!answers)
        return stub::Response::json(
            403,
            QJsonObject{{QStringLiteral("detail"),
                         QStringLiteral("You do not have permission to perform this action.")}});
    // The role test above has already settled who may decide, so only the scope is left to check:
    // a team leader still gets 404 for a lead outside their team.
    if (const auto refused = refusal(c, false))
        return *refused;
    const qint64 id = leadOf(c);
    const std::optional<QJsonObject> lead = c.store.find(kLeads, id);
    if (!lead)
        return notFound();
    const QString decision = c.request.json().toObject().value(QLatin1String("decision")).toString();
    // Either decision ends the pending check and drops the planned call, so these two changes are
    // set before the branches.
    QJsonObject changes{{QStringLiteral("number_check_pending"), false}, {QStringLiteral("next_attempt_at"), QJsonValue::Null}};
    if (decision == QLatin1String("VALID")) {
        changes.insert(QStringLiteral("contact_outcome"), QJsonValue::Null);
        // Counting starts over after a VALID decision, so the next contact attempt is number 1
        // again and the limit of six is a full six calls away.
        changes.insert(QStringLiteral("contact_attempts"), 0);
        // Writes the status the lead already has, so that the answer carries it in both decisions.
        changes.insert(QStringLiteral("status"), lead->value(QLatin1String("status")));
    } else if (decision == QLatin1String("INVALID")) {
        changes.insert(QStringLiteral("contact_outcome"), QStringLiteral("INVALID_NUMBER"));
        // Here the count is kept as it was, and the lead is closed as LOST.
        changes.insert(QStringLiteral("contact_attempts"), lead->value(QLatin1String("contact_attempts")));
        changes.insert(QStringLiteral("status"), QStringLiteral("LOST"));
    } else {
        // Returns before the save, so an unknown decision leaves the check pending.
        return error(400, QStringLiteral("The decision is VALID or INVALID"));
    }
    c.store.update(kLeads, id, changes);
    return stub::Response::json(201, changes);
}

QList<TeamMember> lmsTeam(const RecordStore &store)
{
    // Maps everyone in the table, inactive people included, before the second pass filters. A
    // leader who comes later in the table or has left is therefore still found by id.
    QHash<QString, qint64> idOf;
    const QJsonArray people = store.all(QStringLiteral("people"));
    for (const QJsonValue &v : people)
        idOf.insert(v.toObject().value(QLatin1String("username")).toString(), v.toObject().value(QLatin1String("id")).toInteger());
    QList<TeamMember> out;
    for (const QJsonValue &v : people) {
        const QJsonObject p = v.toObject();
        const QString role = p.value(QLatin1String("directory")).toObject().value(QLatin1String("lms_role")).toString();
        // A person without an is_active field counts as active. Role, activity and the LMS portal
        // are all needed to be in the team.
        if (role.isEmpty() || !p.value(QLatin1String("is_active")).toBool(true) ||
            !p.value(QLatin1String("portals")).toArray().contains(QJsonValue(QStringLiteral("LMS"))))
            continue;
        TeamMember m;
        m.id = p.value(QLatin1String("id")).toInteger();
        m.username = p.value(QLatin1String("username")).toString();
        m.name = p.value(QLatin1String("full_name")).toString();
        m.role = role;
        const QString leader = p.value(QLatin1String("lms_team_leader")).toString();
        // A leader name that is not in the table sets nothing, so the member's leader keeps its
        // starting value.
        if (idOf.contains(leader))
            m.leader = idOf.value(leader);
        out.append(m);
    }
    return out;
}

// Names the closed statuses and takes everything else as open, so an empty status or one added
// later counts as open in departed and handOver.
bool isOpen(const QJsonObject &lead)
{
    const QString status = lead.value(QLatin1String("status")).toString();
    return status != QLatin1String("LOST") && status != QLatin1String("WON") && status != QLatin1String("CONVERTED");
}

// Works on a copy of the lead and replaces only the shown username. The result must not be saved
// or given to lead_scope, both of which work with the stored username.
QJsonObject shownLead(const RecordStore &store, QJsonObject lead)
{
    for (const char *field : {"assigned_to", "assigned_tl"}) {
        QJsonObject person = lead.value(QLatin1String(field)).toObject();
        const QString login = person.value(QLatin1String("username")).toString();
        // A lead without a holder or leader keeps its null here instead of getting an empty person
        // object.
        if (login.isEmpty())
            continue;
        person.insert(QStringLiteral("username"), signedInName(store, login));
        lead.insert(QLatin1String(field), person);
    }
    return lead;
}

stub::Response list(const ViewContext &c)
{
    QJsonArray rows;
    // The order is fixed: filter, then scope, then display names. Scoping after shownLead would
    // compare display names with usernames.
    for (const QJsonValue &v : lead_scope::seenBy(c.store, c.creator, filteredRecords(c)))
        rows.append(shownLead(c.store, v.toObject()));
    return stub::Response::json(c.status, enveloped(rows, c.envelope));
}

stub::Response create(const ViewContext &c)
{
    if (!editsLeads(c))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("You do not have permission to perform this action.")}});
    QJsonObject body = c.request.json().toObject();
    // This converted body is a local copy. It stops an unknown person before a record is made, and
    // supplies the holder and leader below; the store view that follows gets the request itself.
    if (!namePeople(c.store, &body))
        return error(400, QStringLiteral("No such person"));
    // The generic view does the saving and its answer is reused below. It must be registered as
    // "create", since the pointer is used without a test.
    const stub::Response made = (*storeView(QStringLiteral("create")))(c);
    if (made.status < 200 || made.status >= 300)
        return made;
    QJsonObject lead = QJsonDocument::fromJson(made.body).object();
    if (!lead.value(QLatin1String("assigned_to")).toObject().isEmpty())
        return made; // already held (a resend of the same key answers the lead as it is)
    // Two lookups are needed: by username to find the holder's team member, and by id to turn that
    // member's leader back into a username.
    QHash<QString, TeamMember> team;
    QHash<qint64, QString> usernames;
    for (const TeamMember &m : lmsTeam(c.store)) {
        team.insert(m.username, m);
        usernames.insert(m.id, m.username);
    }
    QJsonObject changes;
    QJsonValue holder = body.value(QLatin1String("assigned_to"));
    // The caller becomes the holder only when the body does not mention one and the caller is in
    // the LMS team. An explicit null stays null, so a lead can be made without a holder on
    // purpose.
    if (!body.contains(QLatin1String("assigned_to")) && team.contains(c.creator))
        holder = QJsonObject{{QStringLiteral("id"), team.value(c.creator).id}, {QStringLiteral("username"), c.creator}};
    // With no holder in the body and a caller outside the team, the value is undefined, and
    // inserting that into a QJsonObject adds no key, so the record's field is left alone.
    changes.insert(QStringLiteral("assigned_to"), holder);
    QJsonValue leader = body.value(QLatin1String("assigned_tl"));
    const QString held = holder.toObject().value(QLatin1String("username")).toString();
    // The default leader follows the holder, not the caller. If the holder has id 7 and their
    // leader id 3, assigned_tl becomes person 3, unless the body names a leader or null itself.
    if (!body.contains(QLatin1String("assigned_tl")) && team.value(held).leader.isDouble()) {
        const qint64 tl = team.value(held).leader.toInteger();
        leader = QJsonObject{{QStringLiteral("id"), tl}, {QStringLiteral("username"), usernames.value(tl)}};
    }
    changes.insert(QStringLiteral("assigned_tl"), leader);
    // Write-only ids that reached the new record are set to null, as the people they name now
    // stand in assigned_to and assigned_tl.
    for (const char *write : {"assigned_user_id_write", "assigned_tl_id_write"})
        if (lead.contains(QLatin1String(write)))
            changes.insert(QLatin1String(write), QJsonValue::Null);
    lead = c.store.update(kLeads, lead.value(QLatin1String("id")).toInteger(), changes).value_or(lead);
    return stub::Response::json(made.status, lead);
}

stub::Response departed(const ViewContext &c)
{
    QJsonArray rows;
    const std::optional<QSet<QString>> seen = lead_scope::holdersSeenBy(c.store, c.creator);
    for (const QJsonValue &v : c.store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        // Only people explicitly marked inactive pass. A caller without the edit right gets an
        // empty list here and not a 403. Departed members of a leader's team are included, because
        // holdersSeenBy does not look at is_active.
        if (p.value(QLatin1String("is_active")).toBool(true) || !editsLeads(c) ||
            (seen && !seen->contains(p.value(QLatin1String("username")).toString())))
            continue;
        int open = 0;
        // Leads are matched by the holder's stored username, and each open one adds 1.
        for (const QJsonValue &l : c.store.all(kLeads))
            open += isOpen(l.toObject()) &&
                    l.toObject().value(QLatin1String("assigned_to")).toObject().value(QLatin1String("username")) ==
                        p.value(QLatin1String("username"));
        // Somebody who left but holds no open lead has nothing to hand over and is left out.
        if (open > 0)
            rows.append(QJsonObject{{QStringLiteral("id"), p.value(QLatin1String("id"))},
                                    {QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                                    {QStringLiteral("employee_code"), p.value(QLatin1String("employee_code"))},
                                    {QStringLiteral("open_leads"), open}});
    }
    return stub::Response::json(200, rows);
}

stub::Response handOver(const ViewContext &c)
{
    // The path id is the departed person. Both people are read up front, but nothing is answered
    // from them until the right has been checked.
    const qint64 from = leadOf(c);
    const qint64 to = c.request.json().toObject().value(QLatin1String("to_user_id")).toInteger();
    const std::optional<QJsonObject> left = c.store.find(QStringLiteral("people"), from);
    const std::optional<QJsonObject> next = c.store.find(QStringLiteral("people"), to);
    if (!editsLeads(c))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("You do not have permission to perform this action.")}});
    // An active person gets the same 404 as an unknown id, so leads cannot be moved away from
    // somebody who is still working.
    if (!left || left->value(QLatin1String("is_active")).toBool(true))
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("No departed user with that id.")}});
    const std::optional<QSet<QString>> seen = lead_scope::holdersSeenBy(c.store, c.creator);
    // A team leader may hand over only for people in their own scope; with no set at all, every
    // departed person is allowed.
    if (seen && !seen->contains(left->value(QLatin1String("username")).toString()))
        return stub::Response::json(403, QJsonObject{{QStringLiteral("detail"),
                                                      QStringLiteral("You may not hand over these leads.")}});
    if (!next || !next->value(QLatin1String("is_active")).toBool(true))
        return stub::Response::json(400, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Pick an active user to hand over to.")}});
    int updated = 0;
    for (const QJsonValue &v : c.store.all(kLeads)) {
        const QJsonObject l = v.toObject();
        // Closed leads stay with the person who left. With one lead each in NEW, FOLLOW_UP and
        // WON, two are moved and "updated" is 2.
        if (!isOpen(l) || l.value(QLatin1String("assigned_to")).toObject().value(QLatin1String("username")) !=
                              left->value(QLatin1String("username")))
            continue;
        c.store.update(kLeads, l.value(QLatin1String("id")).toInteger(),
                       QJsonObject{{QStringLiteral("assigned_to"),
                                    QJsonObject{{QStringLiteral("id"), to},
                                                {QStringLiteral("username"), next->value(QLatin1String("username"))}}}});
        ++updated;
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("updated"), updated}});
}

stub::Response associates(const ViewContext &c)
{
    const QString q = c.request.query.queryItemValue(QStringLiteral("q")).trimmed();
    // The path picks the variant: a re-onboarding route lists only associates that already have a
    // code.
    const bool codedOnly = c.request.path.contains(QLatin1String("reonboard"));
    const QJsonArray parties = c.store.all(QStringLiteral("crm_entities"));
    QJsonArray rows;
    // The associates are read from the first "crm_entities" record alone; an empty collection
    // gives an empty list.
    for (const QJsonValue &v : parties.isEmpty() ? QJsonArray() : parties.first().toObject().value(QLatin1String("associates")).toArray()) {
        const QJsonObject a = v.toObject();
        const QString name = a.value(QLatin1String("name")).toString();
        const QString code = a.value(QLatin1String("code")).toString();
        // The search text may match the name or the code, in upper or lower case, and an empty
        // search keeps everyone.
        if ((codedOnly && code.isEmpty()) ||
            (!q.isEmpty() && !name.contains(q, Qt::CaseInsensitive) && !code.contains(q, Qt::CaseInsensitive)))
            continue;
        // The same code is named "code" on the CRM route and "ba_code" on the others, and only the
        // CRM route adds the client flag.
        if (c.request.path.endsWith(QLatin1String("/crm/associates/")))
            rows.append(QJsonObject{{QStringLiteral("id"), a.value(QLatin1String("id"))},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("code"), code},
                                    {QStringLiteral("is_associate_as_client"), a.value(QLatin1String("is_associate_as_client")).toBool()}});
        else
            rows.append(QJsonObject{{QStringLiteral("id"), a.value(QLatin1String("id"))},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("ba_code"), code}});
    }
    return stub::Response::json(200, rows);
}

stub::Response team(const ViewContext &c)
{
    QJsonArray rows;
    // The whole team is listed whatever the caller's role; is_me marks the caller's own row by
    // username.
    for (const TeamMember &m : lmsTeam(c.store))
        rows.append(QJsonObject{{QStringLiteral("id"), m.id}, {QStringLiteral("username"), m.username},
                                {QStringLiteral("full_name"), m.name}, {QStringLiteral("lms_role"), m.role},
                                {QStringLiteral("team_leader_id"), m.leader},
                                {QStringLiteral("is_me"), m.username == c.creator}});
    return stub::Response::json(200, rows);
}

stub::Response teamLeaders(const ViewContext &c)
{
    QJsonArray rows;
    for (const TeamMember &m : lmsTeam(c.store))
        if (m.role == QLatin1String("TL"))
            rows.append(QJsonObject{{QStringLiteral("id"), m.id}, {QStringLiteral("name"), m.name},
                                    {QStringLiteral("username"), m.username}});
    return stub::Response::json(200, rows);
}

stub::Response assignees(const ViewContext &c)
{
    QJsonArray rows;
    // Administrators are left out of the people a lead can be given to. "login" and "username"
    // carry the same value.
    for (const TeamMember &m : lmsTeam(c.store))
        if (m.role != QLatin1String("ADMIN"))
            rows.append(QJsonObject{{QStringLiteral("id"), m.id},
                                    {QStringLiteral("name"), m.name},
                                    {QStringLiteral("username"), m.username},
                                    {QStringLiteral("login"), m.username},
                                    {QStringLiteral("team_leader_id"), m.leader},
                                    {QStringLiteral("lms_role"), m.role}});
    return stub::Response::json(200, rows);
}

stub::Response sendEmail(const ViewContext &c)
{
    // The record comes from the route's own collection, and its assigned_to decides whether the
    // caller sees it. A path without an id ends in the same 404.
    const auto lead = c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    if (!lead || !lead_scope::sees(lead_scope::holdersSeenBy(c.store, c.creator), *lead))
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found.")}});
    const QJsonObject body = c.request.json().toObject();
    // The address only has to contain an "@", and a subject of blanks counts as missing.
    if (!body.value(QLatin1String("to_email")).toString().contains(QLatin1Char('@')) ||
        body.value(QLatin1String("subject")).toString().trimmed().isEmpty())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("An address and a subject are needed.")}});
    // Nothing is sent or stored here; the answer alone reports success.
    return stub::Response::json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Email sent")}});
}

} // namespace norvane::devserver::leads
