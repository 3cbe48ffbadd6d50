/*
 * Serves the asset register from the collections in c.store: the assets, their incidents, the
 * employees' requests, and the policies. Handlers read rows, and named and namedRequest join in
 * people and asset details on copies made for the reply, so rows refer to each other by id. Apart
 * from requestCreate, which needs only an employee profile, the handlers that write check canEdit
 * before anything else. A request starts as PENDING in requestCreate, and decide settles it once,
 * moving the asset first and the request row last. An approved return leaves the asset RETURNED,
 * the one status from which route will send it on.
 */
#include "assets_views.h"

#include "employees_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

namespace norvane::devserver::assets {

namespace {

const QString kAssets = QStringLiteral("assets");
const QString kIncidents = QStringLiteral("asset_incidents");
const QString kRequests = QStringLiteral("asset_requests");
const QString kPolicies = QStringLiteral("asset_policies");
const QString kEmployees = QStringLiteral("payroll_employees");

// Moments (applied_on, decided_on, uploaded_at) come from the system clock in UTC, while plain
// dates come from today, which follows the store.
QString now()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

QString today(const ViewContext &c)
{
    // Taken from the store and not from the clock, so the dates written here agree with the day
    // the store works by.
    return c.store.today().toString(Qt::ISODate);
}

// Error replies in these handlers share this one shape, {"detail": text}.
stub::Response refuse(int status, const QString &detail)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), detail}});
}

// Writes to the register, the queue's decisions and the policies need the asset edit right,
// which a super user holds too.
bool canEdit(const ViewContext &c)
{
    // An empty creator matches nobody. Without that test a row lacking a username would equal the
    // empty name of a request with no signed-in user.
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (!c.creator.isEmpty() && v.toObject().value(QLatin1String("username")).toString() == c.creator &&
            v.toObject().value(QLatin1String("is_superuser")).toBool())
            return true;
    // Each rights row carries an "edit" array of usernames, and one match in any row is enough.
    for (const QJsonValue &v : c.store.all(QStringLiteral("asset_rights")))
        for (const QJsonValue &u : v.toObject().value(QLatin1String("edit")).toArray())
            if (!c.creator.isEmpty() && u.toString() == c.creator)
                return true;
    return false;
}

stub::Response noRight()
{
    return refuse(403, QStringLiteral("You do not have permission to change assets."));
}

// Reads an id that may be a JSON number or, from a multipart form, text. "12" gives 12, while "",
// "abc", "0", "-3" and null give no id. A JSON number is taken as it stands, without the
// above-zero test that text gets.
std::optional<qint64> idOf(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toInteger();
    // Null, booleans and objects read as an empty string here, which fails to parse and so ends as
    // no id.
    bool ok = false;
    const qint64 id = v.toString().toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// The signed-in user's employee id.
std::optional<qint64> employeeOf(const ViewContext &c)
{
    // The employee row is tied to the login through its "user" field, and the first match wins.
    for (const QJsonValue &v : c.store.all(kEmployees))
        if (v.toObject().value(QLatin1String("user")).toString() == c.creator)
            return v.toObject().value(QLatin1String("id")).toInteger();
    return std::nullopt;
}

QJsonObject person(const ViewContext &c, qint64 id)
{
    return employees::personFields(c.store, id);
}

// The asset is taken by value, so the joined names go into the reply and not into the stored row.
// They are looked up afresh on each call and so follow later changes to the person's record.
QJsonObject named(const ViewContext &c, QJsonObject a)
{
    if (const auto holder = idOf(a.value(QLatin1String("assigned_to")))) {
        const QJsonObject p = person(c, *holder);
        a.insert(QStringLiteral("assigned_to_name"), p.value(QLatin1String("full_name")));
        a.insert(QStringLiteral("assigned_to_code"), p.value(QLatin1String("employee_code")));
        a.insert(QStringLiteral("department_name"), p.value(QLatin1String("department_name")));
    } else {
        // With no holder the name and code are sent as empty strings instead of being left out.
        // department_name is not touched in this case.
        a.insert(QStringLiteral("assigned_to_name"), QString());
        a.insert(QStringLiteral("assigned_to_code"), QString());
    }
    // Added only when someone is recorded as having returned the asset, so a reader has to expect
    // the field to be missing.
    if (const auto by = idOf(a.value(QLatin1String("returned_by"))))
        a.insert(QStringLiteral("returned_by_name"), person(c, *by).value(QLatin1String("full_name")));
    return a;
}

// Scans the whole incident collection for one asset. The link is compared as a JSON number, so an
// incident whose asset id was stored as text would not be found.
QJsonArray incidentsOf(const ViewContext &c, qint64 asset)
{
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kIncidents))
        if (v.toObject().value(QLatin1String("asset")).toInteger() == asset) {
            QJsonObject in = v.toObject();
            if (const auto by = idOf(in.value(QLatin1String("approved_by"))))
                in.insert(QStringLiteral("approved_by_name"), person(c, *by).value(QLatin1String("full_name")));
            out.append(in);
        }
    return out;
}

// Fills in the person and the asset behind a request, again on a copy. Keys from the person's
// fields replace keys of the same name in the request.
QJsonObject namedRequest(const ViewContext &c, QJsonObject r)
{
    if (const auto e = idOf(r.value(QLatin1String("employee")))) {
        const QJsonObject p = person(c, *e);
        for (const char *key : {"full_name", "username", "employee_code"})
            r.insert(QLatin1String(key), p.value(QLatin1String(key)));
        // The request card shows "username" under the name as the person's e-mail, so it is
        // the address of their record where it has one, never a bare login.
        const std::optional<QJsonObject> record = c.store.find(QStringLiteral("hr_employee_records"), *e);
        if (record && !record->value(QLatin1String("email")).toString().isEmpty())
            r.insert(QStringLiteral("username"), record->value(QLatin1String("email")));
        r.insert(QStringLiteral("employee_department"), p.value(QLatin1String("department_name")));
        r.insert(QStringLiteral("employee_designation"), p.value(QLatin1String("designation_name")));
    }
    // If the asset is no longer in the register, the tag and name are simply left out and the
    // request is still returned.
    if (const auto a = idOf(r.value(QLatin1String("asset"))))
        if (const auto asset = c.store.find(kAssets, *a)) {
            r.insert(QStringLiteral("asset_tag"), asset->value(QLatin1String("asset_tag")));
            r.insert(QStringLiteral("asset_name"), asset->value(QLatin1String("name")));
        }
    return r;
}

// The fields of an asset write: JSON or multipart text, nulls for empty ids and dates.
QJsonObject assetFields(const ViewContext &c, const QJsonObject &photosBefore)
{
    // photosBefore is the whole stored asset, or an empty object on create, and only its "photos"
    // are read. The result holds the sent fields plus the complete merged photo list, so storing
    // it replaces the old list.
    QJsonObject f = sentTextFields(c.request);
    QJsonArray photos = photosBefore.value(QLatin1String("photos")).toArray();
    QStringList removed;
    const QJsonValue rm = f.value(QLatin1String("remove_photos"));
    // remove_photos arrives as a JSON array of numbers or as text such as "2,5". Both become a
    // list of id strings, so one comparison serves them. The text is not trimmed, so ids must be
    // separated by bare commas.
    if (rm.isArray())
        for (const QJsonValue &v : rm.toArray())
            removed << QString::number(v.toInteger());
    else
        removed = rm.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    QJsonArray kept;
    for (const QJsonValue &p : photos)
        if (!removed.contains(QString::number(p.toObject().value(QLatin1String("id")).toInteger())))
            kept.append(p);
    // New photos are numbered from one above the highest id kept, or from 1 when none is. With 1
    // and 4 kept, the next upload gets 5. An id freed in this same write can come back: dropping 3
    // from 1, 2, 3 gives the new photo 3.
    qint64 next = 1;
    for (const QJsonValue &p : kept)
        next = std::max(next, p.toObject().value(QLatin1String("id")).toInteger() + 1);
    // Only parts named "photos" that carry a filename count as uploads. What is recorded is a path
    // built from the filename; the bytes are not written here.
    for (const stub::Part &part : c.request.parts)
        if (part.name == u"photos" && !part.filename.isEmpty())
            kept.append(QJsonObject{{QStringLiteral("id"), next++},
                                    {QStringLiteral("image"), QStringLiteral("/media/assets/") + part.filename}});
    // remove_photos is an instruction and not a property of the asset, so it must go before the
    // fields are stored.
    f.remove(QStringLiteral("photos"));
    f.remove(QStringLiteral("remove_photos"));
    f.insert(QStringLiteral("photos"), kept);
    // Both keys are written even when the request did not send them, as an id or as null. An edit
    // therefore has to send assigned_to again to keep the holder; leaving it out clears it, and
    // update then files the old holder under previous_owners.
    for (const char *key : {"assigned_to", "department"}) {
        const auto id = idOf(f.value(QLatin1String(key)));
        f.insert(QLatin1String(key), id ? QJsonValue(*id) : QJsonValue());
    }
    // The same holds for the dates: missing or empty becomes null, so stored rows don't mix "" and
    // null for "no date".
    for (const char *key : {"issue_date", "return_date", "warranty_expiry", "repair_sent_date", "repair_expected_return",
                            "repair_returned_date"})
        if (f.value(QLatin1String(key)).toString().isEmpty())
            f.insert(QLatin1String(key), QJsonValue());
    return f;
}

} // namespace

stub::Response list(const ViewContext &c)
{
    // The filter is an exact match on the status, and an empty one lists the whole register.
    // Unlike queue, there is no "ALL" value here.
    const QString status = c.request.query.queryItemValue(QStringLiteral("status"));
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kAssets)) {
        const QJsonObject a = v.toObject();
        if (status.isEmpty() || a.value(QLatin1String("status")).toString() == status)
            rows.append(named(c, a));
    }
    return stub::Response::json(200, rows);
}

stub::Response detail(const ViewContext &c)
{
    const auto a = c.store.find(kAssets, c.ids.value(0));
    if (!a)
        return refuse(404, QStringLiteral("Asset not found."));
    QJsonObject out = named(c, *a);
    out.insert(QStringLiteral("incidents"), incidentsOf(c, c.ids.value(0)));
    // Reading through toArray makes the reply carry an array in every case, [] for an asset that
    // has never changed hands.
    QJsonArray owners;
    for (const QJsonValue &o : a->value(QLatin1String("previous_owners")).toArray())
        owners.append(o);
    out.insert(QStringLiteral("previous_owners"), owners);
    return stub::Response::json(200, out);
}

stub::Response create(const ViewContext &c)
{
    if (!canEdit(c))
        return noRight();
    // No earlier photos are passed in, so uploads are numbered from 1.
    QJsonObject f = assetFields(c, {});
    if (f.value(QLatin1String("name")).toString().trimmed().isEmpty())
        return refuse(400, QStringLiteral("Give the asset a name."));
    if (f.value(QLatin1String("status")).toString().isEmpty())
        f.insert(QStringLiteral("status"), QStringLiteral("IN_STOCK"));
    QJsonObject made = c.store.create(kAssets, f, c.request.header("Idempotency-Key"));
    const qint64 id = made.value(QLatin1String("id")).toInteger();
    // The default tag is built from the id, which exists only after the row is created, hence this
    // second write. Four digits is a minimum width: id 7 gives AST-0007 and id 12345 gives
    // AST-12345. A tag that was sent is kept.
    if (made.value(QLatin1String("asset_tag")).toString().trimmed().isEmpty())
        made = *c.store.update(kAssets, id, {{QStringLiteral("asset_tag"), QStringLiteral("AST-%1").arg(id, 4, 10, QChar('0'))}});
    return stub::Response::json(201, named(c, made));
}

stub::Response update(const ViewContext &c)
{
    if (!canEdit(c))
        return noRight();
    const qint64 id = c.ids.value(0);
    // The row as it was is needed twice below: for the photos to merge, and for the holder to
    // compare with.
    const auto before = c.store.find(kAssets, id);
    if (!before)
        return refuse(404, QStringLiteral("Asset not found."));
    const QJsonObject f = assetFields(c, *before);
    // Judged on the merged list, after this write's removals and uploads. Removing the last photo
    // while sending ASSIGNED is refused, and assigning together with a first upload passes.
    if (f.value(QLatin1String("status")).toString() == u"ASSIGNED" && f.value(QLatin1String("photos")).toArray().isEmpty())
        return refuse(400, QStringLiteral("An asset can't be assigned without a photo."));
    QJsonObject changes = f;
    // Handing it to someone else keeps the earlier holder on record.
    const auto oldHolder = idOf(before->value(QLatin1String("assigned_to")));
    // These are optionals, so "nobody" takes part in the comparison. Going from 5 to 8 or from 5
    // to nobody adds a history entry; 5 to 5 and nobody to 8 do not.
    const auto newHolder = idOf(f.value(QLatin1String("assigned_to")));
    if (oldHolder && oldHolder != newHolder) {
        // The history is extended from the stored row, and it overrides any previous_owners in the
        // request. Name and code are copied in as text, so an entry keeps what was true at the
        // handover. The old issue_date has to come from before, as the write may carry the new
        // holder's date.
        QJsonArray owners = before->value(QLatin1String("previous_owners")).toArray();
        const QJsonObject p = person(c, *oldHolder);
        owners.append(QJsonObject{{QStringLiteral("name"), p.value(QLatin1String("full_name"))},
                                  {QStringLiteral("code"), p.value(QLatin1String("employee_code"))},
                                  {QStringLiteral("ex_employee"), false},
                                  {QStringLiteral("assigned_on"), before->value(QLatin1String("issue_date"))},
                                  {QStringLiteral("returned_on"), today(c)}});
        changes.insert(QStringLiteral("previous_owners"), owners);
    }
    return stub::Response::json(200, named(c, *c.store.update(kAssets, id, changes)));
}

stub::Response route(const ViewContext &c)
{
    if (!canEdit(c))
        return noRight();
    const qint64 id = c.ids.value(0);
    const auto a = c.store.find(kAssets, id);
    if (!a)
        return refuse(404, QStringLiteral("Asset not found."));
    // Keeps routing to a single step after a return. Once routed, the asset has another status and
    // a second call is refused.
    if (a->value(QLatin1String("status")).toString() != u"RETURNED")
        return refuse(400, QStringLiteral("Only a returned asset can be routed."));
    const QJsonObject b = c.request.json().toObject();
    const QString status = b.value(QLatin1String("status")).toString();
    // Holder and department are cleared whichever way the asset goes, since it leaves the RETURNED
    // state belonging to nobody.
    QJsonObject changes{{QStringLiteral("status"), status},
                        {QStringLiteral("condition"), b.value(QLatin1String("condition"))},
                        {QStringLiteral("assigned_to"), QJsonValue()},
                        {QStringLiteral("department"), QJsonValue()}};
    // Notes are replaced only when sent; otherwise the stored ones stay.
    if (b.contains(QLatin1String("notes")))
        changes.insert(QStringLiteral("notes"), b.value(QLatin1String("notes")));
    // The text for any status that has no branch of its own below.
    QString outcome = QStringLiteral("Back in stock");
    if (status == u"UNDER_REPAIR") {
        changes.insert(QStringLiteral("repair_vendor"), b.value(QLatin1String("repair_vendor")));
        changes.insert(QStringLiteral("repair_contact"), b.value(QLatin1String("repair_contact")));
        changes.insert(QStringLiteral("repair_expected_return"), b.value(QLatin1String("repair_expected_return")));
        changes.insert(QStringLiteral("repair_sent_date"), today(c));
        // Cleared so that the end date of an earlier repair does not sit beside the new sent date.
        changes.insert(QStringLiteral("repair_returned_date"), QJsonValue());
        outcome = QStringLiteral("Sent to ") + b.value(QLatin1String("repair_vendor")).toString() + QStringLiteral(" for repair");
    } else if (status == u"RETIRED") {
        outcome = QStringLiteral("Retired");
    } else if (status == u"LOST") {
        outcome = QStringLiteral("Written off as lost");
    }
    c.store.update(kAssets, id, changes);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("outcome"), outcome}});
}

stub::Response incidentCreate(const ViewContext &c)
{
    if (!canEdit(c))
        return noRight();
    QJsonObject b = c.request.json().toObject();
    // The asset id must be a JSON number: text such as "5" reads as 0 here. That matches
    // incidentsOf, which compares the stored value in the same way.
    if (!c.store.find(kAssets, b.value(QLatin1String("asset")).toInteger()))
        return refuse(400, QStringLiteral("Unknown asset."));
    if (b.value(QLatin1String("incident_date")).toString().isEmpty())
        return refuse(400, QStringLiteral("Say when it happened."));
    // The body is stored as it was sent, with no fields added or dropped by this handler.
    return stub::Response::json(201, c.store.create(kIncidents, b, c.request.header("Idempotency-Key")));
}

stub::Response mine(const ViewContext &c)
{
    const auto me = employeeOf(c);
    // This must come before the comparisons below. With no employee, me would be empty and would
    // equal the empty holder of every unassigned asset.
    if (!me)
        return refuse(404, QStringLiteral("No employee profile found for your account."));
    QJsonArray assets, requests;
    for (const QJsonValue &v : c.store.all(kAssets)) {
        const QJsonObject a = v.toObject();
        const QString s = a.value(QLatin1String("status")).toString();
        // An asset away for repair still counts as held by its employee, because approving a
        // repair request leaves assigned_to alone.
        if (idOf(a.value(QLatin1String("assigned_to"))) == me && (s == u"ASSIGNED" || s == u"UNDER_REPAIR"))
            assets.append(named(c, a));
    }
    for (const QJsonValue &v : c.store.all(kRequests))
        if (idOf(v.toObject().value(QLatin1String("employee"))) == me)
            requests.append(namedRequest(c, v.toObject()));
    return stub::Response::json(200, QJsonObject{{QStringLiteral("assets"), assets}, {QStringLiteral("requests"), requests}});
}

stub::Response requestCreate(const ViewContext &c)
{
    // The employee is taken from the signed-in user and not from the body, so a request is filed
    // for oneself. No edit right is needed.
    const auto me = employeeOf(c);
    if (!me)
        return refuse(404, QStringLiteral("No employee profile found for your account."));
    const QJsonObject b = c.request.json().toObject();
    if (b.value(QLatin1String("reason")).toString().trimmed().isEmpty())
        return refuse(400, QStringLiteral("Give a reason."));
    // The row is built field by field, so a status or date in the body is ignored. Each request
    // begins as PENDING, the only status decide accepts. Without an asset in the body, as when
    // asking for a new item, the link is null.
    QJsonObject r{{QStringLiteral("employee"), *me},
                  {QStringLiteral("request_type"), b.value(QLatin1String("request_type"))},
                  {QStringLiteral("category"), b.value(QLatin1String("category"))},
                  {QStringLiteral("asset"), b.contains(QLatin1String("asset")) ? b.value(QLatin1String("asset")) : QJsonValue()},
                  {QStringLiteral("reason"), b.value(QLatin1String("reason"))},
                  {QStringLiteral("status"), QStringLiteral("PENDING")},
                  {QStringLiteral("applied_on"), now()}};
    return stub::Response::json(201, namedRequest(c, c.store.create(kRequests, r, c.request.header("Idempotency-Key"))));
}

stub::Response queue(const ViewContext &c)
{
    const QString status = c.request.query.queryItemValue(QStringLiteral("status"));
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kRequests)) {
        const QJsonObject r = v.toObject();
        // An absent status and "ALL" both return the whole queue, decided requests included.
        if (status.isEmpty() || status == u"ALL" || r.value(QLatin1String("status")).toString() == status)
            rows.append(namedRequest(c, r));
    }
    return stub::Response::json(200, rows);
}

stub::Response decide(const ViewContext &c)
{
    if (!canEdit(c))
        return noRight();
    const qint64 id = c.ids.value(0);
    const auto r = c.store.find(kRequests, id);
    if (!r)
        return refuse(404, QStringLiteral("Request not found."));
    // A request is decided once. Without this, a repeated approval would move the asset again,
    // perhaps after it had gone to someone else.
    if (r->value(QLatin1String("status")).toString() != u"PENDING")
        return refuse(400, QStringLiteral("This request has already been decided."));
    const QJsonObject b = c.request.json().toObject();
    // Only the exact text "APPROVED" approves; any other value, or none, rejects.
    const bool approve = b.value(QLatin1String("decision")).toString() == u"APPROVED";
    const QString kind = r->value(QLatin1String("request_type")).toString();
    const auto employee = idOf(r->value(QLatin1String("employee")));
    QString outcome;
    if (approve) {
        if (kind == u"NEW") {
            // For a NEW request the approver picks the asset in the body, while the other kinds
            // use the asset named in the request. With none picked, the request is still approved,
            // nothing is allocated and the outcome stays empty.
            if (const auto assetId = idOf(b.value(QLatin1String("asset")))) {
                const auto a = c.store.find(kAssets, *assetId);
                const QString s = a ? a->value(QLatin1String("status")).toString() : QString();
                // Only stock and repaired items are free. This refusal and the next return before
                // anything is written, so the request stays PENDING and can be decided again with
                // another asset.
                if (!a || (s != u"IN_STOCK" && s != u"REPAIRED"))
                    return refuse(400, QStringLiteral("That asset is not free to hand out."));
                if (a->value(QLatin1String("photos")).toArray().isEmpty())
                    return refuse(400, QStringLiteral("An asset can't be assigned without a photo."));
                const QJsonObject p = person(c, employee.value_or(0));
                // The asset takes its department from the new holder, and return_date is cleared
                // because it belongs to an earlier holding.
                c.store.update(kAssets, *assetId,
                               {{QStringLiteral("status"), QStringLiteral("ASSIGNED")}, {QStringLiteral("assigned_to"), *employee},
                                {QStringLiteral("department"), p.value(QLatin1String("department"))},
                                {QStringLiteral("issue_date"), today(c)}, {QStringLiteral("return_date"), QJsonValue()}});
                outcome = QStringLiteral("Allocated ") + a->value(QLatin1String("asset_tag")).toString();
            }
        } else if (const auto assetId = idOf(r->value(QLatin1String("asset")))) {
            if (kind == u"RETURN") {
                // Clearing the holder would lose who had the asset, so returned_by keeps it, and
                // record builds its returned list from that. RETURNED is also what lets route act
                // on the asset next.
                c.store.update(kAssets, *assetId,
                               {{QStringLiteral("status"), QStringLiteral("RETURNED")}, {QStringLiteral("assigned_to"), QJsonValue()},
                                {QStringLiteral("returned_by"), *employee}, {QStringLiteral("return_date"), today(c)},
                                {QStringLiteral("returned_notes"), r->value(QLatin1String("reason"))}});
                outcome = QStringLiteral("Back in the register, waiting to be routed");
            } else if (kind == u"REPAIR") {
                // assigned_to is not among the changes, so the asset stays with its holder during
                // the repair.
                c.store.update(kAssets, *assetId,
                               {{QStringLiteral("status"), QStringLiteral("UNDER_REPAIR")},
                                {QStringLiteral("repair_vendor"), b.value(QLatin1String("repair_vendor")).toString()},
                                {QStringLiteral("repair_contact"), b.value(QLatin1String("repair_contact")).toString()},
                                {QStringLiteral("repair_expected_return"), b.value(QLatin1String("repair_expected_return"))},
                                {QStringLiteral("repair_sent_date"), today(c)}});
                // A repair also opens an incident, with the reason for the request as the
                // employee's explanation, so it shows in the asset's incident history. It is
                // created without an idempotency key.
                c.store.create(kIncidents, {{QStringLiteral("asset"), *assetId}, {QStringLiteral("incident_type"), QStringLiteral("MALFUNCTION")},
                                            {QStringLiteral("incident_date"), today(c)},
                                            {QStringLiteral("employee_explanation"), r->value(QLatin1String("reason"))},
                                            {QStringLiteral("investigation_status"), QStringLiteral("OPEN")},
                                            {QStringLiteral("company_decision"), QStringLiteral("REPAIR")}},
                               {});
                outcome = QStringLiteral("Marked under repair");
            }
        }
    }
    // The approver may have no employee row. In that case the full name is expected to be empty
    // and the signed-in name is used below.
    const QJsonObject me = person(c, employeeOf(c).value_or(0));
    // Written for approvals and rejections alike, after the asset changes, so a refusal above
    // never leaves a request marked as decided. A rejection changes only this row and replies with
    // an empty outcome.
    c.store.update(kRequests, id,
                   {{QStringLiteral("status"), approve ? QStringLiteral("APPROVED") : QStringLiteral("REJECTED")},
                    {QStringLiteral("approver_remarks"), b.value(QLatin1String("remarks"))},
                    {QStringLiteral("approver_name"), me.value(QLatin1String("full_name")).toString().isEmpty()
                                                          ? signedInName(c.store, c.creator)
                                                          : me.value(QLatin1String("full_name")).toString()},
                    {QStringLiteral("approver_username"), c.creator},
                    {QStringLiteral("decided_on"), now()}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("outcome"), outcome}});
}

stub::Response record(const ViewContext &c)
{
    const qint64 employee = c.ids.value(0);
    const QJsonObject p = person(c, employee);
    QJsonArray held, returned, requests;
    double value = 0;
    int repair = 0, pending = 0;
    for (const QJsonValue &v : c.store.all(kAssets)) {
        const QJsonObject a = v.toObject();
        const QString s = a.value(QLatin1String("status")).toString();
        // An asset with no holder gives an empty optional, which never equals a plain id, so
        // unassigned assets don't match.
        if (idOf(a.value(QLatin1String("assigned_to"))) == employee && (s == u"ASSIGNED" || s == u"UNDER_REPAIR")) {
            QJsonObject h = named(c, a);
            h.insert(QStringLiteral("incidents"), incidentsOf(c, a.value(QLatin1String("id")).toInteger()));
            held.append(h);
            // The value may be stored as a number or as form text. Going through a variant reads
            // both, so 1500.5 and "1500.50" add the same; text that is not a number adds 0.
            value += a.value(QLatin1String("asset_value")).toVariant().toDouble();
            // Repairs are counted within the held assets, not beside them: two ASSIGNED and one
            // UNDER_REPAIR give held 3 and under_repair 1.
            repair += s == u"UNDER_REPAIR";
        } else if (idOf(a.value(QLatin1String("returned_by"))) == employee) {
            // Being the else branch, this keeps an asset out of both lists at once. Someone who
            // gave an asset back and then received it again still has returned_by set, and sees it
            // only as held.
            returned.append(named(c, a));
        }
    }
    for (const QJsonValue &v : c.store.all(kRequests))
        if (idOf(v.toObject().value(QLatin1String("employee"))) == employee) {
            requests.append(namedRequest(c, v.toObject()));
            // Adds one for a request still waiting; decided ones are listed but not counted.
            pending += v.toObject().value(QLatin1String("status")).toString() == u"PENDING";
        }
    QJsonObject who{{QStringLiteral("full_name"), p.value(QLatin1String("full_name"))},
                    {QStringLiteral("username"), p.value(QLatin1String("username"))},
                    {QStringLiteral("employee_code"), p.value(QLatin1String("employee_code"))},
                    {QStringLiteral("designation"), p.value(QLatin1String("designation_name"))},
                    {QStringLiteral("department"), p.value(QLatin1String("department_name"))},
                    {QStringLiteral("date_of_joining"), p.value(QLatin1String("date_of_joining"))}};
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("employee"), who},
                         {QStringLiteral("summary"), QJsonObject{{QStringLiteral("held"), held.size()},
                                                                 {QStringLiteral("value"), value},
                                                                 {QStringLiteral("pending"), pending},
                                                                 {QStringLiteral("under_repair"), repair}}},
                         {QStringLiteral("assets"), held},
                         {QStringLiteral("returned"), returned},
                         {QStringLiteral("requests"), requests}});
}

stub::Response policyCreate(const ViewContext &c)
{
    if (!canEdit(c))
        return noRight();
    QJsonObject f = sentTextFields(c.request);
    if (f.value(QLatin1String("title")).toString().trimmed().isEmpty())
        return refuse(400, QStringLiteral("Give the policy a title."));
    // Any part with a filename is taken as the document, whatever its field name, and the last one
    // wins. With no file the policy is stored with an empty path.
    QString document;
    for (const stub::Part &part : c.request.parts)
        if (!part.filename.isEmpty())
            document = QStringLiteral("/media/asset_policies/") + part.filename;
    // A "document" text field in the form must not pass for an upload, so the stored value is the
    // path worked out above.
    f.remove(QStringLiteral("document"));
    f.insert(QStringLiteral("document"), document);
    f.insert(QStringLiteral("uploaded_at"), now());
    return stub::Response::json(201, c.store.create(kPolicies, f, c.request.header("Idempotency-Key")));
}

stub::Response importSheet(const ViewContext &c)
{
    if (!canEdit(c))
        return noRight();
    // The rows of the sheet are not read. One asset is created, named after the last uploaded
    // file, and the reply is the same each time: two rows in total, one created and row 3 skipped
    // for want of a name.
    QString name = QStringLiteral("Imported asset");
    for (const stub::Part &part : c.request.parts)
        if (!part.filename.isEmpty())
            name = QStringLiteral("Imported from ") + part.filename;
    // It starts with no photos, so it cannot be assigned until one is added.
    c.store.create(kAssets, {{QStringLiteral("name"), name}, {QStringLiteral("category"), QStringLiteral("OTHER")},
                             {QStringLiteral("status"), QStringLiteral("IN_STOCK")}, {QStringLiteral("photos"), QJsonArray{}}},
                   c.request.header("Idempotency-Key"));
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("created"), 1}, {QStringLiteral("photos"), 0}, {QStringLiteral("total"), 2},
                         {QStringLiteral("skipped_count"), 1},
                         {QStringLiteral("skipped_rows"), QJsonArray{QJsonObject{{QStringLiteral("row"), 3},
                                                                                 {QStringLiteral("asset_name"), QString()},
                                                                                 {QStringLiteral("asset_tag"), QString()},
                                                                                 {QStringLiteral("reason"), QStringLiteral("Name is required")}}}},
                         {QStringLiteral("warnings"), QJsonArray{}}});
}

stub::Response assignSheet(const ViewContext &c)
{
    if (!canEdit(c))
        return noRight();
    // No asset is changed; the reply is a fixed one with nothing assigned and a single warning.
    return stub::Response::json(200, QJsonObject{{QStringLiteral("assigned"), 0}, {QStringLiteral("reassigned"), 0},
                                                 {QStringLiteral("total"), 0}, {QStringLiteral("skipped_count"), 0},
                                                 {QStringLiteral("warnings"), QJsonArray{QJsonObject{
                                                     {QStringLiteral("row"), 2},
                                                     {QStringLiteral("message"), QStringLiteral("No employee code on any row.")}}}}});
}

stub::Response remove(const ViewContext &c)
{
    if (!canEdit(c))
        return noRight();
    // The collection comes from the context, so one handler can serve deletes from more than one
    // collection. The empty test has to come first, because first() needs a non-empty list, unlike
    // the value(0) used elsewhere, which gives 0. A missing id and an unknown one get the same
    // 404.
    if (c.ids.isEmpty() || !c.store.remove(c.collection, c.ids.first()))
        return refuse(404, QStringLiteral("Not found."));
    // Success has no body, and its status code is also supplied by the context.
    return stub::Response::bytes(c.status, {}, {});
}

} // namespace norvane::devserver::assets
